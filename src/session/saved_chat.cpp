#include "session/saved_chat.h"

#include <filesystem>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/globals.h"
#include "config/config.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "console/utf8_repair.h"
#include "file/file.h"
#include "file/mapped_text.h"
#include "records/exchange_history.h"
#include "records/json_text.h"
#include "records/record_text.h"
#include "records/saved_chat_reader.h"

namespace Corvala {

namespace {

std::filesystem::path saved_chat_path(const std::string& name) {
  return std::filesystem::path(config::global_config.saved_chat_folder) / (name + json_extension);
}

// Whether the chat's texts are UTF-8, as the saved file holds them; other bytes
// are written as U+FFFD.
bool chat_is_utf8(const std::string& initial, const chat::ExchangeHistory& history) {
  if (!util::is_utf8(initial)) return false;
  for (const auto& exchange : history.items)
    if (!util::is_utf8(exchange->input()) || !util::is_utf8(exchange->response())) return false;
  return true;
}

}  // namespace

std::string saved_chat_name(const std::string& typed) {
  const std::string name = util::without_ending(typed, json_extension);
  if (name != typed && !file::exists(saved_chat_path(name)) && file::exists(saved_chat_path(typed))) return typed;
  return name;
}

std::string saved_chat_text(const std::string& initial, const chat::ExchangeHistory& history) {
  // Written directly: building the JSON value first would hold the whole chat
  // a second time. A prompt file in a legacy encoding must not make the save
  // fail and lose the chat, so ill-formed UTF-8 is written as U+FFFD.
  std::string text = "{\n  \"histories\": ";
  chat::append_history_json(text, history, 2);
  text += ",\n  \"initial\": ";
  util::append_json_string(text, initial);
  text += "\n}";
  return text;
}

bool p_load_saved(const std::string& name) {
  const auto path = saved_chat_path(name);
  if (!file::exists(path)) {
    Log::error("Saved chat file does not exist: " + Log::quoted_path(path));
    return false;
  }
  Log::info("Reading saved chat file: " + Log::quoted_path(path));

  chat::SavedChatFile saved;
  try {
    const file::MappedText text(path);
    saved = chat::read_saved_chat(text.text());
  } catch (const file::file_error& e) {
    Log::path_error("Error reading saved chat file: ", e.path(), e.what());
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A parse error, or a number too large for a double (out_of_range).
    Log::path_error("Error parsing saved chat file: ", path, e.what());
    return false;
  }

  if (!saved.initial) {
    Log::path_error("Error reading saved chat file: ", path, "initial is not a string.");
    return false;
  }
  config::global_config.initial_prompt = std::move(*saved.initial);

  switch (saved.histories) {
    case chat::SavedChatFile::Histories::missing:
      Log::path_error("Error reading saved chat file: ", path, "histories is not found.");
      return false;
    case chat::SavedChatFile::Histories::refused:
      Log::path_error("Error reading saved chat file: ", path, saved.refusal);
      return false;
    case chat::SavedChatFile::Histories::read:
      config::global_config.chat_history = std::move(saved.history);
      break;
    case chat::SavedChatFile::Histories::null:
      break;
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
  if (!chat_is_utf8(config::global_config.initial_prompt, *config::global_config.chat_history))
    util::warn_replaced_bytes(path);
  Log::info("Chat saved to file: " + Log::quoted_path(path));
  return true;
}

}  // namespace Corvala
