#include "json/parse_json.h"

#include <optional>
#include <string>

namespace util {
namespace {

// The 1-based offset of the first bracket that opens a level past the limit,
// or nullopt. Brackets inside strings and after the end of the text do not
// count; text that is no JSON at all is left for the parser to refuse.
std::optional<std::size_t> too_deep_at(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '\0') {
      break;  // the library takes a NUL between tokens for the end of the text
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

nlohmann::json parse_json(std::string_view text) {
  if (const auto at = too_deep_at(text))
    throw nlohmann::json::parse_error::create(
        101, *at, "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
  return nlohmann::json::parse(text);
}

nlohmann::json parse_json_or_discarded(std::string_view text) {
  if (too_deep_at(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace util
