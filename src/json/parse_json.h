#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace util {

/// The deepest nesting of arrays and objects accepted in JSON from outside
/// (a server, a file). Printing a value recurses once per level, so a value
/// nested without bound would end the program when it is shown.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// nlohmann::json::parse of outside text (comments not accepted), with text
/// nested deeper than kMaxJsonDepth refused like any other text that is not
/// JSON: it throws nlohmann::json::parse_error (or out_of_range for a number
/// too large for a double, as the library does), for too deep a nesting with
/// "[json.exception.parse_error.101] parse error at byte N: nesting deeper
/// than 256 levels", N being the 1-based offset of the bracket too many.
nlohmann::json parse_json(std::string_view text);

/// The same without throwing: a discarded value (is_discarded()) for text
/// that parse_json refuses.
nlohmann::json parse_json_or_discarded(std::string_view text);

}  // namespace util
