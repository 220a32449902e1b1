/*
 * Drives the "/tc" command on a pseudo-terminal and compares the screen with token lists that the
 * test process computes itself through shared_encoding. run_counter starts the child; a test then
 * waits for the editor, types a text, chooses the tokenizer and says whether it wants the token
 * numbers. Keys go out only after the editor or question that takes them has shown up. The fixture
 * gives each test its own folder, which the cases of one loop share.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "config/config.h"
#include "console/term_exception.h"
#include "console/term_utf8.h"
#include "records/exchange_history.h"
#include "session/commands.h"
#include "session_child.h"
#include "tokenizer/encoding.h"

namespace {

const char* const tokenizer_question_end = "directly to use 1: ";
const char* const numbers_question_end = "directly to run the next cycle): ";
const char* const next_cycle = "Press Enter to run the next cycle: ";

// Runs "/tc" `times` times in a child; afterwards the child prints how many
// inputs the chat's own history holds.
test::Pty run_counter(const std::filesystem::path& folder, int times = 1) {
  return session_test::run_in(folder, [times] {
    auto& config = config::global_config;
    int result = 0;
    // All rounds run in one process, so what the command keeps in memory lasts from one "/tc" to
    // the next. The child's exit status is that of the last round.
    for (int i = 0; i < times; ++i) {
      result = static_cast<int>(Corvala::p_handle_command("/tc", config.initial_prompt, config.chat_history,
                                                          "Me", "You", 100, false, false));
    }
    std::cout << "[chat history: " << config.input_history.size() << "]" << std::endl;
    return result;
  });
}

// Puts a space after each id, the last one included: {1, 2} gives "1 2 ". The expected screen text
// therefore has a space before the line break.
std::string ids_text(const std::vector<int>& tokens) {
  std::string text;
  for (int id : tokens) text += std::to_string(id) + " ";
  return text;
}

class TokenCounter : public ::testing::Test {
 protected:
  test::TempDir folder_;
};

TEST_F(TokenCounter, TheExactAnswerChoosesTheEncoding) {
  const std::string spaced = "hello    world";
  // "<|fim_prefix|>" is a special token of CL100K_BASE and P50K_EDIT only, so
  // it tells P50K_BASE and R50K_BASE from them.
  const std::string fim = "<|fim_prefix|> hello";
  // A refusal identifies an encoding as well as a count does: answer 2 takes the marker as
  // ordinary text and answer 3 refuses it, so swapping those two encodings would fail both cases.
  const struct {
    const char* answer;
    std::string text;
    std::optional<EncodingKind> kind;  // nullopt: the encoder refuses the text
  } cases[] = {
      {"", spaced, CL100K_BASE},    // Enter: the first encoding.
      {"1", spaced, CL100K_BASE},   // 1 as well.
      {" 2", spaced, CL100K_BASE},  // Only the exact digits choose another.
      {"x", spaced, CL100K_BASE},   // Anything else is the first.
      {"2", fim, P50K_BASE},        // Ordinary text there.
      {"3", fim, std::nullopt},     // A special token here.
      {"4", spaced, R50K_BASE},    {"4", fim, R50K_BASE},  {"1", fim, std::nullopt},
      {"5", spaced, O200K_BASE},   {"5", fim, O200K_BASE},  // no fill-in-the-middle tokens either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "', text '" + c.text + "'");
    auto child = run_counter(folder_.path());
    session_test::Screen screen(child);
    ASSERT_TRUE(session_test::wait_for_editor(child, 1));
    child.write(c.text + test::keys::enter);
    ASSERT_TRUE(screen.wait_for(tokenizer_question_end));
    child.write(std::string(c.answer) + test::keys::enter);
    if (c.kind) {
      // The expected ids come from the same text with no special token allowed and all of them
      // disallowed, so a case that names an encoding must not contain one of its special tokens.
      const auto tokens = shared_encoding(*c.kind)->encode(c.text, {}, {"all"});
      ASSERT_TRUE(screen.wait_for("\nToken count: " + std::to_string(tokens.size()) + "\nTime used: "));
      ASSERT_TRUE(screen.wait_for(numbers_question_end));
      child.write(std::string("Y") + test::keys::enter);
      ASSERT_TRUE(
          screen.wait_for("Token numbers:\n----------\n" + ids_text(tokens) + "\n----------\n" + next_cycle));
      child.write(test::keys::enter);
    } else {
      // After a refusal neither the count nor the numbers question appears; the Enter prompt
      // follows the error directly, and the command still ends as HANDLED.
      ASSERT_TRUE(
          screen.wait_for("\nAn error occurred while getting input: Disallowed special token found: "
                          "<|fim_prefix|>\n" +
                          std::string(next_cycle)));
      child.write(test::keys::enter);
    }
    EXPECT_EQ(child.wait_exit(), static_cast<int>(Corvala::CommandResult::HANDLED));
  }
}

TEST_F(TokenCounter, ShowsEachTokenOnItsColourWithCarriageReturnsAsTheMarker) {
  auto child = run_counter(folder_.path());
  session_test::Screen screen(child);
  ASSERT_TRUE(session_test::wait_for_editor(child, 1));
  // The marker stands for a carriage return; Alt+Enter starts a second line.
  child.write(std::string("a<|\\r|>b") + test::keys::alt_enter + "c" + test::keys::enter);
  ASSERT_TRUE(
      screen.wait_for("[1 = CL100K_BASE, 2 = P50K_BASE, 3 = P50K_EDIT, 4 = R50K_BASE, 5 = O200K_BASE]\n"
                      "Choose the tokenizer(1/2/3/4/5), press Enter directly to use 1: "));
  child.write(test::keys::enter);
  // The typed marker counts as the single byte \r and Alt+Enter as \n, so the count expected is
  // that of a\rb\nc, although the screen goes on showing the marker.
  const auto tokens = shared_encoding(CL100K_BASE)->encode("a\rb\nc", {}, {"all"});
  ASSERT_TRUE(screen.wait_for("Text:\n----------\na<|\\r|>b \nc\n----------\nToken count: " +
                              std::to_string(tokens.size()) + "\nTime used: "));
  ASSERT_TRUE(screen.wait_for(numbers_question_end));
  // Declining the numbers ends the command without the next-cycle prompt, so the child exits with
  // no further key.
  child.write(std::string("n") + test::keys::enter);
  EXPECT_EQ(child.wait_exit(), static_cast<int>(Corvala::CommandResult::HANDLED));

  EXPECT_TRUE(std::regex_search(test::plain_text(child.output()), std::regex("\nTime used: [0-9]+ms\n")));
  // Black text, the first token on the first colour; a line feed ends the coloured line first.
  EXPECT_NE(child.output().find("\x1b[38;2;0;0;0m\x1b[48;2;204;191;238m\x1b[Ka"), std::string::npos)
      << child.output();
  // The line feed shows as one coloured space. Then 49 resets the background and K clears the rest
  // of the line with it, so the colour stops at that space before the next line sets its own.
  EXPECT_NE(child.output().find(" \x1b[49m\x1b[K\r\n\x1b[48;2;"), std::string::npos) << child.output();
}

TEST_F(TokenCounter, ATokenThatEndsInsideACharacterShowsAsReplacementCharacter) {
  const std::string parrot = "\xF0\x9F\xA6\x9C";  // U+1F99C, cut into byte tokens by the encoding.
  const auto encoding = shared_encoding(CL100K_BASE);
  const auto tokens = encoding->encode(parrot, {}, {"all"});
  int broken = 0;
  // utf8_to_utf32 throws on ill-formed UTF-8, so this counts the tokens whose bytes do not form
  // whole characters by themselves.
  for (int id : tokens) {
    try {
      Term::utf8_to_utf32(encoding->decode({id}));
    } catch (const Term::Exception&) {
      ++broken;
    }
  }
  ASSERT_GT(broken, 0) << "the character is a whole token; pick another";

  auto child = run_counter(folder_.path());
  session_test::Screen screen(child);
  ASSERT_TRUE(session_test::wait_for_editor(child, 1));
  child.write(parrot + test::keys::enter);
  ASSERT_TRUE(screen.wait_for(tokenizer_question_end));
  child.write(test::keys::enter);
  ASSERT_TRUE(screen.wait_for("Text:\n----------\n"));
  ASSERT_TRUE(screen.wait_for("\n----------\nToken count: "));
  ASSERT_TRUE(screen.wait_for(numbers_question_end));
  child.write(test::keys::enter);
  EXPECT_EQ(child.wait_exit(), static_cast<int>(Corvala::CommandResult::HANDLED));

  const std::string plain = test::plain_text(child.output());
  // 17 is the length of the heading: 5 letters and signs plus a line feed, then 10 dashes plus a
  // line feed.
  const auto start = plain.find("Text:\n----------\n") + 17;
  const std::string shown = plain.substr(start, plain.find("\n----------\nToken count") - start);
  std::string expected;
  // Tokens are judged one at a time, and a broken one gives a single U+FFFD however many bytes it
  // holds. If the four bytes came as three tokens, three replacement characters would be expected.
  for (int id : tokens) {
    const std::string text = encoding->decode({id});
    try {
      Term::utf8_to_utf32(text);
      expected += text;
    } catch (const Term::Exception&) {
      expected += "\xEF\xBF\xBD";
    }
  }
  EXPECT_EQ(shown, expected);
}

TEST_F(TokenCounter, KeepsItsOwnInputHistoryForTheRun) {
  auto child = run_counter(folder_.path(), 2);
  session_test::Screen screen(child);
  ASSERT_TRUE(session_test::wait_for_editor(child, 1));
  child.write(std::string("one two three") + test::keys::enter);
  ASSERT_TRUE(screen.wait_for(tokenizer_question_end));
  child.write(test::keys::enter);
  ASSERT_TRUE(screen.wait_for("Token count: 3\n"));
  ASSERT_TRUE(screen.wait_for(numbers_question_end));
  child.write(test::keys::enter);

  // The second count recalls the first text with Up.
  ASSERT_TRUE(session_test::wait_for_editor(child, 2));
  // Up followed by Enter gives a count of 3 again only if the first round's text was kept for the
  // second.
  child.write(std::string(test::keys::up) + test::keys::enter);
  ASSERT_TRUE(screen.wait_for(tokenizer_question_end));
  child.write(test::keys::enter);
  ASSERT_TRUE(screen.wait_for("Token count: 3\n"));
  ASSERT_TRUE(screen.wait_for(numbers_question_end));
  child.write(test::keys::enter);
  // Zero shows that the texts typed into the counter did not enter the chat's input history,
  // although both rounds took input.
  ASSERT_TRUE(screen.wait_for("[chat history: 0]"));
  EXPECT_EQ(child.wait_exit(), static_cast<int>(Corvala::CommandResult::HANDLED));
}

}  // namespace
