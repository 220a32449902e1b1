/*
 * Builds full_initial_ from initial_ and the references looked up for the newest input. They come
 * from the documents when these are set, otherwise from the chat history. Either way the entries
 * are first filtered by the length of their embeddings, and the number left out is kept in
 * other_length_entries_.
 */
#include <stdexcept>

#include "memory/comparable.h"
#include "memory/references.h"
#include "records/completion.h"
#include "records/exchange_history.h"

namespace chat {

void Completion::build_initial() {
  // A history pointer left unset holds no exchange either.
  if (!chat_history_ || chat_history_->items.empty())
    throw std::invalid_argument("Field chat_history is empty.");
  // The newest exchange needs its input embeddings before this call, as their count is the length
  // the other entries are measured against.
  const std::vector<float>& target = chat_history_->items.back()->input_embeddings();
  // Entries embedded by another model than the newest input never take part.
  if (documents_) {
    const auto comparable = prompt::comparable_documents(*documents_, target.size());
    other_length_entries_ = comparable.left_out;
    full_initial_ =
        prompt::with_document_references(initial_, target, comparable.entries, max_reference_length_);
  } else {
    const auto comparable =
        prompt::comparable_history(*chat_history_, target.size(), max_short_memory_length_);
    other_length_entries_ = comparable.left_out;
    full_initial_ = prompt::with_exchange_references(initial_, target, *comparable.entries, search_response_,
                                                     max_reference_length_, max_short_memory_length_,
                                                     user_prefix_, bot_prefix_);
  }
}

}  // namespace chat
