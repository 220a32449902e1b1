#pragma once

#include <string>

namespace Corvala {

/// Shows the constructed initial prompt before a request, waits for Enter,
/// and prints the model's name again (left open in its colour) for the answer
/// to follow.
void show_debug_block(const std::string& full_initial, bool chat_model);

/// The model's name in the bot colour and ": " (":" for completion models),
/// without a line end and with the colour left active.
void print_bot_name(bool chat_model);

}  // namespace Corvala
