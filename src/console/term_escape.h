#pragma once

#include <cstddef>
#include <string>

// Cursor and screen control strings (ECMA-48 / xterm). Functions that move by
// a count give an empty string for 0, since terminals read a 0 count as 1.
namespace Term {

/// ESC[row;colH, both counted from 1.
std::string cursor_move(std::size_t row, std::size_t col);
std::string cursor_up(std::size_t rows);
std::string cursor_down(std::size_t rows);
std::string cursor_right(std::size_t cols);
std::string cursor_left(std::size_t cols);
/// ESC[colG: to column `col` (from 1) of the current row.
std::string cursor_column(std::size_t col);
/// ESC[6n: the terminal answers ESC[row;colR.
std::string cursor_position_report();
std::string cursor_off();
std::string cursor_on();
/// ESC[K
std::string erase_to_eol();
/// ESC[J: from the cursor to the end of the screen.
std::string erase_to_end_of_screen();
/// ESC[2K
std::string clear_line();
/// ESC[2J followed by ESC[H (cursor to the top left).
std::string clear_screen();
std::string alternate_screen_on();
std::string alternate_screen_off();
std::string bracketed_paste_on();
std::string bracketed_paste_off();

}  // namespace Term
