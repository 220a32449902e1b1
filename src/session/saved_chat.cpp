#include "session/saved_chat.h"

#include <exception>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/globals.h"
#include "config/config.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "file/file.h"
#include "records/exchange_history.h"

namespace Corvala {

namespace {

std::filesystem::path saved_chat_path(const std::string& name) {
  return std::filesystem::path(config::global_config.saved_chat_folder) / (name + json_extension);
}

}  // namespace

std::string saved_chat_text(const std::string& initial, const chat::ExchangeHistory& history) {
  const nlohmann::json chat = {{"histories", history.to_json()}, {"initial", initial}};
  // A prompt file in a legacy encoding must not make the save fail and lose the chat.
  return chat.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool p_load_saved(const std::string& name) {
  const auto path = saved_chat_path(name);
  if (!file::exists(path)) {
    Log::error("Saved chat file does not exist: " + Log::quoted_path(path));
    return false;
  }
  Log::info("Reading saved chat file: " + Log::quoted_path(path));

  const auto text = util::read_text_reported(path, "Error reading saved chat file: ");
  if (!text) return false;

  nlohmann::json chat;
  try {
    chat = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    // A parse error, or a number too large for a double (out_of_range).
    Log::path_error("Error parsing saved chat file: ", path, e.what());
    return false;
  }

  if (!chat.is_object() || !chat.contains("initial") || !chat["initial"].is_string()) {
    Log::path_error("Error reading saved chat file: ", path, "initial is not a string.");
    return false;
  }
  config::global_config.initial_prompt = chat["initial"].get<std::string>();

  if (!chat.contains("histories")) {
    Log::path_error("Error reading saved chat file: ", path, "histories is not found.");
    return false;
  }
  const auto& histories = chat["histories"];
  if (!histories.is_null()) {
    try {
      config::global_config.chat_history = std::make_shared<chat::ExchangeHistory>(histories);
    } catch (const std::exception& e) {
      Log::path_error("Error reading saved chat file: ", path, e.what());
      return false;
    }
  }

  Log::info("Saved chat file reading completed.");
  return true;
}

bool p_save_chat(const std::string& name) {
  const auto path = saved_chat_path(name);
  Log::info("Saving chat to file: " + Log::quoted_path(path));
  if (!util::write_text_reported(
          saved_chat_text(config::global_config.initial_prompt, *config::global_config.chat_history), path,
          "Error saving chat to file: "))
    return false;
  Log::info("Chat saved to file: " + Log::quoted_path(path));
  return true;
}

}  // namespace Corvala
