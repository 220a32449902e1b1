#include "file/file.h"
#include "file/program_folder_testing.h"

namespace file {
namespace {
std::filesystem::path& folder() {
  static std::filesystem::path f = executable_folder();
  return f;
}
}  // namespace

std::filesystem::path executable_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
const std::filesystem::path& program_folder() { return folder(); }
std::filesystem::path resolve(const std::filesystem::path& p) { return p.is_absolute() ? p : folder() / p; }

namespace testing {
void set_program_folder(const std::filesystem::path& f) { folder() = f; }
}  // namespace testing
}  // namespace file
