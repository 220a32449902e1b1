/*
 * Converts between UTF-8 and code points and steps a byte column over whole characters.
 * decode_utf8_char holds the validity rules and reports problems by its return value;
 * utf8_to_utf32 applies it along a string and turns those values into exceptions. calc_cursor_move
 * relies on that strict pass before it walks the bytes, while encoding goes the other way without
 * checks.
 */
#include "console/term_utf8.h"

#include "console/term_exception.h"

namespace Term {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The lead byte fixes the length, its payload bits and the smallest code allowed for that length;
// each continuation byte then adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends as
// 0x20AC. `code` may hold a partial value when the result is 0 or -1, so use it only after a
// positive one.
int decode_utf8_char(std::string_view text, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    // Stray continuation bytes, the overlong leads C0 and C1, and F5-FF.
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Tested before the byte is read, which keeps the access within the view.
    if (k >= text.size()) return -1;
    const auto byte = static_cast<unsigned char>(text[k]);
    if (!is_continuation(byte)) return 0;
    code = (code << 6) | (byte & 0x3F);
  }
  // `minimum` catches overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 gives
  // 0x110000, past the last code point, and ED A0 80 gives the surrogate 0xD800.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return static_cast<int>(length);
}

std::u32string utf8_to_utf32(std::string_view text) {
  // Sized once and written by index: a push_back per character is a fifth of
  // the time of splitting a long document.
  std::u32string out(text.size(), U'\0');
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // ASCII is handled here without the call to the decoder.
    if (lead < 0x80) {
      out[n++] = lead;
      ++i;
      continue;
    }
    char32_t code;
    const int length = decode_utf8_char(text.substr(i), code);
    if (length < 0) throw Exception("Expected more bytes in UTF8 encoded string.");
    if (length == 0) throw Exception("Invalid byte in UTF8 encoded string.");
    out[n++] = code;
    i += static_cast<std::size_t>(length);
  }
  // Each character takes at least one byte, so n never passes the initial size; this cuts off the
  // unused tail.
  out.resize(n);
  return out;
}

// The reverse of the decoder's bit split: 0x20AC has 2 above bit 12, giving E2, then 82 and AC.
std::string utf32_to_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
  std::string out;
  // Enough for pure ASCII; longer characters make the string grow.
  out.reserve(text.size());
  for (char32_t c : text) out += utf32_to_utf8(c);
  return out;
}

std::size_t calc_cursor_move(std::string_view line, std::size_t column, int direction) {
  if (column < 1 || column > line.size() + 1)
    throw Exception("calc_cursor_move: cursor position out of range.");
  // The result is dropped; the call is made for its exception on invalid bytes.
  utf8_to_utf32(line);  // the steps below trust the byte structure
  std::size_t i = column - 1;
  // In "a\xC3\xA9" a move right from column 2 steps over both bytes of the last character to
  // column 4, which is size + 1; a move left from there returns to 2. A direction of 0 gives the
  // same column back.
  if (direction > 0 && i < line.size()) {
    do ++i;
    while (i < line.size() && is_continuation(static_cast<unsigned char>(line[i])));
  } else if (direction < 0 && i > 0) {
    do --i;
    while (i > 0 && is_continuation(static_cast<unsigned char>(line[i])));
  }
  return i + 1;
}

}  // namespace Term
