#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace file {

/// The names of the regular files in `folder` whose name ends with `ending`, without that
/// ending, in byte order: ("saved", ".json") gives "talk" for "saved/talk.json". A folder
/// that is missing or cannot be read gives what could be read, possibly nothing.
std::vector<std::string> names_ending_with(const std::filesystem::path& folder, std::string_view ending);

}  // namespace file
