#include <algorithm>
#include <cstring>
#include <limits>

#include "tokenizer/bpe_core.h"

namespace {

// Pieces up to this length merge in fixed arrays with a linear search for the
// best pair; that is quadratic, but cheaper than a heap for short words.
// Longer pieces use a heap, so a megabyte without a blank stays n log n.
constexpr std::size_t kShortPiece = 24;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Candidate {
  std::uint32_t rank;
  std::size_t begin;  // first byte of the left part
  std::size_t end;    // one past the last byte of the right part
};

// Heap order: the lowest rank first, and among equal ranks the leftmost pair.
struct ComesLater {
  bool operator()(const Candidate& a, const Candidate& b) const {
    return a.rank != b.rank ? a.rank > b.rank : a.begin > b.begin;
  }
};

}  // namespace

void BytePairEncodingCore::encode_piece(const unsigned char* piece, std::size_t length,
                                        std::vector<int>& out) const {
  if (length == 1) {
    out.push_back(static_cast<int>(byte_rank_[piece[0]]));
    return;
  }
  if (length <= max_token_length_) {
    const std::uint32_t rank = rank_of(piece, length);
    if (rank != no_rank) {
      out.push_back(static_cast<int>(rank));
      return;
    }
  }
  if (length <= kShortPiece)
    merge_short(piece, length, out);
  else
    merge_long(piece, length, out);
}

void BytePairEncodingCore::merge_short(const unsigned char* piece, std::size_t length,
                                       std::vector<int>& out) const {
  // Part k is the bytes [start[k], start[k + 1]) with rank part[k]; pair[k] is
  // the rank of parts k and k + 1 joined.
  std::size_t start[kShortPiece + 1];
  std::uint32_t part[kShortPiece];
  std::uint32_t pair[kShortPiece];
  std::size_t parts = length;
  for (std::size_t k = 0; k < length; ++k) {
    start[k] = k;
    part[k] = byte_rank_[piece[k]];
  }
  start[length] = length;
  for (std::size_t k = 0; k + 1 < length; ++k) pair[k] = pair_rank(piece, k, k + 2);

  while (parts > 1) {
    std::uint32_t best = no_rank;
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < parts; ++k) {
      if (pair[k] < best) {
        best = pair[k];
        at = k;
      }
    }
    if (best == no_rank) break;
    part[at] = best;
    std::memmove(start + at + 1, start + at + 2, (parts - at - 1) * sizeof start[0]);
    std::memmove(part + at + 1, part + at + 2, (parts - at - 2) * sizeof part[0]);
    if (at + 2 < parts) std::memmove(pair + at + 1, pair + at + 2, (parts - at - 3) * sizeof pair[0]);
    --parts;
    if (at + 1 < parts) pair[at] = pair_rank(piece, start[at], start[at + 2]);
    if (at > 0) pair[at - 1] = pair_rank(piece, start[at - 1], start[at + 1]);
  }
  for (std::size_t k = 0; k < parts; ++k) out.push_back(static_cast<int>(part[k]));
}

void BytePairEncodingCore::merge_long(const unsigned char* piece, std::size_t length,
                                      std::vector<int>& out) const {
  // The parts form a linked list over their first bytes; a part absorbed by
  // its left neighbour gets no_rank. Heap entries are checked when they come
  // up: one is still current when its left part lives and the part after its
  // right neighbour still begins at the entry's end.
  std::vector<std::size_t> next(length);
  std::vector<std::size_t> prev(length);
  std::vector<std::uint32_t> part(length);
  std::vector<Candidate> heap;
  heap.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    next[i] = i + 1;
    prev[i] = i == 0 ? kNone : i - 1;
    part[i] = byte_rank_[piece[i]];
    if (i + 1 < length) {
      const std::uint32_t rank = pair_rank(piece, i, i + 2);
      if (rank != no_rank) heap.push_back({rank, i, i + 2});
    }
  }
  std::make_heap(heap.begin(), heap.end(), ComesLater{});

  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), ComesLater{});
    const Candidate c = heap.back();
    heap.pop_back();
    if (part[c.begin] == no_rank) continue;
    const std::size_t right = next[c.begin];
    if (right == length || next[right] != c.end) continue;

    part[c.begin] = c.rank;
    part[right] = no_rank;
    next[c.begin] = c.end;
    if (c.end != length) prev[c.end] = c.begin;

    if (prev[c.begin] != kNone) {
      const std::size_t left = prev[c.begin];
      const std::uint32_t rank = pair_rank(piece, left, c.end);
      if (rank != no_rank) {
        heap.push_back({rank, left, c.end});
        std::push_heap(heap.begin(), heap.end(), ComesLater{});
      }
    }
    if (c.end != length) {
      const std::size_t after = next[c.end];
      const std::uint32_t rank = pair_rank(piece, c.begin, after);
      if (rank != no_rank) {
        heap.push_back({rank, c.begin, after});
        std::push_heap(heap.begin(), heap.end(), ComesLater{});
      }
    }
  }
  for (std::size_t i = 0; i != length; i = next[i]) out.push_back(static_cast<int>(part[i]));
}
