/*
 * Connects the configuration's initial prompt with its file. p_default_prompt loads an existing
 * file through p_load_prompt and otherwise writes the current prompt out. p_load_prompt replaces
 * the prompt only after the text has been read and its bytes repaired.
 */
#include "session/prompt_files.h"

#include <filesystem>
#include <utility>

#include "app/globals.h"
#include "config/config.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "console/utf8_repair.h"
#include "file/file.h"

namespace Corvala {

namespace {

std::filesystem::path prompt_path(const std::string& name) {
  return std::filesystem::path(config::global_config.initial_prompt_folder) / (name + prompt_extension);
}

}  // namespace

bool p_default_prompt() {
  const std::string& name = config::global_config.default_prompt_name;
  const auto path = prompt_path(name);
  // Checking first keeps a default file that the user has edited from being overwritten by the
  // current prompt.
  if (file::exists(path)) return p_load_prompt(name);

  Log::info("Creating default prompt file: " + Log::quoted_path(path));
  if (!util::write_text_reported(config::global_config.initial_prompt, path, "Error creating file: "))
    return false;
  Log::info("Default prompt file processing completed.");
  return true;
}

bool p_load_prompt(const std::string& name) {
  const auto path = prompt_path(name);
  Log::info("Loading prompt file: " + Log::quoted_path(path));
  auto text = util::read_text_reported(path, "Error reading prompt file: ");
  // Returning before the assignment below leaves the earlier prompt in force.
  if (!text) return false;
  // A file in a legacy encoding would make every request body fail to build.
  if (util::repair_utf8(*text)) util::warn_replaced_bytes(path);
  config::global_config.initial_prompt = std::move(*text);
  Log::info("Prompt file loading completed.");
  return true;
}

}  // namespace Corvala
