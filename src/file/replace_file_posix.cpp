#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "file/file.h"
#include "file/replace_file.h"
#include "file/write_all.h"

namespace file::detail {
namespace {

// Opens a new file next to `target` with a name nobody else uses; the kernel
// applies the umask to `mode`, as for a plain create.
int open_temporary(const std::filesystem::path& target, mode_t mode, std::filesystem::path& temporary) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporary_name(target, random() % 1000000000);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void write_in_place(const std::filesystem::path& full, const char* data, std::size_t size,
                    const std::filesystem::path& given) {
  int fd;
  do fd = ::open(full.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) throw file_error("File cannot be opened.", given);
  const bool written = write_all(fd, data, size);
  if (::close(fd) != 0 || !written) throw file_error("File cannot be written.", given);
}

}  // namespace

void replace_file(const std::filesystem::path& full, const char* data, std::size_t size,
                  const std::filesystem::path& given, std::optional<std::filesystem::perms> mode) {
  std::filesystem::path target = full;
  struct stat old {};
  const bool had_old = ::stat(full.c_str(), &old) == 0;
  if (had_old) {
    if (S_ISDIR(old.st_mode)) throw file_error("File cannot be opened.", given);
    // Renaming over a device or a pipe would replace the node itself.
    if (!S_ISREG(old.st_mode)) return write_in_place(full, data, size, given);
    // A link keeps pointing at the file that gets the new content.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(full, ec);
    if (!ec) target = real;
  }

  std::filesystem::path temporary;
  const mode_t wanted = mode ? static_cast<mode_t>(*mode) & 07777 : 0666;
  const int fd = open_temporary(target, wanted, temporary);
  if (fd < 0) throw file_error("File cannot be opened.", given);
  // From here until the rename a signal that ends the program removes the file.
  const bool armed = arm_pending_temporary(temporary);

  bool ok = true;
  if (mode)
    ok = ::fchmod(fd, wanted) == 0;
  else if (had_old)
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && write_all(fd, data, size);
  ok = ok && ::fsync(fd) == 0;
  // Linux frees the descriptor even when close fails, so close is never retried.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  if (armed) disarm_pending_temporary();
  if (!ok) throw file_error("File cannot be written.", given);

  // Makes the rename itself durable; a folder that cannot be opened or synced
  // leaves the new content in place all the same.
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace file::detail
