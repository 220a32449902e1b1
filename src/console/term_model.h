#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Term {

/// The line editor's state. `lines` always holds at least one (possibly empty) line.
/// `cursor_row` is the 1-based index of the current line; `cursor_col` is a 1-based byte
/// position in it that stands on the first byte of a UTF-8 character or just past the end
/// (1 to size + 1). Code that changes the model (the Ctrl+C hook) keeps these rules.
struct Model {
  std::string prompt;
  std::vector<std::string> lines{std::string()};
  std::size_t cursor_col = 1;
  std::size_t cursor_row = 1;
};

}  // namespace Term
