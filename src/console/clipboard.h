#pragma once

#include <string>

namespace clipboard {

/// The clipboard's text as UTF-8; empty when the clipboard holds no text, no clipboard tool is
/// installed or no display is reachable. Throws std::runtime_error "Cannot lock clipboard" when
/// the clipboard tool keeps failing to give the text.
std::string get_text();

/// Whether a clipboard tool is installed and has a display to read from, so that get_text can
/// give the clipboard's text at all.
bool available();

}  // namespace clipboard
