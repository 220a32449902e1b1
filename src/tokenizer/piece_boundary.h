#pragma once

#include <cstddef>

/// Whether every published pattern ends a piece at `at` (0 < at), whatever
/// the text around: a blank after a visible ASCII character. No alternative of
/// the patterns takes a blank after such a character, so no piece holds both,
/// and the pieces before and after come out the same whether the text is
/// split there or not.
inline bool is_piece_boundary(const unsigned char* text, std::size_t at) {
  return text[at] == ' ' && text[at - 1] > ' ' && text[at - 1] < 0x7F;
}
