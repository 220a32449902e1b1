#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The process-wide API key list, saved with the configuration. The first key
// is the current one. Changed only from the main thread.
namespace api {

/// The first key, or an empty string when there is none.
std::string get_key();
std::vector<std::string> get_keys();
std::size_t get_key_count();
bool has_key();

/// Replaces the whole list by the one key.
void set_key(std::string key);
/// Replaces the whole list by the keys, in order.
void set_keys(std::vector<std::string> keys);
/// Drops the first key; nothing happens on an empty list.
void remove_first_key();

}  // namespace api
