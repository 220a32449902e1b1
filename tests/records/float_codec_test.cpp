#include "records/float_codec.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(EncodeFloats, WritesBase64OfLittleEndianBytes) {
  // Expected strings come from Python: base64.b64encode(struct.pack('<f', v)).
  const struct {
    float value;
    const char* text;
  } kCases[] = {
      {1.0f, "AACAPw=="},                                      // bytes 00 00 80 3F
      {0.0f, "AAAAAA=="},                                      // all zero
      {-0.0f, "AAAAgA=="},                                     // only the sign bit
      {-2.5f, "AAAgwA=="},                                     // a negative value
      {std::numeric_limits<float>::max(), "//9/fw=="},         // the alphabet's last characters
      {std::numeric_limits<float>::denorm_min(), "AQAAAA=="},  // the smallest subnormal
      {std::numeric_limits<float>::infinity(), "AACAfw=="},    // infinity
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encode_floats({c.value}), json::array({c.text}));
  }
  EXPECT_EQ(encode_floats({}).dump(), "[]");
}

TEST(DecodeFloat, AcceptsPaddedAndUnpaddedForms) {
  const struct {
    const char* text;
    float value;
  } kCases[] = {
      {"AACAPw==", 1.0f},      // the written form
      {"AACAPw", 1.0f},        // six characters without padding give four bytes
      {"AACAPw=", 1.0f},       // padding cut short
      {"AACAPw==AAAA", 1.0f},  // decoding stops at the first "="
      {"AACAPw\nAA", 1.0f},    // and at the first character outside the alphabet
      {"AAAgwA==", -2.5f},     // a negative value
      {"//9/fw==", std::numeric_limits<float>::max()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(decode_float(c.text)), std::bit_cast<std::uint32_t>(c.value));
  }
}

TEST(DecodeFloat, RejectsAnyOtherByteCount) {
  const char* kCases[] = {
      "",           // no bytes
      "AACAPwAA",   // eight characters without "=": six bytes
      "AACAPwA",    // seven characters: five bytes
      "AACAP",      // five characters: three bytes
      "AA*APw==",   // a foreign character in the third place stops the decoding after two
      "=AACAPw==",  // padding first: nothing decoded
  };
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    try {
      decode_float(text);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Base64 string has invalid length.");
    }
  }
}

TEST(DecodeFloat, RoundTripsEveryBitPattern) {
  // Signalling and quiet NaNs with payloads, both zeros, subnormals and extremes
  // must come back bit for bit.
  const std::uint32_t kBits[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x7F800000, 0xFF800000,
                                 0x7FC00000, 0x7F800001, 0xFFC12345, 0x3F800000, 0x12345678, 0xFFFFFFFF};
  for (std::uint32_t bits : kBits) {
    SCOPED_TRACE(bits);
    const json encoded = encode_floats({std::bit_cast<float>(bits)});
    EXPECT_EQ(std::bit_cast<std::uint32_t>(decode_float(encoded[0].get<std::string>())), bits);
  }
}

TEST(DecodeFloats, MixesNumbersAndStrings) {
  const std::vector<float> values =
      decode_floats(json::parse(R"([1, 0.5, "AACAPw==", -3, 18446744073709551615])"), "bad element");
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_EQ(values[1], 0.5f);
  EXPECT_EQ(values[2], 1.0f);
  EXPECT_EQ(values[3], -3.0f);
  EXPECT_EQ(values[4], 18446744073709551615.0f);
}

TEST(DecodeFloats, RejectsOtherElementsWithTheGivenMessage) {
  const char* kCases[] = {
      R"([1, true])",   // a boolean
      R"([null])",      // null
      R"([[1.0]])",     // a nested array
      R"([{"a": 1}])",  // an object
  };
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    try {
      decode_floats(json::parse(text), "Key x has an invalid element.");
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Key x has an invalid element.");
    }
  }
}

}  // namespace
