#pragma once

#include <filesystem>
#include <string>

namespace test {

/// Writes `text` to `path` byte for byte, creating the missing folders.
void write_file(const std::filesystem::path& path, const std::string& text);

/// The bytes of the file at `path`; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace test
