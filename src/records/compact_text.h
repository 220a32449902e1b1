#pragma once

#include <string>
#include <vector>

namespace chat {

class Exchange;

/// Appends the exchange's object on one line, byte for byte what
/// nlohmann/json's dump() without indentation writes for to_json() (UTF-8
/// unescaped, ill-formed UTF-8 as U+FFFD).
void append_exchange_compact(std::string& out, const Exchange& exchange);

}  // namespace chat

/// Appends the array of encode_floats(values) as dump() without indentation
/// writes it.
void append_floats_compact(std::string& out, const std::vector<float>& values);
