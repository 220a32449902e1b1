#pragma once

#include <string_view>

namespace Corvala {

/// The thank-you verse of the "/uwu" command: 800 ASCII characters, 21 lines
/// in five stanzas (four of four lines, the last of five) separated by empty
/// lines, ending in a line feed.
std::string_view thanks_verse();

/// Prints the verse as a gradient by character from RGB 125, 40, 255 to
/// RGB 255, 15, 125.
void p_print_thanks();

}  // namespace Corvala
