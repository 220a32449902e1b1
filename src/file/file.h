#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace file {

/// The one error type of the file operations. `what()` is the fixed message;
/// `path()` is the path exactly as the caller gave it (not the resolved one).
class file_error : public std::runtime_error {
 public:
  file_error(const std::string& message, std::filesystem::path path);

  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

/// The folder that holds the running executable (from /proc/self/exe). Never
/// redirected by tests; the tokenizer's rank files are found beside it.
std::filesystem::path executable_folder();

/// The folder every relative path is resolved against: the executable's folder,
/// unless a test redirected it (program_folder_testing.h).
const std::filesystem::path& program_folder();

/// An absolute path is returned unchanged; a relative one is joined to the program folder.
std::filesystem::path resolve(const std::filesystem::path& p);

/// The whole file, with CR LF and lone CR turned into LF.
/// Throws file_error: "File does not exist or is not a regular file.", "File cannot be opened.",
/// "File cannot be read.", or the text of any other standard exception met on the way.
std::string read_text(const std::filesystem::path& p);

/// The whole file, bytes unchanged. Throws like read_text.
std::vector<char> read_binary(const std::filesystem::path& p);

/// Replaces the file's content with `data`. The new content is written to a temporary file in the
/// same folder, flushed to disk and renamed over the target, so a failed write leaves the old file
/// as it was and no temporary file behind. No folder is created. Throws file_error:
/// "File cannot be opened." (the folder is missing or not writable), "File cannot be written.".
void write_text(const std::string& data, const std::filesystem::path& p);
/// Like write_text, but the file gets exactly `mode` (umask not applied), also when the old file
/// had other permissions; the temporary file never has wider ones. For files that hold secrets.
void write_text(const std::string& data, const std::filesystem::path& p, std::filesystem::perms mode);
void write_binary(const std::vector<char>& data, const std::filesystem::path& p);

/// Whether anything exists at the resolved path. A file-system error other than "not found"
/// propagates as std::filesystem::filesystem_error.
bool exists(const std::filesystem::path& p);

/// Creates the folder and its missing parents; true when at least one was created, false when it
/// already existed. Failures become file_error with the library's text and the given path.
bool create_directories(const std::filesystem::path& p);

/// Calls the single form for each path in order and returns those for which it returned true.
/// Stops at the first failure. Pass a std::vector explicitly: a braced list of two strings would
/// also match the single form's path(first, last) constructor.
std::vector<std::filesystem::path> create_directories(const std::vector<std::filesystem::path>& paths);

}  // namespace file
