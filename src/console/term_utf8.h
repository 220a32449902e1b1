#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Term {

/// Decodes the character at the start of `text` (not empty) into `code`. Gives its length in
/// bytes (1 to 4), 0 when the bytes there are no valid UTF-8 (overlong forms, surrogates and
/// values past U+10FFFF included), or -1 when the text ends inside a character valid so far.
int decode_utf8_char(std::string_view text, char32_t& code);

/// Strict UTF-8 decoding: overlong forms, surrogates and values past U+10FFFF are rejected.
/// Throws Term::Exception "Invalid byte in UTF8 encoded string." or, when the text ends inside a
/// character, "Expected more bytes in UTF8 encoded string.".
std::u32string utf8_to_utf32(std::string_view text);

/// The UTF-8 bytes of one code point (no check that it is a valid scalar value).
std::string utf32_to_utf8(char32_t code_point);
std::string utf32_to_utf8(std::u32string_view text);

/// Moves a 1-based byte column of `line` one character left (direction < 0) or right
/// (direction > 0) and returns the new column. The column stays put at the start (left) or just
/// past the end (right). Throws Term::Exception "calc_cursor_move: cursor position out of range."
/// when `column` is not within 1 .. size + 1, and the decoding errors of utf8_to_utf32 when the line
/// is not valid UTF-8.
std::size_t calc_cursor_move(std::string_view line, std::size_t column, int direction);

}  // namespace Term
