#include <string>

#include <gtest/gtest.h>

#include "console/term_exception.h"
#include "console/term_utf8.h"

namespace {

TEST(Utf8ToUtf32, DecodesEveryLength) {
  struct Case {
    std::string text;
    std::u32string code_points;
  };
  const Case cases[] = {
      {"", U""},                                           // empty
      {"abc", U"abc"},                                     // ASCII
      {"\xC3\xA9", U"\u00E9"},                             // two bytes: é
      {"\xE2\x82\xAC", U"\u20AC"},                         // three bytes: €
      {"\xF0\x9F\x98\x80", U"\U0001F600"},                 // four bytes: 😀
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},                 // the last code point
      {"\xEF\xBF\xBF", U"\uFFFF"},                         // last of the basic plane
      {"a\xC2\x80z", U"a\u0080z"},                         // the smallest two-byte value
      {std::string("\0x", 2), std::u32string(U"\0x", 2)},  // NUL is a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Term::utf8_to_utf32(c.text), c.code_points);
    EXPECT_EQ(Term::utf32_to_utf8(c.code_points), c.text);
  }
}

TEST(Utf8ToUtf32, RejectsInvalidText) {
  const std::string invalid = "Invalid byte in UTF8 encoded string.";
  const std::string short_text = "Expected more bytes in UTF8 encoded string.";
  struct Case {
    const char* text;
    const std::string& message;
  };
  const Case cases[] = {
      {"\x80", invalid},              // a continuation byte alone
      {"a\277b", invalid},            // stray continuation in the middle
      {"\xC0\xAF", invalid},          // overlong two-byte form of '/'
      {"\xC1\xBF", invalid},          // overlong lead C1
      {"\xE0\x80\xAF", invalid},      // overlong three-byte form
      {"\xF0\x80\x80\xAF", invalid},  // overlong four-byte form
      {"\xED\xA0\x80", invalid},      // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", invalid},  // past U+10FFFF
      {"\xF5\x80\x80\x80", invalid},  // lead byte F5
      {"\xFF", invalid},              // never in UTF-8
      {"\303A", invalid},             // lead followed by a non-continuation
      {"\342\202x", invalid},         // three-byte cut by ASCII
      {"\xC3", short_text},           // text ends after a lead byte
      {"ab\xE2\x82", short_text},     // text ends inside a three-byte form
      {"\xF0\x9F\x98", short_text},   // text ends inside a four-byte form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    try {
      Term::utf8_to_utf32(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const Term::Exception& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(CalcCursorMove, StepsOverWholeCharacters) {
  // Bytes: a(1) é(2-3) €(4-6) 😀(7-10) b(11), end at 12.
  const std::string line =
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
      "b";
  struct Case {
    std::size_t column;
    int direction;
    std::size_t result;
  };
  const Case cases[] = {
      {1, 1, 2},     // over 'a'
      {2, 1, 4},     // over é
      {4, 1, 7},     // over €
      {7, 1, 11},    // over the emoji
      {11, 1, 12},   // to the end
      {12, 1, 12},   // already at the end
      {12, -1, 11},  // back over 'b'
      {11, -1, 7},   // back over the emoji
      {7, -1, 4},    // back over €
      {4, -1, 2},    // back over é
      {2, -1, 1},    // back over 'a'
      {1, -1, 1},    // already at the start
      {3, 1, 4},     // from inside é to the next character
      {3, -1, 2},    // from inside é to its start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + (c.direction > 0 ? " right" : " left"));
    EXPECT_EQ(Term::calc_cursor_move(line, c.column, c.direction), c.result);
  }
  EXPECT_EQ(Term::calc_cursor_move("", 1, 1), 1u);
  EXPECT_EQ(Term::calc_cursor_move("", 1, -1), 1u);
}

TEST(CalcCursorMove, RejectsColumnsOutsideTheLineAndInvalidText) {
  struct Case {
    const char* line;
    std::size_t column;
    const char* message;
  };
  const Case cases[] = {
      {"abc", 0, "calc_cursor_move: cursor position out of range."},    // before the first column
      {"abc", 5, "calc_cursor_move: cursor position out of range."},    // past the end + 1
      {"", 2, "calc_cursor_move: cursor position out of range."},       // empty line
      {"a\xFF", 1, "Invalid byte in UTF8 encoded string."},             // invalid byte elsewhere
      {"a\xE2\x82", 1, "Expected more bytes in UTF8 encoded string."},  // cut character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column));
    try {
      Term::calc_cursor_move(c.line, c.column, 1);
      ADD_FAILURE() << "no exception";
    } catch (const Term::Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
