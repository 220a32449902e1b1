/*
 * Checks that a journal on disk can rebuild the chat after each recorded change, also when a write
 * has failed in between. A test changes an ExchangeHistory and hands it to Journal::record, which
 * writes what differs from the state recorded last; the file is then replayed and compared with
 * the history. The fixture points the program folder at a temporary directory, where the journal
 * files appear. Failures are provoked by a missing folder or a file size limit; after one, the
 * next record has to catch up.
 */
#include "journal/journal.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "file/file.h"
#include "file/program_folder_testing.h"
#include "journal/replay.h"
#include "records/exchange_history.h"

namespace {

// Calls with different values differ in embeddings and time stamp too, so a replay that mixes up
// exchanges is noticed: 2 gives the time stamp 1700000000002.
std::shared_ptr<chat::Exchange> answered(const std::string& input, float value) {
  // -0.0, a denormal and a large value must come back bit for bit.
  auto exchange = std::make_shared<chat::Exchange>(input, std::vector<float>{value, -0.0f, 1e-45f, 3.4e38f},
                                                   1700000000000 + static_cast<std::int64_t>(value));
  exchange->set_response("Answer to " + input);
  return exchange;
}

class JournalTest : public ::testing::Test {
 protected:
  // The program folder is a setting of the whole process, so TearDown has to put the executable's
  // folder back for the tests that follow.
  void SetUp() override { file::testing::set_program_folder(dir.path()); }
  void TearDown() override { file::testing::set_program_folder(file::executable_folder()); }

  // The name of this process's first journal in a folder. A second one carries a number, so tests
  // with two journals ask path() for it.
  std::string own_file() const { return "journal-" + std::to_string(::getpid()) + ".jsonl"; }
  std::string text() const { return test::read_file(dir / own_file()); }

  // The journal's replay shows `history` and "Prompt".
  ::testing::AssertionResult replays_to(const chat::ExchangeHistory& history) const {
    const journal::Replay chat = journal::replay(text());
    // 0 stands for no damage. It is checked first, so that a failure names the damaged line rather
    // than a difference that follows from it.
    if (chat.damaged_line != 0)
      return ::testing::AssertionFailure() << "damaged at line " << chat.damaged_line;
    if (chat.initial != "Prompt") return ::testing::AssertionFailure() << "initial " << chat.initial;
    if (chat.history.to_json() != history.to_json())
      return ::testing::AssertionFailure() << "replayed " << chat.history.to_json().dump();
    return ::testing::AssertionSuccess();
  }

  test::TempDir dir;
};

TEST_F(JournalTest, WritesNothingUntilTheHistoryChanges) {
  chat::ExchangeHistory history;
  history.items.push_back(answered("resumed", 1));
  // The history given here is the state the journal starts from, so recording it unchanged creates
  // no file.
  journal::Journal journal("Prompt", false, history);
  journal.record(history);
  EXPECT_FALSE(std::filesystem::exists(dir / own_file()));
  EXPECT_TRUE(journal.path().empty());
}

// After each step of a chat the journal replays to the history, and what was
// written before stays as it was: every step only appends.
TEST_F(JournalTest, AppendsEachChangeAndReplaysToTheChatAsItStands) {
  chat::ExchangeHistory history;
  history.items.push_back(answered("resumed", 1));  // from a saved chat
  journal::Journal journal("Prompt", false, history);
  auto& items = history.items;
  // The steps run in order on one history, each starting from what the step before left, so moving
  // or dropping one changes what the later ones test.
  const struct {
    const char* name;
    std::function<void()> change;
  } kSteps[] = {
      {"an exchange", [&] { items.push_back(answered("first", 2)); }},
      {"the answer embedded with the next exchange",
       [&] {
         // The exchange "first" is already in the journal, so its embeddings have to be added by a
         // later line.
         items.back()->set_response_embeddings({0.25f});
         items.push_back(answered("second", 3));
       }},
      {"the answer embedded, its exchange failed", [&] { items.back()->set_response_embeddings({0.5f}); }},
      {"an exchange without an answer",
       [&] { items.push_back(std::make_shared<chat::Exchange>("", std::vector<float>{}, 9)); }},
      {"undo", [&] { items.pop_back(); }},
      {"nothing", [] {}},
      {"reset", [&] { items.clear(); }},
      {"an exchange after the reset", [&] { items.push_back(answered("again", 4)); }},
      {"undo to an empty chat", [&] { items.pop_back(); }},
      {"three exchanges",
       [&] {
         items.push_back(answered("a", 5));
         items.push_back(answered("b", 6));
         items.push_back(answered("c", 7));
       }},
      {"two undone and one new between two records (a write failed)",
       [&] {
         // From a, b, c to a, d the length falls by only one, though two undos and a new exchange
         // are needed; comparing lengths alone would keep b.
         items.pop_back();
         items.pop_back();
         items.push_back(answered("d", 8));
       }},
  };
  std::string before;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.name);
    step.change();
    journal.record(history);
    EXPECT_TRUE(replays_to(history));
    // `before` is the whole file after the previous step, and empty at first, so any rewriting of
    // earlier bytes shows up here.
    EXPECT_TRUE(text().starts_with(before));
    before = text();
  }
  EXPECT_EQ(journal.path(), own_file());
}

TEST_F(JournalTest, TwoChatsOfOneProcessKeepTwoFiles) {
  chat::ExchangeHistory first, second;
  journal::Journal one("Prompt", false, first);
  journal::Journal two("Prompt", false, second);
  first.items.push_back(answered("one", 1));
  second.items.push_back(answered("two", 2));
  // `one` records first and holds the unnumbered name, which is the file that replays_to reads;
  // the second file is replayed through its own path.
  one.record(first);
  two.record(second);
  EXPECT_EQ(two.path(), "journal-" + std::to_string(::getpid()) + "-2.jsonl");
  EXPECT_TRUE(replays_to(first));
  EXPECT_EQ(journal::replay(test::read_file(dir / two.path())).history.to_json(), second.to_json());
}

