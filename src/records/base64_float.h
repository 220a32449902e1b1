#pragma once

namespace util::detail {

/// The float of the six Base64 characters at `p`, as decode_float gives it
/// for a string that starts with them and goes on with "=". False, and
/// `value` untouched, when one of the six is outside the alphabet.
bool decode_six(const char* p, float& value);

/// Writes the eight characters of encode_floats' string for `value` to `out`.
void encode_eight(float value, char* out);

}  // namespace util::detail
