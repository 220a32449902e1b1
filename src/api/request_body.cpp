/*
 * Builds the JSON body of a streaming chat or completion request and settles how long the answer
 * may be. The prompt is laid out first, because its token count decides what the context leaves
 * for the answer; the budget and the biases follow. The overload without a ModelInfo looks one up
 * and delegates to the other. The answer_budget that takes a body reads the budget back from a
 * finished one.
 */
#include "api/request_body.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "api/max_tokens_exceeded.h"
#include "api/models.h"
#include "memory/prompt.h"
#include "records/messages.h"
#include "tokenizer/encoding.h"

namespace api {

namespace {

// The largest answer of the catalogue's models (gpt-5's).
constexpr std::uint32_t kLargestAnswer = 128000;

// The answer's budget: `max_tokens` (a negative one is no cap; a reasoning
// model gets its allowance on top), within the model's largest answer and
// what its context leaves; nothing when none of these bounds it.
std::optional<std::uint32_t> answer_budget(const ModelInfo& info, std::int32_t max_tokens,
                                           std::optional<std::uint32_t> rest) {
  // Kept in 64 bits so that adding the allowance to a large max_tokens cannot wrap before the caps
  // apply. For a non-reasoning model with 8000 tokens left and no max_output, max_tokens 500 gives
  // 500, while -1 becomes 4294967295 and is cut to 8000.
  std::optional<std::uint64_t> budget;
  if (max_tokens >= 0)
    budget = static_cast<std::uint64_t>(max_tokens) + (info.reasoning ? reasoning_allowance : 0);
  else if (!info.reasoning && rest)
    // As before: the negative value compared unsigned never caps.
    budget = static_cast<std::uint32_t>(max_tokens);
  if (info.max_output > 0)
    budget = std::min<std::uint64_t>(budget.value_or(info.max_output), info.max_output);
  if (rest) budget = std::min<std::uint64_t>(budget.value_or(*rest), *rest);
  if (!budget) return std::nullopt;
  return static_cast<std::uint32_t>(*budget);
}

}  // namespace

nlohmann::json make_request_body(const std::string& full_initial, const chat::Messages& conversation,
                                 const std::string& model, bool chat, float temperature,
                                 std::int32_t max_tokens, float top_p, float frequency_penalty,
                                 float presence_penalty,
                                 const std::vector<std::pair<std::string, float>>& logit_bias,
                                 const std::string& user_prefix, const std::string& bot_prefix) {
  ModelInfo info = model_info(model);
  // The caller's choice of endpoint overrides the row's; the limits and the encoding still come
  // from the row.
  info.endpoint = chat ? Endpoint::chat : Endpoint::completions;
  return make_request_body(full_initial, conversation, model, info, temperature, max_tokens, top_p,
                           frequency_penalty, presence_penalty, logit_bias, user_prefix, bot_prefix);
}

nlohmann::json make_request_body(const std::string& full_initial, const chat::Messages& conversation,
                                 const std::string& model, const ModelInfo& info, float temperature,
                                 std::int32_t max_tokens, float top_p, float frequency_penalty,
                                 float presence_penalty,
                                 const std::vector<std::pair<std::string, float>>& logit_bias,
                                 const std::string& user_prefix, const std::string& bot_prefix) {
  if (info.refused) throw std::invalid_argument("Invalid model name: " + model);
  nlohmann::json body = {{"model", model}, {"stream", true}};
  // For reasoning models the four sampling arguments have no effect, as they are left out of the
  // body.
  if (!info.reasoning) {
    body["temperature"] = temperature;
    body["top_p"] = top_p;
    body["frequency_penalty"] = frequency_penalty;
    body["presence_penalty"] = presence_penalty;
  }
  const std::uint32_t limit = info.context;
  // Stays empty when the context is 0, which answer_budget takes as no bound from the prompt.
  std::optional<std::uint32_t> rest;
  if (info.endpoint == Endpoint::chat) {
    nlohmann::json messages =
        prompt::to_chat_messages(full_initial, conversation, model, user_prefix, bot_prefix);
    if (limit > 0) {
      const std::size_t used = count_message_tokens(messages, model, info);
      if (used >= limit)
        throw util::max_tokens_exceeded("Max tokens exceeded in messages: " + std::to_string(used) +
                                        " >= " + std::to_string(limit));
      // The check above keeps this from wrapping and leaves at least 1: a limit of 8191 with 191
      // used gives 8000.
      rest = static_cast<std::uint32_t>(limit - used);
    }
    body["messages"] = std::move(messages);
  } else {
    std::string text = prompt::to_completion_prompt(full_initial, conversation, user_prefix, bot_prefix);
    if (limit > 0) {
      const std::size_t used = shared_encoding(info.encoding)->encode(text, {}, {"all"}).size();
      if (used >= limit)
        throw util::max_tokens_exceeded("Max tokens exceeded in prompt: " + std::to_string(used) +
                                        " >= " + std::to_string(limit));
      rest = static_cast<std::uint32_t>(limit - used);
    }
    body["prompt"] = std::move(text);
    // Generation ends at either prefix; otherwise a completion model could go on to write the next
    // turns of the conversation itself.
    body["stop"] = {user_prefix + ": ", bot_prefix + ": "};
  }
  // Without a budget neither field is sent, and the reader at the end of the file falls back to
  // kLargestAnswer.
  if (const auto budget = answer_budget(info, max_tokens, rest))
    body[info.reasoning ? "max_completion_tokens" : "max_tokens"] = *budget;

  if (!logit_bias.empty() && !info.reasoning) {
    nlohmann::json biases = nlohmann::json::object();
    const auto encoding = shared_encoding(info.encoding);
    // The service takes biases per token id, so a text of several tokens puts its bias on each of
    // them. A token shared by two texts keeps the later bias.
    for (const auto& [text, bias] : logit_bias) {
      if (text.empty()) continue;
      for (int token : encoding->encode(text, {}, {"all"})) biases[std::to_string(token)] = bias;
    }
    body["logit_bias"] = std::move(biases);
  }
  return body;
}

// Only a value stored as unsigned is accepted, which is how make_request_body stores it; a
// negative, a fraction or a plain C++ int put into the body is passed over. If both fields are
// present, "max_tokens" wins.
std::uint32_t answer_budget(const nlohmann::json& body) {
  for (const char* name : {"max_tokens", "max_completion_tokens"}) {
    const auto found = body.find(name);
    if (found != body.end() && found->is_number_unsigned()) return found->get<std::uint32_t>();
  }
  return kLargestAnswer;
}

}  // namespace api
