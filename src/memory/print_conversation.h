#pragma once

#include <cstdint>
#include <string>

namespace chat {
class ExchangeHistory;
}

namespace prompt {

/// Prints the initial prompt and the newest `max_display_length` exchanges in
/// the speakers' colours (an empty line after each answer when
/// `space_between_exchanges` is set). When the newest exchange is still
/// unanswered, ends with the bot prefix and ": " (":" for completion models)
/// in the bot colour, left open for the streamed answer. Throws Term::Exception
/// when standard input or output is not a terminal.
void print_conversation(const std::string& initial, const chat::ExchangeHistory& history,
                        const std::string& user_prefix, const std::string& bot_prefix,
                        std::uint32_t max_display_length, bool chat_model, bool space_between_exchanges);

}  // namespace prompt
