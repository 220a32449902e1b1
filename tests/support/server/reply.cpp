/*
 * Builds scripted answers as a list of timed body writes and lets tests reshape them. The
 * factories fill in status, content type and writes; an error reply takes its body and its status
 * from two separate switches over the same enum, which must be kept in step. The modifiers change
 * the reply in place and return it, so calls can be chained and their order matters: cutting the
 * body makes new writes with new delays, so pacing set before it is lost.
 */
#include "server/reply.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace test {

namespace {

nlohmann::json error_object(const std::string& message, const nlohmann::json& type,
                            const nlohmann::json& code) {
  // type and code are taken as JSON so that a caller can pass null, which is sent as a null member
  // and not left out.
  return {{"error", {{"message", message}, {"type", type}, {"param", nullptr}, {"code", code}}}};
}

nlohmann::json error_json(ApiError error) {
  switch (error) {
    case ApiError::InvalidKey:
      return error_object(
          "Incorrect API key provided. You can find your API key at "
          "https://platform.openai.com/account/api-keys.",
          "invalid_request_error", "invalid_api_key");
    case ApiError::AccountDeactivated:
      return error_object("This key is associated with a deactivated account.", "invalid_request_error",
                          "account_deactivated");
    case ApiError::InsufficientQuota:
      return error_object(
          "You exceeded your current quota, please check your plan and billing details. For more "
          "information on this error, read the docs: "
          "https://platform.openai.com/docs/guides/error-codes/api-errors.",
          "insufficient_quota", "insufficient_quota");
    case ApiError::RateLimitRequests:
      return error_object(
          "Rate limit reached for gpt-3.5-turbo in organization org-fake on requests per min (RPM): "
          "Limit 3, Used 3, Requested 1. Please try again in 20s. Visit "
          "https://platform.openai.com/account/rate-limits to learn more.",
          "requests", "rate_limit_exceeded");
    case ApiError::RateLimitTokens:
      return error_object(
          "Rate limit reached for gpt-3.5-turbo in organization org-fake on tokens per min (TPM): "
          "Limit 40000, Used 39807, Requested 704. Please try again in 766ms. Visit "
          "https://platform.openai.com/account/rate-limits to learn more.",
          "tokens", "rate_limit_exceeded");
    case ApiError::UnknownCode:
      return error_object("The model `gpt-5` does not exist or you do not have access to it.",
                          "invalid_request_error", "model_not_found");
    case ApiError::UnknownType:
      return error_object("The server had an error while processing your request. Sorry about that!",
                          "server_error", nullptr);
    case ApiError::MessageOnly:
      return {{"error", {{"message", "Something went wrong."}}}};
    case ApiError::StatusFalse:
      return {{"status", false}, {"response", "The service is not available in your region."}};
    case ApiError::InvalidKeyDiscord:
      return {{"error",
               {{"message", "VEVAR: Your API KEY is INVALID, get a new one in our server."},
                {"discord", "https://discord.gg/example"}}}};
  }
  // Every enumerator returns above, so this is reached only by a value cast from outside the enum.
  throw std::invalid_argument("Unknown ApiError.");
}

}  // namespace

std::string error_body(ApiError error) { return error_json(error).dump(4) + "\n"; }

int error_status(ApiError error) {
  switch (error) {
    case ApiError::InvalidKey:
    case ApiError::AccountDeactivated:
    case ApiError::InvalidKeyDiscord:
      return 401;
    case ApiError::InsufficientQuota:
    case ApiError::RateLimitRequests:
    case ApiError::RateLimitTokens:
      return 429;
    case ApiError::UnknownCode:
      return 404;
    case ApiError::UnknownType:
    case ApiError::MessageOnly:
      return 500;
    case ApiError::StatusFalse:
      // The failure shows in the body alone here, so a client that looks only at the status takes
      // it for a success.
      return 200;
  }
  return 500;
}

