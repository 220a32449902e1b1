#pragma once

#include <filesystem>

namespace fth {

/// The fine-tune helper's working folders, relative to the program folder:
/// sources, converted sources and training files live in "finetune",
/// downloads in "download".
extern const std::filesystem::path finetune_folder;
extern const std::filesystem::path download_folder;

/// Makes sure a working folder exists. Prints "Created folder: " and the path
/// when it was created; on failure prints the two error lines and returns false.
bool ensure_folder(const std::filesystem::path& path);

}  // namespace fth
