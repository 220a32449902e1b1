#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "tokenizer/bpe_core.h"

namespace {

// Pieces up to this length merge in fixed arrays with a linear search for the
// best pair; that is quadratic, but cheaper than a heap for short words.
// Longer pieces use a priority queue, so a megabyte without a blank stays
// n log n.
constexpr std::size_t kShortPiece = 16;

// Marks "no part" in the linked list of a long piece.
constexpr std::uint32_t kNoPart = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void BytePairEncodingCore::encode_piece(const unsigned char* piece, std::size_t length, std::vector<int>& out,
                                        Scratch& scratch) const {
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
    merge_long(piece, length, out, scratch);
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
    for (std::size_t k = at + 1; k < parts; ++k) start[k] = start[k + 1];
    for (std::size_t k = at + 1; k + 1 < parts; ++k) part[k] = part[k + 1];
    for (std::size_t k = at + 1; k + 2 < parts; ++k) pair[k] = pair[k + 1];
    --parts;
    if (at + 1 < parts) pair[at] = pair_rank(piece, start[at], start[at + 2]);
    if (at > 0) pair[at - 1] = pair_rank(piece, start[at - 1], start[at + 1]);
  }
  for (std::size_t k = 0; k < parts; ++k) out.push_back(static_cast<int>(part[k]));
}

void BytePairEncodingCore::merge_long(const unsigned char* piece, std::size_t length, std::vector<int>& out,
                                      Scratch& scratch) const {
  if (length >= kNoPart) throw std::invalid_argument("A piece of text is too long to encode.");
  // The parts form a linked list over their first bytes; a part absorbed by
  // its left neighbour gets no_rank. pair[i] is the rank of the current pair
  // that begins at part i. Queue entries pack (rank, begin), so the smallest
  // is the lowest rank and, among equals, the leftmost pair; an entry is
  // stale, and skipped, once its part is gone or its pair has another rank.
  const auto n = static_cast<std::uint32_t>(length);
  scratch.next.resize(n);
  scratch.prev.resize(n);
  scratch.part.resize(n);
  scratch.pair.resize(n);
  scratch.first.clear();
  scratch.heap.clear();
  std::uint32_t* next = scratch.next.data();
  std::uint32_t* prev = scratch.prev.data();
  std::uint32_t* part = scratch.part.data();
  std::uint32_t* pair = scratch.pair.data();
  std::vector<std::uint64_t>& first = scratch.first;
  std::vector<std::uint64_t>& heap = scratch.heap;
  for (std::uint32_t i = 0; i < n; ++i) {
    next[i] = i + 1;
    prev[i] = i == 0 ? kNoPart : i - 1;
    part[i] = byte_rank_[piece[i]];
    pair[i] = i + 1 < n ? pair_rank(piece, i, i + 2) : no_rank;
    if (pair[i] != no_rank) first.push_back(std::uint64_t{pair[i]} << 32 | i);
  }
  // The first pairs are sorted once and read in order; only the pairs that
  // merges create go through the heap, which keeps it small.
  std::sort(first.begin(), first.end());
  std::size_t cursor = 0;
  const std::greater<std::uint64_t> later;
  const auto push = [&](std::uint32_t begin, std::uint32_t rank) {
    pair[begin] = rank;
    if (rank == no_rank) return;
    heap.push_back(std::uint64_t{rank} << 32 | begin);
    std::push_heap(heap.begin(), heap.end(), later);
  };

  while (cursor < first.size() || !heap.empty()) {
    std::uint64_t top;
    if (heap.empty() || (cursor < first.size() && first[cursor] < heap.front())) {
      top = first[cursor++];
    } else {
      std::pop_heap(heap.begin(), heap.end(), later);
      top = heap.back();
      heap.pop_back();
    }
    const auto begin = static_cast<std::uint32_t>(top);
    const auto rank = static_cast<std::uint32_t>(top >> 32);
    if (part[begin] == no_rank || pair[begin] != rank) continue;

    const std::uint32_t right = next[begin];
    const std::uint32_t end = next[right];
    part[begin] = rank;
    part[right] = no_rank;
    next[begin] = end;
    if (end != n) prev[end] = begin;
    if (prev[begin] != kNoPart) push(prev[begin], pair_rank(piece, prev[begin], end));
    push(begin, end == n ? no_rank : pair_rank(piece, begin, next[end]));
  }
  for (std::uint32_t i = 0; i != n; i = next[i]) out.push_back(static_cast<int>(part[i]));
}
