#include "api/models.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace api {
namespace {

// Looked up by the first entry whose prefix begins the name, so the more
// specific prefixes come first and dated or fine-tuned names find their family.
const std::vector<std::pair<std::string_view, std::uint32_t>>& token_limits() {
  static const std::vector<std::pair<std::string_view, std::uint32_t>> table = {
      {"gpt-4-32k", 32767},
      {"gpt-4", 8191},
      {"gpt-3.5-turbo-16k", 16383},
      {"gpt-3.5-turbo", 4095},
      {"text-davinci-003", 4095},
      {"text-davinci-002", 4095},
      {"text-davinci-001", 2047},
      {"text-curie-001", 2047},
      {"text-babbage-001", 2047},
      {"text-ada-001", 2047},
      {"davinci", 2047},
      {"curie", 2047},
      {"babbage", 2047},
      {"ada", 2047},
      {"code-davinci-00", 8000},
      {"code-cushman-00", 2047},
      {"text-davinci-edit-001", 2047},
      {"code-davinci-edit-001", 2047},
      {"text-embedding-ada-002", 8190},
      {"text-similarity-", 2045},
      {"text-search-", 2045},
      {"code-search-", 2045},
  };
  return table;
}

const std::vector<std::pair<std::string_view, EncodingKind>>& encodings() {
  static const std::vector<std::pair<std::string_view, EncodingKind>> table = {
      {"gpt-", CL100K_BASE},
      {"text-davinci-003", P50K_BASE},
      {"text-davinci-002", P50K_BASE},
      {"text-davinci-001", R50K_BASE},
      {"text-curie-001", R50K_BASE},
      {"text-babbage-001", R50K_BASE},
      {"text-ada-001", R50K_BASE},
      {"davinci", R50K_BASE},
      {"curie", R50K_BASE},
      {"babbage", R50K_BASE},
      {"ada", R50K_BASE},
      {"code-davinci-00", P50K_BASE},
      {"code-cushman-00", P50K_BASE},
      {"text-davinci-edit-001", P50K_EDIT},
      {"code-davinci-edit-001", P50K_EDIT},
      {"text-embedding-ada-002", CL100K_BASE},
      {"text-similarity-", R50K_BASE},
      {"text-search-", R50K_BASE},
      {"code-search-", R50K_BASE},
  };
  return table;
}

template <typename Value>
Value look_up(const std::vector<std::pair<std::string_view, Value>>& table, const std::string& model) {
  for (const auto& [prefix, value] : table) {
    if (model.starts_with(prefix)) return value;
  }
  throw std::invalid_argument("Invalid model name: " + model);
}

std::size_t token_count(const GptEncoding& encoding, const std::string& text) {
  return encoding.encode(text, {}, {"all"}).size();
}

}  // namespace

std::uint32_t get_max_tokens(const std::string& model) { return look_up(token_limits(), model); }

EncodingKind get_encoding(const std::string& model) { return look_up(encodings(), model); }

bool is_chat_model(const std::string& model) {
  return model.starts_with("gpt-3.5") || model.starts_with("gpt-4");
}

std::size_t count_tokens(const std::string& text, const std::string& model) {
  return token_count(*shared_encoding(get_encoding(model)), text);
}

std::size_t count_message_tokens(const nlohmann::json& messages, const std::string& model) {
  if (!messages.is_array()) throw std::invalid_argument("Messages must be an json array.");
  const auto encoding = shared_encoding(get_encoding(model));
  const bool gpt4 = model.starts_with("gpt-4");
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
    count += gpt4 ? 4 : 5;
  }
  return count;
}

}  // namespace api
