#include "console/editor_view.h"

#include <algorithm>

#include "console/term_escape.h"
#include "console/term_window.h"

namespace line_editor::detail {

namespace {

// ESC M: at the top row it moves the screen's content down by one row.
constexpr const char* kReverseIndex = "\x1bM";

long as_long(std::size_t n) { return static_cast<long>(n); }

}  // namespace

View::View(long top, std::size_t screen_rows) { reset(top, screen_rows); }

void View::reset(long top, std::size_t screen_rows) {
  rows_ = std::max<long>(as_long(screen_rows), 1);
  top_ = std::min(top, rows_);
  shown_.clear();
}

void View::draw_visible(const Term::Window& window, std::string& out) {
  const long first = std::max<long>(1, 2 - top_);
  const long last = std::min<long>(as_long(window.height()), rows_ - top_ + 1);
  for (long r = first; r <= last; ++r) {
    const std::string& text = window.row(static_cast<std::size_t>(r));
    std::optional<std::string>& shown = shown_[static_cast<std::size_t>(r - 1)];
    if (shown == text) continue;
    out += Term::cursor_move(static_cast<std::size_t>(top_ + r - 1), 1);
    out += Term::erase_to_eol();
    out += text;
    shown = text;
  }
}

void View::move_to(long top, const Term::Window& window, std::string& out) {
  if (top < top_) {
    // Finish the rows on the screen first, then let the new rows push the screen up one by one.
    draw_visible(window, out);
    const long first_new = rows_ - top_ + 2;
    const long last_new = first_new + (top_ - top) - 1;
    out += Term::cursor_move(static_cast<std::size_t>(rows_), 1);
    for (long r = first_new; r <= last_new; ++r) {
      const std::string& text = window.row(static_cast<std::size_t>(r));
      out += "\r\n";
      out += Term::erase_to_eol();
      out += text;
      shown_[static_cast<std::size_t>(r - 1)] = text;
    }
    // Rows that went above the screen cannot be written again.
    for (long r = 1; r < 2 - top && r <= as_long(shown_.size()); ++r)
      shown_[static_cast<std::size_t>(r - 1)].reset();
  } else if (top > top_) {
    out += Term::cursor_move(1, 1);
    for (long k = 0; k < std::min(top - top_, rows_); ++k) out += kReverseIndex;
    // Rows pushed below the screen are gone, and the rows brought in at the top are blank.
    for (long r = 1; r <= as_long(shown_.size()); ++r) {
      const long screen_row = top + r - 1;
      if (screen_row > rows_ || screen_row <= top - top_) shown_[static_cast<std::size_t>(r - 1)].reset();
    }
  }
  top_ = top;
}

std::string View::update(const Term::Window& window) {
  const long height = as_long(window.height());
  if (as_long(shown_.size()) < height) shown_.resize(window.height());
  long top = top_;
  if (top + height - 1 > rows_) top = rows_ - height + 1;
  const long cursor_row = as_long(window.cursor_y());
  if (top + cursor_row - 1 < 1) top = 2 - cursor_row;
  std::string out;
  move_to(top, window, out);
  draw_visible(window, out);
  out += Term::cursor_move(static_cast<std::size_t>(top_ + cursor_row - 1), window.cursor_x());
  return out;
}

std::string View::finish(const Term::Window& window) {
  const long height = as_long(window.height());
  if (as_long(shown_.size()) < height) shown_.resize(window.height());
  std::string out;
  if (top_ + height - 1 > rows_) move_to(rows_ - height + 1, window, out);
  draw_visible(window, out);
  const long below = top_ + height;
  if (below <= rows_) {
    out += Term::cursor_move(static_cast<std::size_t>(below), 1);
  } else {
    out += Term::cursor_move(static_cast<std::size_t>(rows_), 1);
    out += "\r\n";
  }
  return out;
}

}  // namespace line_editor::detail
