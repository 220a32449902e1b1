#include "console/file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(WithoutEnding, DropsOneTrailingEndingOnly) {
  const struct {
    const char* name;
    const char* ending;
    const char* expected;
  } cases[] = {
      {"notes.txt", ".txt", "notes"},       // the ending is dropped
      {"notes", ".txt", "notes"},           // no ending: unchanged
      {"a.txt.txt", ".txt", "a.txt"},       // only one is dropped
      {".txt", ".txt", ""},                 // the ending alone
      {"", ".json", ""},                    // empty name
      {"x.txt.bak", ".txt", "x.txt.bak"},   // not at the end
      {"chat.JSON", ".json", "chat.JSON"},  // case matters
      {"txt", ".txt", "txt"},               // shorter than the ending
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(util::without_ending(c.name, c.ending), c.expected);
  }
}

}  // namespace
