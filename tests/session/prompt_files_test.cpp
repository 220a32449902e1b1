/*
 * Checks how the initial prompt is created and loaded: the lines printed, the result returned and
 * the prompt left in the configuration. A test sets up files in a temporary program folder and
 * passes a load step to the fixture's run, which executes it in a child process and returns the
 * plain terminal text. Because the step changes the child's copy of the configuration, the prompt
 * starts from the same value on the next run, while the files in the folder carry over.
 */
#include "common/files.h"
#include "session/prompt_files.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "config/config.h"
#include "session_child.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, so "\r\n" and bytes that are not UTF-8 reach the file
// unchanged. A file already at the path is overwritten.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class PromptFiles : public ::testing::Test {
 protected:
  // The folder must be there beforehand: the code under test does not create it, and without it
  // writing the default prompt fails.
  void SetUp() override { fs::create_directory(folder_ / "initial"); }

  // Runs `step` in a child with the configuration as it is at start-up, and
  // prints the result and the initial prompt it left.
  std::string run(std::function<bool()> step) {
    auto child = session_test::run_in(folder_.path(), [step = std::move(step)] {
      const bool result = step();
      std::cout << "[result=" << result << " initial=" << config::global_config.initial_prompt << "]"
                << std::endl;
      // Status 0 says just that the step returned; whether it succeeded is read from the printed
      // result, 1 or 0.
      return 0;
    });
    EXPECT_EQ(child.wait_exit(), 0);
    return test::plain_text(child.output());
  }

  test::TempDir folder_;
};

TEST_F(PromptFiles, FirstStartCreatesTheDefaultPromptAndTheNextLoadsIt) {
  const std::string built_in = config::default_initial_prompt;
  EXPECT_EQ(run(Corvala::p_default_prompt),
            "Creating default prompt file: \"initial/Default.txt\"\n"
            "Default prompt file processing completed.\n"
            "[result=1 initial=" +
                built_in + "]\n");
  EXPECT_EQ(test::read_file(folder_ / "initial/Default.txt"), built_in);

  // The user edits the file; the next start takes the edited text.
  write_file(folder_ / "initial/Default.txt", "Edited\r\nprompt");
  // The file has CR LF where the expected text has a bare "\n", since plain text gives line ends
  // as "\n".
  EXPECT_EQ(run(Corvala::p_default_prompt),
            "Loading prompt file: \"initial/Default.txt\"\n"
            "Prompt file loading completed.\n"
            "[result=1 initial=Edited\nprompt]\n");
}

// A prompt file in a legacy encoding: each byte that is not UTF-8 becomes
// U+FFFD, with one warning line, so that requests can still be built.
TEST_F(PromptFiles, BytesThatAreNotUtf8AreReplacedWithAWarning) {
  write_file(folder_ / "initial/Latin.txt", "Caf\xe9 cr\xe8me");
  EXPECT_EQ(run([] { return Corvala::p_load_prompt("Latin"); }),
            "Loading prompt file: \"initial/Latin.txt\"\n"
            "Bytes that are not UTF-8 were replaced by U+FFFD: \"initial/Latin.txt\"\n"
            "Prompt file loading completed.\n"
            "[result=1 initial=Caf\xef\xbf\xbd cr\xef\xbf\xbdme]\n");
}

TEST_F(PromptFiles, DefaultPromptThatCannotBeWrittenFails) {
  // The folder is still empty, so remove can delete it, and the new file then has no place to be
  // opened.
  fs::remove(folder_ / "initial");
  EXPECT_EQ(run(Corvala::p_default_prompt),
            "Creating default prompt file: \"initial/Default.txt\"\n"
            "Error creating file: \"initial/Default.txt\"\n"
            "Reason: File cannot be opened.\n"
            "[result=0 initial=" +
                std::string(config::default_initial_prompt) + "]\n");
}

TEST_F(PromptFiles, DefaultPromptThatIsAFolderFailsAsARead) {
  // Something exists at the path, so the step loads instead of creating, and then fails because a
  // folder is not a regular file.
  fs::create_directory(folder_ / "initial/Default.txt");
  EXPECT_EQ(run(Corvala::p_default_prompt),
            "Loading prompt file: \"initial/Default.txt\"\n"
            "Error reading prompt file: \"initial/Default.txt\"\n"
            "Reason: File does not exist or is not a regular file.\n"
            "[result=0 initial=" +
                std::string(config::default_initial_prompt) + "]\n");
}

TEST_F(PromptFiles, LoadTakesTheWholeFile) {
  write_file(folder_ / "initial/story.txt", "Line one\nLine two\n");
  // The newline that ends the file stays in the prompt, which puts the closing bracket on its own
  // line.
  EXPECT_EQ(run([] { return Corvala::p_load_prompt("story"); }),
            "Loading prompt file: \"initial/story.txt\"\n"
            "Prompt file loading completed.\n"
            "[result=1 initial=Line one\nLine two\n]\n");
}

TEST_F(PromptFiles, LoadOfAMissingFileKeepsThePrompt) {
  EXPECT_EQ(run([] { return Corvala::p_load_prompt("absent"); }),
            "Loading prompt file: \"initial/absent.txt\"\n"
            "Error reading prompt file: \"initial/absent.txt\"\n"
            "Reason: File does not exist or is not a regular file.\n"
            "[result=0 initial=" +
                std::string(config::default_initial_prompt) + "]\n");
}

}  // namespace
