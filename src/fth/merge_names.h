#pragma once

#include <string>
#include <vector>

namespace fth::detail {

/// Splits the typed names at line feeds; a run of line feeds is one separator,
/// so blank lines vanish, but a line feed at the very start or end still
/// gives one empty name (and an empty text gives one empty name).
std::vector<std::string> split_names(const std::string& text);

}  // namespace fth::detail
