/*
 * Converts floats to Base64 text and back, each as its four bytes, lowest first. encode_eight and
 * decode_six do the bit work on raw characters without knowing the length of the text; the
 * functions above them supply strings of the right size and loop over JSON arrays.
 */
#include "records/float_codec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "records/base64_float.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each Base64 character, or -1 for a character outside the alphabet.
constexpr std::array<std::int8_t, 256> make_decode_table() {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = make_decode_table();

std::uint32_t float_bits(float value) {
  static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
  return std::bit_cast<std::uint32_t>(value);
}

}  // namespace

nlohmann::json encode_floats(const std::vector<float>& values) {
  nlohmann::json array = nlohmann::json::array();
  auto& elements = array.get_ref<nlohmann::json::array_t&>();
  elements.reserve(values.size());
  for (float value : values) {
    // Sized beforehand, because encode_eight writes through the pointer and cannot grow the
    // string.
    std::string text(8, '=');
    util::detail::encode_eight(value, text.data());
    elements.emplace_back(std::move(text));
  }
  return array;
}

float decode_float(std::string_view text) {
  // Only the characters before the first "=" or foreign character count; six of
  // them carry 36 bits, the 32 of the float and 4 of padding. Any other count
  // gives a number of bytes other than four.
  std::size_t count = 0;
  while (count < text.size() && kDecode[static_cast<unsigned char>(text[count])] >= 0) ++count;
  // "AACAPw==" and "AACAPw" both count 6 and pass; whatever follows the first "=" is ignored.
  if (count != 6) throw std::invalid_argument("Base64 string has invalid length.");
  float value = 0;
  util::detail::decode_six(text.data(), value);
  return value;
}

namespace util::detail {

// Reads exactly six characters, which the caller must guarantee, and leaves `value` untouched when
// it returns false.
bool decode_six(const char* p, float& value) {
  std::uint64_t acc = 0;
  std::int8_t all = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    // A plain char may be signed, so without the cast a byte above 127 could give a negative
    // index.
    const std::int8_t digit = kDecode[static_cast<unsigned char>(p[i])];
    // Digits run from 0 to 63 and only the -1 of a foreign character sets the sign bit, so one
    // test after the loop covers all six.
    all |= digit;
    acc = (acc << 6) | static_cast<std::uint64_t>(static_cast<std::uint8_t>(digit));
  }
  if (all < 0) return false;
  acc >>= 4;  // drop the padding bits
  const auto b0 = static_cast<std::uint32_t>((acc >> 24) & 0xFF),
             b1 = static_cast<std::uint32_t>((acc >> 16) & 0xFF),
             b2 = static_cast<std::uint32_t>((acc >> 8) & 0xFF), b3 = static_cast<std::uint32_t>(acc & 0xFF);
  // The first byte of the text is the lowest of the float: "AACAPw" leaves 0x0000803F in `acc`,
  // which is reassembled as 0x3F800000, or 1.0.
  value = std::bit_cast<float>(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
  return true;
}

// For 1.0 the bytes are 00 00 80 3F, giving the digits 0, 0, 2, 0, 15, 48 and the text "AACAPw==".
void encode_eight(float value, char* out) {
  const std::uint32_t bits = float_bits(value);
  const unsigned b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF, b3 = bits >> 24;
  out[0] = kAlphabet[b0 >> 2];
  out[1] = kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
  out[2] = kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
  out[3] = kAlphabet[b2 & 0x3F];
  out[4] = kAlphabet[b3 >> 2];
  out[5] = kAlphabet[(b3 & 0x03) << 4];
  out[6] = '=';
  out[7] = '=';
}

}  // namespace util::detail

// Callers check first that the value is an array. The first bad element throws, so no partial
// vector is returned.
std::vector<float> decode_floats(const nlohmann::json& array, const std::string& invalid_element_message) {
  std::vector<float> values;
  values.reserve(array.size());
  for (const auto& element : array) {
    switch (element.type()) {
      case nlohmann::json::value_t::string:
        values.push_back(decode_float(element.get_ref<const std::string&>()));
        break;
      case nlohmann::json::value_t::number_float:
        values.push_back(static_cast<float>(element.get<double>()));
        break;
      case nlohmann::json::value_t::number_integer:
        // Integers beyond 24 bits may be rounded: 16777217 becomes 16777216.
        values.push_back(static_cast<float>(element.get<std::int64_t>()));
        break;
      case nlohmann::json::value_t::number_unsigned:
        values.push_back(static_cast<float>(element.get<std::uint64_t>()));
        break;
      default:
        throw std::invalid_argument(invalid_element_message);
    }
  }
  return values;
}
