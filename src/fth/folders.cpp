/*
 * Holds the two working folder paths and creates a folder on demand, turning a file_error into
 * printed lines and a false result.
 */
#include "fth/folders.h"

#include "console/log.h"
#include "file/file.h"

namespace fth {

const std::filesystem::path finetune_folder{"finetune"};
const std::filesystem::path download_folder{"download"};

bool ensure_folder(const std::filesystem::path& path) {
  try {
    if (file::create_directories(path)) Log::info("Created folder: " + Log::quoted_path(path));
    return true;
  } catch (const file::file_error& e) {
    Log::path_error("Error creating folder: ", e.path(), e.what());
    return false;
  }
}

}  // namespace fth
