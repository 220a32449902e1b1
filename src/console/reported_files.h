#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace util {

// The file operations of the dialogues: each reports a failure as the two
// lines of Log::path_error (`action` with the file's path, then the reason)
// and tells the caller that it failed, for the caller to end or ask again.

/// file::read_text; nullopt after reporting a failure.
std::optional<std::string> read_text_reported(const std::filesystem::path& path, const std::string& action);

/// file::read_binary; nullopt after reporting a failure.
std::optional<std::vector<char>> read_binary_reported(const std::filesystem::path& path,
                                                      const std::string& action);

/// file::write_text; false after reporting a failure.
bool write_text_reported(const std::string& text, const std::filesystem::path& path,
                         const std::string& action);

}  // namespace util
