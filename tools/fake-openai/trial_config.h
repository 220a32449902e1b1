#pragma once

#include <filesystem>
#include <string>

/// Whether a trial config.json may be written at `path`: not when something
/// is there already, which may hold real keys and is left as it is. Says why
/// not on standard error.
bool trial_config_allowed(const std::filesystem::path& path);

/// Writes a complete config.json at `path` (all fifteen keys, as Corvala
/// itself saves them) whose api_base_url is `base_url` and whose key is
/// `key`, so that a Corvala started beside it talks to this server and finds
/// nothing to repair. Returns false after saying why on standard error.
bool write_trial_config(const std::filesystem::path& path, const std::string& base_url, const std::string& key);
