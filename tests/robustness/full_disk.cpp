/*
 * Makes a folder run out of space on demand: a filler file uses up a small tmpfs, or, where the
 * mount was refused, the child's file size limit drops to 0. The constructor's mount result picks
 * the way, and filling, freeing and the destructor all follow that one flag.
 */
#include "full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>
#include <vector>

namespace test {

namespace {

constexpr const char* kFiller = ".filler";

// Changes the soft limit only. The hard limit is read first and passed back as it was, so that the
// soft limit can be raised again later.
void set_file_size_limit(pid_t child, rlim_t limit) {
  rlimit value{};
  if (::prlimit(child, RLIMIT_FSIZE, nullptr, &value) != 0)
    throw std::system_error(errno, std::generic_category());
  value.rlim_cur = limit;
  if (::prlimit(child, RLIMIT_FSIZE, &value, nullptr) != 0)
    throw std::system_error(errno, std::generic_category());
}

}  // namespace

FullDisk::FullDisk(std::size_t bytes) : path_(dir_.path() / "disk") {
  std::filesystem::create_directory(path_);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ = ::mount("corvala-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

FullDisk::~FullDisk() {
  // Runs before dir_ removes the temporary folder; MNT_DETACH lets the unmount succeed even while
  // files in it are still open.
  if (mounted_ && ::umount2(path_.c_str(), MNT_DETACH) != 0) {
    // Leave it; the temporary folder's removal then reports what is left.
  }
}

void FullDisk::fill(pid_t child) {
  if (!mounted_) {
    set_file_size_limit(child, 0);
    return;
  }
  const int fd = ::open((path_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "filler");
  const std::vector<char> block(4096, 'x');
  // Whole blocks first, then single bytes into the last partial page.
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), size);
      if (n < 0 && errno == EINTR) continue;
      // A failed write, ENOSPC on a full tmpfs, is the expected end of each pass.
      if (n <= 0) break;
    }
  }
  ::fsync(fd);
  ::close(fd);
}

void FullDisk::free(pid_t child) {
  if (!mounted_) {
    set_file_size_limit(child, RLIM_INFINITY);
    return;
  }
  std::filesystem::remove(path_ / kFiller);
}

void FullDisk::ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace test
