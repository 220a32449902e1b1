/*
 * Checks the dialogue that "/stop" opens: the question asked, the answers that cancel, save or
 * stop, and the files left behind. run_stop plays the user: it starts the command in a child
 * process, waits for each question before typing the next answer, and collects the exit status and
 * the output. The tests compare that output with the full question texts and look into the
 * temporary folder to see what was written. The list of answers must lead to the end of the
 * dialogue, or the child is left waiting for input.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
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

// The end of a question shows that it has been printed in full; the two modes end differently, so
// run_stop picks by mode.
const char* const save_question_end = " to skip): ";
const char* const stop_question_end = " to stop): ";

// The result is the child's exit status, which carries the CommandResult as a number. The raw
// output keeps the colour sequences that the plain text drops.
struct StopRun {
  int result;
  std::string output;  // plain text
  std::string raw;
};

// Runs "/stop" in a child, answering each question (recognised by how it ends)
// with the next line of `answers`.
StopRun run_stop(const fs::path& folder, bool document_mode, const std::vector<std::string>& answers) {
  auto child = session_test::run_in(folder, [document_mode] {
    auto& config = config::global_config;
    config.initial_prompt = "Prompt";
    config.chat_history->items.push_back(std::make_shared<chat::Exchange>("q", std::vector<float>{1.0f}, 3));
    // Returning the enum as the exit status is how the command's result gets out of the child
    // process.
    return static_cast<int>(Corvala::p_handle_command("/stop", config.initial_prompt, config.chat_history,
                                                      "Me", "You", 100, false, document_mode));
  });
  for (const auto& answer : answers) {
    // Typing waits for the question. The check is an EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(child.wait_for(document_mode ? stop_question_end : save_question_end));
    child.write(answer + test::keys::enter);
  }
  const int status = child.wait_exit();
  return {status, test::plain_text(child.output()), child.output()};
}

const std::string save_question =
    "Do you want to save the chat history?\n(Input the filename to save, input n to cancel, press Enter to "
    "skip): ";
const std::string stopped = "₪ Corvala Stopped.\n";
// Plain integers, so that they compare directly with an exit status.
const int handled = static_cast<int>(Corvala::CommandResult::HANDLED);
const int stop = static_cast<int>(Corvala::CommandResult::STOP);

class StopCommand : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder_ / "saved"); }
  test::TempDir folder_;
};

TEST_F(StopCommand, AnswersToTheSaveQuestion) {
  const struct {
    const char* answer;
    int result;
    bool stops;
  } cases[] = {
      {"n", handled, false},  // Cancels: the chat goes on.
      {"N", handled, false},  // In any case.
      {"", stop, true},       // Stops without saving.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto run = run_stop(folder_.path(), false, {c.answer});
    EXPECT_EQ(run.result, c.result);
    // The terminal echoes the typed answer, so it stands between the question and the "Stopped"
    // line, which is absent when the stop is cancelled.
    EXPECT_EQ(run.output, save_question + c.answer + "\n" + (c.stops ? stopped : ""));
    EXPECT_TRUE(fs::is_empty(folder_ / "saved"));
  }
}

TEST_F(StopCommand, PromptHighlightsTheAnswersAndTheKey) {
  const auto run = run_stop(folder_.path(), false, {"n"});
  // Each highlighted word is followed by the sequence that restores the default foreground, so the
  // colour does not run on into the rest of the prompt.
  EXPECT_NE(run.raw.find("input " + session_test::fg(255, 200, 0) + "n\x1b[39m to cancel, press " +
                         session_test::fg(70, 200, 255) + "Enter\x1b[39m to skip): "),
            std::string::npos)
      << run.raw;
}

TEST_F(StopCommand, SavesUnderTheNameAsTypedAndStops) {
  // The name keeps its capital and gets ".json" added although it already has it, giving
  // "My.json.json".
  const auto run = run_stop(folder_.path(), false, {"My.json"});
  EXPECT_EQ(run.result, stop);
  EXPECT_EQ(run.output, save_question + "My.json\n" +
                            "Saving chat to file: \"saved/My.json.json\"\n"
                            "Chat saved to file: \"saved/My.json.json\"\n" +
                            stopped);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "saved/My.json.json"));
}

TEST_F(StopCommand, FailedSaveAsksAgain) {
  fs::remove(folder_ / "saved");
  const std::string failure =
      "Saving chat to file: \"saved/chat.json\"\n"
      "Error saving chat to file: \"saved/chat.json\"\n"
      "Reason: File cannot be opened.\n"
      "An error occurred while saving the chat history, please try again.\n";
  // The first answer fails to save and brings the question back; the empty second answer then
  // stops without saving.
  const auto run = run_stop(folder_.path(), false, {"chat", ""});
  EXPECT_EQ(run.result, stop);
  EXPECT_EQ(run.output, save_question + "chat\n" + failure + save_question + "\n" + stopped);

  // The second chance may also cancel the stop.
  EXPECT_EQ(run_stop(folder_.path(), false, {"chat", "n"}).result, handled);
}

TEST_F(StopCommand, RefusesANameWithAControlCharacter) {
  // The program beside the folders: a name cut at a NUL once overwrote it.
  test::write_file(folder_ / "corvala", "the program");
  const struct {
    const char* name;
    // A std::string, since it can hold a NUL. The length is given because a plain literal would
    // end there: "../corvala" has 10 characters and the NUL is the 11th.
    std::string typed;
  } cases[] = {
      {"Nul", std::string("../corvala\0", 11)},  // Ctrl+@, or a NUL in a paste
      {"Escape", "chat\x1b[2J"},                 // an escape sequence pasted with the name
      {"Tab", "my\tchat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused name brings the question back, and "n" then ends the dialogue, hence the result
    // HANDLED.
    const auto run = run_stop(folder_.path(), false, {c.typed, "n"});
    EXPECT_EQ(run.result, handled);
    EXPECT_NE(run.output.find("\nThe filename cannot contain control characters, please try again.\n" +
                              save_question + "n\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_empty(folder_ / "saved"));
    // From the saved folder, "../corvala" leads to this file, so its text must be unchanged as
    // well.
    EXPECT_EQ(test::read_file(folder_ / "corvala"), "the program");
  }
}

// Here just "n" or "N" cancels. "no" stops the chat and is not taken as a filename, as the save
// question would take it.
TEST_F(StopCommand, DocumentModeOffersNoSave) {
  const std::string question =
      "The chat history cannot be saved in document Q&A mode.\n"
      "Do you still want to stop the bot?\n"
      "(Input n to cancel, press Enter to stop): ";
  const struct {
    const char* answer;
    int result;
  } cases[] = {
      {"n", handled},  // Cancels.
      {"N", handled},  // In any case.
      {"no", stop},    // Anything else stops,
      {"", stop},      // an empty line too.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto run = run_stop(folder_.path(), true, {c.answer});
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.output, question + c.answer + "\n" + (c.result == stop ? stopped : ""));
  }
  // Checked once after the loop, as the cases share the folder and a file written by one would
  // still be there.
  EXPECT_TRUE(fs::is_empty(folder_ / "saved"));
}

}  // namespace
