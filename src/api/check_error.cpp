/*
 * Sorts a parsed answer into error or no error and gives the error a key status. An "error" object
 * is tried first, by code, then type, then the discord member with its message; only without such
 * an object does a false "status" count. The status starts as VALID and turns to UNKNOWN_ERROR
 * once an error is recognised, so a branch that matches nothing leaves it there.
 */
#include "api/check_error.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "console/excerpt.h"
#include "console/log.h"
#include "console/visible.h"

namespace api {

namespace {

// A member that is null or not a string counts as absent, so an error with a null code and the
// type "tokens" is still classified by its type.
std::optional<std::string> string_member(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

constexpr std::string_view kDiscordInvalid = "VEVAR: Your API KEY is INVALID";

}  // namespace

bool check_error(const nlohmann::json& response, APIKeyStatus& status, bool show_message) {
  status = APIKeyStatus::VALID;
  if (!response.is_object()) return false;

  const auto error = response.find("error");
  if (error != response.end() && error->is_object()) {
    status = APIKeyStatus::UNKNOWN_ERROR;
    const std::optional<std::string> message = string_member(*error, "message");
    const std::optional<std::string> code = string_member(*error, "code");
    const std::optional<std::string> type = string_member(*error, "type");
    const std::optional<std::string> discord = string_member(*error, "discord");
    if (code) {
      // A string code decides alone; the type is not looked at then. Today's
      // service names the rate limit and the used-up quota by code, with the
      // limit's kind ("requests", "tokens") or the code again as the type.
      if (*code == "invalid_api_key" || *code == "account_deactivated")
        status = APIKeyStatus::INVALID;
      else if (*code == "insufficient_quota")
        status = APIKeyStatus::EXCEEDED_QUOTA;
      else if (*code == "rate_limit_exceeded")
        status = APIKeyStatus::RATE_LIMIT_REACHED;
      else if (!show_message)
        Log::error("API returned error code. Code: " + Log::visible(*code));
    } else if (type) {
      if (*type == "insufficient_quota")
        status = APIKeyStatus::EXCEEDED_QUOTA;
      else if (*type == "tokens" || *type == "requests")
        status = APIKeyStatus::RATE_LIMIT_REACHED;
      else if (!show_message)
        Log::error("API returned error type. Type: " + Log::visible(*type));
    } else if (discord && message) {
      // A prefix test: text after the prefix does not matter, and a shorter message simply
      // compares unequal. The discord member only has to be a string; its value is not read.
      if (message->compare(0, kDiscordInvalid.size(), kDiscordInvalid) == 0) status = APIKeyStatus::INVALID;
    } else {
      Log::error("API returned unknown error. Json: " + Log::visible(util::excerpt(response.dump(2))));
    }
    // Runs after the classification, since an INVALID status replaces the service's wording with a
    // fixed sentence.
    if (show_message && message)
      Log::error("\nAPI returned error: " +
                 (status == APIKeyStatus::INVALID ? std::string("The API key is invalid.") : Log::visible(*message)));
    return true;
  }

  const auto answer = response.find("status");
  if (answer != response.end()) {
    // The type is tested first because get<bool> throws on anything else; a status such as
    // "failed" is therefore no error.
    if (!answer->is_boolean() || answer->get<bool>()) return false;
    status = APIKeyStatus::UNKNOWN_ERROR;
    if (show_message) {
      if (const std::optional<std::string> text = string_member(response, "response"))
        Log::error("\nAPI returned error: " + Log::visible(*text));
    }
    return true;
  }
  return false;
}

}  // namespace api
