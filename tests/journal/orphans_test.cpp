/*
 * Checks which journals are claimed as left behind: files with a journal's name that no running
 * process has locked. The locks are held by forked child processes, and pipes tell parent and
 * child when a lock is taken and when to end. Claimed files stay claimed while the returned
 * objects live.
 */
#include "journal/orphans.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/temp_dir.h"
#include "file/file.h"
#include "file/locked_append_file.h"
#include "file/program_folder_testing.h"

namespace {

// A process that holds the lock of journal `name` until the test ends it.
class Owner {
 public:
  explicit Owner(const std::string& name) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(stop_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(stop_[1]);
      auto file = file::LockedAppendFile::create_new(name);
      char byte = file ? '1' : '0';
      // The child reports whether it has the lock, then blocks until the parent closes its end of
      // the stop pipe. Leaving by _exit skips the destructors, so the journal file stays behind.
      if (::write(ready[1], &byte, 1) != 1 || ::read(stop_[0], &byte, 1) < 0) ::_exit(1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop_[0]);
    char byte = 0;
    // Waiting for this byte makes sure the lock is held before the test goes on.
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, '1');
    ::close(ready[0]);
  }
  ~Owner() { end(); }
  // The process ends without removing its journal.
  void end() {
    // The destructor also runs after an explicit end(), so a second call must do nothing.
    if (pid_ <= 0) return;
    ::close(stop_[1]);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stop_[2]{-1, -1};
};

std::vector<std::string> names(const std::vector<file::LockedAppendFile>& files) {
  std::vector<std::string> found;
  for (const auto& f : files) found.push_back(f.path().string());
  return found;
}

class Orphans : public ::testing::Test {
 protected:
  void SetUp() override { file::testing::set_program_folder(dir.path()); }
  void TearDown() override { file::testing::set_program_folder(file::executable_folder()); }
  test::TempDir dir;
};

TEST_F(Orphans, ClaimsTheJournalsOfEndedProgramsOnly) {
  Owner running("journal-200.jsonl");
  Owner ended("journal-300.jsonl");
  // End owners in reverse order of creation: this child inherited the write end of the stop pipe
  // of `running`, which would see no end of file while this child lives.
  ended.end();
  test::write_file(dir / "journal-100-2.jsonl", "");  // left by a crash
  test::write_file(dir / "journal-x.jsonl", "");      // not a journal's name
  // The name fits a journal, but a directory must not be claimed.
  std::filesystem::create_directory(dir / "journal-400.jsonl");

  const auto claimed = journal::claim_orphans();
  EXPECT_EQ(names(claimed), (std::vector<std::string>{"journal-100-2.jsonl", "journal-300.jsonl"}));
  // While they are claimed, another start finds none of them.
  EXPECT_TRUE(journal::claim_orphans().empty());
}

TEST_F(Orphans, AClaimedJournalIsGoneOnceItIsRemoved) {
  test::write_file(dir / "journal-100.jsonl", "text");
  auto claimed = journal::claim_orphans();
  ASSERT_EQ(claimed.size(), 1u);
  claimed.front().remove();
  EXPECT_FALSE(std::filesystem::exists(dir / "journal-100.jsonl"));
  EXPECT_TRUE(journal::claim_orphans().empty());
}

}  // namespace
