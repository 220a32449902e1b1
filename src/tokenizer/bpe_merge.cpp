#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "tokenizer/bpe_core.h"

namespace {

// Pieces up to this length merge in fixed arrays with a linear search for the
// best pair; that is quadratic, but cheaper than a heap for short words.
// Longer pieces use a priority queue, so a megabyte without a blank stays
// n log n.
constexpr std::size_t kShortPiece = 16;

// Long pieces up to this length are remembered for the rest of the text:
// runs of blanks or of one letter repeat, and merging them is the costly part.
constexpr std::size_t kRememberedPiece = 1024;
// Bounds what one text remembers.
constexpr std::size_t kRememberedTokens = 1 << 20;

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
  if (length <= kShortPiece) {
    merge_short(piece, length, out);
    return;
  }
  if (length > kRememberedPiece) {
    merge_long(piece, length, out, scratch);
    return;
  }
  const std::string_view key(reinterpret_cast<const char*>(piece), length);
  const auto known = scratch.known.find(key);
  if (known != scratch.known.end()) {
    const auto from = scratch.merged.begin() + known->second.first;
    out.insert(out.end(), from, from + known->second.second);
    return;
  }
  const std::size_t before = out.size();
  merge_long(piece, length, out, scratch);
  const std::size_t count = out.size() - before;
  if (scratch.merged.size() + count > kRememberedTokens) return;
  scratch.known.emplace(key, std::make_pair(static_cast<std::uint32_t>(scratch.merged.size()),
                                            static_cast<std::uint32_t>(count)));
  scratch.merged.insert(scratch.merged.end(), out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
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
  // its left neighbour gets no_rank. `pair` is the rank of the current pair
  // that begins at the part. Queue entries pack (rank, begin), so the smallest
  // is the lowest rank and, among equals, the leftmost pair; an entry is
  // stale, and skipped, once its part is gone or its pair has another rank.
  // The queue visits positions in rank order, all over the piece, so the
  // fields of a part share one cache line.
  const auto n = static_cast<std::uint32_t>(length);
  scratch.parts.resize(n);
  scratch.first.clear();
  scratch.heap.clear();
  Scratch::Part* parts = scratch.parts.data();
  std::vector<std::uint64_t>& first = scratch.first;
  std::vector<std::uint64_t>& heap = scratch.heap;
  for (std::uint32_t i = 0; i < n; ++i) {
    Scratch::Part& p = parts[i];
    p.next = i + 1;
    p.prev = i == 0 ? kNoPart : i - 1;
    p.rank = byte_rank_[piece[i]];
    p.pair = i + 1 < n ? pair_rank(piece, i, i + 2) : no_rank;
    if (p.pair != no_rank) first.push_back(std::uint64_t{p.pair} << 32 | i);
  }
  // The first pairs are sorted once and read in order; only the pairs that
  // merges create go through the heap, which keeps it small. They were made
  // in position order, so a stable counting sort by rank orders them fully;
  // it pays off once there are more pairs than ranks to count.
  if (first.size() * 2 > tokens_.size()) {
    std::vector<std::uint32_t>& counts = scratch.counts;
    counts.assign(tokens_.size() + 1, 0);
    for (std::uint64_t key : first) ++counts[(key >> 32) + 1];
    for (std::size_t r = 1; r < counts.size(); ++r) counts[r] += counts[r - 1];
    scratch.sorted.resize(first.size());
    for (std::uint64_t key : first) scratch.sorted[counts[key >> 32]++] = key;
    first.swap(scratch.sorted);
  } else {
    std::sort(first.begin(), first.end());
  }
  std::size_t cursor = 0;
  const std::greater<std::uint64_t> later;
  const auto push = [&](std::uint32_t begin, std::uint32_t rank) {
    parts[begin].pair = rank;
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
    Scratch::Part& left = parts[begin];
    if (left.rank == no_rank || left.pair != rank) continue;

    Scratch::Part& right = parts[left.next];
    const std::uint32_t end = right.next;
    left.rank = rank;
    right.rank = no_rank;
    left.next = end;
    if (end != n) parts[end].prev = begin;
    if (left.prev != kNoPart) push(left.prev, pair_rank(piece, left.prev, end));
    push(begin, end == n ? no_rank : pair_rank(piece, begin, parts[end].next));
  }
  for (std::uint32_t i = 0; i != n; i = parts[i].next) out.push_back(static_cast<int>(parts[i].rank));
}
