#include "file/file.h"

namespace file {

file_error::file_error(const std::string& message, std::filesystem::path path)
    : std::runtime_error(message), path_(std::move(path)) {}

std::string read_text(const std::filesystem::path& p) { throw file_error("File cannot be opened.", p); }
std::vector<char> read_binary(const std::filesystem::path& p) { throw file_error("File cannot be opened.", p); }
void write_text(const std::string&, const std::filesystem::path& p) { throw file_error("File cannot be opened.", p); }
void write_binary(const std::vector<char>&, const std::filesystem::path& p) {
  throw file_error("File cannot be opened.", p);
}
bool exists(const std::filesystem::path& p) { return std::filesystem::exists(resolve(p)); }
bool create_directories(const std::filesystem::path& p) { return std::filesystem::create_directories(resolve(p)); }
std::vector<std::filesystem::path> create_directories(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::filesystem::path> made;
  for (const auto& p : paths)
    if (file::create_directories(p)) made.push_back(p);
  return made;
}

}  // namespace file
