#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

/// The ranks of one byte-pair encoding and the merge that turns a piece of
/// text into tokens. Ranks are token ids. Immutable after construction.
class BytePairEncodingCore {
 public:
  static constexpr std::uint32_t no_rank = 0xFFFFFFFFu;

  /// Reads the text of a rank file: lines of "<base64 bytes> <rank>", empty
  /// lines skipped. Throws std::runtime_error "Rank file '<name>' is damaged at
  /// line N." for a malformed or repeated entry, and "Rank file '<name>' has no
  /// token for byte N." when a single byte has no rank (the merge starts from bytes).
  BytePairEncodingCore(std::string_view rank_file_text, const std::string& name);

  /// The rank of exactly these bytes, or no_rank.
  std::uint32_t rank_of(const unsigned char* bytes, std::size_t length) const {
    if (length == 2) return pair_rank_[bytes[0] | bytes[1] << 8];
    if (length == 1) return byte_rank_[bytes[0]];
    const std::uint64_t head = head_of(bytes, length);
    const std::uint64_t hash = hash_of(head, bytes, length);
    const std::uint64_t bit = hash >> (64 - kFilterBits);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return no_rank;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash >> shift_);; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.rank == no_rank) return no_rank;
      if (slot.head == head && slot.length == length &&
          (length <= 8 ||
           std::memcmp(bytes_.data() + tokens_[slot.rank].offset + 8, bytes + 8, length - 8) == 0))
        return slot.rank;
    }
  }

  /// Working memory of the merge of long pieces, kept by the caller across
  /// the pieces of one text so that they do not allocate each time. It also
  /// remembers the tokens of the long pieces it has merged, by views into the
  /// text, so one Scratch serves one text.
  struct Scratch {
    struct Part {
      std::uint32_t next, prev, rank, pair;
    };
    std::vector<Part> parts;
    std::vector<std::uint32_t> counts;
    std::vector<std::uint64_t> first, sorted, heap;
    // Where the tokens of a merged piece are in `merged`: begin and count.
    std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> known;
    std::vector<int> merged;
  };

  /// Appends the tokens of one pre-tokenised piece (non-empty) to `out`: the
  /// piece's own rank when it is a token, else the result of merging its bytes,
  /// always the adjacent pair of lowest rank first (leftmost among equals).
  void encode_piece(const unsigned char* piece, std::size_t length, std::vector<int>& out,
                    Scratch& scratch) const;

  /// The bytes of a token, or an empty view for an id without one.
  std::string_view token_bytes(std::uint32_t rank) const {
    if (rank >= tokens_.size()) return {};
    const Token& t = tokens_[rank];
    return {bytes_.data() + t.offset, t.length};
  }

  /// The ranks that have tokens, in ascending order.
  const std::vector<std::uint32_t>& ranks() const { return ranks_; }

 private:
  struct Token {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  // One slot of the open-addressing table: a packed form of the key's first
  // bytes (exact for keys of up to eight bytes), its length and its rank.
  struct Slot {
    std::uint64_t head = 0;
    std::uint32_t length = 0;
    std::uint32_t rank = no_rank;
  };

  static std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  static std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  // Together with the length this identifies a key of up to eight bytes
  // exactly: the loads overlap but cover every byte.
  static std::uint64_t head_of(const unsigned char* p, std::size_t length) {
    if (length >= 8) return load64(p);
    if (length >= 4) return load32(p) | (std::uint64_t{load32(p + length - 4)} << 32);
    if (length == 0) return 0;
    return p[0] | (std::uint64_t{p[length / 2]} << 8) | (std::uint64_t{p[length - 1]} << 16);
  }
  // The top bits pick the slot and, more of them, the filter bit.
  static std::uint64_t hash_of(std::uint64_t head, const unsigned char* p, std::size_t length) {
    std::uint64_t h = head ^ (std::uint64_t{length} * 0x9E3779B97F4A7C15u);
    for (std::size_t i = 8; i < length; i += 8) {
      const std::uint64_t word = i + 8 <= length ? load64(p + i) : load64(p + length - 8);
      h = (h ^ (h >> 29) ^ word) * 0xBF58476D1CE4E5B9u;
    }
    h ^= h >> 32;
    return h * 0x94D049BB133111EBu;
  }

  void insert(std::uint32_t rank, std::uint64_t hash, const std::string& name, std::size_t line);
  void merge_short(const unsigned char* piece, std::size_t length, std::vector<int>& out) const;
  void merge_long(const unsigned char* piece, std::size_t length, std::vector<int>& out,
                  Scratch& scratch) const;
  std::uint32_t pair_rank(const unsigned char* piece, std::size_t begin, std::size_t end) const {
    return end - begin > max_token_length_ ? no_rank : rank_of(piece + begin, end - begin);
  }

  std::string bytes_;
  std::vector<Token> tokens_;
  std::vector<std::uint32_t> ranks_;
  std::vector<Slot> slots_;
  unsigned shift_ = 0;
  std::size_t max_token_length_ = 0;
  // Tokens of one and two bytes are looked up directly, and a bit per hash
  // value turns most lookups of longer byte strings that are no token away
  // before they reach the table; both stay in the processor's cache.
  static constexpr unsigned kFilterBits = 20;
  std::uint32_t byte_rank_[256];
  std::vector<std::uint32_t> pair_rank_;
  std::vector<std::uint64_t> filter_;
};
