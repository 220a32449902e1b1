/*
 * Builds the lines of a chat journal and reads them back. Small records are made as JSON values
 * and dumped, the two that carry vectors are put together as text, and both ways end in
 * checked_line, which puts the checksum in front. read_line recomputes it with the same
 * check_digits, so writer and reader share one form of the checksum.
 */
#include "journal/format.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/compact_text.h"

namespace journal::detail {
namespace {

constexpr std::size_t kCheckDigits = 8;

// Entry n is what eight single-bit steps make of byte n, so entry 0 is 0.
constexpr std::array<std::uint32_t, 256> crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// CRC-32 as zlib and PNG compute it.
std::uint32_t crc32(std::string_view bytes) {
  static constexpr auto table = crc_table();
  std::uint32_t c = 0xFFFFFFFFu;
  // The low byte of c mixed with the next input byte picks the entry, one lookup replacing eight
  // single-bit steps.
  for (const char byte : bytes) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string check_digits(std::string_view json) {
  static constexpr char hex[] = "0123456789abcdef";
  const std::uint32_t crc = crc32(json);
  std::string digits(kCheckDigits, '0');
  // The highest four bits come first: i = 0 shifts by 28 and i = 7 by 0, so 0xabcd gives
  // "0000abcd" with its leading zeros.
  for (std::size_t i = 0; i < kCheckDigits; ++i) digits[i] = hex[(crc >> (28 - 4 * i)) & 0xFu];
  return digits;
}

std::string line_of(const nlohmann::json& record) {
  // Bytes that are not UTF-8 become U+FFFD, as when the chat is saved.
  return checked_line(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

std::string checked_line(std::string_view json) {
  std::string line = check_digits(json);
  // The two extra bytes are the blank and the line feed.
  line.reserve(kCheckDigits + 2 + json.size());
  line += ' ';
  line += json;
  line += '\n';
  return line;
}

std::string header_line(const std::string& initial, bool document_mode) {
  return line_of(
      {{"type", "chat"}, {"version", kVersion}, {"initial", initial}, {"document", document_mode}});
}

// The two records with vectors are written directly, members in name order
// as for the others: a JSON value per float would cost more than the write.
std::string exchange_line(const chat::Exchange& exchange) {
  std::string json = "{\"exchange\":";
  chat::append_exchange_compact(json, exchange);
  json += ",\"type\":\"exchange\"}";
  return checked_line(json);
}

std::string response_embeddings_line(const std::vector<float>& embeddings) {
  std::string json = "{\"embeddings\":";
  append_floats_compact(json, embeddings);
  json += ",\"type\":\"response_embeddings\"}";
  return checked_line(json);
}

std::string undo_line() { return line_of({{"type", "undo"}}); }

std::string reset_line() { return line_of({{"type", "reset"}}); }

std::optional<nlohmann::json> read_line(std::string_view line) {
  // The size test must come first, as it makes index 8 readable and the substr from 9 valid.
  if (line.size() < kCheckDigits + 1 || line[kCheckDigits] != ' ') return std::nullopt;
  const std::string_view json = line.substr(kCheckDigits + 1);
  if (line.substr(0, kCheckDigits) != check_digits(json)) return std::nullopt;
  // With exceptions off, bad text gives a discarded value, which the object test below refuses
  // just like an array or a number.
  nlohmann::json record = nlohmann::json::parse(json, nullptr, false);
  if (!record.is_object()) return std::nullopt;
  return record;
}

}  // namespace journal::detail
