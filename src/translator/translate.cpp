#include "translator/translate.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include <boost/format.hpp>
#include <nlohmann/json.hpp>

#include "api/check_error.h"
#include "api/error_answer.h"
#include "api/key_status.h"
#include "api/models.h"
#include "api/request_body.h"
#include "api/stream_parser.h"
#include "app/globals.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/log.h"
#include "curl/perform_all.h"
#include "curl/request.h"
#include "curl/request_failed.h"
#include "records/messages.h"

namespace translator {

namespace {

constexpr std::int32_t unlimited_answer = 2147483647;

const char* const prompt_template =
    "After this message you will translate every user messages to %1%\nYou need to keep the original markdown "
    "and format\n%2%Respond with ONLY the translated texts with no other texts nor explanations\n";

std::vector<std::string> request_headers() {
  return {"Content-Type: application/json", "Authorization: Bearer " + api::get_key()};
}

// An error answer arrives as one JSON object, in place of the text pieces;
// anything else is a piece of the translation.
void collect(std::string& collected, const std::string& piece) {
  if (const auto error = api::error_answer(piece))
    collected = error->dump();
  else
    collected += piece;
}

void wait_until(std::chrono::steady_clock::time_point deadline) {
  while (std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(deadline - std::chrono::steady_clock::now(),
                                                      std::chrono::milliseconds(100)));
}

std::string without_line_feeds_at_end(std::string text) {
  const std::size_t end = text.find_last_not_of('\n');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The requests of one round, position by position.
struct Round {
  std::vector<std::shared_ptr<curl::RequestObject>> requests;
  std::vector<std::pair<std::size_t, std::string>> answers;  // chunk index, collected text
  std::vector<std::string> texts;
  std::vector<std::shared_ptr<api::StreamParser>> parsers;
};

}  // namespace

std::string translation_prompt(const std::string& language, const std::string& instructions) {
  const std::string extra =
      instructions.empty() ? std::string() : "Additional instructions:\n\"\"\"\n" + instructions + "\n\"\"\"\n";
  return (boost::format(prompt_template) % language % extra).str();
}

std::vector<std::string> translate(const std::vector<std::string>& chunks, const std::string& language,
                                   const std::string& instructions, std::uint32_t max_connections,
                                   const config::Config& config, std::chrono::milliseconds pause,
                                   std::chrono::seconds timeout) {
  if (chunks.empty()) return {};

  std::unordered_map<std::size_t, std::string> remaining;
  remaining.reserve(chunks.size());
  for (std::size_t i = 0; i < chunks.size(); ++i) remaining.emplace(i, chunks[i]);
  std::unordered_map<std::size_t, std::string> translated;
  translated.reserve(chunks.size());

  const std::string prompt = translation_prompt(language, instructions);
  const std::string model = config.get_model();
  const bool chat = api::is_chat_model(model);
  const std::string url = config.api_base_url + (chat ? "/v1/chat/completions" : "/v1/completions");
  std::vector<std::string> headers = request_headers();
  bool rate_limited = false;

  while (!remaining.empty()) {
    Round round;
    const std::size_t size = std::min<std::size_t>(max_connections, remaining.size());
    round.requests.reserve(size);
    round.answers.reserve(size);
    round.texts.reserve(size);
    round.parsers.reserve(size);
    for (std::size_t p = 0; p < size; ++p) {
      auto taken = remaining.extract(remaining.begin());
      chat::Messages conversation;
      conversation.append(taken.mapped(), chat::role::user);
      round.answers.emplace_back(taken.key(), std::string());
      round.texts.push_back(std::move(taken.mapped()));

      const nlohmann::json body = api::make_request_body(prompt, conversation, model, chat, 0.0f, unlimited_answer,
                                                         1.0f, 0.0f, 0.0f, {}, user_prefix, bot_prefix);
      auto parser = std::make_shared<api::StreamParser>(
          chat, [&collected = round.answers[p].second](const std::string& piece) { collect(collected, piece); });
      round.parsers.push_back(parser);
      round.requests.push_back(std::make_shared<curl::RequestObject>(curl::RequestObject::post(
          url, [parser](const std::vector<char>& data, void*) { parser->feed(data); }, body.dump(), headers,
          static_cast<std::int32_t>(timeout.count()))));
    }

    if (rate_limited) {
      Log::info("Rate limit reached, waiting for 60 seconds...");
      wait_until(std::chrono::steady_clock::now() + pause);
      Log::info("Resuming...");
    }
    rate_limited = false;
    curl::perform_all(round.requests);

    bool show = true;
    bool unusable_key = false;
    for (std::size_t p = 0; p < size; ++p) {
      auto& [index, text] = round.answers[p];
      try {
        round.requests[p]->rethrow_if_failed();
        round.parsers[p]->finish();
      } catch (const std::exception& e) {
        if (show) Log::error(std::string("\nError when calling API: ") + e.what());
        show = false;
        remaining.emplace(index, std::move(round.texts[p]));
        continue;
      }
      const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
      api::APIKeyStatus status = api::APIKeyStatus::VALID;
      if (answer.is_object() && api::check_error(answer, status, show)) {
        show = false;
        rate_limited = rate_limited || status == api::APIKeyStatus::RATE_LIMIT_REACHED;
        unusable_key = unusable_key || api::is_unusable(status);
        remaining.emplace(index, std::move(round.texts[p]));
        continue;
      }
      if (!config.is_chat() && text.starts_with(' ')) text.erase(0, 1);
      translated.emplace(index, without_line_feeds_at_end(std::move(text)));
    }

    // Sending again with a key the service refused would never end.
    if (unusable_key) {
      if (api::get_key_count() < 2)
        throw curl::request_failed("The API key is invalid or out of quota, and no other key is left.");
      Corvala::p_remove_unusable_key();
      headers = request_headers();
    }

    if (!remaining.empty())
      Log::info(std::to_string(remaining.size()) + " chunks left.");
    else
      Log::info("All chunks translated, translation completed.");
  }

  std::vector<std::string> result(translated.size());
  for (auto& [index, text] : translated) {
    if (index >= result.size())
      throw std::invalid_argument("Translated chunk index out of bounds: " + std::to_string(index) +
                                  " >= " + std::to_string(result.size()));
    result[index] = std::move(text);
  }
  return result;
}

}  // namespace translator
