/*
 * Checks how a journal's file name is built from two numbers and which names are recognised as
 * journals.
 */
#include "journal/journal_name.h"

#include <gtest/gtest.h>

namespace {

using journal::detail::is_journal_name;
using journal::detail::journal_name;

TEST(JournalName, NamesAProcessesJournalsAndKnowsThemAgain) {
  // A second number of 1 is left out of the name, while 3 is appended after a hyphen.
  EXPECT_EQ(journal_name(4242, 1), "journal-4242.jsonl");
  EXPECT_EQ(journal_name(4242, 3), "journal-4242-3.jsonl");
  // Each number needs at least one digit and nothing else, and a third number is refused.
  const struct {
    const char* name;
    bool journal;
  } kCases[] = {
      {"journal-4242.jsonl", true},
      {"journal-4242-3.jsonl", true},
      {"journal-.jsonl", false},
      {"journal-42a.jsonl", false},
      {"journal-4242-.jsonl", false},
      {"journal-4242-3-1.jsonl", false},
      {"journal-4242.json", false},
      {".journal-4242.jsonl.tmp-1", false},  // a temporary file of an atomic
                                             // write
      {"Journal-4242.jsonl", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_journal_name(c.name), c.journal);
  }
}

}  // namespace
