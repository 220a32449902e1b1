#include "console/term_window.h"

#include <algorithm>
#include <string_view>

#include "console/char_width.h"
#include "console/key_decoder.h"
#include "console/term_color.h"
#include "console/term_escape.h"
#include "console/term_exception.h"
#include "console/term_model.h"

namespace Term {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::size_t kTabWidth = 4;

// Fills rows of a fixed width glyph by glyph. A row is only started when a glyph does not fit
// into the current one, so a glyph that fills a row exactly leaves the cursor past its end.
class Layout {
 public:
  explicit Layout(std::size_t width) : width_(width) { start_row(); }

  struct Position {
    std::size_t x;
    std::size_t y;
  };

  // Where a glyph of `cols` columns would go next.
  Position next(std::size_t cols) const {
    if (col_ + cols - 1 > width_) return {1, rows_.size() + 1};
    return {col_, rows_.size()};
  }

  void put(std::string_view glyph, std::size_t cols) {
    if (col_ + cols - 1 > width_) start_row();
    rows_.back() += glyph;
    col_ += cols;
    used_.back() = col_ - 1;
    glyph_in_line_ = true;
  }

  // A zero-width character combines with the glyph before it.
  void attach(std::string_view glyph) {
    if (!glyph_in_line_) put(" ", 1);
    rows_.back() += glyph;
  }

  void put_char(char32_t c, std::string_view bytes) {
    if (c == '\t') {
      for (std::size_t i = 0; i < kTabWidth; ++i) put(" ", 1);
    } else if (c < 0x20 || c == 0x7F) {
      put("^", 1);
      put(std::string(1, c == 0x7F ? '?' : static_cast<char>(c + 0x40)), 1);
    } else if (c >= 0x80 && c < 0xA0) {
      put(kReplacement, 1);
    } else {
      const std::size_t cols = detail::char_width(c);
      if (cols == 0) {
        attach(bytes);
      } else if (cols > width_) {
        put("?", 1);
      } else {
        put(bytes, cols);
      }
    }
  }

  static std::size_t columns_of(char32_t c) {
    if (c == '\t') return kTabWidth;
    if (c < 0x20 || c == 0x7F) return 2;
    if (c >= 0x80 && c < 0xA0) return 1;
    return std::max<std::size_t>(detail::char_width(c), 1);
  }

  void new_line() {
    start_row();
    glyph_in_line_ = false;
  }

  std::vector<std::string>& rows() { return rows_; }
  std::size_t used(std::size_t y) const { return used_[y - 1]; }

 private:
  void start_row() {
    rows_.emplace_back();
    used_.push_back(0);
    col_ = 1;
  }

  std::size_t width_;
  std::vector<std::string> rows_;
  std::vector<std::size_t> used_;
  std::size_t col_ = 1;
  bool glyph_in_line_ = false;
};

// Lays out one line of bytes; returns the number of characters before `cursor_byte` (npos when
// the cursor is not in this line) and sets `cursor` where the terminal cursor goes.
std::size_t lay_out_line(Layout& layout, std::string_view line, std::size_t cursor_byte,
                         Layout::Position& cursor) {
  std::size_t chars_before = 0;
  bool placed = cursor_byte == std::string_view::npos;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto d = line_editor::detail::decode_char(line.substr(i), false);
    const bool invalid = d.used == 1 && d.value >= 0x80;
    const char32_t c = invalid ? U'\uFFFD' : d.value;
    if (!placed && i >= cursor_byte) {
      cursor = layout.next(Layout::columns_of(c));
      placed = true;
    }
    if (!placed) ++chars_before;
    layout.put_char(c, invalid ? kReplacement : line.substr(i, d.used));
    i += d.used;
  }
  if (!placed) cursor = layout.next(1);
  return chars_before;
}

