/*
 * Tests an API key by spending one minimal embeddings request on it, and builds the interactive
 * key prompt on that test. check_key turns failed transfers and unreadable answers into an
 * APIKeyStatus as well; ask_for_key maps the status to either the accepted key or a message and
 * another try.
 */
#include "api/key_check.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <vector>

#include "api/check_error.h"
#include "api/url.h"
#include "console/ask.h"
#include "console/excerpt.h"
#include "console/log.h"
#include "console/visible.h"
#include "curl/one_shot.h"
#include "json/parse_json.h"

namespace api {

namespace {

constexpr std::int32_t kTimeout = 10;

}  // namespace

APIKeyStatus check_key(const std::string& api_key, const std::string& api_base_url,
                       const std::string& embedding_model) {
  Log::info("Checking API key...");
  if (api_key.empty()) return APIKeyStatus::EMPTY;

  const std::vector<std::string> headers = {"Content-Type: application/json",
                                            "Authorization: Bearer " + api_key};
  const nlohmann::json body = {{"model", embedding_model}, {"input", {"Test"}}};
  std::string response;
  // A failed transfer becomes a status rather than an exception, so the prompt in ask_for_key can
  // go on asking. body.dump() is inside the try too, as it throws on text that is not valid UTF-8.
  try {
    curl::post(
        endpoint_url(api_base_url, "/v1/embeddings"),
        [&response](const std::vector<char>& piece, void*) { response.append(piece.begin(), piece.end()); },
        body.dump(), headers, kTimeout);
  } catch (const std::exception& error) {
    Log::error("API request failed: " + Log::visible(error.what()));
    return APIKeyStatus::UNKNOWN_ERROR;
  }
  // The parser accepts trailing whitespace; dropping one newline only keeps it out of the excerpt
  // logged below.
  if (!response.empty() && response.back() == '\n') response.pop_back();

  const nlohmann::json parsed = util::parse_json_or_discarded(response);
  if (parsed.is_discarded()) {
    Log::error("API returned string is not a valid json. String: " + Log::visible(util::excerpt(response)));
    return APIKeyStatus::UNKNOWN_ERROR;
  }
  // Stays VALID unless check_error writes another status. Its return value is not needed, as the
  // status carries the result.
  APIKeyStatus status = APIKeyStatus::VALID;
  check_error(parsed, status, false);
  return status;
}

std::string ask_for_key(const std::string& api_base_url, const std::string& embedding_model) {
  // The key is a secret: it is not shown while it is typed.
  return util::ask_hidden(
      "Please enter your OpenAI API key: ", [&](const std::string& key) -> util::Checked<std::string> {
        switch (check_key(key, api_base_url, embedding_model)) {
          case APIKeyStatus::VALID:
            Log::info("API key is valid.");
            return key;
          case APIKeyStatus::EMPTY:
            return util::Retry{"API key cannot be empty, please try again."};
          case APIKeyStatus::EXCEEDED_QUOTA:
            return util::Retry{"This API key has exceeded its quota, please try again."};
          case APIKeyStatus::INVALID:
            return util::Retry{"API key is invalid, please try again."};
          case APIKeyStatus::UNKNOWN_ERROR:
            return util::Retry{"API request failed, please try again."};
          // A rate limit does not show that the key is wrong, so the key is neither accepted nor
          // called invalid; the question is repeated with an empty message.
          case APIKeyStatus::RATE_LIMIT_REACHED:
            break;
        }
        return util::Retry{""};
      });
}

}  // namespace api
