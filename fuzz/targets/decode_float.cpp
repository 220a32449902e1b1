// decode_float on any text, and encode/decode of any four bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "records/float_codec.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters before the first "=" or the first one outside the alphabet; four
// bytes take exactly six of them.
std::size_t significant(std::string_view text) {
  // For "AACAPw==", the four bytes of 1.0f in little-endian order, the count stops at the first
  // "=" with n = 6.
  std::size_t n = 0;
  while (n < text.size() && kAlphabet.find(text[n]) != std::string_view::npos) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const float value = decode_float(text);
    // Six characters carry 36 bits: 32 for the float and 4 spare. Five would carry only 30.
    FUZZ_CHECK(significant(text) == 6, "a text that is no four bytes was accepted");
    const nlohmann::json encoded = encode_floats({value});
    const std::string again = encoded.at(0).get<std::string>();
    FUZZ_CHECK(again.size() == 8 && again.substr(6) == "==", "the written form is not eight characters");
    // Only five characters are compared because the sixth holds two data bits and the four spare
    // ones, which the input may set freely: "AACAPw" and "AACAPx" stand for the same four bytes.
    // Six significant characters were checked above, so the text is long enough for substr.
    FUZZ_CHECK(again.substr(0, 5) == text.substr(0, 5), "the written form differs from the read one");
  } catch (const std::invalid_argument& error) {
    FUZZ_CHECK(std::string(error.what()) == "Base64 string has invalid length.", "unexpected message");
    FUZZ_CHECK(significant(text) != 6, "four bytes were refused");
  }

  if (size >= 4) {
    float value;
    // Copying the bytes avoids a misaligned read and lets every bit pattern through, NaNs
    // included. That is also why the results are compared with memcmp below.
    std::memcpy(&value, data, sizeof value);
    const nlohmann::json encoded = encode_floats({value});
    const float back = decode_float(encoded.at(0).get<std::string>());
    FUZZ_CHECK(std::memcmp(&back, &value, sizeof value) == 0, "decode(encode(x)) != x");
    const std::vector<float> array = decode_floats(encoded, "invalid element");
    FUZZ_CHECK(array.size() == 1 && std::memcmp(&array[0], &value, sizeof value) == 0, "array form differs");
  }
  return 0;
}
