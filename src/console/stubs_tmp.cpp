/*
 * Gives the Term, Log and util console functions fixed or minimal behaviour, with plain streams in
 * place of terminal control. Most Term functions return constants, so callers see no TTY, a 24 by
 * 80 screen and mostly empty escape strings. The Log functions all end in Log::print, and
 * questions and answers go through std::cout and std::cin. Many definitions have the same
 * signatures as those in term_color.cpp, term_escape.cpp and term_utf8.cpp, so one program can
 * link only one of the two sets.
 */
#include <termios.h>

#include <cstdlib>
#include <iostream>

#include "console/ask.h"
#include "console/log.h"
#include "console/term.h"

namespace Term {
bool truecolor() { return false; }
std::uint8_t palette_index(RGB) { return 16; }
std::string fg_color(const Color&) { return ""; }
std::string bg_color(const Color&) { return ""; }
std::string reset_style() { return "\033[0m"; }
std::string cursor_move(std::size_t, std::size_t) { return ""; }
std::string cursor_up(std::size_t) { return ""; }
std::string cursor_down(std::size_t) { return ""; }
std::string cursor_right(std::size_t) { return ""; }
std::string cursor_left(std::size_t) { return ""; }
std::string cursor_column(std::size_t) { return ""; }
std::string cursor_position_report() { return "\033[6n"; }
std::string cursor_off() { return ""; }
std::string cursor_on() { return ""; }
std::string erase_to_eol() { return ""; }
std::string erase_to_end_of_screen() { return ""; }
std::string clear_line() { return ""; }
std::string clear_screen() { return ""; }
std::string alternate_screen_on() { return ""; }
std::string alternate_screen_off() { return ""; }
std::string bracketed_paste_on() { return ""; }
std::string bracketed_paste_off() { return ""; }
// The conversions give an empty result for every input and never throw, so text passed through
// them is lost.
std::u32string utf8_to_utf32(std::string_view) { return {}; }
std::string utf32_to_utf8(char32_t) { return {}; }
std::string utf32_to_utf8(std::u32string_view) { return {}; }
// Returns the column unchanged, without the range and UTF-8 checks of the version in
// term_utf8.cpp.
std::size_t calc_cursor_move(std::string_view, std::size_t c, int) { return c; }
bool is_stdin_tty() { return false; }
bool is_stdout_tty() { return false; }
void require_tty() {}
// Stores false for both flags whatever the caller asks, and leaves saved_ null because no terminal
// modes are read or changed.
Guard::Guard(bool, bool, bool) : clear_screen_(false), hide_cursor_(false) {}
// Defined here, where <termios.h> makes termios complete: unique_ptr<termios> can't be destroyed
// with the forward declaration in term_tty.h alone.
Guard::~Guard() = default;
Size screen_size() { return {24, 80}; }
Position query_cursor(std::chrono::milliseconds) { return {1, 1}; }
}  // namespace Term

namespace Log {
// Both flags are ignored: the text goes out exactly as given, with no line end added. The flush
// makes it visible at once even without one.
void print(const std::string& text, bool, bool) { std::cout << text << std::flush; }
void print_colored(const std::string& text, const Term::Color&, bool n) { print(text, n, true); }
void error(const std::string& text, bool n) { print(text, n, true); }
void warning(const std::string& text, bool n) { print(text, n, true); }
void info(const std::string& text, bool n) { print(text, n, true); }
std::string quoted_path(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }
std::vector<Term::RGB> make_gradient(const std::vector<Term::RGB>&, std::size_t) { return {}; }
// The colours are dropped and the text is printed plain.
void print_gradient(const std::string& text, const std::vector<Term::RGB>&, bool) { print(text, false, true); }
void print_stop_line(const std::string& text, bool n) { print(text, n, true); }
void print_config_msg(const LogMsg<std::filesystem::path>& m) { info(m.message); }
void print_config_load_msg(const LogMsg<std::filesystem::path>& m) { info(m.message); }
void print_document_msg(const LogMsg<std::filesystem::path>& m) { info(m.message); }
}  // namespace Log

namespace util {
std::string read_line() {
  std::string line;
  // End of input ends the whole process with status 0, so callers never see it. std::exit runs the
  // atexit handlers but does not destroy local objects of the calling functions. A last line
  // without a newline is still returned first.
  if (!std::getline(std::cin, line)) std::exit(0);
  return line;
}
std::string ask_line(const std::string& q) {
  detail::print_question(q);
  return read_line();
}
namespace detail {
void print_retry(const Retry& r) {
  // An empty warning prints nothing, not even a blank line.
  if (!r.warning.empty()) Log::warning(r.warning);
}
void print_question(const std::string& q) { std::cout << q << std::flush; }
}  // namespace detail
}  // namespace util
