/*
 * Prints the notes around a streamed answer and decides whether the answer is kept. The chat loop
 * calls the length warning before the request goes out, the unknown-model hint once the collected
 * text proves to be an error answer, and keep_answer last, on the text that stored_answer has
 * trimmed.
 */
#include "session/answer_notes.h"

#include <nlohmann/json.hpp>

#include "console/log.h"
#include "session/commands.h"
#include "session/debug_block.h"

namespace Corvala {

void warn_other_length_entries(std::size_t count, std::size_t length, bool chat_model) {
  if (count == 0) return;
  Log::warning("\nThe memory is off for " + std::to_string(count) + (count == 1 ? " entry" : " entries") +
               ": its embeddings have another length than the current " + std::to_string(length) +
               ", so another embeddings model made them.");
  print_bot_name(chat_model);
}

bool keep_answer(const std::string& answer, const std::string& finish_reason) {
  const bool cut = finish_reason == "length";
  if (!answer.empty() && !cut) return true;
  if (answer.empty())
    Log::warning(cut ? "\nThe token limit was used up before any answer text came; nothing is stored."
                     : "\nThe model sent no answer text; nothing is stored.");
  else
    Log::warning("\nThe answer was cut off at the token limit; it is kept as far as it came.");
  p_wait_for_enter();
  // Text cut at the limit still gives true here; false makes the chat loop drop the exchange it
  // added for the input.
  return !answer.empty();
}

void hint_unknown_model(const nlohmann::json& answer) {
  const auto error = answer.find("error");
  if (error == answer.end() || !error->is_object()) return;
  const auto code = error->find("code");
  // The code may be null or a number; comparing it with a string is then simply false, not an
  // error.
  if (code != error->end() && *code == "model_not_found")
    Log::info("Type /model to choose one of the models that the server has.");
}

}  // namespace Corvala
