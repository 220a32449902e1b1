/*
 * Writes text as a JSON string and measures UTF-8 sequences. append_json_string copies each run of
 * bytes that need no change in one go, then handles the byte or sequence that stopped it. The sign
 * of utf8_sequence_length tells it whether to copy or replace that sequence, and the size how far
 * to move on; the JSON cursor uses the same function and fails on a negative answer.
 */
#include "records/json_text.h"

#include <cstddef>

namespace util {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size()) {
      const auto c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::ptrdiff_t length = detail::utf8_sequence_length(text, i);
      if (length > 0) {
        out.append(text.data() + i, static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
      } else {
        out.append("\xEF\xBF\xBD");
        // The result is at least one byte either way, so the loop always advances.
        i += static_cast<std::size_t>(-length);
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.push_back('"');
}

namespace detail {

// The bytes before a breaking byte are replaced together and the breaking
// byte starts afresh: what the library's UTF-8 automaton does on a rejected
// byte.
std::ptrdiff_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Only the second byte's range depends on the lead: E0 and F0 raise the lower bound to shut out
  // overlong forms, ED lowers the upper one to shut out surrogates, F4 to stop at U+10FFFF.
  unsigned low = 0x80, high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // A sequence cut off by the end of the text is one replacement too.
    if (at + i >= text.size()) return -static_cast<std::ptrdiff_t>(i);
    const auto c = static_cast<unsigned char>(text[at + i]);
    const bool fits = i == 1 ? (c >= low && c <= high) : is_continuation(c);
    // For E2 82 41 the third byte breaks the sequence and the result is -2: the writer replaces
    // two bytes by one U+FFFD and keeps the 'A'.
    if (!fits) return -static_cast<std::ptrdiff_t>(i);
  }
  return static_cast<std::ptrdiff_t>(length);
}

}  // namespace detail

}  // namespace util
