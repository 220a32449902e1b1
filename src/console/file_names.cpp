#include "console/file_names.h"

namespace util {

std::string without_ending(std::string name, std::string_view ending) {
  if (name.ends_with(ending)) name.erase(name.size() - ending.size());
  return name;
}

}  // namespace util