void lay_out_text(Layout& layout, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = line_editor::detail::decode_char(text.substr(i), false);
    const bool invalid = d.used == 1 && d.value >= 0x80;
    layout.put_char(invalid ? U'\uFFFD' : d.value, invalid ? kReplacement : text.substr(i, d.used));
    i += d.used;
  }
}

}  // namespace

std::size_t Window::row_width(std::size_t y) const {
  const std::string& text = row(y);
  std::size_t cols = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Rows hold colour sequences (ESC [ ... m) besides glyphs.
    if (text[i] == '\x1b') {
      i = text.find('m', i);
      i = i == std::string::npos ? text.size() : i + 1;
      continue;
    }
    const auto d = line_editor::detail::decode_char(std::string_view(text).substr(i), false);
    cols += d.value < 0x80 ? 1 : detail::char_width(d.value);
    i += d.used;
  }
  return cols;
}

Window::Window(std::size_t width, std::size_t height) : width_(std::max<std::size_t>(width, 1)) {
  rows_.resize(std::max<std::size_t>(height, 1));
}

void Window::set_height(std::size_t height) {
  if (height < rows_.size()) throw Exception("Shrinking height not supported.");
  rows_.resize(height);
}

void Window::print_model(const Model& model) {
  if (model.prompt != prompt_) {
    prompt_ = model.prompt;
    lines_.clear();
  }
  lines_.resize(model.lines.size());
  // Rows are written in place and only where they changed, so that a key in a long input
  // costs a comparison of the other rows, not their copy.
  std::size_t y = 0;
  const auto put_row = [this, &y](const std::string& text) {
    if (y == rows_.size()) rows_.emplace_back();
    if (rows_[y] != text) rows_[y] = text;
    ++y;
  };
  std::size_t last_used = 0;
  Layout::Position cursor{1, 1};
  std::size_t cursor_chars = 0;
  for (std::size_t r = 0; r < model.lines.size(); ++r) {
    const std::string& line = model.lines[r];
    const bool here = r + 1 == model.cursor_row;
    LineRows& cached = lines_[r];
    Layout::Position at{1, 1};
    if (here || !cached.valid || cached.text != line) {
      Layout layout(width_);
      if (r == 0) lay_out_text(layout, prompt_);
      const std::size_t chars =
          lay_out_line(layout, line, here ? model.cursor_col - 1 : std::string_view::npos, at);
      if (here) cursor_chars = chars;
      cached.text = line;
      cached.last_used = layout.used(layout.rows().size());
      cached.rows = std::move(layout.rows());
      cached.valid = true;
    }
    if (here) cursor = {at.x, y + at.y};
    for (const std::string& row : cached.rows) put_row(row);
    last_used = cached.last_used;
    // The cursor after a line that fills its last row stands on a row of its own.
    if (here && cursor.y > y) {
      put_row(std::string());
      last_used = 0;
    }
  }

  const std::string indicator = std::to_string(model.cursor_row) + "," + std::to_string(cursor_chars + 1);
  if (width_ >= indicator.size() + 2) {
    // It ends one column before the right edge and keeps a blank column before it.
    const std::size_t start = width_ - indicator.size();
    if (last_used + 2 > start || (cursor.y == y && cursor.x + 1 >= start)) {
      put_row(std::string());
      last_used = 0;
    }
    std::string& row = rows_[y - 1];
    row.append(start - 1 - last_used, ' ');
    row += fg_color(Color::Name::Gray) + indicator + reset_style();
  }
  for (; y < rows_.size(); ++y) rows_[y].clear();
  cursor_x_ = cursor.x;
  cursor_y_ = cursor.y;
}

std::string Window::render(std::size_t top) const {
  std::string out;
  for (std::size_t y = 1; y <= rows_.size(); ++y) {
    out += cursor_move(top + y - 1, 1);
    out += erase_to_eol();
    out += rows_[y - 1];
  }
  out += cursor_move(top + cursor_y_ - 1, cursor_x_);
  return out;
}

}  // namespace Term
