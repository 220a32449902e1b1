#pragma once

#include <cstddef>

namespace file::detail {

/// Writes all `size` bytes to the descriptor, again after EINTR and short
/// writes; false (errno set) when a write fails.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace file::detail
