#pragma once

#include <filesystem>

namespace file::testing {

/// Redirects the program folder, so that tests resolve relative paths inside a
/// temporary folder. Call it from the main thread before anything reads files.
/// `file::executable_folder()` is not affected.
void set_program_folder(const std::filesystem::path& folder);

}  // namespace file::testing
