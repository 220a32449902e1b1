#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tokenizer/encoding.h"

namespace api {

/// The token limit (prompt plus answer) of the first catalogue entry whose
/// prefix begins `model`. Throws std::invalid_argument "Invalid model name: " + model.
std::uint32_t get_max_tokens(const std::string& model);

/// The encoding that counts `model`'s tokens; every "gpt-" name counts with
/// CL100K_BASE. Throws std::invalid_argument "Invalid model name: " + model.
EncodingKind get_encoding(const std::string& model);

/// True for the models of the chat endpoint: names beginning with "gpt-3.5" or "gpt-4".
bool is_chat_model(const std::string& model);

/// The number of tokens of `text` in `model`'s encoding. A special-token text
/// throws the encoder's std::invalid_argument.
std::size_t count_tokens(const std::string& text, const std::string& model);

/// The tokens of a chat request's "messages" array (objects with "role",
/// "content" and optionally "name"), including the reply's priming tokens.
/// Throws std::invalid_argument "Messages must be an json array.", "Message
/// must be a json object." or "Message must contain a valid content field.".
std::size_t count_message_tokens(const nlohmann::json& messages, const std::string& model);

}  // namespace api
