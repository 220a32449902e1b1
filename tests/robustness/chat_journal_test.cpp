#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "file/program_folder_testing.h"
#include "full_disk.h"
#include "journal/replay.h"
#include "pty/pty.h"
#include "records/float_codec.h"
#include "served/served_pty.h"
#include "server/api_server.h"
#include "server/embeddings.h"
#include "session/chat_loop.h"

namespace {

using namespace std::chrono_literals;
using test::keys::enter;

const char* const kMenuEnd = "directly to use initial): ";
const std::string kAnswer = "Hello! This is the fake OpenAI server.";

// The files of `folder` whose names begin with `prefix`.
std::vector<std::filesystem::path> files_named(const std::filesystem::path& folder,
                                               const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// The bits of the vector a saved chat holds, as the float codec reads them.
bool same_bits(const nlohmann::json& encoded, const std::vector<float>& expected) {
  const std::vector<float> values = decode_floats(encoded, "bad element");
  return values.size() == expected.size() &&
         std::memcmp(values.data(), expected.data(), values.size() * sizeof(float)) == 0;
}

// The real program in a program folder of its own, talking to a local server.
class ChatJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::build_program("corvala"), dir / "corvala");
    std::filesystem::create_directory_symlink(test::build_program("tokenizers"), dir / "tokenizers");
    const nlohmann::json config = {{"api_base_url", server.base_url()}, {"api_key", "sk-test"}};
    test::write_file(dir / "config.json", config.dump());
  }

  test::Pty start() {
    test::PtyOptions options;
    options.rows = 40;
    options.cols = 200;
    return test::Pty::exec(dir / "corvala", {}, options);
  }

  // Waits until the line editor has started `count` times (it asks for the
  // cursor position first).
  static ::testing::AssertionResult editor_started(test::Pty& pty, int count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (pty.cursor_queries() < count) {
      if (std::chrono::steady_clock::now() > deadline)
        return ::testing::AssertionFailure() << "no line editor; output:\n" << test::plain_text(pty.output());
      pty.read_for(10ms);
    }
    return ::testing::AssertionSuccess();
  }

  // A new chat from the default prompt with `count` exchanges, left at the
  // line editor after the last answer.
  test::Pty chat(int count) {
    test::Pty pty = start();
    EXPECT_TRUE(pty.answer(kMenuEnd, enter));
    EXPECT_TRUE(pty.answer("to use default): ", enter));
    for (int n = 1; n <= count; ++n) {
      EXPECT_TRUE(editor_started(pty, n));
      pty.write("question " + std::to_string(n) + enter);
    }
    EXPECT_TRUE(editor_started(pty, count + 1));
    return pty;
  }

  // Checks the recovered saved chat of `count` exchanges of chat() against
  // the server's vectors, the first `embedded` answers embedded, and gives its
  // name (without ".json").
  std::string check_recovered(int count, int embedded) {
    const auto recovered = files_named(dir / "saved", "recovered-");
    EXPECT_EQ(recovered.size(), 1u);
    if (recovered.size() != 1) return {};
    const nlohmann::json saved = nlohmann::json::parse(test::read_file(recovered.front()));
    EXPECT_EQ(saved["initial"], test::read_file(dir / "initial" / "Default.txt"));
    const auto& histories = saved["histories"];
    EXPECT_EQ(histories.size(), static_cast<std::size_t>(count));
    for (int n = 0; n < count && n < static_cast<int>(histories.size()); ++n) {
      SCOPED_TRACE(n);
      const auto& exchange = histories[n];
      const std::string input = "question " + std::to_string(n + 1);
      EXPECT_EQ(exchange["input"], input);
      EXPECT_EQ(exchange["response"], kAnswer);
      EXPECT_TRUE(same_bits(exchange["input_embeddings"], server.embeddings().embedding_for(input)));
      if (n < embedded) {
        EXPECT_TRUE(same_bits(exchange["response_embeddings"], server.embeddings().embedding_for(kAnswer)));
      } else {
        EXPECT_FALSE(exchange.contains("response_embeddings"));
      }
    }
    return recovered.front().stem().string();
  }

  test::TempDir dir;
  test::ApiServer server;
};

