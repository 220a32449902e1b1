/*
 * Lays a chat out as text, the initial text first and then one prefixed piece per message.
 * history_to_text only picks the newest exchanges and turns them into messages, and
 * messages_to_text does the layout.
 */
#include "memory/conversation_text.h"

#include <boost/format.hpp>

#include "console/log.h"
#include "console/term_color.h"
#include "console/visible.h"
#include "records/exchange_history.h"
#include "records/messages.h"

namespace prompt {

std::string messages_to_text(const std::string& initial, const chat::Messages& messages,
                             const std::string& user_prefix, const std::string& bot_prefix, bool colored,
                             bool newline_after_response) {
  // Coloured text is for the screen, where the texts of files and of the
  // service are shown visibly.
  const auto shown = [colored](const std::string& piece) { return colored ? Log::visible(piece) : piece; };
  std::string text = shown(initial);
  for (const auto& [content, role] : messages) {
    const bool assistant = role == chat::role::assistant;
    if (colored) text += Term::fg_color(assistant ? Log::bot_color : Log::user_color);
    // The line feed leads each piece: "Hi" followed by a user's "Hello" gives "Hi\nUser: Hello"
    // with the prefix "User". Percent signs in the content are harmless, as it is an argument and
    // not part of the format.
    text += (boost::format("\n%1%: %2%") % (assistant ? bot_prefix : user_prefix) % shown(content)).str();
    // Together with the next piece's leading line feed this leaves a blank line after each answer.
    if (assistant && newline_after_response) text += '\n';
  }
  return text;
}

std::string history_to_text(const std::string& initial, const chat::ExchangeHistory& history,
                            const std::string& user_prefix, const std::string& bot_prefix,
                            std::uint32_t count, bool colored, bool newline_after_response) {
  return messages_to_text(initial, history.last(count)->to_messages(), user_prefix, bot_prefix, colored,
                          newline_after_response);
}

}  // namespace prompt
