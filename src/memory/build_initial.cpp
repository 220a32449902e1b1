#include <stdexcept>

#include "memory/references.h"
#include "records/completion.h"
#include "records/exchange_history.h"

namespace chat {

void Completion::build_initial() {
  // A history pointer left unset holds no exchange either.
  if (!chat_history_ || chat_history_->items.empty())
    throw std::invalid_argument("Field chat_history is empty.");
  const std::vector<float>& target = chat_history_->items.back()->input_embeddings();
  if (documents_) {
    full_initial_ = prompt::with_document_references(initial_, target, *documents_, max_reference_length_);
  } else {
    full_initial_ = prompt::with_exchange_references(initial_, target, *chat_history_, search_response_,
                                                     max_reference_length_, max_short_memory_length_,
                                                     user_prefix_, bot_prefix_);
  }
}

}  // namespace chat
