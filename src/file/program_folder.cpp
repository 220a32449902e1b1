#include "file/file.h"
#include "file/program_folder_testing.h"

namespace file {
namespace {

std::filesystem::path& folder() {
  static std::filesystem::path program = executable_folder();
  return program;
}

// Computed during static initialisation, before main, as the rest of the
// system expects; first use from another static initialiser works as well.
[[maybe_unused]] const std::filesystem::path& initial_folder = folder();

}  // namespace

const std::filesystem::path& program_folder() { return folder(); }

namespace testing {

void set_program_folder(const std::filesystem::path& program) { folder() = program; }

}  // namespace testing
}  // namespace file