class EndedBySignal : public ChatJournal, public ::testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, TheNextStartRecoversEveryExchangeAndItResumesBitForBit) {
  {
    test::Pty pty = chat(3);
    EXPECT_EQ(files_named(dir.path(), "journal-").size(), 1u);
    pty.send_signal(GetParam());
    EXPECT_EQ(pty.wait_exit(), 128 + GetParam());
  }
  ASSERT_EQ(files_named(dir.path(), "journal-").size(), 1u);

  test::Pty pty = start();
  ASSERT_TRUE(pty.wait_for("Recovered the unsaved chat of an earlier run (3 exchanges) into "));
  ASSERT_TRUE(pty.wait_for("\"saved/recovered-"));
  ASSERT_TRUE(pty.wait_for("; to resume it, input "));
  ASSERT_TRUE(pty.wait_for(kMenuEnd));
  EXPECT_TRUE(files_named(dir.path(), "journal-").empty());
  // An answer is embedded together with the next input.
  const std::string name = check_recovered(3, 2);
  const std::string recovered_text = test::read_file(dir / "saved" / (name + ".json"));

  // Resumed, the chat shows the three exchanges; saved again it holds them
  // exactly as they were recovered.
  pty.write("s" + std::string(enter));
  ASSERT_TRUE(pty.answer("filename you want to load: ", name + enter));
  ASSERT_TRUE(pty.wait_for("Saved chat file reading completed."));
  ASSERT_TRUE(editor_started(pty, 1));
  const std::string screen = test::plain_text(pty.output());
  for (const char* line : {"Me: question 1\n", "Me: question 2\n", "Me: question 3\n"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(screen.find(line), std::string::npos) << screen;
  }
  pty.write("/stop" + std::string(enter));
  ASSERT_TRUE(pty.answer(" to skip): ", "again" + std::string(enter)));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::read_file(dir / "saved" / "again.json"), recovered_text);
  EXPECT_TRUE(files_named(dir.path(), "journal-").empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::Values(SIGKILL, SIGHUP, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGKILL  ? "Kill"
                                              : info.param == SIGHUP ? "Hangup"
                                                                     : "Term");
                         });

// A kill in the middle of an append leaves the last record cut short.
TEST_F(ChatJournal, ACutLastRecordIsDroppedWithANoteAndTheRestRecovered) {
  {
    test::Pty pty = chat(3);
    pty.send_signal(SIGKILL);
    pty.wait_exit();
  }
  const auto journals = files_named(dir.path(), "journal-");
  ASSERT_EQ(journals.size(), 1u);
  // Lines: the start with the first exchange, then for each later exchange
  // the previous answer's embeddings and the exchange.
  std::filesystem::resize_file(journals.front(), std::filesystem::file_size(journals.front()) - 300);

  test::Pty pty = start();
  ASSERT_TRUE(
      pty.wait_for("The chat journal breaks off at line 6 (the program ended while writing it): from "
                   "there on it is dropped, the 5 whole lines before it are kept."));
  ASSERT_TRUE(pty.wait_for("Recovered the unsaved chat of an earlier run (2 exchanges) into "));
  ASSERT_TRUE(pty.wait_for(kMenuEnd));
  // The second answer was embedded with the third input, in a line before the cut one.
  check_recovered(2, 2);
  pty.write(test::keys::ctrl_c);
  pty.wait_exit();
}

TEST_F(ChatJournal, StopWithoutSavingLeavesNoJournalAndTheNextStartSaysNothing) {
  {
    test::Pty pty = chat(2);
    pty.write("/stop" + std::string(enter));
    ASSERT_TRUE(pty.answer(" to skip): ", enter));
    EXPECT_EQ(pty.wait_exit(), 0);
  }
  EXPECT_TRUE(files_named(dir.path(), "journal-").empty());

  test::Pty pty = start();
  ASSERT_TRUE(pty.wait_for(kMenuEnd));
  EXPECT_EQ(test::plain_text(pty.output()).find("Recovered"), std::string::npos);
  EXPECT_TRUE(files_named(dir / "saved", "recovered-").empty());
  pty.write(test::keys::ctrl_c);
  pty.wait_exit();
}

