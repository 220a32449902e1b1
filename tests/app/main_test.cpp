#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "pty/pty.h"

namespace {

const std::string kTtyMessage =
    "An uncaught error occurred: The terminal is not attached to a TTY and therefore can't catch user input.";

std::string content_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(Main, WithoutATerminalPrintsThePlainMessageAndExitsWithZero) {
  struct Case {
    const char* name;
    const char* redirect;  // shell redirection of the program's streams
    bool to_file;          // where the message lands
  };
  const Case cases[] = {
      {"standard input from /dev/null", "</dev/null", false},
      {"standard output to a file", ">\"$1\"", true},
      {"both redirected", "</dev/null >\"$1\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::filesystem::path out = dir / "out.txt";
    test::Pty pty = test::Pty::exec("/bin/sh", {"-c", std::string("exec \"$0\" ") + c.redirect,
                                                test::build_program("corvala").string(), out.string()});
    EXPECT_EQ(pty.wait_exit(), 0);
    if (c.to_file) {
      EXPECT_EQ(content_of(out), kTtyMessage + "\n");
      EXPECT_EQ(pty.output(), "");
    } else {
      EXPECT_EQ(pty.output(), kTtyMessage + "\r\n");
    }
  }
}

// --help and --version print and end at once, on a terminal or not, before
// the terminal check and before any file is touched.
TEST(Main, HelpAndVersionPrintAndExitWithZero) {
  const struct {
    const char* argument;
    const char* redirect;  // of standard input and output, for the shell
    const char* pattern;   // of what is printed, line ends as a file has them
  } cases[] = {
      {"--version", "", "Corvala [0-9]+\\.[0-9]+\\.[0-9]+\n"},
      {"--version", "</dev/null >\"$2\"", "Corvala [0-9]+\\.[0-9]+\\.[0-9]+\n"},
      {"--help", "", "Usage: corvala \\[--help \\| --version\\]\n\n[^]*\n  --version  show the version and exit\n"},
      {"--help", "</dev/null >\"$2\"", "Usage: corvala [^]*--version  show the version and exit\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.redirect);
    test::TempDir dir;
    const std::filesystem::path out = dir / "out.txt";
    test::Pty pty = test::Pty::exec(
        "/bin/sh", {"-c", std::string("exec \"$0\" \"$1\" ") + c.redirect,
                    test::build_program("corvala").string(), c.argument, out.string()});
    EXPECT_EQ(pty.wait_exit(), 0);
    const std::string printed = *c.redirect ? content_of(out) : test::plain_text(pty.output());
    EXPECT_TRUE(std::regex_match(printed, std::regex(c.pattern, std::regex::ECMAScript))) << printed;
    EXPECT_EQ(printed.find("Loading config file..."), std::string::npos);
    // The help says where the program keeps its files.
    if (std::string(c.argument) == "--help") {
      const auto folder = std::filesystem::canonical(test::build_program("corvala")).parent_path();
      EXPECT_NE(printed.find("\n  " + folder.string() + "\n"), std::string::npos) << printed;
    }
  }
}

}  // namespace
