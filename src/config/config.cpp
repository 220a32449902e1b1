/*
 * Gives a configuration its starting values, turns it into a chat request and writes it out as
 * JSON. The current model name leads to a model row, and that row decides both the chat flag and
 * the model info of a request. The API keys are not members here: requests and saving fetch them
 * from the process-wide list in api. Saving builds the whole document in memory before it touches
 * the file.
 */
#include "config/config.h"

#include <nlohmann/json.hpp>

#include "api/embeddings.h"
#include "api/models.h"
#include "config/api_keys.h"
#include "config/model_rows.h"
#include "file/file.h"
#include "records/completion.h"
#include "records/exchange_history.h"

namespace config {

Config::Config(std::filesystem::path path)
    : file_path(std::move(path)),
      api_base_url(chat::default_api_base_url),
      chat_history(std::make_shared<chat::ExchangeHistory>()) {}

Config::~Config() = default;

// The name has to be stored first, because model_info() looks up model_; in the other order the
// flag would follow the previous model.
void Config::set_model(std::string model) {
  model_ = std::move(model);
  chat_model_ = model_info().endpoint == api::Endpoint::chat;
}

api::ModelInfo Config::model_info() const {
  return api::model_info(model_, models ? *models : api::ModelRows{});
}

std::string Config::embedding_model_name() const { return embedding_model.value_or(emb::default_model); }

chat::Completion Config::to_completion() const {
  chat::Completion completion;
  completion.set_api_base_url(api_base_url);
  // Read from the list at this moment, so a request built after remove_first_key() carries the
  // next key.
  completion.set_api_key(api::get_key());
  completion.set_model(model_);
  completion.set_model_info(model_info());
  completion.set_initial(initial_prompt);
  completion.set_chat_history(chat_history);
  completion.set_temperature(temperature);
  completion.set_top_p(top_p);
  completion.set_max_tokens(max_tokens);
  completion.set_presence_penalty(presence_penalty);
  completion.set_frequency_penalty(frequency_penalty);
  completion.set_logit_bias(logit_bias);
  completion.set_max_short_memory_length(max_short_memory_length);
  completion.set_max_reference_length(max_reference_length);
  if (documents) completion.set_documents(documents);
  completion.set_search_response(search_response);
  return completion;
}

void Config::save(const LogCallback& log) const {
  const auto send = [&log](const Log::LogMsg<std::filesystem::path>& msg) {
    if (log) log(msg);
  };
  send({0, "Saving config to file...", file_path});

  nlohmann::json keys;  // null without a key
  const std::vector<std::string> key_list = api::get_keys();
  // No key stays null, one key becomes a plain string and two become an array such as ["a", "b"];
  // read_api_key() accepts all three shapes.
  if (key_list.size() == 1)
    keys = key_list.front();
  else if (key_list.size() > 1)
    keys = key_list;

  // Starts as an object so that an empty list is saved as {}; null would be rejected by the next
  // load.
  nlohmann::json biases = nlohmann::json::object();
  for (const auto& [token, bias] : logit_bias) biases[token] = static_cast<double>(bias);

  // Floats are written as the exact double value of the 32-bit number.
  nlohmann::json j = {
      {"api_base_url", api_base_url},
      {"api_key", keys},
      {"model", model_},
      {"temperature", static_cast<double>(temperature)},
      {"max_tokens", max_tokens},
      {"top_p", static_cast<double>(top_p)},
      {"frequency_penalty", static_cast<double>(frequency_penalty)},
      {"presence_penalty", static_cast<double>(presence_penalty)},
      {"logit_bias", biases},
      {"max_display_length", max_display_length},
      {"max_short_memory_length", max_short_memory_length},
      {"max_reference_length", max_reference_length},
      {"search_response", search_response},
      {"space_between_exchanges", space_between_exchanges},
      {"debug_reference", debug_reference},
  };
  // Left out when unset, so that the next load finds them absent too.
  if (embedding_model) j["embedding_model"] = *embedding_model;
  if (models) j["models"] = detail::model_rows_json(*models);
  // The file holds the API keys: only the owner may read it, from its creation on.
  file::write_text(j.dump(2), file_path,
                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  send({0, "Config saved."});
}

}  // namespace config
