#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "file/file.h"
#include "file/program_folder_testing.h"

namespace test {

/// Relative paths of the file module resolve inside a fresh temporary folder
/// for the duration of a test.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { file::testing::set_program_folder(dir.path()); }
  void TearDown() override { file::testing::set_program_folder(file::executable_folder()); }

  void put(const std::filesystem::path& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  std::string content_of(const std::filesystem::path& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  TempDir dir;
};

/// The names of the entries of a folder.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// Permission checks do not apply to root; a forked child that must meet them
/// becomes an ordinary user first.
inline void drop_root() {
  if (::geteuid() == 0 && ::setgid(65534) == 0 && ::setuid(65534) != 0) ::_exit(121);
}

}  // namespace test
