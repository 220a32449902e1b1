#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace test {

/// Key strings as a terminal sends them.
namespace keys {
inline constexpr const char* enter = "\r";
inline constexpr const char* alt_enter = "\x1b\r";
inline constexpr const char* ctrl_c = "\x03";
inline constexpr const char* ctrl_d = "\x04";
inline constexpr const char* ctrl_n = "\x0e";
inline constexpr const char* ctrl_v = "\x16";
inline constexpr const char* backspace = "\x7f";
inline constexpr const char* tab = "\t";
inline constexpr const char* esc = "\x1b";
inline constexpr const char* up = "\x1b[A";
inline constexpr const char* down = "\x1b[B";
inline constexpr const char* right = "\x1b[C";
inline constexpr const char* left = "\x1b[D";
inline constexpr const char* home = "\x1b[H";
inline constexpr const char* end = "\x1b[F";
inline constexpr const char* insert = "\x1b[2~";
inline constexpr const char* del = "\x1b[3~";
inline constexpr const char* page_up = "\x1b[5~";
inline constexpr const char* page_down = "\x1b[6~";
inline constexpr const char* f1 = "\x1bOP";
inline constexpr const char* ctrl_a = "\x01";
inline constexpr const char* ctrl_e = "\x05";
inline constexpr const char* ctrl_k = "\x0b";
inline constexpr const char* ctrl_l = "\x0c";
inline constexpr const char* ctrl_u = "\x15";
inline constexpr const char* ctrl_w = "\x17";
inline constexpr const char* alt_b = "\x1b" "b";
inline constexpr const char* alt_f = "\x1b" "f";
inline constexpr const char* alt_backspace = "\x1b\x7f";
inline constexpr const char* ctrl_left = "\x1b[1;5D";
inline constexpr const char* ctrl_right = "\x1b[1;5C";
inline constexpr const char* paste_begin = "\x1b[200~";
inline constexpr const char* paste_end = "\x1b[201~";
}  // namespace keys

/// The terminal's input modes as the child left them (read from the master side).
struct TerminalModes {
  bool canonical = false;     // ICANON
  bool echo = false;          // ECHO
  bool signals = false;       // ISIG
  bool cr_to_nl = false;      // ICRNL
  bool flow_control = false;  // IXON
  bool extended = false;      // IEXTEN
};

struct PtyOptions {
  unsigned short rows = 24;
  unsigned short cols = 80;
  /// Variables set (or replaced) in the child's environment; the rest is inherited.
  std::map<std::string, std::string> env;
  /// Variables removed from the child's environment.
  std::vector<std::string> unset_env;
  /// The child's working directory; empty keeps the test's.
  std::filesystem::path cwd;
  /// How ESC[6n queries are answered (row, column); nullopt leaves them unanswered.
  std::optional<std::pair<int, int>> cursor{{1, 1}};
};

/// A child process on a pseudo-terminal: its standard input, output and error are the pty.
/// Output is collected as it is read; cursor-position queries are answered while reading.
/// The destructor kills a child that is still running and reaps it.
/// Fork before starting any thread in the test process (oneTBB included).
class Pty {
 public:
  /// Runs `fn` in a forked child; the child's exit status is fn's result. An exception escaping
  /// `fn` is printed ("uncaught exception: " + what) and gives status 125.
  /// `fn` returns int (the status) or nothing (status 0).
  template <typename Fn>
  static Pty run(Fn&& fn, const PtyOptions& options = {}) {
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&>>) {
      return run_function(
          [&fn] {
            fn();
            return 0;
          },
          options);
    } else {
      return run_function([&fn] { return static_cast<int>(fn()); }, options);
    }
  }
  static Pty run_function(const std::function<int()>& fn, const PtyOptions& options);

  /// Starts an executable with the given arguments (argv[0] is the program's path).
  static Pty exec(const std::filesystem::path& program, const std::vector<std::string>& args = {},
                  const PtyOptions& options = {});

  Pty(Pty&& other) noexcept;
  Pty& operator=(Pty&&) = delete;
  Pty(const Pty&) = delete;
  ~Pty();

  pid_t pid() const { return pid_; }

  /// Writes bytes to the child's terminal, as if typed.
  void write(std::string_view bytes);

  /// Reads until `text` appears in the output after the previous match (or the start), then moves
  /// the match mark past it. Fails (with the output so far in the message) on timeout or when the
  /// child closes the terminal first.
  ::testing::AssertionResult wait_for(std::string_view text,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

  /// A dialogue step: waits for `question` as wait_for does, then types `keys`
  /// (nothing is typed when the question does not come).
  ::testing::AssertionResult answer(std::string_view question, std::string_view keys);

  /// Reads whatever arrives within `period` and returns it.
  std::string read_for(std::chrono::milliseconds period);

  /// Everything read so far.
  const std::string& output() const { return output_; }
  /// The output after the last match mark.
  std::string unread_output() const { return output_.substr(mark_); }

  /// Reads until the child closes the terminal and exits; returns its exit status, or 128 + the
  /// signal number when a signal ended it. On timeout the child is killed and -1 is returned.
  int wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  /// Changes the terminal size (the child gets SIGWINCH).
  void resize(unsigned short rows, unsigned short cols);
  void set_cursor_answer(std::optional<std::pair<int, int>> cursor) { cursor_ = cursor; }
  void send_signal(int signal);

  /// The terminal's current input modes; usable also after the child ended.
  TerminalModes modes() const;

  /// How many ESC[6n queries were answered so far.
  int cursor_queries() const { return cursor_queries_; }

 private:
  Pty(pid_t pid, int master, const PtyOptions& options);
  // Reads what is available within `timeout`; false when the terminal closed.
  bool pump(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  std::optional<int> status_;
  std::string output_;
  std::size_t mark_ = 0;
  std::size_t scanned_ = 0;  // output before this has been searched for cursor queries
  std::optional<std::pair<int, int>> cursor_;
  int cursor_queries_ = 0;
};

/// An answer a question must refuse, and the warning it is refused with.
struct Refusal {
  const char* answer;
  const char* warning;
};

/// Types each refused answer (with Enter) and checks that its warning shows
/// and that `question` is asked again; fails naming the answer that was not
/// refused as it should be.
::testing::AssertionResult refuses_each(Pty& pty, std::string_view question,
                                        const std::vector<Refusal>& refusals);

/// `text` without escape sequences (CSI, OSC, and two-byte ESC sequences).
std::string strip_escapes(std::string_view text);

/// strip_escapes, and every CR LF turned into LF: what a reader of the screen sees as text.
std::string plain_text(std::string_view text);

/// The path of an executable of the build beside the test executables (e.g. "corvala").
std::filesystem::path build_program(const std::string& name);

}  // namespace test
