#pragma once

#include <string>

namespace fth {

/// Turns the text of a converted source (a JSON array of objects with string
/// "prompt" and "completion") into the training file: each element compact on
/// its own line, keys in byte order, lines joined by "\n" without a final one.
/// Stops at the first bad element. Throws std::invalid_argument with the
/// parser's message, or "Converted source is not an array.",
/// "Converted source contains non-object element.",
/// "Converted source contains element without prompt or completion." or
/// "Converted source contains element with non-string prompt or completion.".
std::string training_text(const std::string& converted_source);

}  // namespace fth