std::string chat_event(const std::string& text) {
  // The extra braces around the choice make "choices" an array holding one object; without them
  // the name and value pairs would become the object itself.
  const nlohmann::json chunk = {
      {"id", "chatcmpl-fake"},
      {"object", "chat.completion.chunk"},
      {"created", 1700000000},
      {"model", "gpt-3.5-turbo-0613"},
      {"choices", {{{"index", 0}, {"delta", {{"content", text}}}, {"finish_reason", nullptr}}}}};
  return "data: " + chunk.dump() + "\n\n";
}

std::string completion_event(const std::string& text) {
  const nlohmann::json chunk = {
      {"id", "cmpl-fake"},
      {"object", "text_completion"},
      {"created", 1700000000},
      {"model", "text-davinci-003"},
      {"choices", {{{"text", text}, {"index", 0}, {"logprobs", nullptr}, {"finish_reason", nullptr}}}}};
  return "data: " + chunk.dump() + "\n\n";
}

Reply Reply::json(std::string body, int status) {
  Reply reply;
  reply.status = status;
  reply.writes.push_back({std::move(body), {}});
  return reply;
}

Reply Reply::error(ApiError error) { return json(error_body(error), error_status(error)); }

Reply Reply::redirect(const std::string& location) {
  Reply reply = json("", 302);
  reply.headers.emplace_back("Location", location);
  return reply;
}

// The pieces {"Hi", "!"} give three writes: two events in the chosen shape, then the [DONE] event.
Reply Reply::stream(const std::vector<std::string>& pieces, bool chat) {
  std::vector<std::string> writes;
  for (const std::string& piece : pieces)
    writes.push_back(chat ? chat_event(piece) : completion_event(piece));
  writes.push_back(kDoneEvent);
  return raw_stream(std::move(writes));
}

Reply Reply::raw_stream(std::vector<std::string> writes) {
  Reply reply;
  reply.content_type = "text/event-stream";
  for (std::string& bytes : writes) reply.writes.push_back({std::move(bytes), {}});
  return reply;
}

Reply& Reply::paced(std::chrono::milliseconds delay) {
  // Starts at 1, so the first write keeps the delay it had; a reply with fewer than two writes is
  // left as it is.
  for (std::size_t i = 1; i < writes.size(); ++i) writes[i].delay = delay;
  return *this;
}

Reply& Reply::in_one_write() {
  // Read before writes is replaced, so the joined write still waits as long as the first one did.
  // A reply without writes becomes one empty write.
  const std::chrono::milliseconds first =
      writes.empty() ? std::chrono::milliseconds{0} : writes.front().delay;
  writes = {{body(), first}};
  return *this;
}

Reply& Reply::cut_at(const std::vector<std::size_t>& offsets, std::chrono::milliseconds delay) {
  const std::string all = body();
  std::vector<Write> cut;
  std::size_t from = 0;
  for (std::size_t offset : offsets) {
    // Skips an offset that does not lie after the last cut and before the end, so a cut never
    // makes an empty write. With a 10-byte body, the offsets 3, 3, 7 and 12 give writes of 3, 4
    // and 3 bytes.
    if (offset <= from || offset >= all.size()) continue;
    cut.push_back({all.substr(from, offset - from), cut.empty() ? std::chrono::milliseconds{0} : delay});
    from = offset;
  }
  // The rest after the last cut. When no offset was usable this is the whole body, sent without a
  // delay.
  cut.push_back({all.substr(from), cut.empty() ? std::chrono::milliseconds{0} : delay});
  writes = std::move(cut);
  return *this;
}

Reply& Reply::drop_after(std::size_t count) {
  // A count at or above the number of writes keeps them all, and the connection is still dropped
  // after the last one.
  if (count < writes.size()) writes.resize(count);
  drop = true;
  return *this;
}

Reply& Reply::stall(std::chrono::milliseconds delay) {
  final_delay = delay;
  return *this;
}

std::string Reply::body() const {
  std::string all;
  for (const Write& write : writes) all += write.bytes;
  return all;
}

bool Reply::streamed() const {
  // An event stream counts as streamed even with a single write, and so does a lone write that has
  // a delay. header_delay plays no part in the decision.
  if (drop || final_delay.count() > 0 || writes.size() > 1 || content_type == "text/event-stream")
    return true;
  return !writes.empty() && writes.front().delay.count() > 0;
}

}  // namespace test
