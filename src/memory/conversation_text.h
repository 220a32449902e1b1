#pragma once

#include <cstdint>
#include <string>

namespace chat {
class Messages;
class ExchangeHistory;
}  // namespace chat

namespace prompt {

/// `initial` followed by "\n<prefix>: <text>" per entry, the bot prefix for
/// assistant entries and the user prefix for all others. `colored` puts the
/// user or bot colour before each piece and shows `initial` and the texts
/// with Log::visible, for the screen; `newline_after_response` puts "\n"
/// after each assistant piece.
std::string messages_to_text(const std::string& initial, const chat::Messages& messages,
                             const std::string& user_prefix, const std::string& bot_prefix, bool colored,
                             bool newline_after_response);

/// messages_to_text of the newest `count` exchanges of `history`.
std::string history_to_text(const std::string& initial, const chat::ExchangeHistory& history,
                            const std::string& user_prefix, const std::string& bot_prefix,
                            std::uint32_t count, bool colored, bool newline_after_response);

}  // namespace prompt
