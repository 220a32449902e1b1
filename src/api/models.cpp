/*
 * Answers questions about a model name: its limit, endpoint and encoding, and how many tokens a
 * text or message array takes. The lookups by name go through model_info with the built-in rows
 * alone; the message count can also work from a ModelInfo the caller passes. That count is a local
 * sum of encoded texts and fixed framing costs.
 */
#include "api/models.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace api {
namespace {

constexpr std::pair<std::string_view, EncodingKind> kEncodingNames[] = {
    {"cl100k_base", CL100K_BASE}, {"p50k_base", P50K_BASE},   {"p50k_edit", P50K_EDIT},
    {"r50k_base", R50K_BASE},     {"o200k_base", O200K_BASE},
};

std::size_t token_count(const GptEncoding& encoding, const std::string& text) {
  return encoding.encode(text, {}, {"all"}).size();
}

}  // namespace

// Stricter than model_info, which answers for unknown names too: with a context of 0 there is no
// number to return. "gpt-4" gives 8191.
std::uint32_t get_max_tokens(const std::string& model) {
  const ModelInfo info = model_info(model);
  if (info.refused || info.context == 0) throw std::invalid_argument("Invalid model name: " + model);
  return info.context;
}

EncodingKind get_encoding(const std::string& model) { return model_info(model).encoding; }

bool is_chat_model(const std::string& model) { return model_info(model).endpoint == Endpoint::chat; }

std::optional<EncodingKind> encoding_named(std::string_view name) {
  for (const auto& [known, kind] : kEncodingNames) {
    if (known == name) return kind;
  }
  return std::nullopt;
}

// An encoding kind that is not in the table gives an empty view. The names are string literals, so
// the view stays valid.
std::string_view encoding_name(EncodingKind kind) {
  for (const auto& [name, known] : kEncodingNames) {
    if (known == kind) return name;
  }
  return {};
}

std::size_t count_tokens(const std::string& text, const std::string& model) {
  return token_count(*shared_encoding(get_encoding(model)), text);
}

// Custom rows are not seen here; a model configured by the caller needs the overload that takes
// its ModelInfo.
std::size_t count_message_tokens(const nlohmann::json& messages, const std::string& model) {
  return count_message_tokens(messages, model, model_info(model));
}

std::size_t count_message_tokens(const nlohmann::json& messages, const std::string& model,
                                 const ModelInfo& info) {
  if (!messages.is_array()) throw std::invalid_argument("Messages must be an json array.");
  const auto encoding = shared_encoding(info.encoding);
  // The o200k_base models frame their messages as gpt-4 does.
  const bool gpt4 = base_model(model).starts_with("gpt-4") || info.encoding == O200K_BASE;
  // Three tokens start the model's reply; each message costs its framing and
  // role on top of its texts, and a name changes that by one.
  std::size_t count = 3;
  for (const auto& message : messages) {
    if (!message.is_object()) throw std::invalid_argument("Message must be a json object.");
    const auto content = message.find("content");
    if (content == message.end() || !content->is_string())
      throw std::invalid_argument("Message must contain a valid content field.");
    count += token_count(*encoding, content->get_ref<const std::string&>());
    const auto name = message.find("name");
    if (name != message.end() && name->is_string()) {
      count += token_count(*encoding, name->get_ref<const std::string&>());
      if (gpt4)
        count += 1;
      else
        count -= 1;
    }
    // The role is covered by this fixed cost and never read. One gpt-4 message with 5 content
    // tokens and a 1-token name gives 3 + 5 + 1 + 1 + 4 = 14; for gpt-3.5-turbo it is 3 + 5 + 1 -
    // 1 + 5 = 13.
    count += gpt4 ? 4 : 5;
  }
  return count;
}

}  // namespace api
