/*
 * Makes a uniquely named folder with mkdtemp and registers an exit handler that deletes it; the
 * path passes between the two through one namespace-level variable.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace fuzz {

namespace {

// Lives outside the function because std::atexit takes a plain function pointer, so the handler
// cannot capture the path.
std::filesystem::path made;

}  // namespace

std::filesystem::path scratch_folder(const std::string& prefix) {
  // Saving syncs the file; memory-backed storage keeps that cheap.
  const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp needs a terminated, writable buffer, as it replaces the six X's in place.
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  made = name.data();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return made;
}

}  // namespace fuzz
