#pragma once

#include <filesystem>
#include <string>

/// Writes a complete config.json at `path` (all fifteen keys, as Corvala
/// itself saves them) whose api_base_url is `base_url` and whose key is
/// `key`, so that a Corvala started beside it talks to this server and finds
/// nothing to repair. An existing file is left as it is: it may hold real
/// keys. Returns false after saying why on standard error.
bool write_trial_config(const std::filesystem::path& path, const std::string& base_url, const std::string& key);
