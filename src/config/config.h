#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/models.h"
#include "console/log.h"

namespace chat {
class Completion;
class ExchangeHistory;
}  // namespace chat
namespace doc {
class Document;
}

namespace config {

/// Receives every progress and error message of a loader or saver.
using LogCallback = Log::LogCallback;

/// The built-in initial prompt, also the content of a new default prompt file.
inline constexpr const char* default_initial_prompt =
    "You are an AI chat bot named Divededo\nYou are friendly and intelligent\nYour backend is OpenAI's "
    "ChatGPT "
    "API\n";

/// Every setting of config.json plus the run-time state that the modes share.
class Config {
 public:
  /// Every member at its initial value; `path` is where load and save work
  /// (relative paths are resolved against the program folder).
  explicit Config(std::filesystem::path path);
  virtual ~Config();

  /// Reads, validates and repairs the file, sending each message to `log`.
  /// A missing file is created with the defaults. A rejected key is reported
  /// and the file is rewritten with the accepted and repaired values.
  /// file::file_error from reading and nlohmann::json's parse error pass
  /// through, and the file is then left untouched.
  void load(const LogCallback& log);

  /// Writes the fifteen keys, the optional keys that are set, and the API key
  /// list (owner read/write only).
  /// An empty `log` sends nothing. Throws file::file_error.
  void save(const LogCallback& log = {}) const;

  /// Loads "<document_qa_folder>/<name>.json" into documents and
  /// initial_prompt; the configuration changes only when the whole file was
  /// read. Errors are thrown to the caller.
  void load_docQA(const std::string& name, const LogCallback& log);

  /// A new request filled from the configuration and the current API key,
  /// sharing the chat history and the documents.
  chat::Completion to_completion() const;

  std::string get_model() const { return model_; }

  /// Whether the model talks over the chat endpoint; always matches the model.
  bool is_chat() const { return chat_model_; }

  /// Sets the model name and recomputes the chat model flag.
  void set_model(std::string model);

  /// The model's row: config.json's "models" first, then the built-in catalogue.
  api::ModelInfo model_info() const;

  /// The embeddings model of the key check, the chat's memory and document Q&A.
  std::string embedding_model_name() const;

  std::filesystem::path file_path;
  std::vector<std::string> input_history;
  std::string default_prompt_name = "Default";
  std::string initial_prompt_folder = "initial";
  std::string saved_chat_folder = "saved";
  std::string document_qa_folder = "documentQA";
  /// The public OpenAI endpoint by default; request paths are appended to it.
  std::string api_base_url;

 private:
  std::string model_ = "gpt-3.5-turbo";
  bool chat_model_ = true;

 public:
  float temperature = 1.0f;
  std::int32_t max_tokens = 500;
  float top_p = 1.0f;
  float frequency_penalty = 0.0f;
  float presence_penalty = 0.6f;
  std::vector<std::pair<std::string, float>> logit_bias;
  std::string initial_prompt = default_initial_prompt;
  std::shared_ptr<chat::ExchangeHistory> chat_history;
  std::uint32_t max_display_length = 100;
  std::uint32_t max_short_memory_length = 4;
  std::uint32_t max_reference_length = 4;
  /// Null outside document Q&A.
  std::shared_ptr<std::vector<std::shared_ptr<doc::Document>>> documents;
  bool search_response = true;
  bool space_between_exchanges = false;
  bool debug_reference = false;
  /// The optional keys, absent unless config.json holds them.
  std::optional<std::string> embedding_model;
  std::optional<api::ModelRows> models;
};

/// The one configuration of the process, for "config.json".
extern Config global_config;

}  // namespace config
