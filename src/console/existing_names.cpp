#include "console/existing_names.h"

#include <cctype>
#include <cstddef>
#include <system_error>
#include <vector>

#include "console/log.h"
#include "file/file.h"
#include "file/folder_names.h"

namespace util {

namespace {

// A screenful with the heading and the closing count.
constexpr std::size_t kShown = 20;

// File names are outside text: control characters are shown as ^X instead of
// reaching the terminal.
std::string visible(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

void show_existing_names(const std::filesystem::path& folder, const std::string& name,
                         std::string_view ending, const std::string& what) {
  std::error_code error;
  if (std::filesystem::exists(file::resolve(folder / (name + std::string(ending))), error)) return;

  const std::vector<std::string> names = file::names_ending_with(folder, ending);
  if (names.empty()) {
    Log::info("There are no " + what + " in " + Log::quoted_path(folder) + ".");
    return;
  }
  std::string heading = what + " in " + Log::quoted_path(folder) + ":";
  heading[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(heading[0])));
  Log::info(heading);
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) Log::info("  " + visible(names[i]));
  if (names.size() > kShown) Log::info("  ... and " + std::to_string(names.size() - kShown) + " more");
}

}  // namespace util
