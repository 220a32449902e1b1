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

struct ModelInfo;

/// Tokens a reasoning model may spend on its hidden reasoning on top of the
/// answer's own budget, as the service recommends to reserve when starting out.
inline constexpr std::uint32_t reasoning_allowance = 25000;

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

/// The same for a model that `info` describes (its endpoint decides between
/// "messages" and "prompt"). The answer's budget is also capped by the
/// model's largest answer; a model without a context limit is not counted
/// and gets no budget of its own beyond `max_tokens`. A reasoning model gets
/// neither the sampling settings nor "logit_bias", which it refuses, and
/// "max_completion_tokens" = `max_tokens` + reasoning_allowance (within the
/// same caps) in place of "max_tokens". A budget that nothing bounds (a
/// negative `max_tokens` and no limit) is left out.
nlohmann::json make_request_body(const std::string& full_initial, const chat::Messages& conversation,
                                 const std::string& model, const ModelInfo& info, float temperature,
                                 std::int32_t max_tokens, float top_p, float frequency_penalty,
                                 float presence_penalty,
                                 const std::vector<std::pair<std::string, float>>& logit_bias,
                                 const std::string& user_prefix, const std::string& bot_prefix);

/// The answer budget that a body from make_request_body names ("max_tokens"
/// or "max_completion_tokens"); for a body that names none, the largest
/// answer of any model in the catalogue.
std::uint32_t answer_budget(const nlohmann::json& body);

}  // namespace api
