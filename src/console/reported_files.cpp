/*
 * Runs file reads and writes and turns a thrown file::file_error into a logged message plus an
 * empty or false result. The public functions hand their call as a lambda to one shared wrapper,
 * which holds the single catch.
 */
#include "console/reported_files.h"

#include "console/log.h"
#include "file/file.h"

namespace util {

namespace {

template <typename Operation>
auto reported(const std::string& action, Operation&& operation) -> std::optional<decltype(operation())> {
  // Only file::file_error is handled here; another exception, such as std::bad_alloc, passes on to
  // the caller.
  try {
    return operation();
  } catch (const file::file_error& e) {
    Log::path_error(action, e.path(), e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> read_text_reported(const std::filesystem::path& path, const std::string& action) {
  return reported(action, [&] { return file::read_text(path); });
}

std::optional<std::vector<char>> read_binary_reported(const std::filesystem::path& path,
                                                      const std::string& action) {
  return reported(action, [&] { return file::read_binary(path); });
}

bool write_text_reported(const std::string& text, const std::filesystem::path& path,
                         const std::string& action) {
  // The lambda returns true because optional needs a value to hold; has_value() is then false
  // exactly when the write threw file_error.
  return reported(action,
                  [&] {
                    file::write_text(text, path);
                    return true;
                  })
      .has_value();
}

}  // namespace util
