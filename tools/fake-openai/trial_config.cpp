/*
 * Guards and writes a trial config file: one function only looks at the path, the other saves
 * without looking again, so a caller has to ask first to keep an existing file.
 */
#include "trial_config.h"

#include <exception>
#include <iostream>
#include <system_error>

#include "config/api_keys.h"
#include "config/config.h"

bool trial_config_allowed(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone counts as existing too.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  std::cerr << path.string() << " exists already and is left as it is; remove it or name another file.\n";
  return false;
}

bool write_trial_config(const std::filesystem::path& path, const std::string& base_url, const std::string& key) {
  try {
    // Relative paths would be taken against this tool's own folder.
    config::Config config(std::filesystem::absolute(path));
    config.api_base_url = base_url;
    api::set_key(key);
    config.save();
  } catch (const std::exception& e) {
    std::cerr << "Cannot write " << path.string() << ": " << e.what() << "\n";
    return false;
  }
  std::cout << "Wrote " << path.string() << " for " << base_url << " with the key " << key << "." << std::endl;
  return true;
}
