/*
 * Translates chunks in rounds of parallel streamed requests. Chunk indices wait in `remaining`; a
 * round takes up to max_connections of them from the front, streams the answers through parsers
 * into separate strings, and then either stores a text under its chunk's index or puts the index
 * back at the end. Rate limits, rounds without a success and refused keys decide what happens
 * before the next round. The loop ends when nothing remains, on Ctrl+C, or with a reason in
 * `stopped`.
 */
#include "translator/translate.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <boost/format.hpp>
#include <nlohmann/json.hpp>

#include "api/answer_limit.h"
#include "api/check_error.h"
#include "api/error_answer.h"
#include "api/key_status.h"
#include "api/models.h"
#include "api/request_body.h"
#include "api/stream_parser.h"
#include "api/url.h"
#include "app/globals.h"
#include "app/sigint_handler.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/log.h"
#include "console/visible.h"
#include "curl/perform_all.h"
#include "curl/proxy.h"
#include "curl/request.h"
#include "json/parse_json.h"
#include "records/messages.h"
#include "translator/error_lines.h"

namespace translator {

namespace {

constexpr std::int32_t unlimited_answer = 2147483647;

// %2% is either empty or a block that ends in a line feed, so "Respond" starts a line in both
// cases.
const char* const prompt_template =
    "After this message you will translate every user messages to %1%\nYou need to keep the original markdown "
    "and format\n%2%Respond with ONLY the translated texts with no other texts nor explanations\n";

std::vector<std::string> request_headers() {
  return {"Content-Type: application/json", "Authorization: Bearer " + api::get_key()};
}

// An error answer arrives as one JSON object, in place of the text pieces;
// anything else is a piece of the translation.
void collect(std::string& collected, const std::string& piece) {
  // An error replaces the pieces collected before it, so the finished string parses as a JSON
  // object, which is how translate() recognises a possible error.
  if (const auto error = api::error_answer(piece))
    collected = error->dump();
  else
    collected += piece;
}

// Sleeps until the deadline; false when Ctrl+C came first.
bool wait_until(std::chrono::steady_clock::time_point deadline) {
  // Sleeps last at most 100 ms, so Ctrl+C is noticed within about that time even in a long pause.
  while (std::chrono::steady_clock::now() < deadline) {
    if (sigint_flag.load()) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(deadline - std::chrono::steady_clock::now(),
                                                      std::chrono::milliseconds(100)));
  }
  return !sigint_flag.load();
}

std::string seconds_text(std::chrono::milliseconds wait) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
  // Only whole seconds are shown as seconds: 30000 ms gives "30 seconds", 1500 ms gives "1500 ms".
  if (seconds * 1000 != wait.count()) return std::to_string(wait.count()) + " ms";
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string without_line_feeds_at_end(std::string text) {
  const std::size_t end = text.find_last_not_of('\n');
  // A text of line feeds alone has no last other character and becomes empty.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// A chunk's request body, built at its first sending and kept for retries.
struct Body {
  std::string text;
  std::size_t max_answer = 0;
};

// The requests of one round, position by position.
struct Round {
  std::vector<std::shared_ptr<curl::RequestObject>> requests;
  std::vector<std::size_t> indices;
  std::vector<std::string> answers;
  std::vector<std::unique_ptr<api::StreamParser>> parsers;
};

}  // namespace

std::string translation_prompt(const std::string& language, const std::string& instructions) {
  const std::string extra =
      instructions.empty() ? std::string() : "Additional instructions:\n\"\"\"\n" + instructions + "\n\"\"\"\n";
  return (boost::format(prompt_template) % language % extra).str();
}

Translation translate(const std::vector<std::string>& chunks, const std::string& language,
                      const std::string& instructions, std::uint32_t max_connections, const config::Config& config,
                      const Pacing& pacing) {
  Translation result;
  // Entries start as nullopt, so a chunk that no round finishes reads as untranslated.
  result.chunks.resize(chunks.size());
  if (chunks.empty()) return result;

  std::deque<std::size_t> remaining;
  for (std::size_t i = 0; i < chunks.size(); ++i) remaining.push_back(i);
  std::vector<std::optional<Body>> bodies(chunks.size());

  const std::string prompt = translation_prompt(language, instructions);
  const std::string model = config.get_model();
  const api::ModelInfo info = config.model_info();
  const bool chat = info.endpoint == api::Endpoint::chat;
  const std::string url =
      api::endpoint_url(config.api_base_url, chat ? "/v1/chat/completions" : "/v1/completions");
  std::vector<std::string> headers = request_headers();
  // The proxy answer is the same for every request of the call.
  const std::string proxy = curl::find_proxy();
  // A result other than 0 cancels the running transfer.
  const curl::ProgressCallback stop_on_sigint = [](std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
    return sigint_flag.load() ? 1 : 0;
  };
  const SigintScope sigint;
  // One multi handle for every round, so that connections are kept.
  curl::Transfers transfers;
  ErrorLines errors;
  bool rate_limited = false;
  // Grows while rounds bring no success: with the default pacing 1, 2, 4, 8, 16 and then 30
  // seconds. It returns to 0 once a chunk is translated or a refused key is dropped. After a rate
  // limit the longer pause is taken instead of this one.
  std::chrono::milliseconds retry_wait{0};

  // Builds a body on first use and returns the kept one afterwards; it throws when the request
  // cannot be built. `bodies` is never resized, so the reference stays valid until the chunk's
  // entry is reset.
  const auto body_of = [&](std::size_t index) -> const Body& {
    if (!bodies[index]) {
      chat::Messages conversation;
      conversation.append(chunks[index], chat::role::user);
      const nlohmann::json body =
          api::make_request_body(prompt, conversation, model, info, 0.0f, unlimited_answer, 1.0f, 0.0f, 0.0f,
                                 {}, user_prefix, bot_prefix);
      bodies[index] = Body{body.dump(), api::streamed_answer_limit(api::answer_budget(body))};
    }
    return *bodies[index];
  };

  while (!remaining.empty()) {
    if (rate_limited) {
      Log::info("Rate limit reached, waiting for 60 seconds...");
      if (!wait_until(std::chrono::steady_clock::now() + pacing.rate_limit_pause)) break;
      Log::info("Resuming...");
    } else if (retry_wait.count() > 0) {
      Log::info("Every request of the round failed, waiting for " + seconds_text(retry_wait) + "...");
      if (!wait_until(std::chrono::steady_clock::now() + retry_wait)) break;
    }
    rate_limited = false;

    Round round;
    const std::size_t size = std::min<std::size_t>(max_connections, remaining.size());
    round.requests.reserve(size);
    round.indices.reserve(size);
    // Sized before the loop because the parser callbacks keep references to these strings, which a
    // later reallocation would leave dangling.
    round.answers.resize(size);
    round.parsers.reserve(size);
    for (std::size_t p = 0; p < size; ++p) {
      const std::size_t index = remaining.front();
      const Body* built = nullptr;
      try {
        built = &body_of(index);
      } catch (const std::exception& e) {
        // A chunk the model cannot take ends the translation before this
        // round is sent; what earlier rounds translated is kept.
        result.stopped = e.what();
        break;
      }
      const Body& body = *built;
      remaining.pop_front();
      round.indices.push_back(index);
      round.parsers.push_back(std::make_unique<api::StreamParser>(
          chat, [&collected = round.answers[p]](const std::string& piece) { collect(collected, piece); }));
      curl::RequestOptions options;
      options.max_body = body.max_answer;
      options.total_time = pacing.request_total;
      options.proxy = proxy;
      // The request holds a plain pointer to its parser. Growing round.parsers moves the owning
      // pointers but not the parsers, and `round` lives until the answers have been read.
      round.requests.push_back(std::make_shared<curl::RequestObject>(curl::RequestObject::post(
          url, [parser = round.parsers.back().get()](const std::vector<char>& data, void*) { parser->feed(data); },
          body.text, headers, static_cast<std::int32_t>(pacing.request_timeout.count()), stop_on_sigint,
          std::move(options))));
    }
    if (!result.stopped.empty()) break;
    // The next round's bodies are built while this round's answers stream.
    std::size_t ahead = 0;
    // One call builds at most one body. `ahead` skips those already built, such as the bodies of
    // retried chunks, and the result is false once the next round's share is ready: with 700
    // chunks remaining and 500 connections, the first 500.
    transfers.perform_all(round.requests, [&] {
      while (ahead < remaining.size() && ahead < max_connections && bodies[remaining[ahead]]) ++ahead;
      if (ahead == remaining.size() || ahead == max_connections) return false;
      try {
        body_of(remaining[ahead]);
      } catch (const std::exception&) {
        // The round that takes this chunk reports it.
        return false;
      }
      return true;
    });
    // What a Ctrl+C cut short is sent again, without a word; what ended before it is kept.
    const bool cancelled = sigint_flag.load();

    // Only the first failure of a round is logged; later ones are just queued again.
    bool show = true;
    bool unusable_key = false;
    std::size_t translated = 0;
    for (std::size_t p = 0; p < size; ++p) {
      const std::size_t index = round.indices[p];
      std::string& text = round.answers[p];
      try {
        // The transfer is checked before the parser, so a broken connection is reported as such
        // and not as an incomplete event.
        round.requests[p]->rethrow_if_failed();
        round.parsers[p]->finish();
      } catch (const std::exception& e) {
        if (show && !cancelled)
          errors.print([&] { Log::error("\nError when calling API: " + Log::visible(e.what())); });
        show = false;
        // Failed chunks go behind the untried ones: with chunks 0 to 4 and two connections, a
        // failure of 0 leaves 2, 3, 4, 0, and the next round sends 2 and 3.
        remaining.push_back(index);
        continue;
      }
      const nlohmann::json answer = util::parse_json_or_discarded(text);
      api::APIKeyStatus status = api::APIKeyStatus::VALID;
      bool error = false;
      // A translation can itself be a JSON object, so the object alone proves nothing; it is kept
      // as text unless check_error() finds an error in it.
      if (answer.is_object()) errors.print([&] { error = api::check_error(answer, status, show); });
      if (error) {
        show = false;
        rate_limited = rate_limited || status == api::APIKeyStatus::RATE_LIMIT_REACHED;
        // Only noted here and acted on after the loop, so several refusals in one round cost one
        // key, not several.
        unusable_key = unusable_key || api::is_unusable(status);
        remaining.push_back(index);
        continue;
      }
      if (!config.is_chat() && text.starts_with(' ')) text.erase(0, 1);
      result.chunks[index] = without_line_feeds_at_end(std::move(text));
      bodies[index].reset();
      ++translated;
    }

    errors.end_round();
    if (cancelled) break;
    // Sending again with a key the service refused would never end.
    if (unusable_key) {
      if (api::get_key_count() < 2) {
        result.stopped = "The API key is invalid or out of quota, and no other key is left.";
        break;
      }
      Corvala::p_remove_unusable_key();
      // The headers hold the key as text, so they must be built again to carry the next one.
      headers = request_headers();
    }
    // A round that failed for a key now dropped says nothing about the next.
    retry_wait = translated > 0 || unusable_key ? std::chrono::milliseconds(0)
                 : retry_wait.count() == 0 ? pacing.first_retry_wait
                                           : std::min(retry_wait * 2, pacing.longest_retry_wait);

    if (!remaining.empty())
      Log::info(std::to_string(remaining.size()) + " chunks left.");
    else
      Log::info("All chunks translated, translation completed.");
  }
  // Leaving the loop by a break can leave repeats counted but not yet reported.
  errors.flush();
  // Reached after Ctrl+C in a pause or in a round. If the last answers had all arrived by then,
  // nothing remains and the translation counts as complete.
  if (result.stopped.empty() && !remaining.empty()) result.stopped = "Translation cancelled manually.";
  return result;
}

}  // namespace translator
