/*
 * Keeps the API keys in one ordered list that the functions here share; get_key gives the front
 * one, so remove_first_key moves on to the next.
 */
#include "config/api_keys.h"

#include <utility>

namespace api {
namespace {

std::vector<std::string>& key_list() {
  static std::vector<std::string> keys;
  return keys;
}

}  // namespace

// An empty string stands for no key.
std::string get_key() { return key_list().empty() ? std::string() : key_list().front(); }

std::vector<std::string> get_keys() { return key_list(); }

std::size_t get_key_count() { return key_list().size(); }

bool has_key() { return !key_list().empty(); }

// Replaces the whole list, not just its front.
void set_key(std::string key) {
  key_list().clear();
  key_list().push_back(std::move(key));
}

void set_keys(std::vector<std::string> keys) { key_list() = std::move(keys); }

void remove_first_key() {
  if (!key_list().empty()) key_list().erase(key_list().begin());
}

}  // namespace api
