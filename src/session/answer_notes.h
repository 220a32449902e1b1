#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Corvala {

/// Before the answer: when the search left out `count` older entries whose
/// embeddings have another length than the newest input's `length`, one
/// warning line says so, and the model's name is printed again for the answer.
void warn_other_length_entries(std::size_t count, std::size_t length, bool chat_model);

/// Whether a streamed answer (as the chat would store it) becomes the
/// exchange's response: not when it holds no text. An answer that ended at
/// the token limit (finish reason "length") is kept as far as it came. Either
/// case gets one warning line and the wait for Enter, so that it is read
/// before the next redraw.
bool keep_answer(const std::string& answer, const std::string& finish_reason);

/// After an error answer has been reported: one line pointing to "/model"
/// when the service does not know the model ("model_not_found").
void hint_unknown_model(const nlohmann::json& answer);

}  // namespace Corvala
