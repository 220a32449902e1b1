#include "tokenizer/bpe_core.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::uint8_t kNotBase64 = 0xFF;

// Far above any published vocabulary; keeps a damaged rank from sizing the
// token table.
constexpr std::uint32_t kMaxRank = (1u << 24) - 1;

constexpr std::array<std::uint8_t, 256> make_base64_values() {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotBase64);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = i;
  return values;
}

constexpr std::array<std::uint8_t, 256> kBase64Values = make_base64_values();

// Appends the bytes of standard, padded Base64 text to `out`; false when the
// text is not such Base64 or decodes to nothing.
bool append_base64(std::string_view text, std::string& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t groups = text.size() / 4;
  for (std::size_t g = 0; g < groups; ++g) {
    const char* q = text.data() + g * 4;
    const bool last = g + 1 == groups;
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      std::uint8_t v;
      if (last && k >= 4 - static_cast<int>(padding)) {
        if (q[k] != '=') return false;
        v = 0;
      } else {
        v = kBase64Values[static_cast<unsigned char>(q[k])];
        if (v == kNotBase64) return false;
      }
      value = value << 6 | v;
    }
    out.push_back(static_cast<char>(value >> 16));
    if (!last || padding < 2) out.push_back(static_cast<char>(value >> 8 & 0xFF));
    if (!last || padding < 1) out.push_back(static_cast<char>(value & 0xFF));
  }
  return true;
}

bool parse_rank(std::string_view text, std::uint32_t& rank) {
  if (text.empty() || text.size() > 9) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  rank = value;
  return true;
}

// The number of line feeds, a word at a time: a byte of `x` is zero exactly
// where the text has a line feed.
std::size_t count_line_feeds(std::string_view text) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Au;
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
    // One bit per line feed, at the bottom of its byte: the product sums them
    // into the top byte (std::popcount is a library call without -mpopcnt).
    count += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101u) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n';
  return count;
}

[[noreturn]] void damaged(const std::string& name, std::size_t line) {
  throw std::runtime_error("Rank file '" + name + "' is damaged at line " + std::to_string(line) + ".");
}

}  // namespace

BytePairEncodingCore::BytePairEncodingCore(std::string_view text, const std::string& name) {
  std::fill(std::begin(byte_rank_), std::end(byte_rank_), no_rank);
  pair_rank_.assign(1 << 16, no_rank);
  filter_.assign((std::size_t{1} << kFilterBits) / 64, 0);
  // Every line holds at least two Base64 characters, a blank, a digit and a
  // line end, so the line count bounds the token count.
  const std::size_t lines = count_line_feeds(text) + 1;
  std::size_t capacity = 16;
  while (capacity < lines * 2) capacity *= 2;
  slots_.assign(capacity, Slot{});
  shift_ = 64;
  for (std::size_t c = capacity; c > 1; c /= 2) --shift_;
  bytes_.reserve(text.size() * 3 / 4);
  ranks_.reserve(lines);
  tokens_.resize(lines);

  // The lines are read first and the tokens put into the table afterwards,
  // looking a few tokens ahead so that the table's cache misses overlap. The
  // first damaged line is reported, as if each line were checked in turn.
  struct Entry {
    std::uint32_t rank;
    std::uint32_t line;
    std::uint64_t hash;
  };
  std::vector<Entry> entries;
  entries.reserve(lines);
  std::size_t damaged_line = 0;
  std::size_t line = 0;
  std::size_t pos = 0;
  while (pos < text.size() && damaged_line == 0) {
    ++line;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(pos, end - pos);
    pos = end + 1;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (row.empty()) continue;
    const std::size_t blank = row.find(' ');
    std::uint32_t rank;
    const std::size_t offset = bytes_.size();
    if (blank == std::string_view::npos || !parse_rank(row.substr(blank + 1), rank) || rank > kMaxRank ||
        !append_base64(row.substr(0, blank), bytes_)) {
      damaged_line = line;
      break;
    }
    if (rank >= tokens_.size()) tokens_.resize(std::max<std::size_t>(rank + 1, tokens_.size() * 2));
    if (tokens_[rank].length != 0) {
      damaged_line = line;
      break;
    }
    tokens_[rank] = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(bytes_.size() - offset)};
    const auto* key = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    const std::size_t length = bytes_.size() - offset;
    entries.push_back({rank, static_cast<std::uint32_t>(line), hash_of(head_of(key, length), key, length)});
  }
  constexpr std::size_t kAhead = 16;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k + kAhead < entries.size()) __builtin_prefetch(&slots_[entries[k + kAhead].hash >> shift_], 1);
    insert(entries[k].rank, entries[k].hash, name, entries[k].line);
  }
  if (damaged_line != 0) damaged(name, damaged_line);

  std::size_t used = 0;
  for (std::size_t r = 0; r < tokens_.size(); ++r) {
    if (tokens_[r].length != 0) used = r + 1;
  }
  tokens_.resize(used);
  tokens_.shrink_to_fit();
  // Published files list their tokens in rank order.
  if (!std::is_sorted(ranks_.begin(), ranks_.end())) std::sort(ranks_.begin(), ranks_.end());
  for (int b = 0; b < 256; ++b) {
    if (byte_rank_[b] == no_rank)
      throw std::runtime_error("Rank file '" + name + "' has no token for byte " + std::to_string(b) + ".");
  }
}

void BytePairEncodingCore::insert(std::uint32_t rank, std::uint64_t hash, const std::string& name,
                                  std::size_t line) {
  const std::string_view key = token_bytes(rank);
  const auto* p = reinterpret_cast<const unsigned char*>(key.data());
  const std::uint64_t head = head_of(p, key.size());
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t bit = hash >> (64 - kFilterBits);
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  for (std::size_t i = static_cast<std::size_t>(hash >> shift_);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.rank == no_rank) {
      slot = {head, static_cast<std::uint32_t>(key.size()), rank};
      break;
    }
    if (slot.head == head && slot.length == key.size() && token_bytes(slot.rank) == key) damaged(name, line);
  }
  ranks_.push_back(rank);
  max_token_length_ = std::max(max_token_length_, key.size());
  if (key.size() == 1) byte_rank_[p[0]] = rank;
  if (key.size() == 2) pair_rank_[p[0] | p[1] << 8] = rank;
}
