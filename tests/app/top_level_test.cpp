/*
 * Checks what Corvala::run_top_level prints when its body throws or simply returns. The cases run
 * in a child on a pseudo-terminal, so a redirected standard input stays out of the test process,
 * and the parent compares the child's whole output.
 */
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/top_level.h"
#include "console/term_exception.h"
#include "pty/pty.h"

namespace {

// Default foreground, default background, erase to the end of the line, attributes off. The
// comparison is exact, so this order matters.
const std::string kReset = "\033[39m\033[49m\033[K\033[0m";

TEST(RunTopLevel, ReportsWhatEscapesAsOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void()> body;
    bool without_tty;
    std::string expected;
  };
  const Case cases[] = {
      {"nothing escapes", [] {}, false, ""},
      {"a standard exception", [] { throw std::runtime_error("boom"); }, false,
       "\033[31mAn uncaught error occurred: boom" + kReset + "\r\n"},
      {"a terminal exception", [] { throw Term::Exception("tcsetattr() failed"); }, false,
       "\033[31mAn uncaught error occurred: tcsetattr() failed" + kReset + "\r\n"},
      {"anything else", [] { throw 42; }, false, "\033[31mAn unknown error occurred." + kReset + "\r\n"},
      // Standard input is not a terminal: the same line without colours.
      {"no terminal", [] { throw std::invalid_argument("Key input is not a string."); }, true,
       "An uncaught error occurred: Key input is not a string.\r\n"},
      {"no terminal, unknown", [] { throw "text"; }, true, "An unknown error occurred.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Pty pty = test::Pty::run([&] {
      // Replaces standard input alone; output still goes to the terminal, which is why these rows
      // also expect \r\n.
      if (c.without_tty) ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
      Corvala::run_top_level(c.body);
      return 7;  // the handler returns normally
    });
    EXPECT_EQ(pty.wait_exit(), 7);
    EXPECT_EQ(pty.output(), c.expected);
  }
}

}  // namespace
