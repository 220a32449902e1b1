#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace fth {

/// Converts a scene script into prompt/completion pairs. Lines spoken by
/// "Vavure" become the current prompt (kept across scenes); every line of
/// another speaker gives {"completion": " " + text, "prompt": prefix + current
/// prompt + suffix}. Font tags ("%f...;") and corner brackets are removed from
/// every text. Entries without the expected shape are skipped silently.
/// Throws std::invalid_argument "Invalid source format: ..." when the text is
/// not JSON or has no "scenes" array.
nlohmann::json convert_nkpr_scn(const std::string& source, const std::string& prefix,
                                const std::string& suffix);

}  // namespace fth
