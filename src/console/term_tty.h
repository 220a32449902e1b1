#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

struct termios;

namespace Term {

bool is_stdin_tty();
bool is_stdout_tty();

/// Throws Term::Exception "The terminal is not attached to a TTY and therefore can't catch user
/// input." unless standard input and standard output are both terminals.
void require_tty();

/// Puts the terminal into raw input for its lifetime and gives the old modes back in its
/// destructor. Raw means no line buffering and no echo; with disable_signal_keys also no signal
/// keys (Ctrl+C arrives as byte 3), no flow control (Ctrl+S, Ctrl+Q), no literal-next (Ctrl+V) and
/// no CR-to-LF mapping (Enter arrives as 13). Output post-processing stays on.
/// The destructor writes back the modes found at construction, so guards nest. The first guard of
/// a run records the terminal's initial modes; they are written back at exit and when SIGINT,
/// SIGTERM, SIGHUP or SIGQUIT ends the process while a guard is alive.
/// Throws the TTY message of require_tty, "tcgetattr() failed" or "tcsetattr() failed".
class Guard {
 public:
  Guard(bool clear_screen, bool disable_signal_keys, bool hide_cursor);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  bool clear_screen_;
  bool hide_cursor_;
  std::unique_ptr<termios> saved_;  // the modes at construction
};

/// Turns off the echo of typed characters for its lifetime (line input stays as it was), for
/// reading a secret with util::read_line. Restored like a Guard, also at exit and on SIGINT,
/// SIGTERM or SIGHUP. Does nothing when standard input is not a terminal.
class NoEchoGuard {
 public:
  NoEchoGuard();
  ~NoEchoGuard();
  NoEchoGuard(const NoEchoGuard&) = delete;
  NoEchoGuard& operator=(const NoEchoGuard&) = delete;

 private:
  std::unique_ptr<termios> saved_;  // null when nothing was changed
};

struct Size {
  std::size_t rows = 0;
  std::size_t cols = 0;
};

/// Rows and columns of the terminal on standard output (TIOCGWINSZ).
/// Throws "Couldn't get terminal size. Is it connected to a TTY?".
Size screen_size();

struct Position {
  std::size_t row = 0;
  std::size_t col = 0;
};

/// How long query_cursor waits for the terminal's answer by default: a terminal at the far end of
/// a slow connection answers in a few hundred milliseconds.
inline constexpr std::chrono::milliseconds cursor_answer_wait{1000};

/// The cursor's row and column (from 1): writes ESC[6n and reads the answer up to "R", in raw mode
/// for the duration when the terminal is not raw already. Gives up when no answer comes within
/// `timeout`: throws
/// Term::Exception "Couldn't get the cursor position: the terminal did not answer.".
/// Bytes that arrive before the answer (keys typed ahead, also when no answer comes) are appended
/// to `typed` when it is given and dropped otherwise; nothing after the answer is read.
Position query_cursor(std::chrono::milliseconds timeout = cursor_answer_wait,
                      std::string* typed = nullptr);

}  // namespace Term
