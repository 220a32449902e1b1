#include "console/file_names.h"

namespace util {

std::string without_ending(std::string name, std::string_view ending) {
  if (name.ends_with(ending)) name.erase(name.size() - ending.size());
  return name;
}

bool has_control_character(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x20 || b == 0x7F) return true;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (b == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(name[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

}  // namespace util
