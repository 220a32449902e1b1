#pragma once

#include <string>
#include <string_view>

namespace util {

/// Appends `text` as a JSON string, byte for byte as nlohmann/json's dump
/// writes it with UTF-8 unescaped and error_handler_t::replace: '"', '\\' and
/// control characters escaped (\b \t \n \f \r, else \u00xx), and every
/// ill-formed UTF-8 sequence written as one U+FFFD.
void append_json_string(std::string& out, std::string_view text);

}  // namespace util
