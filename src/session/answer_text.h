#pragma once

#include <string>

namespace Corvala {

/// The answer as the chat stores it: a completion model's one leading blank
/// removed (a chat model's kept), and every line feed at the end removed.
std::string stored_answer(std::string answer, bool chat_model);

}  // namespace Corvala
