#include "console/file_names.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(HasControlCharacter, FindsC0C1AndDelete) {
  const struct {
    const char* name;
    std::string text;
    bool expected;
  } cases[] = {
      {"Plain", "my chat", false},
      {"Empty", "", false},
      {"Accents", "gar\xc3\xa7on caf\xc3\xa9", false},  // letters outside ASCII
      {"NoBreakSpace", "a\xc2\xa0z", false},            // U+00A0 is a blank, not a control
      {"Nul", std::string("x\0y", 3), true},
      {"Escape", "x\x1b[1m", true},
      {"Tab", "x\ty", true},
      {"Delete", "x\x7f", true},
      {"NextLine", "x\xc2\x85", true},  // U+0085, a C1 control
      {"LoneByte", "x\x85", false},     // not a character: left to the file system
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(util::has_control_character(c.text), c.expected);
  }
}

}  // namespace
