#include "tokenizer/patterns.h"

#include <string_view>

const char* const cl100k_pattern =
    R"((?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\r\n\p{L}\p{N}]?\p{L}+|\p{N}{1,3}| ?[^\s\p{L}\p{N}]+[\r\n]*|\s*[\r\n]+|\s+(?!\S)|\s+)";
const char* const r50k_pattern =
    R"('s|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+)";

namespace {

// The White_Space characters. PCRE2's own \s also takes U+180E, which
// Unicode no longer counts as a space.
const char* const kSpace =
    R"(\t-\r \x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000})";

// Letters and numbers added by Unicode 15 and 16, which the tables of the
// PCRE2 10.42 that Debian ships (Unicode 14) do not know. Ranges a newer
// library already has are harmless here.
const char* const kNewLetters =
    R"(\x{1C89}-\x{1C8A}\x{A7CB}-\x{A7CD}\x{A7DA}-\x{A7DC}\x{105C0}-\x{105F3}\x{10D4A}-\x{10D65})"
    R"(\x{10D6F}-\x{10D85}\x{10EC2}-\x{10EC4}\x{1123F}-\x{11240}\x{11380}-\x{11389}\x{1138B}\x{1138E})"
    R"(\x{11390}-\x{113B5}\x{113B7}\x{113D1}\x{113D3}\x{11BC0}-\x{11BE0}\x{11F02}\x{11F04}-\x{11F10})"
    R"(\x{11F12}-\x{11F33}\x{1342F}\x{13441}-\x{13446}\x{13460}-\x{143FA}\x{16100}-\x{1611D})"
    R"(\x{16D40}-\x{16D6C}\x{18CFF}\x{1B132}\x{1B155}\x{1DF25}-\x{1DF2A}\x{1E030}-\x{1E06D})"
    R"(\x{1E4D0}-\x{1E4EB}\x{1E5D0}-\x{1E5ED}\x{1E5F0}\x{2B739}\x{2EBF0}-\x{2EE5D}\x{31350}-\x{323AF})";
const char* const kNewNumbers =
    R"(\x{10D40}-\x{10D49}\x{116D0}-\x{116E3}\x{11BF0}-\x{11BF9}\x{11F50}-\x{11F59}\x{16130}-\x{16139})"
    R"(\x{16D70}-\x{16D79}\x{1CCF0}-\x{1CCF9}\x{1D2C0}-\x{1D2D3}\x{1E4F0}-\x{1E4F9}\x{1E5F1}-\x{1E5FA})";

// Replaces the four classes of the published patterns by the given class
// items, inside brackets as items and outside as a class of their own.
std::string rewrite(const std::string& published, const std::string& letters, const std::string& numbers,
                    const std::string& space) {
  std::string out;
  bool in_class = false;
  for (std::size_t i = 0; i < published.size(); ++i) {
    const char c = published[i];
    if (c == '\\' && i + 1 < published.size()) {
      const std::string_view rest = std::string_view(published).substr(i);
      std::string items;
      bool negated = false;
      std::size_t length = 2;
      if (rest.substr(0, 5) == R"(\p{L})") {
        items = letters;
        length = 5;
      } else if (rest.substr(0, 5) == R"(\p{N})") {
        items = numbers;
        length = 5;
      } else if (rest.substr(0, 2) == R"(\s)") {
        items = space;
      } else if (rest.substr(0, 2) == R"(\S)" && !in_class) {
        items = space;
        negated = true;
      } else {
        out.append(rest.substr(0, 2));
        ++i;
        continue;
      }
      if (in_class)
        out += items;
      else
        out += (negated ? "[^" : "[") + items + "]";
      i += length - 1;
      continue;
    }
    if (c == '[') in_class = true;
    if (c == ']') in_class = false;
    out += c;
  }
  return out;
}

}  // namespace

std::string pcre2_pattern(const std::string& published) {
  return rewrite(published, std::string(R"(\p{L})") + kNewLetters, std::string(R"(\p{N})") + kNewNumbers,
                 kSpace);
}

std::string ascii_pattern(const std::string& published) {
  return rewrite(published, "A-Za-z", "0-9", R"(\t-\r )");
}
