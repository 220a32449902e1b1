/*
 * Saves through the program's own functions and dialogues while the disk under its program folder
 * is full, then checks that the old file is unchanged, the user is told, and a second try succeeds
 * once there is room. The program code runs in a child on a pseudo-terminal, and the test keeps
 * step with it by waiting for text it prints. Old files are written before the disk is filled,
 * since nothing fits afterwards. Filling and freeing take the child's pid, which matters where the
 * full disk is imitated by a limit on that process.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/files.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/ask.h"
#include "doc/create_docqa.h"
#include "file/program_folder_testing.h"
#include "full_disk.h"
#include "pty/pty.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "served/served_pty.h"
#include "server/api_server.h"
#include "session/saved_chat.h"
#include "translator/run_translator.h"

namespace {

using namespace std::chrono_literals;
using test::keys::enter;

using test::read_file;
using test::write_file;

// The files in a folder, to show that a failed save leaves no temporary file behind.
std::vector<std::string> listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so two listings can be compared only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// The program folder lies on a small file system that the test fills while a
// child on a pseudo-terminal saves; the child saves once on the full disk and
// once more after the space was freed, each time on a line from the test.
class FullDiskSave : public ::testing::Test {
 protected:
  // Runs `save` (which prints and returns whether it saved) twice in a child.
  test::Pty start(const std::function<bool()>& prepare_and_save) {
    const std::filesystem::path folder = disk.path();
    return test::Pty::run([folder, prepare_and_save] {
      // Where a file size limit stands in for the full disk, a write past it raises SIGXFSZ, which
      // would end the child before it could report the failed save.
      test::FullDisk::ignore_file_size_signal();
      file::testing::set_program_folder(folder);
      for (int round = 0; round < 2; ++round) {
        // Holds each round back until the test sends its "go" line, which it does only after
        // filling or freeing the disk.
        util::read_line();
        std::printf("[saved %d]\n", prepare_and_save() ? 1 : 0);
        std::fflush(stdout);
      }
    });
  }

  // Saves on the full disk, checks the old file and what the user was told,
  // then frees the space and saves again.
  void save_twice(test::Pty& pty, const std::filesystem::path& file, const std::string& old_text,
                  const std::string& told) {
    disk.fill(pty.pid());
    // Taken after fill(), because on a mounted disk the filler lies in the same folder as
    // config.json and would otherwise show up as a difference.
    const auto before = listing(file.parent_path());
    pty.write("go\r");
    ASSERT_TRUE(pty.wait_for("[saved "));
    ASSERT_TRUE(pty.wait_for("0]"));
    EXPECT_NE(test::plain_text(pty.output()).find(told), std::string::npos) << test::plain_text(pty.output());
    // The child has printed its result by now, so the save attempt is over and the file can be
    // read without racing it.
    EXPECT_EQ(read_file(file), old_text);
    EXPECT_EQ(listing(file.parent_path()), before);

    disk.free(pty.pid());
    pty.write("go\r");
    ASSERT_TRUE(pty.wait_for("[saved 1]"));
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_NE(read_file(file), old_text);
  }

  // Being a fixture member, it outlives the Pty local to each test, so the folder is unmounted
  // only after that object is gone.
  test::FullDisk disk;
};

TEST_F(FullDiskSave, ConfigFileKeepsItsOldTextAndTheUserIsTold) {
  const std::string old_text = "{\n  \"api_key\": \"sk-old\"\n}\n";
  write_file(disk.path() / "config.json", old_text);
  // Called once per round, so both the failing and the succeeding save start from the same key.
  test::Pty pty = start([] {
    api::set_keys({"sk-new"});
    return Corvala::p_save_config();
  });
  // A failed ASSERT inside save_twice only leaves that helper; the check after it still runs.
  save_twice(pty, disk.path() / "config.json", old_text, "Error saving config file: File cannot be written.");
  EXPECT_NE(read_file(disk.path() / "config.json").find("\"api_key\": \"sk-new\""), std::string::npos);
}

TEST_F(FullDiskSave, SavedChatKeepsItsOldTextAndTheUserIsTold) {
  const std::string old_text = "{\n  \"histories\": [],\n  \"initial\": \"Old.\"\n}";
  write_file(disk.path() / "saved" / "talk.json", old_text);
  test::Pty pty = start([] {
    // Built anew in each round, so the second save holds one exchange and not two.
    auto history = std::make_shared<chat::ExchangeHistory>();
    auto exchange = std::make_shared<chat::Exchange>("How are you?", std::vector<float>{0.5f}, 1700000000000);
    exchange->set_response("Fine.");
    history->items.push_back(exchange);
    config::global_config.chat_history = history;
    config::global_config.initial_prompt = "New.";
    return Corvala::p_save_chat("talk");
  });
  save_twice(pty, disk.path() / "saved" / "talk.json", old_text, "Error saving chat to file: ");
  EXPECT_NE(test::plain_text(pty.output()).find("Reason: File cannot be written."), std::string::npos);
  EXPECT_NE(read_file(disk.path() / "saved" / "talk.json").find("\"input\": \"How are you?\""),
            std::string::npos);
}

// The two dialogues ask for the save name again after a failed save; the disk
// is full from the start (reading still works), and freed before the second answer.
class FullDiskDialogue : public ::testing::Test {
 protected:
  // Unlike the fixture above, the child runs its function once and waits for no "go" line: the
  // dialogue's own prompts tell the test when to fill or free the disk, and the retry happens
  // inside the dialogue.
  test::Pty start(const std::function<bool()>& dialogue) {
    const std::filesystem::path folder = disk.path();
    return test::run_served(
        [folder, dialogue](const std::string& base_url) {
          test::FullDisk::ignore_file_size_signal();
          file::testing::set_program_folder(folder);
          config::global_config.api_base_url = base_url;
          api::set_keys({"sk-good"});
          std::printf("[result %d]\n", dialogue() ? 1 : 0);
          std::fflush(stdout);
          return 0;
        },
        server);
  }

  test::FullDisk disk;
  // Empty until start() hands it to run_served, whose callback gets the base URL the child must
  // use.
  std::unique_ptr<test::ApiServer> server;
};

TEST_F(FullDiskDialogue, DocumentQAKeepsTheOldFileAndAsksAgain) {
  write_file(disk.path() / "documentQA" / "book.txt", "The first sentence. The second sentence.");
  write_file(disk.path() / "initial" / "Default.txt", "Answer from the book.");
  const std::string old_text = "{\n  \"documents\": [],\n  \"initial\": \"Old.\"\n}";
  // An empty answer at the name prompt leads to this file, so the failing save aims at an existing
  // one.
  write_file(disk.path() / "documentQA" / "book.json", old_text);
  test::Pty pty = start([] { return Corvala::p_create_docQA(); });
  ASSERT_TRUE(pty.answer("you want to convert: ", "book\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 300): ", "300\r"));
  ASSERT_TRUE(pty.answer("to use default): ", enter));
  // The disk is filled only once this prompt shows, so the earlier steps of the dialogue run with
  // room to spare and just the save meets the full disk.
  ASSERT_TRUE(pty.wait_for("to use the same name as the original file): "));
  disk.fill(pty.pid());
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.wait_for("Error saving document Q&A file: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/book.json\""));
  ASSERT_TRUE(pty.wait_for("Reason: File cannot be written."));
  ASSERT_TRUE(pty.wait_for("An error occurred when saving the document Q&A file, please try again."));
  // The same prompt a second time shows that the dialogue has finished the failed save and is
  // asking again, so the folder can now be checked.
  ASSERT_TRUE(pty.wait_for("to use the same name as the original file): "));
  EXPECT_EQ(read_file(disk.path() / "documentQA" / "book.json"), old_text);
  // The filler lies in the root of the disk and not in this folder, so the exact list holds just
  // the two files written above, in sorted order.
  EXPECT_EQ(listing(disk.path() / "documentQA"), (std::vector<std::string>{"book.json", "book.txt"}));

  disk.free(pty.pid());
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.wait_for("Document Q&A file saved successfully: "));
  ASSERT_TRUE(pty.wait_for("[result 1]"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_NE(read_file(disk.path() / "documentQA" / "book.json").find("The first sentence."),
            std::string::npos);
}

TEST_F(FullDiskDialogue, TranslationKeepsTheOldFileAndAsksAgain) {
  write_file(disk.path() / "documentQA" / "book.txt", "Hello world.");
  const std::string old_text = "Old translation.";
  // The default name is built from the original name and the target language: "book" and "French"
  // give book_French.txt, which therefore exists before the save.
  write_file(disk.path() / "documentQA" / "book_French.txt", old_text);
  test::Pty pty = start([] {
    translator::run_translator(config::global_config);
    // A constant, so the "[result 1]" line proves nothing here; the test waits for the
    // translator's closing message and reads the file instead.
    return true;
  });
  ASSERT_TRUE(pty.answer("you want to translate: ", "book\r"));
  ASSERT_TRUE(pty.answer("Please enter the target language: ", "French\r"));
  ASSERT_TRUE(pty.wait_for("1,1"));  // the line editor is ready
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 1500): ", "1500\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 500): ", "10\r"));
  ASSERT_TRUE(pty.wait_for("to use original_name_target_language.txt): "));
  disk.fill(pty.pid());
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.wait_for("Error saving translated text: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/book_French.txt\""));
  ASSERT_TRUE(pty.wait_for("Reason: File cannot be written."));
  ASSERT_TRUE(pty.wait_for("An error occurred when saving the translated text, please try again."));
  ASSERT_TRUE(pty.wait_for("to use original_name_target_language.txt): "));
  EXPECT_EQ(read_file(disk.path() / "documentQA" / "book_French.txt"), old_text);
  // Sorted by character code, where '.' comes before '_', so book.txt is first.
  EXPECT_EQ(listing(disk.path() / "documentQA"), (std::vector<std::string>{"book.txt", "book_French.txt"}));

  disk.free(pty.pid());
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.wait_for("Translated text saved successfully: "));
  ASSERT_TRUE(pty.wait_for("Translator finished."));
  EXPECT_EQ(pty.wait_exit(), 0);
  // The local server's fixed answer stands as the translation. Comparing the whole text shows that
  // the old translation was replaced and not added to.
  EXPECT_EQ(read_file(disk.path() / "documentQA" / "book_French.txt"),
            "Hello! This is the fake OpenAI server.");
}

}  // namespace
