#include "memory/print_conversation.h"

#include "console/log.h"
#include "console/term_color.h"
#include "memory/conversation_text.h"
#include "records/exchange_history.h"

namespace prompt {

void print_conversation(const std::string& initial, const chat::ExchangeHistory& history,
                        const std::string& user_prefix, const std::string& bot_prefix,
                        std::uint32_t max_display_length, bool chat_model, bool space_between_exchanges) {
  Log::print(history_to_text(initial, history, user_prefix, bot_prefix, max_display_length, true,
                             space_between_exchanges),
             true, true);
  // The streamed answer continues on this line in the bot colour, so neither
  // a line end nor a colour reset follows.
  if (!history.items.empty() && !history.items.back()->has_response())
    Log::print(Term::fg_color(Log::bot_color) + bot_prefix + (chat_model ? ": " : ":"), false, false);
}

}  // namespace prompt
