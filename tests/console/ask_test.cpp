/*
 * Runs small programs inside a pseudo-terminal and types at them, to check how console input is
 * read, echoed and asked for again. Each test starts a lambda as the program, waits for its
 * question before typing the answer, and finally compares the exit status and the output. That
 * order matters, because text typed too early would be echoed in the wrong place. The lambda's
 * return value becomes the exit status, which shows whether the program ran to its end or was
 * ended by the input function.
 */
#include <signal.h>

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "console/ask.h"
#include "console/log.h"
#include "pty/pty.h"

namespace {

// What follows a coloured message: default foreground, default background, erase to the end of the
// line, all attributes off.
const std::string kReset = "\033[39m\033[49m\033[K\033[0m";

// Fixes the colour depth the program sees, so the expected escape sequences do not depend on the
// environment of the test run.
test::PtyOptions truecolor() {
  test::PtyOptions options;
  options.env["COLORTERM"] = "truecolor";
  return options;
}

TEST(ReadLine, GivesTheLineWithoutItsLineFeedAndNothingTrimmed) {
  test::Pty pty = test::Pty::run([] {
    for (int i = 0; i < 3; ++i) {
      const std::string line = util::read_line();
      std::cout << "[" << line << "]" << std::endl;
    }
  });
  // Enter arrives as a carriage return, which the terminal turns into the line feed that ends the
  // line. Waiting for the closing bracket keeps the echo of the next line from mixing with the
  // program's output.
  for (const char* typed : {"  spaced out  \r", "\r", "tab\there\r"}) {
    pty.write(typed);
    ASSERT_TRUE(pty.wait_for("]\r\n"));
  }
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::plain_text(pty.output()),
            "  spaced out  \n[  spaced out  ]\n\n[]\ntab\there\n[tab\there]\n");
}

// Ctrl+D, the byte 04, hands the program whatever has been typed so far. At the start of a line
// that is nothing, which reads as end of input; after "abc" it delivers the text without a line
// feed, and a second one is needed to end the input.
TEST(ReadLine, EndOfInputEndsTheProgramWithStatusZero) {
  struct Case {
    const char* name;
    const char* typed;
    std::string shown;
  };
  const Case cases[] = {
      // Ctrl+D at the start of a line closes the input at once.
      {"closed at once", "\x04", "question: \n"},
      // The last line lacks its line feed: it is still an answer, then the input ends.
      {"last line without line feed", "abc\x04\x04", "question: abc[abc]question: \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Pty pty = test::Pty::run([] {
      // The loop has no exit, so status 0 can only come from ask_line ending the program.
      for (;;) {
        const std::string line = util::ask_line("question: ");
        std::cout << "[" << line << "]";
      }
    });
    ASSERT_TRUE(pty.answer("question: ", c.typed));
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_EQ(test::plain_text(pty.output()), c.shown);
  }
}

TEST(ReadLineOrEnd, ReportsTheEndInsteadOfEnding) {
  test::Pty pty = test::Pty::run([] {
    // An empty line gives an optional holding an empty string, which keeps the loop going; only
    // the end of input gives one without a value.
    std::optional<std::string> line;
    while ((line = util::read_line_or_end())) std::cout << "<" << *line << ">" << std::endl;
    std::cout << "end" << std::endl;
    // A status other than 0 proves that the program itself decided when to stop.
    return 4;
  });
  pty.write("one\r");
  ASSERT_TRUE(pty.answer("<one>\r\n", test::keys::ctrl_d));
  EXPECT_EQ(pty.wait_exit(), 4);
  EXPECT_EQ(pty.unread_output(), "end\r\n");
}

