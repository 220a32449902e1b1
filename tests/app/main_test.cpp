#include <fstream>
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

}  // namespace
