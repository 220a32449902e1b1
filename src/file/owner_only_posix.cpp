/*
 * Reads a file's mode with stat and calls chmod only when group or others hold some permission.
 */
#include <sys/stat.h>

#include "file/file.h"
#include "file/owner_only.h"

namespace file {

bool narrow_to_owner(const std::filesystem::path& p) {
  const std::filesystem::path full = resolve(p);
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0) return false;
  if ((st.st_mode & 077) == 0) return true;
  // The owner's execute bit goes too: 0755 becomes 0600.
  return ::chmod(full.c_str(), st.st_mode & 0600) == 0;
}

}  // namespace file
