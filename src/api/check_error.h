#pragma once

#include <nlohmann/json_fwd.hpp>

#include "api/key_status.h"

namespace api {

/// Recognises an error answer of the service in a parsed body: an object
/// whose "error" is an object, or an object whose "status" is false. Returns
/// true for one and sets `status` to its classification; returns false and
/// sets VALID otherwise. With `show_message` the service's message is printed
/// as an error line ("The API key is invalid." for a bad key); without it
/// unrecognised codes and types are printed instead. An error object that
/// cannot be classified at all is always printed whole.
bool check_error(const nlohmann::json& response, APIKeyStatus& status, bool show_message);

}  // namespace api
