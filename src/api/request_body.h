#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace chat {
class Messages;
}

namespace api {

/// The body of a streamed completion request: the conversation as "messages"
/// (chat endpoint) or as one "prompt" with "stop" sequences, the sampling
/// settings, "max_tokens" = the smaller of the model's remaining budget and
/// `max_tokens` (compared unsigned, so a negative value means no cap), and
/// "logit_bias" (token id -> bias) when the list is not empty. Throws
/// util::max_tokens_exceeded when the conversation does not fit the model,
/// std::invalid_argument for a model outside the catalogue.
nlohmann::json make_request_body(const std::string& full_initial, const chat::Messages& conversation,
                                 const std::string& model, bool chat, float temperature,
                                 std::int32_t max_tokens, float top_p, float frequency_penalty,
                                 float presence_penalty,
                                 const std::vector<std::pair<std::string, float>>& logit_bias,
                                 const std::string& user_prefix, const std::string& bot_prefix);

}  // namespace api
