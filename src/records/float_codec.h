#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

/// A JSON array with one string per element: the standard Base64 of the
/// float's four IEEE-754 bytes in little-endian order (eight characters, the
/// last two "=").
nlohmann::json encode_floats(const std::vector<float>& values);

/// One float from its Base64 string. Decoding stops at the first "=" or at the
/// first character outside the alphabet; missing padding is accepted. Throws
/// std::invalid_argument "Base64 string has invalid length." unless exactly
/// four bytes were decoded.
float decode_float(std::string_view text);

/// Reads a float array written by encode_floats; elements may also be JSON
/// numbers. `array` must be a JSON array. An element that is neither a string
/// nor a number throws std::invalid_argument with `invalid_element_message`;
/// a string of the wrong length throws decode_float's error.
std::vector<float> decode_floats(const nlohmann::json& array, const std::string& invalid_element_message);
