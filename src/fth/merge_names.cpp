/*
 * Adds characters to the last name and starts a new one at each run of line feeds.
 */
#include "fth/merge_names.h"

namespace fth::detail {

std::vector<std::string> split_names(const std::string& text) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      names.back() += text[i];
      continue;
    }
    names.emplace_back();
    while (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return names;
}

}  // namespace fth::detail
