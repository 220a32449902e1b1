/*
 * Runs the terminal code in a child process on a pseudo-terminal while the test body plays the
 * user at the other end. The lambda given to test::Pty::run is the child's side; the statements
 * after it type keys, send signals, read the terminal's modes and compare the output. Where the
 * order matters, the parent first waits for a marker such as "ready" or the cursor query, so that
 * the child is known to have reached that state. The child reports by printing text and by its
 * exit status, because a failed expectation inside it would not reach the parent's test result.
 */
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "console/term_escape.h"
#include "console/term_exception.h"
#include "console/term_tty.h"
#include "pty/pty.h"

namespace {

using namespace std::chrono_literals;

// Gives two lower-case hex digits and a space for each byte, so "\x03\r" becomes "03 0d ". The
// space after the last byte stays, and the expected strings below contain it.
std::string hex_of(const std::string& bytes) {
  std::string out;
  char piece[4];
  // As a signed char, a byte such as 0xc3 would widen to a negative int and print as ffffffc3;
  // unsigned char keeps it at two digits.
  for (unsigned char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02x ", c);
    out += piece;
  }
  return out;
}

// Reads exactly n bytes from standard input, unbuffered.
std::string read_bytes(std::size_t n) {
  std::string bytes;
  while (bytes.size() < n) {
    char c;
    // End of input or a read error ends the loop early, so the caller may get fewer than n bytes.
    if (::read(STDIN_FILENO, &c, 1) != 1) break;
    bytes.push_back(c);
  }
  return bytes;
}

// Compares the four flag words only; the control characters and the line speeds do not take part.
bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

termios current_modes() {
  // Zeroed first, so the flags have defined values even if tcgetattr fails.
  termios t{};
  ::tcgetattr(STDIN_FILENO, &t);
  return t;
}

TEST(Guard, SignalKeysArriveAsBytesAndModesComeBack) {
  test::Pty pty = test::Pty::run([] {
    const termios before = current_modes();
    {
      // The inner block ends the guard's life before the modes are compared. The second argument
      // makes the signal keys arrive as bytes; the test below passes false there and keeps signals
      // on.
      Term::Guard guard(false, true, false);
      std::cout << "ready" << std::endl;
      std::cout << "got " << hex_of(read_bytes(5)) << std::endl;
    }
    std::cout << (same_modes(before, current_modes()) ? "restored" : "changed") << std::endl;
  });
  ASSERT_TRUE(pty.wait_for("ready\r\n"));
  // The child is now blocked in read_bytes with its guard alive, so these are the guard's modes.
  const test::TerminalModes raw = pty.modes();
  EXPECT_FALSE(raw.canonical);
  EXPECT_FALSE(raw.echo);
  EXPECT_FALSE(raw.signals);
  EXPECT_FALSE(raw.cr_to_nl);
  EXPECT_FALSE(raw.flow_control);
  EXPECT_FALSE(raw.extended);
  // Ctrl+C, Enter, Ctrl+S, Ctrl+Q, Ctrl+V: none is taken by the terminal, and none is echoed.
  pty.write("\x03\r\x13\x11\x16");
  ASSERT_TRUE(pty.wait_for("got 03 0d 13 11 16 \r\nrestored\r\n"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // Comparing the whole output is what proves that no key was echoed; the wait above would pass
  // with extra text before the match.
  EXPECT_EQ(test::plain_text(pty.output()), "ready\ngot 03 0d 13 11 16 \nrestored\n");
}

// With signals left on, the typed byte 0x03 raises SIGINT in the child, which gives status 128 + 2
// = 130. Death by a signal runs no destructors, so the restored modes cannot come from the guard's
// destructor alone.
TEST(Guard, WithSignalKeysOnCtrlCEndsTheProcessAndTheTerminalIsRestored) {
  test::Pty pty = test::Pty::run([] {
    Term::Guard guard(false, false, false);
    std::cout << "ready" << std::endl;
    read_bytes(1);
    std::cout << "not interrupted" << std::endl;
  });
  ASSERT_TRUE(pty.wait_for("ready\r\n"));
  const test::TerminalModes raw = pty.modes();
  EXPECT_FALSE(raw.canonical);
  EXPECT_FALSE(raw.echo);
  EXPECT_TRUE(raw.signals);
  EXPECT_TRUE(raw.cr_to_nl);
  pty.write(test::keys::ctrl_c);
  EXPECT_EQ(pty.wait_exit(), 128 + SIGINT);
  EXPECT_EQ(pty.output().find("not interrupted"), std::string::npos);
  // Read after the child has ended, so this is the state it left behind.
  EXPECT_TRUE(pty.modes().canonical);
  EXPECT_TRUE(pty.modes().echo);
}

TEST(Guard, TerminalIsRestoredWhenTheProcessEndsWhileAGuardIsAlive) {
  struct Case {
    const char* name;
    int signal;  // 0: the process calls std::exit instead
    int status;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, 128 + SIGTERM},  // killed from outside
      {"SIGHUP", SIGHUP, 128 + SIGHUP},     // the terminal went away
      {"exit", 0, 3},                       // std::exit without unwinding
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool by_exit = c.signal == 0;
    test::Pty pty = test::Pty::run([by_exit] {
      // The third argument hides the cursor, which is why the end of the loop can look for the
      // sequence that shows it again.
      Term::Guard guard(false, true, true);
      std::cout << "ready" << std::endl;
      if (by_exit) std::exit(3);
      // Long enough for the signal to arrive while the guard is alive. If it never did, the child
      // would end normally and the status check would fail.
      std::this_thread::sleep_for(10s);
    });
    ASSERT_TRUE(pty.wait_for("ready\r\n"));
    if (!by_exit) {
      // Checked in the signal cases only: the child that calls std::exit may have restored the
      // modes before the parent looks.
      EXPECT_FALSE(pty.modes().canonical);
      pty.send_signal(c.signal);
    }
    EXPECT_EQ(pty.wait_exit(), c.status);
    const test::TerminalModes after = pty.modes();
    EXPECT_TRUE(after.canonical);
    EXPECT_TRUE(after.echo);
    EXPECT_TRUE(after.signals);
    EXPECT_TRUE(after.cr_to_nl);
    // The hidden cursor is shown again too.
    EXPECT_NE(pty.output().rfind(Term::cursor_on()), std::string::npos);
  }
}

// The inner guard has to return to the modes it found, which are the outer guard's raw ones, and
// not to the line input from before both.
TEST(Guard, NestedGuardGivesBackTheOuterRawModes) {
  test::Pty pty = test::Pty::run([] {
    Term::Guard outer(false, true, false);
    const termios raw = current_modes();
    { Term::Guard inner(false, false, true); }
    std::cout << (same_modes(raw, current_modes()) ? "outer kept" : "outer lost") << std::endl;
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  // The inner guard hid and showed the cursor.
  EXPECT_EQ(pty.output(), Term::cursor_off() + Term::cursor_on() + "outer kept\r\n");
}

// Runs `body` in a pty child with standard input or output replaced by a file.
std::string run_without_tty(bool redirect_stdin, const std::function<void()>& body) {
  test::TempDir dir;
  const std::string file = (dir / "out.txt").string();
  test::Pty pty = test::Pty::run([&] {
    // Keeps the pty reachable through a second descriptor, since the result has to be printed
    // there after standard output has been pointed at the file.
    const int saved_out = ::dup(STDOUT_FILENO);
    if (redirect_stdin) {
      ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    } else {
      ::dup2(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
    }
    std::string result;
    try {
      body();
      result = "no exception";
    } catch (const Term::Exception& e) {
      result = std::string("Term::Exception: ") + e.what();
    }
    // Must come before standard output is switched back: text still in the buffer then lands in
    // the file, where the check for an empty file catches it, and not in the pty.
    std::cout.flush();
    ::dup2(saved_out, STDOUT_FILENO);
    std::cout << result << std::endl;
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  std::string written;
  // When standard input was the one redirected, the file was never created; fopen then gives null
  // and `written` stays empty.
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) written.append(buffer, n);
    std::fclose(f);
  }
  EXPECT_EQ(written, "") << "nothing may reach the redirected output";
  return pty.output();
}

TEST(Guard, RefusesWhenAStreamIsNotATerminal) {
  const std::string expected =
      "Term::Exception: The terminal is not attached to a TTY and therefore can't catch user input.\r\n";
  for (bool redirect_stdin : {true, false}) {
    SCOPED_TRACE(redirect_stdin ? "stdin from /dev/null" : "stdout to a file");
    EXPECT_EQ(run_without_tty(redirect_stdin, [] { Term::Guard guard(false, false, false); }), expected);
    EXPECT_EQ(run_without_tty(redirect_stdin, [] { Term::require_tty(); }), expected);
  }
}

TEST(ScreenSize, ReportsTheTerminalsRowsAndColumns) {
  test::PtyOptions options;
  // Unlike the common 24x80, so a built-in default could not pass for the real size.
  options.rows = 31;
  options.cols = 103;
  test::Pty pty = test::Pty::run(
      [] {
        const Term::Size size = Term::screen_size();
        std::cout << size.rows << "x" << size.cols << std::endl;
      },
      options);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(), "31x103\r\n");
}

TEST(ScreenSize, FailsWithoutATerminal) {
  test::Pty pty = test::Pty::run([] {
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    try {
      Term::screen_size();
    } catch (const Term::Exception& e) {
      // Standard error still leads to the pty, so the message reaches the parent although standard
      // output does not.
      std::cerr << e.what() << std::endl;
    }
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(), "Couldn't get terminal size. Is it connected to a TTY?\r\n");
}

TEST(QueryCursor, ReadsTheAnswerAndLeavesLineInputAsItWas) {
  test::PtyOptions options;
  options.cursor = {{7, 12}};
  test::Pty pty = test::Pty::run(
      [] {
        const termios before = current_modes();
        // Called without a guard, so the terminal is in line mode and the query itself has to
        // switch modes and put them back. The pty answers with the position set in the options.
        const Term::Position at = Term::query_cursor();
        std::cout << at.row << "," << at.col << (same_modes(before, current_modes()) ? " same" : " changed")
                  << std::endl;
      },
      options);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(), "\033[6n7,12 same\r\n");
  EXPECT_EQ(pty.cursor_queries(), 1);
}

TEST(QueryCursor, GivesUpWhenTheTerminalDoesNotAnswer) {
  test::PtyOptions options;
  options.cursor = std::nullopt;
  test::Pty pty = test::Pty::run(
      [] {
        const auto start = std::chrono::steady_clock::now();
        try {
          Term::query_cursor(std::chrono::milliseconds(50));
          std::cout << "answered" << std::endl;
        } catch (const Term::Exception& e) {
          const auto waited = std::chrono::steady_clock::now() - start;
          // The limit is far above the 50 ms wait, so a slow machine still passes while a query
          // that hangs does not.
          std::cout << e.what() << (waited < 5s ? " in time" : " too late") << std::endl;
        }
      },
      options);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(),
            "\033[6nCouldn't get the cursor position: the terminal did not answer. in time\r\n");
}

TEST(QueryCursor, KeepsKeysTypedBeforeTheAnswerAndLeavesWhatFollows) {
  test::PtyOptions options;
  options.cursor = std::nullopt;
  test::Pty pty = test::Pty::run(
      [] {
        Term::Guard guard(false, true, false);
        std::string typed;
        const Term::Position at = Term::query_cursor(Term::cursor_answer_wait, &typed);
        // Would block if the query had swallowed the "yz" that follows the answer.
        const std::string after = read_bytes(2);
        std::cout << at.row << "," << at.col << " typed " << hex_of(typed) << "after " << after << "\r"
                  << std::endl;
      },
      options);
  ASSERT_TRUE(pty.wait_for("\033[6n"));
  // Keys with an arrow among them and a broken answer come first; the answer comes late, as over
  // a slow connection, and keys typed after it stay unread.
  pty.write("x\033[A\033[1;R");
  // Splits the input, so the query has to go on waiting after a sequence that began like an answer
  // but lacked its column.
  std::this_thread::sleep_for(300ms);
  pty.write("\033[3;44Ryz");
  EXPECT_EQ(pty.wait_exit(), 0);
  // 78 is the x, 1b 5b 41 the arrow and 1b 5b 31 3b 52 the broken answer. The child prints "\r\n"
  // and the terminal adds another "\r" before the line feed.
  EXPECT_EQ(pty.unread_output(), "3,44 typed 78 1b 5b 41 1b 5b 31 3b 52 after yz\r\r\n");
}

TEST(QueryCursor, KeepsWhatWasTypedWhenNoAnswerComes) {
  test::PtyOptions options;
  options.cursor = std::nullopt;
  test::Pty pty = test::Pty::run(
      [] {
        Term::Guard guard(false, true, false);
        std::string typed;
        try {
          // `typed` has to be filled even though the call throws, which is why the handler can
          // print it.
          Term::query_cursor(200ms, &typed);
        } catch (const Term::Exception& e) {
          std::cout << e.what() << " typed " << hex_of(typed) << "\r" << std::endl;
        }
      },
      options);
  ASSERT_TRUE(pty.wait_for("\033[6n"));
  // An Esc that could still have started the answer is kept too.
  pty.write("ab\033");
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.unread_output(),
            "Couldn't get the cursor position: the terminal did not answer. typed 61 62 1b \r\r\n");
}

}  // namespace
