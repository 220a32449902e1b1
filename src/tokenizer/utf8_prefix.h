#pragma once

#include <cstddef>

/// The size of the well-formed UTF-8 character at the start of `text` (1 to
/// 4), or 0 when it is not one: overlong forms, surrogates, values above
/// U+10FFFF and truncated sequences are not. This is what PCRE2 accepts in UTF mode.
std::size_t utf8_char_size(const unsigned char* text, std::size_t length);

/// The length of the longest prefix of `text` that is ASCII.
std::size_t ascii_prefix(const unsigned char* text, std::size_t length);

/// The length of the longest prefix of `text` that is well-formed UTF-8;
/// `ascii` tells whether that prefix is ASCII only.
std::size_t valid_utf8_prefix(const unsigned char* text, std::size_t length, bool& ascii);
