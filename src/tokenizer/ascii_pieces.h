#pragma once

#include <cstddef>

/// The published patterns, as far as they differ on ASCII text.
enum class AsciiSplit {
  cl100k,  // cl100k_base
  o200k,   // o200k_base
  r50k,    // r50k_base, p50k_base, p50k_edit
};

/// The end of the piece that begins at `at` (< `size`) of ASCII `text`, as
/// the pattern of `split` cuts it: the same pieces as the pattern, without
/// the cost of a regular-expression match per piece.
std::size_t ascii_piece_end(AsciiSplit split, const unsigned char* text, std::size_t at, std::size_t size);
