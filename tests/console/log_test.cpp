/*
 * Checks the log functions by the exact bytes they write to a terminal. Each body runs in a child
 * on a pseudo-terminal, and its output is compared whole, colour codes, reset and line end
 * included. The environment given to the child decides whether RGB colours appear as such or as
 * palette entries. The last test takes the terminal away from standard input and expects an
 * exception in place of output.
 */
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "console/log.h"
#include "console/term_exception.h"
#include "pty/pty.h"

namespace {

const std::string kReset = "\033[39m\033[49m\033[K\033[0m";

// A null colorterm removes COLORTERM from the child's environment, so that a value set where the
// tests run cannot leak in. A failed exit status is reported, but the output is still returned and
// compared.
std::string printed(const std::function<void()>& body, const char* colorterm = "truecolor") {
  test::PtyOptions options;
  if (colorterm)
    options.env["COLORTERM"] = colorterm;
  else
    options.unset_env.push_back("COLORTERM");
  test::Pty pty = test::Pty::run(body, options);
  EXPECT_EQ(pty.wait_exit(), 0);
  return pty.output();
}

TEST(Log, MessageKindsWriteColourTextResetAndLineEnd) {
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string expected;
  };
  const Case cases[] = {
      {"info", [] { Log::info("Creating folders..."); }, "\033[90mCreating folders..." + kReset + "\r\n"},
      {"warning", [] { Log::warning("Invalid input, please try again."); },
       "\033[33mInvalid input, please try again." + kReset + "\r\n"},
      {"error", [] { Log::error("Reason: x"); }, "\033[31mReason: x" + kReset + "\r\n"},
      {"without line end", [] { Log::error("e", false); }, "\033[31me" + kReset},
      {"RGB colour, true colour", [] { Log::print_colored("p", Log::path_color); },
       "\033[38;2;125;225;255mp" + kReset + "\r\n"},
      {"plain print", [] { Log::print("text"); }, "text" + kReset + "\r\n"},
      // The colour that the text set stays active for whatever is written next.
      {"print without reset or line end",
       [] {
         Log::print("\033[31mred", false, false);
         std::cout << "still red" << std::flush;
       },
       "\033[31mredstill red"},
      {"print without reset, with line end", [] { Log::print("a", true, false); }, "a\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(printed(c.body), c.expected);
  }
}

// Entry 81 of the 256-colour palette is 16 + 36*1 + 6*4 + 5, which is the colour 95, 215, 255 and
// so lies near the key colour 70, 200, 255. Both "truecolor" and "24bit" select the RGB form.
TEST(Log, RgbFallsBackToThePaletteWithoutTrueColour) {
  EXPECT_EQ(printed([] { Log::print_colored("k", Log::key_color, false); }, nullptr),
            "\033[38;5;81mk" + kReset);
  EXPECT_EQ(printed([] { Log::print_colored("k", Log::key_color, false); }, "24bit"),
            "\033[38;2;70;200;255mk" + kReset);
}

TEST(Log, QuotedPathInALine) {
  // The label keeps the line's colour; the quotes and the path are in the path colour.
  EXPECT_EQ(printed([] { Log::info("Created folder: " + Log::quoted_path("saved")); }),
            "\033[90mCreated folder: \033[38;2;125;225;255m\"saved\"" + kReset + "\r\n");
}

// The path's colour is ended only by the reset that closes the first line; the reason then starts
// a line with its own red.
TEST(Log, PathErrorIsTwoErrorLines) {
  EXPECT_EQ(
      printed([] { Log::path_error("Error reading file: ", "finetune/a.json", "File cannot be read."); }),
      "\033[31mError reading file: \033[38;2;125;225;255m\"finetune/a.json\"" + kReset + "\r\n" +
          "\033[31mReason: File cannot be read." + kReset + "\r\n");
}

TEST(Log, RefusesWithoutATerminalAndWritesNothing) {
  // Standard input from /dev/null: the check fails before anything is written.
  test::Pty pty = test::Pty::run([] {
    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    // Caught inside the child, since the message can reach the test only as terminal output.
    // Standard output is still the terminal, which turns the line end of std::endl into \r\n.
    try {
      Log::info("never shown");
    } catch (const Term::Exception& e) {
      std::cout << "caught: " << e.what() << std::endl;
    }
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(),
            "caught: The terminal is not attached to a TTY and therefore can't catch user input.\r\n");
}

}  // namespace
