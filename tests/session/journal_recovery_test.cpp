/*
 * Puts journals of earlier runs into a temporary program folder, runs the recovery there in a
 * child process, and checks what it printed and which files remain. A journal holding exchanges
 * should become a chat under "saved" and disappear, one without any should vanish without a word,
 * and one that cannot be read or saved should stay for the next start. The journals are built with
 * the program's own line functions, so they follow its format.
 */
#include "session/journal_recovery.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "journal/format.h"
#include "records/exchange.h"
#include "session_child.h"

namespace {

namespace fs = std::filesystem;
using namespace journal::detail;

std::string exchange_record(const std::string& input) {
  // Fixed embeddings and a fixed time, so that the recovered chat can be compared exactly.
  chat::Exchange exchange(input, {1.0f}, 1700000000000);
  exchange.set_response("Answer");
  return exchange_line(exchange);
}

// "recovered-" and the local time `seconds` from now, as the recovery names files.
std::string name_in(int seconds) {
  const std::time_t then = std::time(nullptr) + seconds;
  std::tm local{};
  localtime_r(&then, &local);
  char buffer[32];
  // The formatted time has 19 characters, for example 2024-01-31_09-05-07, and fits the buffer
  // with its end mark.
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H-%M-%S", &local);
  return std::string("recovered-") + buffer;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order; sorting makes the result comparable with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// recover_journals in a child whose program folder is a temporary folder with
// a "saved" folder; `as_user` drops root first, so that permissions count.
class JournalRecovery : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(dir / "saved"); }

  std::string recover(bool as_user = false) {
    // Dropping root cannot be undone, so it has to happen in a child and not in the test process.
    test::Pty pty = session_test::run_in(dir.path(), [as_user] {
      // The group must go first: once the user has changed, the process may no longer change its
      // group. If either call fails, the exit status 121 fails the check below instead of letting
      // the test run on as root. A user who is not root is left as is.
      if (as_user && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 121;
      Corvala::recover_journals();
      return 0;
    });
    EXPECT_EQ(pty.wait_exit(), 0);
    return test::plain_text(pty.output());
  }

  test::TempDir dir;
};

TEST_F(JournalRecovery, ADocumentChatBecomesASavedChatUnderAFreeName) {
  // Names taken for the next seconds: the recovery must pick another.
  std::vector<std::string> taken;
  // The child reads the clock a little later than this loop does, so the current second and the
  // next two are all taken. Whichever of them it picks, its first choice of name exists.
  for (int s = 0; s < 3; ++s) {
    taken.push_back(name_in(s));
    test::write_file(dir / "saved" / (taken.back() + ".json"), "mine");
  }
  test::write_file(dir / "journal-100.jsonl", header_line("Doc", true) + exchange_record("What is it?"));

  const std::string out = recover();
  std::string name;
  // The number 5 is the length of ".json", so "recovered-X-2.json" gives the name "recovered-X-2".
  for (const std::string& file : names_in(dir / "saved"))
    if (file.ends_with("-2.json")) name = file.substr(0, file.size() - 5);
  ASSERT_FALSE(name.empty()) << out;
  // Without its "-2" the name must be one of the taken ones, which shows that the number was added
  // because of a clash.
  EXPECT_NE(std::find(taken.begin(), taken.end(), name.substr(0, name.size() - 2)), taken.end());
  EXPECT_NE(out.find("Recovered the unsaved document Q&A chat of an earlier run (1 exchange) into \"saved/" +
                     name + ".json\"; to resume it, input s and then " + name + ".\n"),
            std::string::npos)
      << out;
  // Both sides are parsed, so the order of members and the spacing do not matter. "AACAPw==" is
  // the four bytes of the float 1.0 in base64.
  EXPECT_EQ(nlohmann::json::parse(test::read_file(dir / "saved" / (name + ".json"))),
            nlohmann::json::parse(R"({"histories": [{"input": "What is it?", "input_embeddings": ["AACAPw=="],
              "response": "Answer", "time_stamp": 1700000000000}], "initial": "Doc"})"));
  EXPECT_FALSE(fs::exists(dir / "journal-100.jsonl"));
  // The chats that held the names must be untouched.
  for (const std::string& mine : taken) EXPECT_EQ(test::read_file(dir / "saved" / (mine + ".json")), "mine");
}

TEST_F(JournalRecovery, AJournalWithoutExchangesIsRemovedSilently) {
  test::write_file(dir / "journal-100.jsonl", header_line("Prompt", false));
  // The reset comes after the exchange and cancels it, so this journal counts as empty although it
  // has an exchange line.
  test::write_file(dir / "journal-101.jsonl",
                   header_line("Prompt", false) + exchange_record("one") + reset_line());
  EXPECT_EQ(recover(), "");
  // Both journals are gone and nothing else was left beside "saved".
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"saved"}));
  EXPECT_TRUE(names_in(dir / "saved").empty());
}

TEST_F(JournalRecovery, AJournalThatCannotBeSavedOrReadIsReportedAndKept) {
  // Kept in a variable to show later that a failed recovery leaves the journal byte for byte as it
  // was. The three blocks below build on each other: the same file fails twice and is then
  // recovered.
  const std::string journal = header_line("Prompt", false) + exchange_record("one");
  {
    SCOPED_TRACE("no saved folder");
    // Without the folder the chat file cannot be opened for writing.
    fs::remove(dir / "saved");
    test::write_file(dir / "journal-100.jsonl", journal);
    const std::string out = recover();
    EXPECT_NE(out.find("Error saving the recovered chat to file: \"saved/recovered-"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Reason: File cannot be opened."), std::string::npos) << out;
    // The search is case-sensitive: the error message says "recovered" in small letters, so only
    // the success message would match.
    EXPECT_EQ(out.find("Recovered"), std::string::npos) << out;
    EXPECT_EQ(test::read_file(dir / "journal-100.jsonl"), journal);
  }
  {
    SCOPED_TRACE("a journal that this user may write but not read");
    fs::create_directory(dir / "saved");
    // The folders are opened to everyone so that the file's own permissions are the only obstacle
    // for the user that the child becomes.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir / "saved", fs::perms::all);
    fs::permissions(dir / "journal-100.jsonl",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    // Root would read the file regardless of its permissions, so the child has to give root up
    // first.
    const std::string out = recover(true);
    EXPECT_NE(out.find("Error reading chat journal: \"journal-100.jsonl\"\nReason: File cannot be opened."),
              std::string::npos)
        << out;
    EXPECT_TRUE(fs::exists(dir / "journal-100.jsonl"));
    EXPECT_TRUE(names_in(dir / "saved").empty());
  }
  {
    SCOPED_TRACE("recovered at the next start");
    fs::permissions(dir / "journal-100.jsonl", fs::perms::owner_read | fs::perms::owner_write);
    // The same journal succeeds once it is readable and "saved" exists, so the earlier failures
    // lost nothing.
    EXPECT_NE(recover().find("(1 exchange) into"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "journal-100.jsonl"));
  }
}

}  // namespace
