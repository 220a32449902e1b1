#pragma once

#include <cstddef>
#include <string>

namespace fth::detail {

/// The 0-based position chosen by a 1-based index answer among `count` tasks.
/// The answer is read as std::stoll reads it (leading blanks and a sign
/// accepted, reading stops at the first non-digit). Throws
/// std::invalid_argument with the line to show: "Error: Index cannot be
/// empty.", "Error: Invalid index: invalid stoll argument", "Error: Invalid
/// index: stoll argument out of range", "Error: Index must be positive." or
/// "Error: Index out of range.".
std::size_t task_index(const std::string& answer, std::size_t count);

}  // namespace fth::detail
