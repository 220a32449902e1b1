/*
 * Collects the regular files in the program folder that have a journal's name, then tries to claim
 * each in sorted order.
 */
#include "journal/orphans.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "file/file.h"
#include "journal/journal_name.h"

namespace journal {

std::vector<file::LockedAppendFile> claim_orphans() {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file::program_folder(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // With an error code is_regular_file returns false instead of throwing, so an entry whose type
    // cannot be read is skipped.
    std::error_code type_ec;
    if (detail::is_journal_name(name) && it->is_regular_file(type_ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());

  std::vector<file::LockedAppendFile> claimed;
  for (const std::string& name : names) {
    if (auto file = file::LockedAppendFile::claim(name)) claimed.push_back(std::move(*file));
  }
  return claimed;
}

}  // namespace journal
