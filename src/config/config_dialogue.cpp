/*
 * Saves the process-wide configuration, turning an exception into a printed error and false;
 * dropping a key changes the list first, so that the save writes the remaining keys.
 */
#include "config/config_dialogue.h"

#include <exception>

#include "config/api_keys.h"
#include "config/config.h"
#include "console/log.h"

namespace Corvala {

bool p_save_config() {
  try {
    config::global_config.save(Log::print_config_msg);
  } catch (const std::exception& e) {
    Log::error(std::string("Error saving config file: ") + e.what());
    return false;
  }
  return true;
}

void p_remove_unusable_key() {
  if (api::get_key_count() < 2) return;
  api::remove_first_key();
  Log::warning("Unusable api key detected, removed it.");
  p_save_config();
}

}  // namespace Corvala
