#include "file/folder_names.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "file/file.h"

namespace file {

std::vector<std::string> names_ending_with(const std::filesystem::path& folder, std::string_view ending) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(resolve(folder), error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = entry->path().filename().string();
    std::error_code type_error;
    if (name.size() <= ending.size() || !name.ends_with(ending) || !entry->is_regular_file(type_error)) continue;
    name.erase(name.size() - ending.size());
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace file
