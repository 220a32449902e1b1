#include "api/request_body.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "api/max_tokens_exceeded.h"
#include "api/models.h"
#include "memory/prompt.h"
#include "records/messages.h"
#include "tokenizer/encoding.h"

namespace api {

nlohmann::json make_request_body(const std::string& full_initial, const chat::Messages& conversation,
                                 const std::string& model, bool chat, float temperature,
                                 std::int32_t max_tokens, float top_p, float frequency_penalty,
                                 float presence_penalty,
                                 const std::vector<std::pair<std::string, float>>& logit_bias,
                                 const std::string& user_prefix, const std::string& bot_prefix) {
  nlohmann::json body = {{"model", model},
                         {"temperature", temperature},
                         {"top_p", top_p},
                         {"frequency_penalty", frequency_penalty},
                         {"presence_penalty", presence_penalty},
                         {"stream", true}};
  const std::uint32_t limit = get_max_tokens(model);
  std::size_t used = 0;
  if (chat) {
    nlohmann::json messages =
        prompt::to_chat_messages(full_initial, conversation, model, user_prefix, bot_prefix);
    used = count_message_tokens(messages, model);
    if (used >= limit)
      throw util::max_tokens_exceeded("Max tokens exceeded in messages: " + std::to_string(used) +
                                      " >= " + std::to_string(limit));
    body["messages"] = std::move(messages);
  } else {
    std::string text = prompt::to_completion_prompt(full_initial, conversation, user_prefix, bot_prefix);
    used = count_tokens(text, model);
    if (used >= limit)
      throw util::max_tokens_exceeded("Max tokens exceeded in prompt: " + std::to_string(used) +
                                      " >= " + std::to_string(limit));
    body["prompt"] = std::move(text);
    body["stop"] = {user_prefix + ": ", bot_prefix + ": "};
  }
  body["max_tokens"] =
      std::min(static_cast<std::uint32_t>(limit - used), static_cast<std::uint32_t>(max_tokens));

  if (!logit_bias.empty()) {
    nlohmann::json biases = nlohmann::json::object();
    const auto encoding = shared_encoding(get_encoding(model));
    for (const auto& [text, bias] : logit_bias) {
      if (text.empty()) continue;
      for (int token : encoding->encode(text, {}, {"all"})) biases[std::to_string(token)] = bias;
    }
    body["logit_bias"] = std::move(biases);
  }
  return body;
}

}  // namespace api
