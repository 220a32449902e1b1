#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/term_escape.h"
#include "console/term_exception.h"
#include "console/term_tty.h"

namespace Term {
namespace {

// What the exit and signal handlers need to put the terminal back. Written
// once by the first guard; the counters change as guards come and go.
termios initial_modes{};
std::atomic<bool> initial_recorded{false};
std::atomic<int> active_guards{0};
std::atomic<int> hidden_cursors{0};

constexpr char kShowCursor[] = "\033[?25h";
constexpr char kPasteOff[] = "\033[?2004l";

// Only async-signal-safe calls: tcsetattr and write.
void restore_initial() {
  if (active_guards.load() > 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &initial_modes);
  if (hidden_cursors.load() > 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, kShowCursor, sizeof kShowCursor - 1);
  }
}

void restore_at_exit() {
  std::cout.flush();
  restore_initial();
}

// Installed with SA_RESETHAND: after the restore, raising the signal again
// takes its default action and ends the process as it would have.
// Bracketed paste is written off too: the line editor turns it on while it
// runs and off on every way out but this one (harmless when it is off).
void restore_on_signal(int signal) {
  restore_initial();
  if (active_guards.load() > 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, kPasteOff, sizeof kPasteOff - 1);
  }
  ::raise(signal);
}

void install_restorers() {
  std::atexit(restore_at_exit);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = restore_on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(signal, &action, nullptr);
  }
}

void record_initial(const termios& modes) {
  if (initial_recorded.load()) return;
  initial_modes = modes;
  initial_recorded.store(true);
  install_restorers();
}

int set_modes(const termios& modes) {
  int result;
  do result = ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  while (result != 0 && errno == EINTR);
  return result;
}

void write_out(const std::string& text) { std::cout << text << std::flush; }

// The answer ESC [ row ; col R, or nullopt when `text` is not one.
std::optional<Position> parse_position(std::string_view text) {
  std::size_t row = 0, col = 0, i = 2;
  bool valid = text.size() > 3 && text[0] == '\033' && text[1] == '[';
  for (; valid && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    row = row * 10 + static_cast<std::size_t>(text[i] - '0');
  valid = valid && i > 2 && i < text.size() && text[i] == ';';
  const std::size_t col_start = ++i;
  for (; valid && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    col = col * 10 + static_cast<std::size_t>(text[i] - '0');
  valid = valid && i > col_start && i + 1 == text.size() && text[i] == 'R';
  if (!valid) return std::nullopt;
  return Position{row, col};
}

// Whether `text` (from an ESC on) can still grow into an answer.
bool may_become_answer(std::string_view text) {
  if (text.size() == 1) return true;
  if (text[1] != '[') return false;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';' && !(c == 'R' && i + 1 == text.size()))
      return false;
  }
  return true;
}

}  // namespace

bool is_stdin_tty() { return ::isatty(STDIN_FILENO) == 1; }
bool is_stdout_tty() { return ::isatty(STDOUT_FILENO) == 1; }

void require_tty() {
  if (!is_stdin_tty() || !is_stdout_tty())
    throw Exception("The terminal is not attached to a TTY and therefore can't catch user input.");
}

Guard::Guard(bool clear_screen, bool disable_signal_keys, bool hide_cursor)
    : clear_screen_(clear_screen), hide_cursor_(hide_cursor), saved_(std::make_unique<termios>()) {
  require_tty();
  if (::tcgetattr(STDIN_FILENO, saved_.get()) != 0) throw Exception("tcgetattr() failed");
  record_initial(*saved_);

  termios raw = *saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  if (disable_signal_keys) {
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  }
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Counted first: a signal that lands right after the change must restore.
  ++active_guards;
  if (set_modes(raw) != 0) {
    --active_guards;
    throw Exception("tcsetattr() failed");
  }

  if (clear_screen_) write_out(alternate_screen_on() + Term::clear_screen());
  if (hide_cursor_) {
    ++hidden_cursors;
    write_out(cursor_off());
  }
}

Guard::~Guard() {
  if (hide_cursor_) {
    write_out(cursor_on());
    --hidden_cursors;
  }
  if (clear_screen_) write_out(alternate_screen_off());
  // A destructor must not throw; the failure is reported where the user looks.
  if (set_modes(*saved_) != 0) write_out("tcsetattr() failed in destructor\n");
  --active_guards;
}

NoEchoGuard::NoEchoGuard() {
  if (!is_stdin_tty()) return;
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) throw Exception("tcgetattr() failed");
  record_initial(modes);
  termios quiet = modes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  saved_ = std::make_unique<termios>(modes);
  ++active_guards;
  if (set_modes(quiet) != 0) {
    --active_guards;
    saved_.reset();
    throw Exception("tcsetattr() failed");
  }
}

NoEchoGuard::~NoEchoGuard() {
  if (!saved_) return;
  if (set_modes(*saved_) != 0) write_out("tcsetattr() failed in destructor\n");
  --active_guards;
}

Size screen_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    throw Exception("Couldn't get terminal size. Is it connected to a TTY?");
  return {size.ws_row, size.ws_col};
}

Position query_cursor(std::chrono::milliseconds timeout, std::string* typed) {
  require_tty();
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) throw Exception("tcgetattr() failed");
  // The answer must neither wait for Enter nor show up on the screen.
  const bool cooked = (modes.c_lflag & (ICANON | ECHO)) != 0;
  if (cooked) {
    termios raw = modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (set_modes(raw) != 0) throw Exception("tcsetattr() failed");
  }

  write_out(cursor_position_report());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string candidate;  // from the last ESC on, while it may still be the answer
  const auto keep = [typed](std::string_view bytes) {
    if (typed != nullptr) typed->append(bytes);
  };
  std::optional<Position> position;
  while (!position) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // One byte at a time, so that what follows the answer stays for the next reader.
    char byte;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (byte == '\033') {
      keep(candidate);
      candidate.assign(1, byte);
      continue;
    }
    if (candidate.empty()) {
      keep(std::string_view(&byte, 1));
      continue;
    }
    candidate.push_back(byte);
    if (!may_become_answer(candidate)) {
      keep(candidate);
      candidate.clear();
    } else if (byte == 'R') {
      position = parse_position(candidate);
      if (!position) keep(candidate);
      candidate.clear();
    }
  }
  keep(candidate);

  if (cooked && set_modes(modes) != 0) throw Exception("tcsetattr() failed");
  if (!position) throw Exception("Couldn't get the cursor position: the terminal did not answer.");
  return *position;
}

}  // namespace Term