TEST(ReadHiddenLine, TypedTextIsNotShownAndEchoComesBack) {
  test::Pty pty = test::Pty::run([] {
    // The question shows once the echo is off, so the test may type at once.
    const std::string key = util::read_hidden_line("key: ");
    std::cout << "got " << key << std::endl;
    std::cout << "next: " << std::flush;
    const std::string line = util::read_line();
    std::cout << "[" << line << "]" << std::endl;
  });
  ASSERT_TRUE(pty.answer("key: ", "sk-secret\r"));
  ASSERT_TRUE(pty.answer("next: ", "shown\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // The Enter of a hidden line is not echoed, so the line break after "key: " is written by the
  // program. The second answer is visible again.
  EXPECT_EQ(test::plain_text(pty.output()), "key: \ngot sk-secret\nnext: shown\n[shown]\n");
}

TEST(ReadHiddenLine, EchoIsRestoredWhenCtrlCEndsTheProgram) {
  test::Pty pty = test::Pty::run([] {
    util::read_hidden_line("key: ");
    std::cout << "not reached" << std::endl;
  });
  ASSERT_TRUE(pty.answer("key: ", "sk-"));
  pty.write(test::keys::ctrl_c);
  // Status 130 shows that the interrupt ended the program and that it did not simply return.
  EXPECT_EQ(pty.wait_exit(), 128 + SIGINT);
  // The terminal outlives the program, so an echo left off would carry over to whatever runs there
  // next.
  EXPECT_TRUE(pty.modes().echo);
  EXPECT_EQ(pty.output().find("sk-"), std::string::npos);
}

// A check that refuses an empty line with a warning, "x" silently, and turns digits into a number.
util::Checked<int> count_check(const std::string& line) {
  if (line.empty()) return util::Retry{"The input cannot be empty, please try again."};
  if (line == "x") {
    std::cout << "own message" << std::endl;
    // Without a text there is no warning: the check has already said what was wrong, and the
    // question is simply put again.
    return util::Retry{};
  }
  // Throws std::invalid_argument for text without leading digits, which the last test relies on.
  return std::stoi(line);
}

TEST(Ask, AsksAgainUntilTheCheckAccepts) {
  test::Pty pty = test::Pty::run(
      [] {
        const int n = util::ask("Count: ", count_check);
        std::cout << "n=" << n << std::endl;
      },
      truecolor());
  ASSERT_TRUE(pty.answer("Count: ", "\r"));
  ASSERT_TRUE(pty.answer("Count: ", "x\r"));
  ASSERT_TRUE(pty.answer("Count: ", "12\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // The line break after each question is the echo of Enter. The first refusal adds the yellow
  // warning, the second only the check's own line, and neither ends the asking.
  EXPECT_EQ(pty.output(), "Count: \r\n\033[33mThe input cannot be empty, please try again." + kReset +
                              "\r\nCount: x\r\nown message\r\nCount: 12\r\nn=12\r\n");
}

TEST(Ask, QuestionCanBeAPrintingFunction) {
  test::Pty pty = test::Pty::run(
      [] {
        const std::string name = util::ask(
            [] {
              // The false leaves out the line feed, so the answer is typed on the same line as the
              // question.
              Log::print("Press " + Term::fg_color(Log::key_color) + "Enter" +
                             Term::fg_color(Term::Color::Name::Default) + ": ",
                         false);
            },
            [](const std::string& line) -> util::Checked<std::string> {
              // An empty answer need not be refused; the check may replace it with a value of its
              // own.
              return line.empty() ? "default" : line;
            });
        std::cout << name << std::endl;
      },
      truecolor());
  ASSERT_TRUE(pty.answer(": ", "\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(), "Press \033[38;2;70;200;255mEnter\033[39m: " + kReset + "\r\ndefault\r\n");
}

TEST(Ask, EndOfInputEndsTheProgramInsteadOfAskingForever) {
  test::Pty pty = test::Pty::run([] {
    util::ask("Count: ", count_check);
    // Reached only if ask returned, in which case the status would be 9 and not 0. The empty line
    // typed first makes sure that the input ends in a repeated question.
    return 9;
  });
  ASSERT_TRUE(pty.answer("Count: ", "\r"));
  ASSERT_TRUE(pty.answer("Count: ", test::keys::ctrl_d));
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST(AskHidden, AnswersAreNotEchoedAndRefusalsAskAgain) {
  test::Pty pty = test::Pty::run(
      [] {
        const int n = util::ask_hidden("Key: ", count_check);
        std::cout << "n=" << n << std::endl;
      },
      truecolor());
  ASSERT_TRUE(pty.answer("Key: ", "x\r"));
  ASSERT_TRUE(pty.answer("Key: ", "77\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // Only the line ends written for the hidden answers appear, never the answers.
  EXPECT_EQ(pty.output(), "Key: \r\nown message\r\nKey: \r\nn=77\r\n");
}

// A check may throw; ask neither swallows the exception nor takes it for a refusal.
TEST(Ask, ExceptionsOfTheCheckReachTheCaller) {
  test::Pty pty = test::Pty::run([] {
    try {
      util::ask("n: ", count_check);
    } catch (const std::invalid_argument& e) {
      std::cout << "invalid_argument " << e.what() << std::endl;
    }
  });
  ASSERT_TRUE(pty.answer("n: ", "abc\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // The unread part begins with the echo of the answer. The text "stoi" is what libstdc++ puts
  // into this exception, so another standard library could word it differently.
  EXPECT_EQ(pty.unread_output(), "abc\r\ninvalid_argument stoi\r\n");
}

}  // namespace