TEST_F(JournalTest, RemoveEndsTheJournalAndTheDestructorKeepsIt) {
  chat::ExchangeHistory history;
  history.items.push_back(answered("one", 1));
  {
    // The block ends the journal's life before the file is read back, so a destructor that deleted
    // the file would fail the check below.
    journal::Journal kept("Prompt", false, chat::ExchangeHistory());
    kept.record(history);
  }
  EXPECT_TRUE(replays_to(history));
  journal::Journal removed("Prompt", false, chat::ExchangeHistory());
  removed.record(history);
  // The path is taken before remove() and from the journal itself, since the file of `kept` still
  // holds this process's unnumbered name.
  const auto path = dir / removed.path();
  ASSERT_TRUE(std::filesystem::exists(path));
  removed.remove();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(JournalTest, AFileThatCannotBeCreatedIsCreatedByALaterRecord) {
  // This folder does not exist yet, so a journal cannot be created in it.
  const auto folder = dir / "later";
  file::testing::set_program_folder(folder);
  chat::ExchangeHistory history;
  journal::Journal journal("Prompt", false, history);
  history.items.push_back(answered("one", 1));
  try {
    journal.record(history);
    FAIL() << "no error";
  } catch (const file::file_error& e) {
    EXPECT_STREQ(e.what(), "File cannot be opened.");
    EXPECT_EQ(e.path(), own_file());
  }
  std::filesystem::create_directory(folder);
  // The second exchange comes after the failure, and the replay must hold both: a failed record
  // may not count the first one as written.
  history.items.push_back(answered("two", 2));
  journal.record(history);
  const journal::Replay chat = journal::replay(test::read_file(folder / own_file()));
  EXPECT_EQ(chat.history.to_json(), history.to_json());
}

// A file size limit just above the journal's size: the next append cannot
// be written whole (as on a full disk).
class FileSizeLimit {
 public:
  // The limit is measured from the start of a file and holds for the whole process, so keep the
  // object's scope small.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // SIGXFSZ ends the process by default. When it is ignored, the write fails with an error that
    // the journal can handle.
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    // Only the soft limit is lowered; with the hard limit untouched, the destructor can raise it
    // again without privileges.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(JournalTest, AnAppendThatFailsLeavesTheFileWholeAndIsWrittenByTheNextRecord) {
  chat::ExchangeHistory history;
  journal::Journal journal("Prompt", false, history);
  history.items.push_back(answered("one", 1));
  journal.record(history);
  const std::string before = text();

  // The change spans more than one line: embeddings for an exchange already written, then a new
  // exchange.
  history.items.back()->set_response_embeddings({0.5f});
  history.items.push_back(answered("two", 2));
  {
    // Ten bytes cannot hold even one record, whose check digits and blank alone take nine, so the
    // append breaks off partway.
    FileSizeLimit limit(before.size() + 10);
    try {
      journal.record(history);
      FAIL() << "no error";
    } catch (const file::file_error& e) {
      EXPECT_STREQ(e.what(), "File cannot be written.");
    }
  }
  EXPECT_EQ(text(), before);

  // The record below has to write both the change that failed and this new exchange.
  history.items.push_back(answered("three", 3));
  journal.record(history);
  EXPECT_TRUE(replays_to(history));
}

// More than a megabyte of records is written in pieces and flushed once; a
// piece that fails takes the pieces before it back too.
TEST_F(JournalTest, ALongChangeIsWrittenWholeOrNotAtAll) {
  const auto long_history = [](const std::string& name) {
    chat::ExchangeHistory history;
    // 200 exchanges with 1536 floats of 4 bytes hold 1,228,800 bytes of embeddings before any
    // encoding, already more than the 1,048,576 bytes the test asks for.
    for (int n = 0; n < 200; ++n) {
      auto exchange = answered(name + std::to_string(n), static_cast<float>(n));
      exchange->set_response_embeddings(std::vector<float>(1536, 0.125f));
      history.items.push_back(exchange);
    }
    return history;
  };
  chat::ExchangeHistory history = long_history("first ");
  journal::Journal journal("Prompt", false, history);
  // Taking one exchange off is what makes a change; without it the record would write nothing.
  history.items.pop_back();
  journal.record(history);  // the resumed chat's first change writes all of it
  const std::string before = text();
  ASSERT_GT(before.size(), 1u << 20);
  EXPECT_TRUE(replays_to(history));

  history = long_history("second ");  // replaced by another: every exchange is new
  {
    // 3u << 19 is 1,572,864 bytes, one and a half megabytes: part of the records fits before the
    // limit stops the rest, and that part has to be taken back.
    FileSizeLimit limit(before.size() + (3u << 19));
    EXPECT_THROW(journal.record(history), file::file_error);
  }
  EXPECT_EQ(text(), before);
  journal.record(history);
  EXPECT_TRUE(replays_to(history));
}

TEST_F(JournalTest, AJournalWhoseFirstWriteFailsIsRemoved) {
  chat::ExchangeHistory history;
  journal::Journal journal("Prompt", false, history);
  history.items.push_back(answered("one", 1));
  {
    // Ten bytes are too few for the header line, so the new file cannot hold even its first
    // record.
    FileSizeLimit limit(10);
    EXPECT_THROW(journal.record(history), file::file_error);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / own_file()));
  journal.record(history);
  EXPECT_TRUE(replays_to(history));
}

}  // namespace
