#pragma once

#include <cstdint>
#include <string>

#include "console/ask.h"
#include "session/commands.h"

namespace chat {
class ExchangeHistory;
}

// The commands behind p_handle_command, one group per source file.
namespace Corvala::detail {

struct CommandContext {
  const std::string& initial;
  chat::ExchangeHistory& history;
  const std::string& user_name;
  const std::string& bot_name;
  std::uint32_t max_display_length;
  bool space_between_exchanges;
  bool document_mode;
};

CommandResult stop_chat(const CommandContext& context);
CommandResult undo_exchange(const CommandContext& context);
CommandResult reset_history(const CommandContext& context);
CommandResult show_thanks(const CommandContext& context);
CommandResult count_tokens(const CommandContext& context);
CommandResult dump_chat(const CommandContext& context);
CommandResult choose_model(const CommandContext& context);

/// The dump's answer to "how many exchanges": empty gives `default_count`;
/// otherwise the leading decimal number as std::stoi reads it, refused when it
/// is missing, out of range, or not above 0.
util::Checked<std::uint32_t> parse_dump_count(const std::string& line, std::uint32_t default_count);

}  // namespace Corvala::detail
