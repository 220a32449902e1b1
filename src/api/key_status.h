#pragma once

#include <cstdint>

namespace api {

/// What an API answer says about the key that was used.
enum class APIKeyStatus : std::int32_t {
  VALID = 0,               // no error found
  EMPTY = 1,               // the key to check was empty (key check only)
  EXCEEDED_QUOTA = 2,      // the key's quota is used up
  RATE_LIMIT_REACHED = 3,  // a token or request rate limit was hit
  INVALID = 4,             // the key is wrong or its account is deactivated
  UNKNOWN_ERROR = 5,       // any other error answer, or the request itself failed
};

/// Whether the key must be dropped: sending again with it can never succeed.
constexpr bool is_unusable(APIKeyStatus status) {
  return status == APIKeyStatus::EXCEEDED_QUOTA || status == APIKeyStatus::INVALID;
}

}  // namespace api
