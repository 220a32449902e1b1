#pragma once

#include <optional>
#include <string>
#include <vector>

namespace translator {

/// The translated file: the translation of each chunk in order, or, for a
/// chunk left untranslated, its own text, joined by the whitespace that
/// separated the chunks in `source`; the whitespace before the first chunk
/// and after the last is kept as well. That whitespace replaces what a
/// translation has at its ends, so a blank or line feed that the model
/// repeated from its chunk is not doubled. `chunks` are the pieces that
/// doc::split_text cut `source` into (without normalising), in order.
std::string join_chunks(const std::string& source, const std::vector<std::string>& chunks,
                        const std::vector<std::optional<std::string>>& translations);

}  // namespace translator
