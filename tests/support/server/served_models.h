#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/recorded_request.h"
#include "server/reply.h"

namespace test {

/// A model as GET /v1/models lists it.
struct ServedModel {
  std::string id;
  std::int64_t created = 1700000000;
  std::string owned_by = "system";
  /// "YYYY-MM-DD", or empty for a model without a planned shutdown.
  std::string shutdown_date;
  /// Served by "/v1/completions" only.
  bool completions = false;
};

/// A chat model of that name, owned by `owned_by`, without a shutdown date.
ServedModel chat_model(std::string id, std::string owned_by);

/// The models of the OpenAI service as the server serves them by default:
/// today's families and the older names that the tests still use, some with
/// their shutdown dates.
std::vector<ServedModel> openai_models();

/// The "data" entries of GET /v1/models for these models.
nlohmann::json model_list(const std::vector<ServedModel>& models);

/// Tokens a reasoning model spends on its hidden reasoning before its answer.
inline constexpr std::size_t kReasoningTokens = 1500;

/// Whether the service treats `model` as a reasoning model (the o-series and
/// the gpt-5 family, but not the "-chat-latest" names).
bool is_reasoning_model(const std::string& model);

/// The error answer today's service gives a request to the completion or
/// embeddings endpoints: 404 "model_not_found" for a model that `models` does
/// not hold (fine-tuned names "ft:..." and "base:ft-..." are served when their
/// base is), the endpoint mismatch, and for a reasoning model "max_tokens",
/// "logit_bias" or a sampling setting other than its default. Nothing when
/// the request is served.
std::optional<Reply> refusal(const RecordedRequest& request, const std::vector<ServedModel>& models);

/// The words of an answer within the request's budget ("max_tokens" or
/// "max_completion_tokens", one token per word, a reasoning model's
/// reasoning spent first), with the finish reason: "length" when the budget
/// ran out, else "stop".
struct PlannedAnswer {
  std::vector<std::string> words;
  std::string finish_reason;
};
PlannedAnswer plan_answer(const RecordedRequest& request, std::vector<std::string> words);

/// The last event of a streamed answer, carrying no text and its finish reason.
std::string finish_event(const std::string& reason, bool chat);

}  // namespace test
