#include "console/editor_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/term_model.h"
#include "console/term_window.h"

namespace line_editor::detail {
namespace {

// A small terminal screen that follows the sequences the view writes: cursor moves, erase to
// the end of the line, CR, LF (scrolling at the bottom into a scrollback), reverse index
// (scrolling down at the top) and text. Colour sequences are dropped. ASCII only.
class Screen {
 public:
  Screen(std::size_t rows, std::size_t cols) : cols_(cols), rows_(rows, std::string()) {}

  void feed(const std::string& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      const char c = out[i];
      if (c == '\x1b') {
        i = escape(out, i);
      } else if (c == '\r') {
        col_ = 1;
      } else if (c == '\n') {
        line_feed();
      } else {
        ASSERT_LE(col_, cols_) << "text written past the right edge";
        std::string& row = rows_[row_ - 1];
        if (row.size() < col_) row.resize(col_, ' ');
        row[col_ - 1] = c;
        ++col_;
      }
    }
  }

  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const std::string& r : rows_) out.push_back(trimmed(r));
    return out;
  }
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  std::size_t cursor_row() const { return row_; }
  std::size_t cursor_col() const { return col_; }
  void put(std::size_t row, const std::string& text) { rows_[row - 1] = text; }

 private:
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  std::size_t escape(const std::string& out, std::size_t i) {
    if (out[i + 1] == 'M') {
      if (row_ == 1) {
        rows_.insert(rows_.begin(), std::string());
        rows_.pop_back();
      } else {
        --row_;
      }
      return i + 1;
    }
    EXPECT_EQ(out[i + 1], '[');
    std::size_t j = i + 2;
    std::vector<std::size_t> params{0};
    while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';')) {
      if (out[j] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + static_cast<std::size_t>(out[j] - '0');
      }
      ++j;
    }
    const char final = out[j];
    if (final == 'H') {
      row_ = params[0];
      col_ = params.size() > 1 ? params[1] : 1;
      EXPECT_GE(row_, 1u);
      EXPECT_LE(row_, rows_.size());
    } else if (final == 'K') {
      std::string& row = rows_[row_ - 1];
      if (row.size() >= col_) row.resize(col_ - 1);
    } else {
      EXPECT_EQ(final, 'm') << "unexpected sequence";
    }
    return j;
  }

  void line_feed() {
    if (row_ < rows_.size()) {
      ++row_;
      return;
    }
    scrollback_.push_back(trimmed(rows_.front()));
    rows_.erase(rows_.begin());
    rows_.emplace_back();
  }

  std::size_t cols_;
  std::vector<std::string> rows_;
  std::vector<std::string> scrollback_;
  std::size_t row_ = 1;
  std::size_t col_ = 1;
};

Term::Model model_of(std::vector<std::string> lines, std::size_t row, std::size_t col) {
  return Term::Model{"> ", std::move(lines), col, row};
}

TEST(ViewUpdate, DrawsAtTheStartRowAndLeavesTheRestAlone) {
  Screen screen(5, 20);
  screen.put(1, "earlier output");
  Term::Window window(20, 1);
  View view(2, 5);
  window.print_model(model_of({"ab", "cd"}, 2, 3));
  screen.feed(view.update(window));
  EXPECT_EQ(screen.rows(), (std::vector<std::string>{"earlier output", "> ab",
                                                     "cd" + std::string(14, ' ') + "2,3", "", ""}));
  EXPECT_EQ(screen.cursor_row(), 3u);
  EXPECT_EQ(screen.cursor_col(), 3u);
}

TEST(ViewUpdate, WritesOnlyTheRowsThatChanged) {
  Term::Window window(20, 1);
  View view(1, 5);
  window.print_model(model_of({"first", "second", "third"}, 2, 1));
  view.update(window);
  window.print_model(model_of({"first", "secXond", "third"}, 2, 5));
  // Row 2 takes the edit and row 3 the new indicator; row 1 is not written again.
  EXPECT_EQ(view.update(window), "\x1b[2;1H\x1b[KsecXond\x1b[3;1H\x1b[Kthird" + std::string(11, ' ') +
                                     "\x1b[90m2,5\x1b[0m\x1b[2;5H");
  // Nothing changed: only the cursor is put again.
  EXPECT_EQ(view.update(window), "\x1b[2;5H");
}

TEST(ViewUpdate, MovesUpWhenGrowingPastTheBottomAndKeepsScrolledRowsWhole) {
  Screen screen(4, 20);
  screen.put(1, "old1");
  screen.put(2, "old2");
  Term::Window window(20, 1);
  View view(3, 4);
  window.print_model(model_of({"a"}, 1, 2));
  screen.feed(view.update(window));
  ASSERT_EQ(screen.rows(),
            (std::vector<std::string>{"old1", "old2", "> a" + std::string(13, ' ') + "1,2", ""}));

  window.print_model(model_of({"a", "b", "c", "d", "e", "f"}, 6, 2));
  screen.feed(view.update(window));
  EXPECT_EQ(screen.rows(), (std::vector<std::string>{"c", "d", "e", "f" + std::string(15, ' ') + "6,2"}));
  // Row 1 lost its indicator before it scrolled away.
  EXPECT_EQ(screen.scrollback(), (std::vector<std::string>{"old1", "old2", "> a", "b"}));
  EXPECT_EQ(view.top(), -1);
  EXPECT_EQ(screen.cursor_row(), 4u);
  EXPECT_EQ(screen.cursor_col(), 2u);

  // The cursor on the first row brings the drawing down until that row is on the screen.
  window.print_model(model_of({"a", "b", "c", "d", "e", "f"}, 1, 1));
  screen.feed(view.update(window));
  EXPECT_EQ(screen.rows(), (std::vector<std::string>{"> a", "b", "c", "d"}));
  EXPECT_EQ(screen.cursor_row(), 1u);
  EXPECT_EQ(screen.cursor_col(), 3u);

  // At the end the last rows come back and the cursor goes below them.
  screen.feed(view.finish(window));
  EXPECT_EQ(screen.rows(), (std::vector<std::string>{"d", "e", "f" + std::string(15, ' ') + "1,1", ""}));
  EXPECT_EQ(screen.cursor_row(), 4u);
  EXPECT_EQ(screen.cursor_col(), 1u);
}

TEST(ViewFinish, PutsTheCursorOnTheRowBelowTheDrawing) {
  Screen screen(5, 20);
  Term::Window window(20, 1);
  View view(2, 5);
  window.print_model(model_of({"ab", "cd", "ef"}, 1, 1));
  screen.feed(view.update(window));
  screen.feed(view.finish(window));
  EXPECT_EQ(screen.rows(),
            (std::vector<std::string>{"", "> ab", "cd", "ef" + std::string(14, ' ') + "1,1", ""}));
  EXPECT_EQ(screen.cursor_row(), 5u);
  EXPECT_EQ(screen.cursor_col(), 1u);
  EXPECT_TRUE(screen.scrollback().empty());
}

}  // namespace
}  // namespace line_editor::detail
