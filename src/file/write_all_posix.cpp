/*
 * Loops over write until the descriptor has taken the whole buffer.
 */
#include "file/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace file::detail {

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After 3 of 10 bytes, the next write starts at byte 3 with 7 left.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace file::detail
