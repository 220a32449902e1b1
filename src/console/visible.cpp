
/*
 * Turns text into a form the terminal shows instead of obeying, in one pass from front to back.
 * Plain ASCII and caret notation are settled on the lead byte alone; only bytes from 0x80 up reach
 * the UTF-8 decoder.
 */
#include "console/term_utf8.h"
#include "console/visible.h"

namespace Log {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool shown_by_code(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Four digits are enough because shown_by_code accepts nothing above U+2069; 0x202E gives
// <U+202E>.
void append_code(std::string& out, char32_t c) {
  out += "<U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  out += '>';
}

}  // namespace

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead == '\n' || lead == '\t' || (lead >= 0x20 && lead < 0x7F)) {
      out += text.front();
      text.remove_prefix(1);
      continue;
    }
    if (lead < 0x20 || lead == 0x7F) {
      out += '^';
      // Flipping bit 6 gives the caret letter: 0x1B becomes 0x5B '[', and 0x7F becomes 0x3F '?'.
      out += static_cast<char>(lead ^ 0x40);
      text.remove_prefix(1);
      continue;
    }
    char32_t code_point = 0;
    const int length = Term::decode_utf8_char(text, code_point);
    if (length <= 0) {
      out += '<';
      out += kHex[lead >> 4];
      out += kHex[lead & 0xF];
      out += '>';
      // One byte at a time, so a valid character right after a stray byte is still kept.
      text.remove_prefix(1);
      continue;
    }
    if (shown_by_code(code_point))
      append_code(out, code_point);
    else
      out.append(text.substr(0, static_cast<std::size_t>(length)));
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  return out;
}

}  // namespace Log
