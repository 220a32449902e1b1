// Term::utf8_to_utf32 on any bytes, against a small strict validator written
// here; what it accepts encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/term_exception.h"
#include "console/term_utf8.h"
#include "fuzz_check.h"

namespace {

// Strict UTF-8 after the table of well-formed byte sequences: no overlong
// forms, no surrogates, nothing past U+10FFFF.
// `truncated`: the text is well formed up to a character that the end cuts
// off; `at_end`: the first bad character is cut off by the end, with only
// continuation bytes after its lead (an overlong or surrogate start, say).
bool valid_utf8(std::string_view s, bool& truncated, bool& at_end) {
  truncated = false;
  at_end = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 < 0x80) {
      ++i;
      continue;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      n = 3;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      n = 4;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
      if (i + k >= s.size()) {
        truncated = true;
        return false;
      }
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
        at_end = i + n > s.size();
        for (std::size_t j = i + 1; j < s.size(); ++j)
          if ((static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) at_end = false;
        return false;
      }
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool truncated = false, at_end = false;
  const bool valid = valid_utf8(text, truncated, at_end);
  try {
    const std::u32string decoded = Term::utf8_to_utf32(text);
    FUZZ_CHECK(valid, "invalid UTF-8 was accepted");
    for (char32_t c : decoded) FUZZ_CHECK(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "not a scalar value");
    FUZZ_CHECK(Term::utf32_to_utf8(decoded) == text, "encode(decode(x)) != x");
  } catch (const Term::Exception& error) {
    FUZZ_CHECK(!valid, "valid UTF-8 was refused");
    const std::string message = error.what();
    FUZZ_CHECK(message == "Invalid byte in UTF8 encoded string." ||
                   message == "Expected more bytes in UTF8 encoded string.",
               "unexpected message");
    // A bad sequence that the end cuts off may be reported either way.
    if (truncated)
      FUZZ_CHECK(message == "Expected more bytes in UTF8 encoded string.", "cut-off reported as bad");
    if (!truncated && !at_end)
      FUZZ_CHECK(message == "Invalid byte in UTF8 encoded string.", "bad byte reported as cut-off");
  }

  // Moving the cursor across a valid line always lands on a character start.
  if (valid && size > 0 && size < 256) {
    std::size_t column = 1;
    for (int step = 0; step <= static_cast<int>(size); ++step) {
      const std::size_t next = Term::calc_cursor_move(text, column, 1);
      FUZZ_CHECK(next >= column && next <= size + 1, "right move went backwards or out of the line");
      FUZZ_CHECK(next == size + 1 || (static_cast<unsigned char>(text[next - 1]) & 0xC0) != 0x80,
                 "right move stopped inside a character");
      if (next != column)
        FUZZ_CHECK(Term::calc_cursor_move(text, next, -1) == column, "left is not right's inverse");
      column = next;
    }
    FUZZ_CHECK(column == size + 1, "right moves never reached the end of the line");
  }
  return 0;
}
