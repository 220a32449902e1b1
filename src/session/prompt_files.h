#pragma once

#include <string>

namespace Corvala {

/// Makes sure the default prompt file ("<initial folder>/<default name>.txt")
/// exists: when something is there it is loaded as with p_load_prompt;
/// otherwise the configuration's current initial prompt (the built-in default
/// at start-up) is written to it and kept, without reading it back.
/// Returns false after printing the two-line error report when the file
/// cannot be written or read.
bool p_default_prompt();

/// Loads prompt file "<initial folder>/<name>.txt" (`name` without its
/// extension) as the configuration's current initial prompt. Returns false
/// after printing the two-line error report; the prompt is then unchanged.
bool p_load_prompt(const std::string& name);

}  // namespace Corvala
