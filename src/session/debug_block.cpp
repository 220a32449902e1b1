/*
 * Shows the constructed prompt for inspection and prints the model's name in front of an answer.
 * The block breaks up the line on which the answer was to start, so show_debug_block ends by
 * calling print_bot_name.
 */
#include "session/debug_block.h"

#include "app/globals.h"
#include "console/ask.h"
#include "console/log.h"
#include "console/term_color.h"
#include "console/visible.h"

namespace Corvala {

namespace {

constexpr Term::Color debug_text_color{255, 225, 0};

std::string debug_label() { return Log::in_color("<Debug Reference> ", Log::choice_color); }

}  // namespace

// A completion model gets no blank after the colon, because its answer may bring one of its own,
// which stored_answer later removes.
void print_bot_name(bool chat_model) {
  Log::print(Term::fg_color(Log::bot_color) + bot_prefix + (chat_model ? ": " : ":"), false, false);
}

void show_debug_block(const std::string& full_initial, bool chat_model) {
  Log::print("\n" + debug_label() + Term::fg_color(debug_text_color) +
                 "Constructed initial prompt:\n----------\n" + Log::visible(full_initial) + "\n----------",
             true, true);
  Log::print(debug_label() + "Press " + Log::key("Enter") + " to continue: ", false, true);
  util::read_line();
  print_bot_name(chat_model);
}

}  // namespace Corvala
