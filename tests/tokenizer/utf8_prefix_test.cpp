// The UTF-8 check that decides which bytes the pattern matcher may see: it
// must accept exactly what PCRE2 accepts, or the matcher reads invalid input.

#include <string>

#include <gtest/gtest.h>

#include "tokenizer/utf8_prefix.h"

namespace {

TEST(ValidUtf8Prefix, StopsAtTheFirstInvalidSequence) {
  struct Row {
    std::string text;
    std::size_t valid;
    bool ascii;
  };
  const Row rows[] = {
      {"", 0, true},
      {"plain ASCII text, longer than one word", 38, true},
      {"caf\xC3\xA9", 5, false},                   // two-byte character
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", 7, false},  // three- and four-byte characters
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 7, false},  // U+FFFF and U+10FFFF, the largest
      {"abcdefgh\xFFijk", 8, true},                // after a full ASCII word
      {"abcdefghi\x80", 9, true},                  // a lone continuation byte
      {"ab\xC0\x80", 2, true},                     // overlong two-byte form
      {"ab\xC1\xBF", 2, true},                     // overlong two-byte form
      {"\xE0\x9F\xBF", 0, true},                   // overlong three-byte form
      {"\xED\x9F\xBF\xED\xA0\x80", 3, false},      // U+D7FF, then a surrogate
      {"\xF0\x8F\xBF\xBF", 0, true},               // overlong four-byte form
      {"\xF4\x90\x80\x80", 0, true},               // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, true},               // lead byte never used
      {"\xF8\x88\x80\x80\x80", 0, true},           // five-byte form
      {"x\xE2\x82", 1, true},                      // truncated at the end
      {"x\xE2\x82z", 1, true},                     // truncated inside
      {"\xC3\xA9\xC3", 2, false},                  // truncated after a valid character
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(row.text.data());
    bool ascii = false;
    EXPECT_EQ(valid_utf8_prefix(bytes, row.text.size(), ascii), row.valid);
    EXPECT_EQ(ascii, row.ascii);
    // Where the valid prefix ends, no character starts.
    if (row.valid < row.text.size()) {
      EXPECT_EQ(utf8_char_size(bytes + row.valid, row.text.size() - row.valid), 0u);
    }
  }
}

TEST(AsciiPrefix, StopsAtTheFirstByteOutsideAscii) {
  const std::pair<std::string, std::size_t> rows[] = {
      {"", 0},
      {"short", 5},
      {"eight by", 8},                             // one whole word
      {"a longer text of several words\x7F", 31},  // DEL is ASCII
      {"caf\xC3\xA9", 3},                          // in the first word
      {"seventeen bytes \xC3\xA9 and more", 16},   // in the third word
      {"\xFF", 0},                                 // not UTF-8 either
  };
  for (const auto& [text, length] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ascii_prefix(reinterpret_cast<const unsigned char*>(text.data()), text.size()), length);
  }
}

}  // namespace
