#include "tokenizer/patterns.h"

#include <string_view>
#include <vector>

const char* const cl100k_pattern =
    R"((?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\r\n\p{L}\p{N}]?\p{L}+|\p{N}{1,3}| ?[^\s\p{L}\p{N}]+[\r\n]*|\s*[\r\n]+|\s+(?!\S)|\s+)";
const char* const o200k_pattern =
    R"([^\r\n\p{L}\p{N}]?[\p{Lu}\p{Lt}\p{Lm}\p{Lo}\p{M}]*[\p{Ll}\p{Lm}\p{Lo}\p{M}]+(?i:'s|'t|'re|'ve|'m|'ll|'d)?)"
    R"(|[^\r\n\p{L}\p{N}]?[\p{Lu}\p{Lt}\p{Lm}\p{Lo}\p{M}]+[\p{Ll}\p{Lm}\p{Lo}\p{M}]*(?i:'s|'t|'re|'ve|'m|'ll|'d)?)"
    R"(|\p{N}{1,3}| ?[^\s\p{L}\p{N}]+[\r\n/]*|\s*[\r\n]+|\s+(?!\S)|\s+)";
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

// Letters and marks that Unicode 15 and 16 added, by the general categories
// that o200k_base's pattern names.
const char* const kNewUpper = R"(\x{1C89}\x{A7CB}-\x{A7CC}\x{A7DA}\x{A7DC}\x{10D50}-\x{10D65})";
const char* const kNewLower = R"(\x{1C8A}\x{A7CD}\x{A7DB}\x{10D70}-\x{10D85}\x{1DF25}-\x{1DF2A})";
const char* const kNewModifier =
    R"(\x{10D4E}\x{10D6F}\x{16D40}-\x{16D42}\x{16D6B}-\x{16D6C}\x{1E030}-\x{1E06D}\x{1E4EB})";
const char* const kNewOther =
    R"(\x{105C0}-\x{105F3}\x{10D4A}-\x{10D4D}\x{10D4F}\x{10EC2}-\x{10EC4}\x{1123F}-\x{11240}\x{11380}-\x{11389})"
    R"(\x{1138B}\x{1138E}\x{11390}-\x{113B5}\x{113B7}\x{113D1}\x{113D3}\x{11BC0}-\x{11BE0}\x{11F02})"
    R"(\x{11F04}-\x{11F10}\x{11F12}-\x{11F33}\x{1342F}\x{13441}-\x{13446}\x{13460}-\x{143FA}\x{16100}-\x{1611D})"
    R"(\x{16D43}-\x{16D6A}\x{18CFF}\x{1B132}\x{1B155}\x{1E4D0}-\x{1E4EA}\x{1E5D0}-\x{1E5ED}\x{1E5F0}\x{2B739})"
    R"(\x{2EBF0}-\x{2EE5D}\x{31350}-\x{323AF})";
const char* const kNewMarks =
    R"(\x{897}\x{CF3}\x{ECE}\x{10D69}-\x{10D6D}\x{10EFC}-\x{10EFF}\x{11241}\x{113B8}-\x{113C0}\x{113C2}\x{113C5})"
    R"(\x{113C7}-\x{113CA}\x{113CC}-\x{113D0}\x{113D2}\x{113E1}-\x{113E2}\x{11F00}-\x{11F01}\x{11F03})"
    R"(\x{11F34}-\x{11F3A}\x{11F3E}-\x{11F42}\x{11F5A}\x{13440}\x{13447}-\x{13455}\x{1611E}-\x{1612F}\x{1E08F})"
    R"(\x{1E4EC}-\x{1E4EF}\x{1E5EE}-\x{1E5EF})";

// A class escape of the published patterns and the class items it stands for.
struct ClassItems {
  std::string_view escape;
  std::string items;
};

// Replaces the class escapes of the published patterns (and \s, \S) by the
// given class items, inside brackets as items and outside as a class of their own.
std::string rewrite(const std::string& published, const std::vector<ClassItems>& classes,
                    const std::string& space) {
  std::string out;
  bool in_class = false;
  for (std::size_t i = 0; i < published.size(); ++i) {
    const char c = published[i];
    if (c == '\\' && i + 1 < published.size()) {
      const std::string_view rest = std::string_view(published).substr(i);
      const std::string* items = nullptr;
      bool negated = false;
      std::size_t length = 2;
      for (const ClassItems& k : classes) {
        if (rest.substr(0, k.escape.size()) == k.escape) {
          items = &k.items;
          length = k.escape.size();
        }
      }
      if (items == nullptr && rest.substr(0, 2) == R"(\s)") {
        items = &space;
      } else if (items == nullptr && rest.substr(0, 2) == R"(\S)" && !in_class) {
        items = &space;
        negated = true;
      } else if (items == nullptr) {
        out.append(rest.substr(0, 2));
        ++i;
        continue;
      }
      if (in_class)
        out += *items;
      else
        out += (negated ? "[^" : "[") + *items + "]";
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
  const auto with = [](const char* escape, const char* added) {
    return ClassItems{escape, std::string(escape) + added};
  };
  return rewrite(published,
                 {with(R"(\p{L})", kNewLetters), with(R"(\p{N})", kNewNumbers), with(R"(\p{Lu})", kNewUpper),
                  with(R"(\p{Ll})", kNewLower), with(R"(\p{Lt})", ""), with(R"(\p{Lm})", kNewModifier),
                  with(R"(\p{Lo})", kNewOther), with(R"(\p{M})", kNewMarks)},
                 kSpace);
}
