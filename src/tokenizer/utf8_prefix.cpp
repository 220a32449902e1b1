/*
 * Measures how far a byte buffer is ASCII or well-formed UTF-8. Both prefix scans skip eight ASCII
 * bytes at a time; the UTF-8 one otherwise steps character by character and stops where
 * utf8_char_size returns 0.
 */
#include "tokenizer/utf8_prefix.h"

#include <cstdint>
#include <cstring>

std::size_t utf8_char_size(const unsigned char* text, std::size_t length) {
  if (length == 0) return 0;
  const unsigned char c = text[0];
  if (c < 0x80) return 1;
  std::size_t size;
  unsigned char low = 0x80, high = 0xBF;  // the range allowed for the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    size = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    size = 3;
    if (c == 0xE0) low = 0xA0;   // overlong
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    size = 4;
    if (c == 0xF0) low = 0x90;   // overlong
    if (c == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // The size test comes first, so text[1] is not read past the end. E0 9F 80 fails because 9F is
  // below A0, ED A0 80 because A0 is above 9F.
  if (size > length || text[1] < low || text[1] > high) return 0;
  for (std::size_t k = 2; k < size; ++k) {
    if ((text[k] & 0xC0) != 0x80) return 0;
  }
  return size;
}

std::size_t ascii_prefix(const unsigned char* text, std::size_t length) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (i < length && text[i] < 0x80) ++i;
  return i;
}

std::size_t valid_utf8_prefix(const unsigned char* text, std::size_t length, bool& ascii) {
  ascii = true;
  std::size_t i = 0;
  while (i < length) {
    if (i + 8 <= length) {
      std::uint64_t word;
      std::memcpy(&word, text + i, 8);
      if ((word & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    const std::size_t size = utf8_char_size(text + i, length - i);
    if (size == 0) return i;
    // A bad byte does not count: "ab" followed by FF returns 2 with `ascii` still true.
    if (size > 1) ascii = false;
    i += size;
  }
  return length;
}
