/*
 * Checks the menu loop itself: the colours of its prompt, how it matches a typed command and how
 * it ends. Most tests go through command(), which needs a new prompt after the input. The two
 * tests that end the menu write to the terminal directly, because no prompt follows there, and
 * reset the session afterwards.
 */
#include "fth/menu.h"

#include <gtest/gtest.h>

#include "menu_session.h"

namespace fth_test {
namespace {

using FineTuneMenu = MenuSession;

// The session runs with COLORTERM=truecolor.
std::string choice(const std::string& answer) { return "\x1b[38;2;255;200;0m" + answer + "\x1b[39m"; }

TEST_F(FineTuneMenu, PromptMarksEveryAnswerInTheChoiceColour) {
  // An unknown command is enough to have the prompt printed again, and raw() then holds it with
  // its colours.
  command("x");
  // The terminal turns each line feed into "\r\n", which the raw output keeps.
  const std::string expected =
      "(Input " + choice("c") + " for convert, " + choice("u") + " for upload, " + choice("v") +
      " for view,\r\n " + choice("d") + " for delete, " + choice("dl") + " for download, " + choice("m") +
      " for merge,\r\n " + choice("cf") + " for create fine tune, " + choice("lf") +
      " for list fine tunes,\r\n " + choice("rf") + " for retrieve fine tune, " + choice("cn") +
      " for cancel fine tune,\r\n " + choice("dm") + " for delete model, " + choice("q") + " for quit): ";
  EXPECT_NE(raw().find(expected), std::string::npos) << raw();
}

TEST_F(FineTuneMenu, CommandsIgnoreCaseButNothingIsTrimmed) {
  // The order of the first two rows matters: "Dl" creates the download folder and reports it, so
  // "DL" finds it there and prints no such line.
  const struct {
    const char* typed;
    std::vector<Answer> answers;
    const char* screen;
  } cases[] = {
      // Upper case runs the command: the download asks for the file ID.
      {"Dl",
       {{"NOT the filename): ", ""}},
       "Dl\nCreated folder: \"download\"\nPlease enter the file's ID you want to download.\n(Note: It's the "
       "ID, NOT the filename): \nError: File ID cannot be empty.\n"},
      {"DL",
       {{"NOT the filename): ", ""}},
       "DL\nPlease enter the file's ID you want to download.\n(Note: It's the ID, NOT the filename): "
       "\nError: File ID cannot be empty.\n"},
      // The binary upload works although the prompt does not offer it.
      {"ub",
       {{"as well): ", ""}},
       "ub\nPlease enter the full filename you want to upload.\n(Note: You need to enter the file extension "
       "as well): \nFilename cannot be empty.\n"},
      // Blanks around a command make it unknown.
      {" c", {}, " c\nInvalid input, please try again.\n"},
      {"c ", {}, "c \nInvalid input, please try again.\n"},
      // The empty line is unknown too, and the full prompt follows every line.
      {"", {}, "\nInvalid input, please try again.\n"},
      {"quit", {}, "quit\nInvalid input, please try again.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(command(c.typed, c.answers), c.screen);
  }
}

TEST_F(FineTuneMenu, UnknownCommandIsAWarning) {
  command("zz");
  // 33 selects yellow, and the sequence must stand directly before the text.
  EXPECT_NE(raw().find("\x1b[33mInvalid input, please try again."), std::string::npos) << raw();
}

TEST_F(FineTuneMenu, QuitPrintsTheStopLineAsTheLastLine) {
  pty_->write("Q\r");
  EXPECT_EQ(pty_->wait_exit(), 0);
  const std::string screen = test::plain_text(pty_->output());
  EXPECT_TRUE(screen.ends_with(kMenuText + "Q\n₪ Fine tune helper stopped.\n")) << screen;
  // Makes TearDown() return at once instead of typing "q" to a child that has exited.
  pty_.reset();
}

TEST_F(FineTuneMenu, EndOfInputLeavesTheMenuLikeQuit) {
  pty_->write(test::keys::ctrl_d);
  // The screen shows no echo for this key, only the line end before the stop line.
  EXPECT_EQ(pty_->wait_exit(), 0);
  const std::string screen = test::plain_text(pty_->output());
  EXPECT_TRUE(screen.ends_with(kMenuText + "\n₪ Fine tune helper stopped.\n")) << screen;
  pty_.reset();
}

}  // namespace
}  // namespace fth_test