// Two programs from the same folder: neither touches the other's journal, and
// both chats are recovered, each whole, once both have ended.
TEST_F(ChatJournal, TwoProgramsInOneFolderKeepTheirOwnJournals) {
  test::Pty first = chat(1);
  test::Pty second = chat(2);
  EXPECT_EQ(test::plain_text(second.output()).find("Recovered"), std::string::npos);
  EXPECT_EQ(files_named(dir.path(), "journal-").size(), 2u);
  first.send_signal(SIGKILL);
  first.wait_exit();
  second.send_signal(SIGKILL);
  second.wait_exit();

  test::Pty pty = start();
  ASSERT_TRUE(pty.wait_for(kMenuEnd));
  const std::string out = test::plain_text(pty.output());
  EXPECT_NE(out.find("(1 exchange) into"), std::string::npos) << out;
  EXPECT_NE(out.find("(2 exchanges) into"), std::string::npos) << out;
  EXPECT_EQ(files_named(dir / "saved", "recovered-").size(), 2u);
  EXPECT_TRUE(files_named(dir.path(), "journal-").empty());
  pty.write(test::keys::ctrl_c);
  pty.wait_exit();
}

// The chat loop on a disk that fills up: the user is told that the journal
// cannot be written, the chat goes on, and once there is room again the
// journal catches up with every exchange.
TEST(ChatJournalOnAFullDisk, TellsTheUserAndCatchesUpOnceThereIsRoom) {
  test::FullDisk disk;
  const std::filesystem::path folder = disk.path();
  std::unique_ptr<test::ApiServer> server;
  test::PtyOptions options;
  options.rows = 40;
  options.cols = 200;
  test::Pty pty = test::run_served(
      [folder](const std::string& base_url) {
        test::FullDisk::ignore_file_size_signal();
        file::testing::set_program_folder(folder);
        config::global_config.api_base_url = base_url;
        config::global_config.initial_prompt = "Prompt";
        api::set_keys({"sk-test"});
        Corvala::start_loop();
        return 0;
      },
      server, {}, options);
  // The line editor asks for the cursor position each time it starts.
  const auto editor_started = [&pty](int count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (pty.cursor_queries() < count && std::chrono::steady_clock::now() < deadline) pty.read_for(10ms);
    return pty.cursor_queries() >= count;
  };
  const auto type_at_editor = [&](int count, const std::string& text) {
    ASSERT_TRUE(editor_started(count)) << test::plain_text(pty.output());
    pty.write(text + enter);
  };
  type_at_editor(1, "one");
  // Written before the next input is read: after this answer the disk is full.
  disk.fill(pty.pid());
  type_at_editor(2, "");  // empty: a chat input like any other
  const std::string journal = "journal-" + std::to_string(pty.pid()) + ".jsonl";
  ASSERT_TRUE(pty.wait_for("Error writing the chat journal: "));
  ASSERT_TRUE(pty.wait_for("\"" + journal + "\""));
  ASSERT_TRUE(pty.wait_for("Reason: File cannot be written."));
  disk.free(pty.pid());
  type_at_editor(3, "two");
  type_at_editor(4, "three");
  type_at_editor(5, "/undo");
  ASSERT_TRUE(editor_started(6));
  pty.send_signal(SIGKILL);
  pty.wait_exit();

  const journal::Replay chat = journal::replay(test::read_file(folder / journal));
  EXPECT_EQ(chat.damaged_line, 0u);
  std::vector<std::string> inputs;
  for (const auto& exchange : chat.history.items) inputs.push_back(exchange->input());
  EXPECT_EQ(inputs, (std::vector<std::string>{"one", "", "two"}));
}

}  // namespace
