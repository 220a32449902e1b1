#include "tokenizer/ascii_pieces.h"

#include <array>
#include <cstdint>

namespace {

// The classes of the patterns on ASCII: \p{Lu}, \p{Ll}, \p{N}, \s and [\r\n];
// a byte in none of the first four is what [^\s\p{L}\p{N}] takes.
enum : std::uint8_t {
  kUpper = 1,
  kLower = 2,
  kDigit = 4,
  kSpace = 8,
  kNewline = 16,
  kLetter = kUpper | kLower,
  kWord = kLetter | kDigit | kSpace,
};

// Bytes outside ASCII are in no class; the callers pass none.
constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kUpper;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLower;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  for (int c = '\t'; c <= '\r'; ++c) classes[c] = kSpace;
  classes[' '] = kSpace;
  classes['\r'] |= kNewline;
  classes['\n'] |= kNewline;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

struct Text {
  const unsigned char* bytes;
  std::size_t size;

  bool is(std::size_t at, std::uint8_t classes) const {
    return at < size && (kClasses[bytes[at]] & classes) != 0;
  }
  bool is_other(std::size_t at) const { return at < size && (kClasses[bytes[at]] & kWord) == 0; }
  std::size_t run(std::size_t at, std::uint8_t classes) const {
    while (is(at, classes)) ++at;
    return at;
  }
  std::size_t run_of_other(std::size_t at) const {
    while (is_other(at)) ++at;
    return at;
  }
  // \p{N}{1,3}
  std::size_t digits(std::size_t at) const {
    std::size_t end = at + 1;
    while (end < at + 3 && is(end, kDigit)) ++end;
    return end;
  }
  char lower(std::size_t at) const {
    const unsigned char c = at < size ? bytes[at] : 0;
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  char exact(std::size_t at) const { return at < size ? static_cast<char>(bytes[at]) : 0; }

  // The length of 's, 't, 're, 've, 'm, 'll or 'd at `at`, or 0; `fold`
  // reads the letters in either case.
  std::size_t contraction(std::size_t at, bool fold) const {
    if (exact(at) != '\'') return 0;
    const auto letter = [&](std::size_t k) { return fold ? lower(k) : exact(k); };
    switch (letter(at + 1)) {
      case 's':
      case 't':
      case 'm':
      case 'd':
        return 2;
      case 'r':
      case 'v':
        return letter(at + 2) == 'e' ? 3 : 0;
      case 'l':
        return letter(at + 2) == 'l' ? 3 : 0;
      default:
        return 0;
    }
  }

  // \s*[\r\n]+|\s+(?!\S)|\s+ at a blank: up to the last line end of the run
  // of blanks, else all of the run at the end of the text, else all of it but
  // its last blank, which goes with what follows.
  std::size_t blanks(std::size_t at, bool line_ends) const {
    const std::size_t end = run(at, kSpace);
    if (line_ends) {
      for (std::size_t k = end; k > at; --k) {
        if (is(k - 1, kNewline)) return k;
      }
    }
    if (end == size || end - at == 1) return end;
    return end - 1;
  }
};

std::size_t cl100k_end(const Text& t, std::size_t at) {
  if (const std::size_t n = t.contraction(at, true)) return at + n;
  if (t.is(at, kLetter)) return t.run(at, kLetter);
  if (t.is(at, kDigit)) return t.digits(at);
  if (!t.is(at, kNewline) && t.is(at + 1, kLetter)) return t.run(at + 1, kLetter);
  const std::size_t mark = t.exact(at) == ' ' ? at + 1 : at;
  if (t.is_other(mark)) return t.run(t.run_of_other(mark), kNewline);
  return t.blanks(at, true);
}

std::size_t o200k_end(const Text& t, std::size_t at) {
  // A letter, or one character that is no letter, digit or line end before one.
  const std::size_t word = t.is(at, kLetter) || t.is(at, kNewline | kDigit) ? at : at + 1;
  if (t.is(word, kLetter)) {
    const std::size_t upper = t.run(word, kUpper);
    const std::size_t lower = t.run(upper, kLower);
    const std::size_t end = lower > upper ? lower : upper;
    return end + t.contraction(end, true);
  }
  if (t.is(at, kDigit)) return t.digits(at);
  const std::size_t mark = t.exact(at) == ' ' ? at + 1 : at;
  if (t.is_other(mark)) {
    std::size_t end = t.run_of_other(mark);
    while (t.is(end, kNewline) || t.exact(end) == '/') ++end;
    return end;
  }
  return t.blanks(at, true);
}

std::size_t r50k_end(const Text& t, std::size_t at) {
  if (const std::size_t n = t.contraction(at, false)) return at + n;
  const std::size_t word = t.exact(at) == ' ' ? at + 1 : at;
  if (t.is(word, kLetter)) return t.run(word, kLetter);
  if (t.is(word, kDigit)) return t.run(word, kDigit);
  if (t.is_other(word)) return t.run_of_other(word);
  return t.blanks(at, false);
}

}  // namespace

std::size_t ascii_piece_end(AsciiSplit split, const unsigned char* text, std::size_t at, std::size_t size) {
  const Text t{text, size};
  switch (split) {
    case AsciiSplit::cl100k:
      return cl100k_end(t, at);
    case AsciiSplit::o200k:
      return o200k_end(t, at);
    case AsciiSplit::r50k:
      return r50k_end(t, at);
  }
  return size;
}
