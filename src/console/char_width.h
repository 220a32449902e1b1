#pragma once

#include <cstddef>

namespace Term::detail {

/// Columns that `c` takes on a terminal: 0 for combining marks and zero-width characters, 2 for
/// wide East Asian characters and emoji, 1 for the rest. Control characters are the caller's.
std::size_t char_width(char32_t c);

}  // namespace Term::detail
