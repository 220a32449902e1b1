#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace chat {
class Exchange;
}

// The lines of a chat journal. Each line is one record: the CRC-32 of the
// record's compact JSON text as eight lower-case hexadecimal digits, a blank,
// the JSON text, a line feed. A line cut short by a kill fails the check.
// Records ("type" names the kind):
//   {"type": "chat", "version": 1, "initial": prompt, "document": bool}   first
//   {"type": "exchange", "exchange": {...}}   appended, as in a saved chat
//   {"type": "response_embeddings", "embeddings": [...]}   of the newest one
//   {"type": "undo"}   the newest exchange removed
//   {"type": "reset"}   every exchange removed
namespace journal::detail {

inline constexpr int kVersion = 1;

/// The line of a record whose compact JSON text is `json` (no line feed in it).
std::string checked_line(std::string_view json);

std::string header_line(const std::string& initial, bool document_mode);
std::string exchange_line(const chat::Exchange& exchange);
std::string response_embeddings_line(const std::vector<float>& embeddings);
std::string undo_line();
std::string reset_line();

/// The record of one line (without its line feed); nullopt when the check
/// digits are missing or do not match, or the text is not a JSON object.
std::optional<nlohmann::json> read_line(std::string_view line);

}  // namespace journal::detail
