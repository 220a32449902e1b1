#include "session/commands.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "records/exchange_history.h"
#include "session/command_handlers.h"

namespace {

using Corvala::Command;
using Corvala::CommandResult;

TEST(ParseCommand, KnowsOnlyTheExactWords) {
  const struct {
    const char* input;
    Command command;
  } cases[] = {
      {"/stop", Command::STOP},  // The six words.
      {"/undo", Command::UNDO},
      {"/reset", Command::RESET},
      {"/uwu", Command::UWU},
      {"/tc", Command::TC},
      {"/dump", Command::DUMP},
      {"", Command::NONE},              // Empty input is a chat message.
      {"/", Command::NONE},             // A slash alone.
      {"/Stop", Command::NONE},         // Case matters.
      {"/stop ", Command::NONE},        // Nothing may follow the word.
      {" /stop", Command::NONE},        // Nor come before it.
      {"stop", Command::NONE},          // The slash is part of the word.
      {"/unknown", Command::NONE},      // Not a command word.
      {"/stop\n/undo", Command::NONE},  // A multi-line input is never a command.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Corvala::p_parse_command(c.input), c.command);
  }
}

std::shared_ptr<chat::ExchangeHistory> history_of(const std::vector<std::string>& inputs) {
  auto history = std::make_shared<chat::ExchangeHistory>();
  for (const auto& input : inputs) {
    history->items.push_back(std::make_shared<chat::Exchange>(input, std::vector<float>{1.0f}, 0));
  }
  return history;
}

std::vector<std::string> inputs_of(const chat::ExchangeHistory& history) {
  std::vector<std::string> inputs;
  for (const auto& exchange : history.items) inputs.push_back(exchange->input());
  return inputs;
}

CommandResult handle(const std::string& input, const std::shared_ptr<chat::ExchangeHistory>& history,
                     bool document_mode = false) {
  return Corvala::p_handle_command(input, "Initial", history, "Me", "You", 100, false, document_mode);
}

TEST(HandleCommand, UndoRemovesTheNewestExchangeOnly) {
  auto history = history_of({"first", "second", "third"});
  const auto kept = history->items.front();
  EXPECT_EQ(handle("/undo", history), CommandResult::HANDLED);
  EXPECT_EQ(inputs_of(*history), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(history->items.front(), kept);
}

TEST(HandleCommand, UndoOnAnEmptyHistoryDoesNothing) {
  auto history = history_of({});
  EXPECT_EQ(handle("/undo", history), CommandResult::HANDLED);
  EXPECT_TRUE(history->items.empty());
}

TEST(HandleCommand, ResetEmptiesTheSharedHistoryInPlace) {
  auto history = history_of({"first", "second"});
  const chat::ExchangeHistory* const same = history.get();
  EXPECT_EQ(handle("/reset", history, true), CommandResult::HANDLED);
  EXPECT_EQ(history.get(), same);
  EXPECT_TRUE(history->items.empty());
}

TEST(HandleCommand, ChatMessagesAreNotCommandsAndChangeNothing) {
  auto history = history_of({"first"});
  for (const char* input : {"", "/Stop", "/undo ", "hello", "/unknown"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(handle(input, history), CommandResult::NOT_A_COMMAND);
    EXPECT_EQ(inputs_of(*history), (std::vector<std::string>{"first"}));
  }
}

TEST(DumpCount, ReadsTheLeadingNumberAsStoiDoes) {
  const char* const not_a_number = "The input is not a valid number, please try again.";
  const char* const not_positive =
      "The maximum number of exchanges must be greater than 0, please try again.";
  const struct {
    const char* line;
    std::uint32_t count;  // when accepted
    const char* warning;  // when refused
  } cases[] = {
      {"", 7, nullptr},                      // Empty: the default count.
      {"3", 3, nullptr},                     // A plain number.
      {"12abc", 12, nullptr},                // Reading stops at the first non-digit.
      {"  5", 5, nullptr},                   // Leading blanks are skipped.
      {"+4", 4, nullptr},                    // A sign is part of the number.
      {"2147483647", 2147483647u, nullptr},  // The largest int.
      {"0", 0, not_positive},                // Zero is refused.
      {"-2", 0, not_positive},               // So is a negative count.
      {"abc", 0, not_a_number},              // No number at all.
      {" ", 0, not_a_number},                // Blanks only.
      {"2147483648", 0, not_a_number},       // Past the int range.
      {"-99999999999", 0, not_a_number},     // Below it.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = Corvala::detail::parse_dump_count(c.line, 7);
    if (c.warning == nullptr) {
      ASSERT_EQ(result.index(), 0u);
      EXPECT_EQ(std::get<0>(result), c.count);
    } else {
      ASSERT_EQ(result.index(), 1u);
      EXPECT_EQ(std::get<1>(result).warning, c.warning);
    }
  }
}

}  // namespace
