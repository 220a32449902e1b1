/*
 * Checks the text returned by thanks_verse, first as a string and then as "/uwu" prints it in a
 * child on a pseudo-terminal. The first test pins its length, its ASCII range and its stanza
 * layout, using split_lines; the second compares the terminal's text with the same verse and then
 * looks at the raw output for the starting colour.
 */
#include "session/verse.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "records/exchange_history.h"
#include "session/commands.h"
#include "session_child.h"

namespace {

// Keeps empty lines, and whatever follows the last line feed is a line too: "a\n\nb" gives "a", ""
// and "b", and an empty text gives one empty line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

TEST(ThanksVerse, HasTheShapeOfFiveStanzas) {
  const std::string_view verse = Corvala::thanks_verse();
  EXPECT_EQ(verse.size(), 800u);
  ASSERT_TRUE(verse.ends_with("\n"));
  EXPECT_TRUE(std::all_of(verse.begin(), verse.end(), [](char c) { return c > 0 && c < 0x7f; }));

  // Without the final line feed: 21 text lines and 4 empty separators.
  const auto lines = split_lines(verse.substr(0, verse.size() - 1));
  ASSERT_EQ(lines.size(), 25u);
  // Starts with one open count because no separator precedes the first stanza. Two empty lines in
  // a row would leave a 0 in the list and fail the comparison.
  std::vector<int> stanza_lengths{0};
  for (const auto& line : lines) {
    if (line.empty()) {
      stanza_lengths.push_back(0);
    } else {
      ++stanza_lengths.back();
    }
  }
  EXPECT_EQ(stanza_lengths, (std::vector<int>{4, 4, 4, 4, 5}));
}

TEST(ThanksVerse, UwuPrintsTheVerseAndWaitsForEnter) {
  test::TempDir folder;
  auto child = session_test::run_in(folder.path(), [] {
    return static_cast<int>(Corvala::p_handle_command("/uwu", "", std::make_shared<chat::ExchangeHistory>(),
                                                      "Me", "You", 100, false, false));
  });
  ASSERT_TRUE(child.wait_for("Press "));
  ASSERT_TRUE(child.answer(" to run the next cycle: ", test::keys::enter));
  EXPECT_EQ(child.wait_exit(), static_cast<int>(Corvala::CommandResult::HANDLED));

  const std::string plain = test::plain_text(child.output());
  EXPECT_TRUE(plain.starts_with(std::string(Corvala::thanks_verse()) + "Press Enter to run the next cycle: "))
      << plain;
  // Printed byte by byte over the gradient, which starts at its first colour.
  EXPECT_TRUE(child.output().starts_with(session_test::fg(125, 40, 255) + "T"))
      << child.output().substr(0, 40);
}

}  // namespace
