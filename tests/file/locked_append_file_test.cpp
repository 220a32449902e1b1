/*
 * Checks a file that is appended to under a lock held for the lifetime of its object. create_new
 * needs a name that is not taken and claim an existing file whose lock is free; when that does not
 * hold they return an empty result, while a file that cannot be opened throws.
 */
#include "file/locked_append_file.h"

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace {

using LockedAppendFile = test::ProgramFolderTest;

TEST_F(LockedAppendFile, CreatesOnlyANewFileAndAppendsToIt) {
  auto created = file::LockedAppendFile::create_new("journal");
  ASSERT_TRUE(created);
  created->append("one\n");
  created->append("two\n");
  EXPECT_EQ(content_of("journal"), "one\ntwo\n");
  EXPECT_EQ(created->path(), "journal");
  EXPECT_FALSE(file::LockedAppendFile::create_new("journal"));
  EXPECT_EQ(content_of("journal"), "one\ntwo\n");
}

TEST_F(LockedAppendFile, CreatingInAMissingFolderFails) {
  try {
    file::LockedAppendFile::create_new("missing/journal");
    FAIL() << "no error";
  } catch (const file::file_error& e) {
    EXPECT_STREQ(e.what(), "File cannot be opened.");
    EXPECT_EQ(e.path(), "missing/journal");
  }
}

TEST_F(LockedAppendFile, ClaimsAFileWhoseLockIsFreeAndAppendsAtItsEnd) {
  EXPECT_FALSE(file::LockedAppendFile::claim("journal"));  // nothing there
  put("journal", "old\n");
  {
    auto claimed = file::LockedAppendFile::claim("journal");
    ASSERT_TRUE(claimed);
    // This second claim comes from the same process, so a lock owned per process, like a classic
    // fcntl record lock, would not refuse it.
    EXPECT_FALSE(file::LockedAppendFile::claim("journal"));  // held
    claimed->append("new\n");
  }
  EXPECT_EQ(content_of("journal"), "old\nnew\n");
  auto again = file::LockedAppendFile::claim("journal");  // free again once closed
  ASSERT_TRUE(again);
  again->remove();
  EXPECT_FALSE(std::filesystem::exists(dir / "journal"));
}

}  // namespace
