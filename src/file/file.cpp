#include "file/file.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "file/replace_file.h"

namespace file {
namespace {

// Every failure of an operation leaves it as a file_error that carries the
// caller's path; file_error itself passes through unchanged.
template <typename Operation>
auto guarded(const std::filesystem::path& p, Operation&& operation) {
  try {
    return operation();
  } catch (const file_error&) {
    throw;
  } catch (const std::exception& e) {
    throw file_error(e.what(), p);
  }
}

template <typename Bytes>
Bytes read_whole(const std::filesystem::path& p) {
  const std::filesystem::path full = resolve(p);
  if (!std::filesystem::is_regular_file(full))
    throw file_error("File does not exist or is not a regular file.", p);
  std::ifstream in(full, std::ios::in | std::ios::binary);
  if (!in.is_open()) throw file_error("File cannot be opened.", p);
  // Sized once from the file system, so that a large file is held once.
  Bytes data(static_cast<std::size_t>(std::filesystem::file_size(full)), '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  const auto filled = static_cast<std::size_t>(in.gcount());
  if (filled < data.size()) {
    data.resize(filled);
  } else {
    // A file may hold more than the file system says (files in /proc say 0).
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) data.insert(data.end(), piece, piece + in.gcount());
  }
  if (in.bad()) throw file_error("File cannot be read.", p);
  return data;
}

// CR LF first, then lone CR: one pass in place gives the same as the two
// replacements.
void to_lf(std::string& text) {
  const std::size_t first = text.find('\r');
  if (first == std::string::npos) return;
  std::size_t out = first;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (text[i] != '\r') {
      text[out++] = text[i];
      continue;
    }
    text[out++] = '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  text.resize(out);
}

}  // namespace

file_error::file_error(const std::string& message, std::filesystem::path path)
    : std::runtime_error(message), path_(std::move(path)) {}

std::filesystem::path resolve(const std::filesystem::path& p) {
  return p.is_absolute() ? p : program_folder() / p;
}

std::string read_text(const std::filesystem::path& p) {
  return guarded(p, [&] {
    std::string text = read_whole<std::string>(p);
    to_lf(text);
    return text;
  });
}

std::vector<char> read_binary(const std::filesystem::path& p) {
  return guarded(p, [&] { return read_whole<std::vector<char>>(p); });
}

void write_text(const std::string& data, const std::filesystem::path& p) {
  guarded(p, [&] { detail::replace_file(resolve(p), data.data(), data.size(), p); });
}

void write_text(const std::string& data, const std::filesystem::path& p, std::filesystem::perms mode) {
  guarded(p, [&] { detail::replace_file(resolve(p), data.data(), data.size(), p, mode); });
}

void write_binary(const std::vector<char>& data, const std::filesystem::path& p) {
  guarded(p, [&] { detail::replace_file(resolve(p), data.data(), data.size(), p); });
}

bool exists(const std::filesystem::path& p) { return std::filesystem::exists(resolve(p)); }

bool create_directories(const std::filesystem::path& p) {
  return guarded(p, [&] {
    const std::filesystem::path full = resolve(p);
    std::error_code ec;
    const bool created = std::filesystem::create_directories(full, ec);
    if (ec) throw std::filesystem::filesystem_error("create_directories", full, ec);
    return created;
  });
}

std::vector<std::filesystem::path> create_directories(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::filesystem::path> created;
  for (const auto& p : paths)
    if (file::create_directories(p)) created.push_back(p);
  return created;
}

}  // namespace file
