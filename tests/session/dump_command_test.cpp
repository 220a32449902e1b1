/*
 * Runs the dump command in a child process on a terminal, answers its questions as a user would,
 * and checks both the dialogue and the file left in the "dump" folder. run_dump() does the whole
 * exchange and returns the screen text with colours removed, including the echo of what was typed.
 * The tests differ in the answers they give and in what already lies in the folder. Runs within
 * one test share that folder, so a later dump meets the results of an earlier one.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/temp_dir.h"
#include "config/config.h"
#include "records/exchange_history.h"
#include "session/commands.h"
#include "session_child.h"

namespace {

namespace fs = std::filesystem;

// The questions are kept word for word because they serve twice: as the text to wait for before
// typing and as parts of the expected output.
const std::string count_question =
    "Please input the maximum number of exchanges to dump.\n"
    "(Press Enter directly to use the max_display_length value): ";
const std::string name_question = "Please enter the filename to dump the chat history to: ";
const std::string next_cycle = "Press Enter to run the next cycle: ";

// A question of the dump and the line typed in answer to it.
using Answer = std::pair<std::string, std::string>;

// Runs "/dump" in a child holding the prompt "Init" and two answered
// exchanges, with a max_display_length of 2; answers the questions in turn and
// the final wait for Enter. Gives the plain output.
std::string run_dump(const fs::path& folder, bool space_between_exchanges,
                     const std::vector<Answer>& answers) {
  // The history is built inside the child, so the parent sees a dump only through the terminal,
  // the exit status and the files.
  auto child = session_test::run_in(folder, [space_between_exchanges] {
    auto history = std::make_shared<chat::ExchangeHistory>();
    for (const char* n : {"1", "2"}) {
      auto e = std::make_shared<chat::Exchange>(std::string("q") + n, std::vector<float>{1.0f}, 3);
      e->set_response(std::string("a") + n);
      history->items.push_back(e);
    }
    // The command's result leaves the child as its exit status, which is compared with HANDLED at
    // the end.
    return static_cast<int>(
        Corvala::p_handle_command("/dump", "Init", history, "Me", "You", 2, space_between_exchanges, false));
  });
  session_test::Screen screen(child);
  for (const auto& [question, line] : answers) {
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(screen.wait_for(question));
    child.write(line + test::keys::enter);
  }
  // The command waits for Enter even after a failure, so this step is the same for all outcomes.
  EXPECT_TRUE(screen.wait_for(next_cycle));
  child.write(test::keys::enter);
  EXPECT_EQ(child.wait_exit(), static_cast<int>(Corvala::CommandResult::HANDLED));
  return test::plain_text(child.output());
}

class DumpCommand : public ::testing::Test {
 protected:
  // A new folder for each test, as the framework builds a new fixture object every time.
  test::TempDir folder_;
};

TEST_F(DumpCommand, AsksUntilTheAnswersAreUsableThenWritesTheConversation) {
  // "0" and "abc" are refused with different warnings and the question comes again. The empty
  // count is accepted as the default of 2, which covers both exchanges, while an empty filename is
  // refused.
  const std::string output = run_dump(folder_.path(), false,
                                      {{count_question, "0"},
                                       {count_question, "abc"},
                                       {count_question, ""},
                                       {name_question, ""},
                                       {name_question, "notes.txt"}});
  // The whole output is compared, so an extra, missing or misplaced message fails too. Each typed
  // line appears after its question because the terminal echoes it.
  EXPECT_EQ(output, count_question + "0\n" +
                        "The maximum number of exchanges must be greater than 0, please try again.\n" +
                        count_question + "abc\n" + "The input is not a valid number, please try again.\n" +
                        count_question + "\n" + name_question + "\n" +
                        "The filename cannot be empty, please try again.\n" + name_question + "notes.txt\n" +
                        "Created folder: \"dump\"\n" +
                        "Successfully dumped the chat history to \"dump/notes.txt\".\n" + next_cycle + "\n");
  // The name already ends in ".txt" and is used as it is. There is no line end after the last
  // answer.
  EXPECT_EQ(test::read_file(folder_ / "dump/notes.txt"), "Init\nMe: q1\nYou: a1\nMe: q2\nYou: a2");
}

TEST_F(DumpCommand, LaterDumpsReuseTheFolderAndReplaceTheFile) {
  // Creates the folder and a file with both exchanges; its output does not matter here.
  run_dump(folder_.path(), false, {{count_question, ""}, {name_question, "notes"}});
  const std::string output =
      run_dump(folder_.path(), true, {{count_question, "1"}, {name_question, "notes"}});
  EXPECT_EQ(output.find("Created folder: "), std::string::npos) << output;
  // The newest exchange only, with the empty line after the answer.
  EXPECT_EQ(test::read_file(folder_ / "dump/notes.txt"), "Init\nMe: q2\nYou: a2\n");
}

TEST_F(DumpCommand, FolderThatCannotBeCreatedEndsTheCommand) {
  // The unnamed stream is closed at the end of this statement, so the blocking file exists before
  // the child starts.
  std::ofstream(folder_ / "dump") << "a file where the folder should be";
  const std::string output =
      run_dump(folder_.path(), false, {{count_question, ""}, {name_question, "notes"}});
  const std::string failure = name_question + "notes\nFailed to create folder: \"dump\"\nReason: ";
  const auto at = output.find(failure);
  ASSERT_NE(at, std::string::npos) << output;
  // The reason comes from the system and its wording can vary, so only its presence is checked.
  const auto reason_end = output.find('\n', at + failure.size());
  ASSERT_NE(reason_end, std::string::npos);
  EXPECT_GT(reason_end, at + failure.size()) << "the reason is empty";
  // The wait for Enter follows the reason at once: no attempt to write the file is reported after
  // the folder failed.
  EXPECT_EQ(output.substr(reason_end + 1), next_cycle + "\n");
}

TEST_F(DumpCommand, FileThatCannotBeWrittenEndsTheCommand) {
  // The name points into a subfolder "no" that does not exist. Only "dump" itself gets created, so
  // opening the file fails. The name had no ending, and the message shows ".txt" added to it.
  const std::string output =
      run_dump(folder_.path(), false, {{count_question, ""}, {name_question, "no/such"}});
  EXPECT_TRUE(output.ends_with(name_question + "no/such\n" + "Created folder: \"dump\"\n" +
                               "Failed to write file: \"dump/no/such.txt\"\n" +
                               "Reason: File cannot be opened.\n" + next_cycle + "\n"))
      << output;
}

}  // namespace
