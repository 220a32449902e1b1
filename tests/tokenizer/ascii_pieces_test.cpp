// The splitter of ASCII text against the published patterns themselves,
// compiled by PCRE2: the same pieces for every text.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tokenizer/ascii_pieces.h"
#include "tokenizer/patterns.h"
#include "tokenizer/pcre_regex.h"

namespace {

// Cuts the same ASCII texts in two ways and requires equal lists of pieces. by_splitter steps
// through a text with ascii_piece_end, by_pattern steps through it with PCRE2 matches, and both
// start at offset 0 and begin each piece where the last one ended. The table kSplits ties each
// splitter mode to the pattern it has to agree with.
struct Split {
  const char* name;
  AsciiSplit split;
  const char* pattern;
};

const Split kSplits[] = {
    {"cl100k", AsciiSplit::cl100k, cl100k_pattern},
    {"o200k", AsciiSplit::o200k, o200k_pattern},
    {"r50k", AsciiSplit::r50k, r50k_pattern},
};

std::vector<std::string> by_pattern(const PCRERegex& regex, const std::string& text) {
  PCRERegex::Matcher matcher(regex);
  std::vector<std::string> pieces;
  std::size_t at = 0, begin, end;
  // When the matcher finds nothing more, the loop stops early and the rest of the text is missing
  // from the pieces, so the comparison in the test fails. The check inside is an EXPECT because
  // gtest's ASSERT macros need a function that returns void.
  while (at < text.size() && matcher.find(text, at, begin, end)) {
    EXPECT_EQ(begin, at) << "the pattern skipped text";
    pieces.push_back(text.substr(begin, end - begin));
    at = end;
  }
  return pieces;
}

std::vector<std::string> by_splitter(AsciiSplit split, const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<std::string> pieces;
  // The loop moves on only through the returned end, so ascii_piece_end must return more than
  // `at`; an equal value would repeat forever.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = ascii_piece_end(split, bytes, at, text.size());
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

TEST(AsciiPieces, CutsAsThePublishedPatterns) {
  std::vector<std::string> texts = {
      "The quick brown fox. It wasn't the dog's fault; I'M SURE they'll say she'd've.",
      "HTTPServer iPhone McDonald's DON'T JSONParser x86_64 utf-8 C++20 camelCase ABCdef aBC",
      "'s 't 're 've 'm 'll 'd 'S 'T 'RE 'Ve 'M 'LL 'D 'x ''s '' ' rock'n'roll o'clock 'sa'll",
      "0 12 123 1234 12345 3.14159 -2.5e-10 1,000,000 0x1F a1b2 7days",
      "a  b   c    d\t\te\t \tf\r\ng\rh \n\n\ni\n \n j\r\n\r\n k   \n   l\t\n\tm    ",
      "   leading and trailing   ",
      "\v\f\x0b x \x1f\x7f\x01 y",
      "end.\n\nnext;\r\n\r\nlast!!!\n\n\n)\n\t) a/b//c\n/ */\n/ !!/\n//x",
      " !x !! x! ?Yes .no ,Up 'quote' \"dq\" (p) [b] {c} <a>",
      "int main(int argc, char** argv) {\n\treturn argc > 1 ? 0 : -1; // done\n}\n",
      "x",
      " ",
      "\n",
      "'",
      "7",
      "!",
      "  ",
      " \n",
      "\n ",
      "A",
      "a'",
      "A's",
      " 's",
  };
  // Short random texts from an alphabet that meets every branch.
  const std::string alphabet = "aAbZsStTlLdDmMrReEvV09' \t\n\r\v/!.-_";
  // The fixed seed and wrapping 32-bit arithmetic give the same texts on each run. From 7 the
  // first step gives 3429651764, whose upper half is 52332, so the first length is 1 + 52332 % 24
  // = 13.
  std::uint32_t x = 7;
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    x = x * 1103515245u + 12345u;
    const std::size_t length = 1 + (x >> 16) % 24;
    for (std::size_t k = 0; k < length; ++k) {
      x = x * 1103515245u + 12345u;
      text += alphabet[(x >> 16) % alphabet.size()];
    }
    texts.push_back(text);
  }
  for (const Split& s : kSplits) {
    const PCRERegex regex(pcre2_pattern(s.pattern));
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(s.name) + ": '" + text + "'");
      ASSERT_EQ(by_splitter(s.split, text), by_pattern(regex, text));
    }
  }
}

}  // namespace
