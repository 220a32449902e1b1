/*
 * Checks the messages and the saved file of two configuration steps, saving and dropping an
 * unusable key. run_step runs a step in a child on a terminal and hands back its return value as
 * the exit status and its text through output.
 */
#include "common/files.h"
#include "config/config_dialogue.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "file/program_folder_testing.h"
#include "pty/pty.h"

namespace {

// Runs `step` in a child on a terminal whose program folder is `folder`, with
// the given keys, and gives the child's exit status: what `step` returned.
int run_step(const std::filesystem::path& folder, const std::vector<std::string>& keys,
             const std::function<int()>& step, std::string& output) {
  // Folder and keys are set inside the child, so they do not carry over to the next test.
  const std::function<int()> child = [&] {
    file::testing::set_program_folder(folder);
    api::set_keys(keys);
    return step();
  };
  test::Pty pty = test::Pty::run(child);
  // Waits for the end first, so that output holds everything the child printed.
  const int status = pty.wait_exit();
  output = test::plain_text(pty.output());
  return status;
}

// The number of keys left.
int remove_and_count() {
  Corvala::p_remove_unusable_key();
  // The count travels as an exit status, which holds 0 to 255; three keys are the most used here.
  return static_cast<int>(api::get_key_count());
}

TEST(SaveConfig, PrintsEveryMessageAsInformation) {
  test::TempDir dir;
  std::string output;
  EXPECT_EQ(run_step(
                dir.path(), {"sk-a"}, [] { return Corvala::p_save_config() ? 0 : 1; }, output),
            0);
  EXPECT_EQ(output, "Saving config to file...\nConfig file: \"config.json\"\nConfig saved.\n");
  EXPECT_NE(test::read_file(dir / "config.json").find("\"api_key\": \"sk-a\""), std::string::npos);
}

TEST(SaveConfig, ReportsAWriteFailure) {
  test::TempDir dir;
  std::string output;
  // The folder "missing" is not created, so the file cannot be opened and the step returns 1.
  EXPECT_EQ(run_step(
                dir / "missing", {}, [] { return Corvala::p_save_config() ? 0 : 1; }, output),
            1);
  EXPECT_EQ(output,
            "Saving config to file...\nConfig file: \"config.json\"\n"
            "Error saving config file: File cannot be opened.\n");
}

TEST(RemoveUnusableKey, KeepsALoneKey) {
  test::TempDir dir;
  std::string output;
  EXPECT_EQ(run_step(dir.path(), {"sk-only"}, remove_and_count, output), 1);
  EXPECT_EQ(output, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "config.json"));
}

TEST(RemoveUnusableKey, DropsTheFirstKeyAndSaves) {
  test::TempDir dir;
  std::string output;
  EXPECT_EQ(run_step(dir.path(), {"sk-bad", "sk-next", "sk-last"}, remove_and_count, output), 2);
  EXPECT_EQ(output,
            "Unusable api key detected, removed it.\n"
            "Saving config to file...\nConfig file: \"config.json\"\nConfig saved.\n");
  const std::string saved = test::read_file(dir / "config.json");
  // Several keys are saved as an array in their order, while a single one is saved as a plain
  // string.
  EXPECT_NE(saved.find("\"api_key\": [\n    \"sk-next\",\n    \"sk-last\"\n  ]"), std::string::npos);
}

}  // namespace
