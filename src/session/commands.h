#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace chat {
class ExchangeHistory;
}

namespace Corvala {

/// A command word typed instead of a chat message.
enum class Command : int {
  NONE = 0,   // not a command
  STOP = 1,   // "/stop"
  UNDO = 2,   // "/undo"
  RESET = 3,  // "/reset"
  UWU = 4,    // "/uwu"
  TC = 5,     // "/tc"
  DUMP = 6,   // "/dump"
  MODEL = 7,  // "/model"
};

/// What the chat loop does after p_handle_command.
enum class CommandResult : int {
  NOT_A_COMMAND = 0,  // treat the input as a chat message
  HANDLED = 1,        // start the next cycle
  STOP = 2,           // leave the chat loop
};

/// The command whose word is the whole input (case-sensitive), else NONE.
Command p_parse_command(const std::string& input);

/// Runs the command typed as `input`, if it is one. `history` is the
/// configuration's shared chat history, changed in place by "/undo" and
/// "/reset"; `initial` is the initial prompt as loaded (for "/dump");
/// `document_mode` makes "/stop" refuse to save. Errors of the save or the
/// dump's file operations that are not file errors pass to the caller.
CommandResult p_handle_command(const std::string& input, const std::string& initial,
                               const std::shared_ptr<chat::ExchangeHistory>& history,
                               const std::string& user_name, const std::string& bot_name,
                               std::uint32_t max_display_length, bool space_between_exchanges,
                               bool document_mode);

/// "Press Enter to run the next cycle: ", then reads and discards one line.
void p_wait_for_enter();

}  // namespace Corvala
