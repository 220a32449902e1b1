#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

#include "common/temp_dir.h"

namespace test {

/// A folder on a small file system of its own that a test can fill up: a
/// tmpfs mounted inside a temporary folder (the tests run as root in CI).
/// Where the machine refuses the mount, the folder is a plain one and a full
/// disk is imitated by a file size limit of 0 on the child that writes
/// (writes then fail with EFBIG instead of ENOSPC); the child must ignore
/// SIGXFSZ for that, see ignore_file_size_signal().
class FullDisk {
 public:
  explicit FullDisk(std::size_t bytes = 1 << 20);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const std::filesystem::path& path() const { return path_; }
  bool mounted() const { return mounted_; }

  /// No further byte can be written into the folder, by this process or by `child`.
  void fill(pid_t child);
  /// Writing works again.
  void free(pid_t child);

  /// For the child: a write past the file size limit fails instead of ending the process.
  static void ignore_file_size_signal();

 private:
  TempDir dir_;
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace test
