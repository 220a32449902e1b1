/*
 * Builds the control strings for cursor, screen and paste modes. Nothing here writes to the
 * terminal or keeps state, so a string takes effect only when the caller prints it, and a mode
 * switched on stays on until its counterpart is printed.
 */
#include "console/term_escape.h"

namespace Term {
namespace {

// Serves the four relative moves: csi(3, 'A') gives ESC[3A, and a count of 0 gives no sequence at
// all.
std::string csi(std::size_t count, char final) {
  if (count == 0) return {};
  return "\033[" + std::to_string(count) + final;
}

}  // namespace

// Absolute positions skip csi and its zero rule, so the numbers are written as passed.
std::string cursor_move(std::size_t row, std::size_t col) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}
std::string cursor_up(std::size_t rows) { return csi(rows, 'A'); }
std::string cursor_down(std::size_t rows) { return csi(rows, 'B'); }
std::string cursor_right(std::size_t cols) { return csi(cols, 'C'); }
std::string cursor_left(std::size_t cols) { return csi(cols, 'D'); }
std::string cursor_column(std::size_t col) { return "\033[" + std::to_string(col) + "G"; }
std::string cursor_position_report() { return "\033[6n"; }
std::string cursor_off() { return "\033[?25l"; }
std::string cursor_on() { return "\033[?25h"; }
std::string erase_to_eol() { return "\033[K"; }
std::string erase_to_end_of_screen() { return "\033[J"; }
// Erases the whole line but leaves the cursor in its column; a caller that rewrites the line must
// move it as well.
std::string clear_line() { return "\033[2K"; }
std::string clear_screen() { return "\033[2J\033[H"; }
// Mode 1049 also saves the cursor, and switching it off brings back the former screen and cursor
// position.
std::string alternate_screen_on() { return "\033[?1049h"; }
std::string alternate_screen_off() { return "\033[?1049l"; }
std::string bracketed_paste_on() { return "\033[?2004h"; }
std::string bracketed_paste_off() { return "\033[?2004l"; }

}  // namespace Term
