/*
 * Checks text for valid UTF-8 and mends it by walking it one decoded character at a time.
 * Term::decode_utf8_char answers the length of the character at the front, and zero or less marks
 * a byte that belongs to none.
 */
#include "console/utf8_repair.h"

#include "console/log.h"
#include "console/term_utf8.h"

namespace util {

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    char32_t code = 0;
    const int length = Term::decode_utf8_char(text, code);
    if (length <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(length));
  }
  return true;
}

bool repair_utf8(std::string& text) {
  if (is_utf8(text)) return false;
  // Built apart from the text, because rest still views the old bytes until the loop ends.
  std::string repaired;
  repaired.reserve(text.size() + 16);
  std::string_view rest = text;
  while (!rest.empty()) {
    char32_t code = 0;
    const int length = Term::decode_utf8_char(rest, code);
    if (length <= 0) {
      repaired += "\xEF\xBF\xBD";
      // Only one byte is skipped, so decoding resumes right behind it: 61 E9 62 becomes 61 EF BF
      // BD 62.
      rest.remove_prefix(1);
    } else {
      repaired.append(rest.substr(0, static_cast<std::size_t>(length)));
      rest.remove_prefix(static_cast<std::size_t>(length));
    }
  }
  text = std::move(repaired);
  return true;
}

void warn_replaced_bytes(const std::filesystem::path& path) {
  Log::warning("Bytes that are not UTF-8 were replaced by U+FFFD: " + Log::quoted_path(path));
}

}  // namespace util
