#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace fth {

/// Formats of training sources. Every format before UNKNOWN can be converted.
enum class SourceType { NKPR_SCN = 0, UNKNOWN = 1 };

/// NKPR_SCN for exactly "NKPR_SCN" (case-sensitive, untrimmed), else UNKNOWN.
SourceType to_source_type(std::string_view text);

/// "NKPR_SCN" or "UNKNOWN".
std::string source_type_name(SourceType type);

/// Converts a source of the given type into an array of prompt/completion
/// pairs. Throws std::invalid_argument "Unknown source type: UNKNOWN" for a
/// type that cannot be converted, and the format's own errors otherwise.
nlohmann::json convert_source(const std::string& source, SourceType type, const std::string& prefix,
                              const std::string& suffix);

}  // namespace fth
