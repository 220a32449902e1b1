#include "console/term_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/term_exception.h"
#include "console/term_model.h"

namespace Term {
namespace {

const std::string kGray = "\x1b[90m";
const std::string kReset = "\x1b[0m";

std::string indicator(const std::string& text) { return kGray + text + kReset; }

struct DrawCase {
  const char* name;
  std::size_t width;
  Model model;
  std::vector<std::string> rows;
  std::size_t x;
  std::size_t y;
};

TEST(WindowPrintModel, LaysOutPromptLinesCursorAndIndicator) {
  // clang-format off
  const DrawCase cases[] = {
      // The prompt, the text, and the indicator ending one column before the right edge.
      {"OneLine", 20, {"> ", {"hello"}, 6, 1}, {"> hello" + std::string(9, ' ') + indicator("1,6")}, 8, 1},
      // A long line wraps at the width; the indicator gets a row of its own when the cursor
      // would touch it.
      {"Wraps", 10, {"> ", {"abcdefghijkl"}, 13, 1},
       {"> abcdefgh", "ijkl", std::string(5, ' ') + indicator("1,13")}, 5, 2},
      // Every further line starts on a new row; the indicator goes on the last row.
      {"Lines", 20, {"> ", {"ab", "c"}, 2, 1}, {"> ab", "c" + std::string(15, ' ') + indicator("1,2")}, 4, 1},
      // A cursor after a row filled to the edge stands at the start of the next row.
      {"CursorAfterFullRow", 10, {"> ", {"abcdefgh"}, 9, 1},
       {"> abcdefgh", std::string(6, ' ') + indicator("1,9")}, 1, 2},
      // Wide characters take two columns and never straddle the edge; the indicator's column
      // counts characters, not bytes.
      {"Wide", 7, {"", {"\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97"}, 7, 1},
       {"\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2", "\xe5\xad\x97 " + indicator("1,3")}, 5, 1},
      // Tabs show as four blanks, other control characters as ^X.
      {"Controls", 20, {"", {"a\tb\x01\x7f"}, 1, 1},
       {"a    b^A^?" + std::string(6, ' ') + indicator("1,1")}, 1, 1},
      // A combining mark joins the character before it and takes no column.
      {"Combining", 20, {"", {"e\xcc\x81x"}, 5, 1},
       {"e\xcc\x81x" + std::string(14, ' ') + indicator("1,4")}, 3, 1},
      // A byte that is not UTF-8 shows as U+FFFD.
      {"InvalidByte", 20, {"", {"a\xff"}, 3, 1},
       {"a\xef\xbf\xbd" + std::string(14, ' ') + indicator("1,3")}, 3, 1},
      // A window too narrow for the indicator shows none.
      {"Narrow", 4, {"", {"abcdef"}, 1, 1}, {"abcd", "ef"}, 1, 1},
  };
  // clang-format on
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window window(c.width, 1);
    window.print_model(c.model);
    std::vector<std::string> rows;
    for (std::size_t y = 1; y <= window.height(); ++y) rows.push_back(window.row(y));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(window.cursor_x(), c.x);
    EXPECT_EQ(window.cursor_y(), c.y);
  }
}

TEST(WindowPrintModel, KeepsItsHeightWhenTheTextShrinks) {
  Window window(20, 1);
  window.print_model({"> ", {"a", "b", "c"}, 1, 1});
  ASSERT_EQ(window.height(), 3u);
  window.print_model({"> ", {"a"}, 2, 1});
  EXPECT_EQ(window.height(), 3u);
  EXPECT_EQ(window.row(1), "> a" + std::string(13, ' ') + indicator("1,2"));
  EXPECT_EQ(window.row(2), "");
  EXPECT_EQ(window.row(3), "");
}

TEST(WindowSetHeight, GrowsButDoesNotShrink) {
  Window window(10, 2);
  window.set_height(4);
  EXPECT_EQ(window.height(), 4u);
  try {
    window.set_height(3);
    FAIL() << "no exception";
  } catch (const Term::Exception& e) {
    EXPECT_STREQ(e.what(), "Shrinking height not supported.");
  }
  EXPECT_EQ(window.height(), 4u);
}

TEST(WindowRender, DrawsEveryRowAtItsScreenRowAndPlacesTheCursor) {
  Window window(20, 1);
  window.print_model({"> ", {"ab", "c"}, 2, 2});
  EXPECT_EQ(window.render(5),
            "\x1b[5;1H\x1b[K> ab\x1b[6;1H\x1b[Kc" + std::string(15, ' ') + indicator("2,2") + "\x1b[6;2H");
}

}  // namespace
}  // namespace Term
