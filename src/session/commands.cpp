/*
 * Recognises a typed command and runs it. One table pairs each word with its enum value and its
 * handler, and both public lookups go through find_command, so parsing and running agree on what
 * counts as a command. The arguments travel to the handler as one CommandContext, and the
 * handler's result tells the chat loop whether to start the next cycle or to leave.
 */
#include "session/commands.h"

#include <array>
#include <string_view>

#include "console/ask.h"
#include "console/log.h"
#include "records/exchange_history.h"
#include "session/command_handlers.h"
#include "session/verse.h"

namespace Corvala {

namespace {

using Handler = CommandResult (*)(const detail::CommandContext&);

struct CommandEntry {
  std::string_view word;
  Command command;
  Handler handler;
};

constexpr std::array<CommandEntry, 7> command_table{{
    {"/stop", Command::STOP, detail::stop_chat},
    {"/undo", Command::UNDO, detail::undo_exchange},
    {"/reset", Command::RESET, detail::reset_history},
    {"/uwu", Command::UWU, detail::show_thanks},
    {"/tc", Command::TC, detail::count_tokens},
    {"/dump", Command::DUMP, detail::dump_chat},
    {"/model", Command::MODEL, detail::choose_model},
}};

const CommandEntry* find_command(const std::string& input) {
  // Ordinary messages leave here without a search, which is right only while every word in the
  // table starts with a slash.
  if (input.empty() || input.front() != '/') return nullptr;
  for (const auto& entry : command_table) {
    // The whole input has to match: "/undo " with a blank at its end gives NOT_A_COMMAND and goes
    // out as a chat message.
    if (entry.word == input) return &entry;
  }
  return nullptr;
}

}  // namespace

namespace detail {

CommandResult undo_exchange(const CommandContext& context) {
  // pop_back on an empty container is undefined behaviour, so an undo without exchanges does
  // nothing.
  if (!context.history.items.empty()) context.history.items.pop_back();
  return CommandResult::HANDLED;
}

CommandResult reset_history(const CommandContext& context) {
  context.history.items.clear();
  return CommandResult::HANDLED;
}

CommandResult show_thanks(const CommandContext&) {
  p_print_thanks();
  p_wait_for_enter();
  return CommandResult::HANDLED;
}

}  // namespace detail

Command p_parse_command(const std::string& input) {
  const CommandEntry* entry = find_command(input);
  return entry == nullptr ? Command::NONE : entry->command;
}

CommandResult p_handle_command(const std::string& input, const std::string& initial,
                               const std::shared_ptr<chat::ExchangeHistory>& history,
                               const std::string& user_name, const std::string& bot_name,
                               std::uint32_t max_display_length, bool space_between_exchanges,
                               bool document_mode) {
  const CommandEntry* entry = find_command(input);
  if (entry == nullptr) return CommandResult::NOT_A_COMMAND;
  // The context holds references to the caller's strings and history, so a handler must not keep
  // it beyond this call. The history pointer is dereferenced unchecked and must not be null.
  return entry->handler(
      {initial, *history, user_name, bot_name, max_display_length, space_between_exchanges, document_mode});
}

void p_wait_for_enter() {
  Log::print("Press " + Log::key("Enter") + " to run the next cycle: ", false, true);
  util::read_line();
}

}  // namespace Corvala
