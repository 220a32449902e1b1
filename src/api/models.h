#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "records/model_info.h"
#include "tokenizer/encoding.h"

namespace api {

/// Entries by name prefix that come before the built-in rows (config.json's
/// "models"); the longest matching prefix wins among them.
using ModelRows = std::vector<std::pair<std::string, ModelInfo>>;

/// The name a fine-tuned model "ft:BASE:org::id" is looked up by (BASE);
/// every other name as it is.
std::string_view base_model(std::string_view model);

/// What the first matching row says of `model`: `custom` first, then the
/// built-in rows. A name that no row knows gets the chat endpoint, o200k_base
/// counts and no local limit.
ModelInfo model_info(const std::string& model, const ModelRows& custom = {});

/// The token limit (prompt plus answer) of `model`'s built-in row. Throws
/// std::invalid_argument "Invalid model name: " + model when that row has no
/// limit (a name no row knows, or a refused one).
std::uint32_t get_max_tokens(const std::string& model);

/// The encoding that counts `model`'s tokens.
EncodingKind get_encoding(const std::string& model);

/// True for the models of the chat endpoint.
bool is_chat_model(const std::string& model);

/// The encoding kind named as tiktoken names it ("cl100k_base", "o200k_base", ...).
std::optional<EncodingKind> encoding_named(std::string_view name);
/// The name of `kind` as tiktoken names it.
std::string_view encoding_name(EncodingKind kind);

/// The number of tokens of `text` in `model`'s encoding. A special-token text
/// throws the encoder's std::invalid_argument.
std::size_t count_tokens(const std::string& text, const std::string& model);

/// The tokens of a chat request's "messages" array (objects with "role",
/// "content" and optionally "name"), including the reply's priming tokens.
/// Throws std::invalid_argument "Messages must be an json array.", "Message
/// must be a json object." or "Message must contain a valid content field.".
std::size_t count_message_tokens(const nlohmann::json& messages, const std::string& model);

/// The same for a model described by `info` (its encoding and framing).
std::size_t count_message_tokens(const nlohmann::json& messages, const std::string& model,
                                 const ModelInfo& info);

}  // namespace api
