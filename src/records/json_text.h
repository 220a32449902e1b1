#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace util {

/// Appends `text` as a JSON string, byte for byte as nlohmann/json's dump
/// writes it with UTF-8 unescaped and error_handler_t::replace: '"', '\\' and
/// control characters escaped (\b \t \n \f \r, else \u00xx), and every
/// ill-formed UTF-8 sequence written as one U+FFFD.
void append_json_string(std::string& out, std::string_view text);

namespace detail {

/// The length of the well-formed UTF-8 sequence starting at `at` (overlong
/// forms, surrogates and code points past U+10FFFF are ill-formed), or, when
/// it is ill-formed, minus the bytes before the one that breaks it (at least
/// one; a sequence cut off by the end of the text counts as broken there).
std::ptrdiff_t utf8_sequence_length(std::string_view text, std::size_t at);

}  // namespace detail

}  // namespace util
