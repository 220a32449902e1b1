#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Term {

struct Model;

/// A character window as wide as the terminal, into which the line editor's model is drawn.
/// Rows are counted from 1. The height only grows.
class Window {
 public:
  /// Both at least 1.
  Window(std::size_t width, std::size_t height);

  std::size_t width() const { return width_; }
  std::size_t height() const { return rows_.size(); }

  /// Grows the window to `height` rows. Throws Term::Exception "Shrinking height not supported."
  /// when that is fewer rows than it has.
  void set_height(std::size_t height);

  /// Row `y` as the UTF-8 text that shows it: at most width() columns, no control characters
  /// apart from colour sequences.
  const std::string& row(std::size_t y) const { return rows_.at(y - 1); }

  /// The columns that row `y` fills on the screen.
  std::size_t row_width(std::size_t y) const;

  /// Where the terminal cursor goes: column and row in the window.
  std::size_t cursor_x() const { return cursor_x_; }
  std::size_t cursor_y() const { return cursor_y_; }

  /// Draws `model`: the prompt at the start of row 1 and the first line after it, every further
  /// line from the start of a new row, long lines wrapped at the width. Tabs show as four
  /// blanks and other control characters as ^X. The cursor is put at the model's cursor, and
  /// "row,column" (column in characters) near the right end of the last row, on a row of its own
  /// when the text leaves no room. The window grows when it needs more rows; rows it no longer
  /// needs are left blank.
  void print_model(const Model& model);

  /// The escape string that shows the whole window with row 1 at screen row `top` and puts
  /// the terminal cursor.
  std::string render(std::size_t top) const;

 private:
  // The rows of one line of the model as last laid out, so that a key redoes only its line.
  struct LineRows {
    std::string text;
    std::vector<std::string> rows;
    std::size_t last_used = 0;  // columns filled in the last row
    bool valid = false;
  };

  std::size_t width_;
  std::string prompt_;
  std::vector<LineRows> lines_;
  std::vector<std::string> rows_;
  std::size_t cursor_x_ = 1;
  std::size_t cursor_y_ = 1;
};

}  // namespace Term
