#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace api {

/// A streamed piece that is the service's error answer instead of a piece of
/// text: a JSON object whose "error" is an object or whose "status" is false.
/// Gives that object, or nullopt for text (also text that happens to be other
/// JSON, such as a bare number).
std::optional<nlohmann::json> error_answer(const std::string& piece);

}  // namespace api
