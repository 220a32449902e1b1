#pragma once

#include <string>

namespace Corvala {

/// The program's name in block letters: 8 lines of 88 characters drawn with
/// "*", "/" and blanks, separated by line feeds, the last without one.
const std::string& banner();

}  // namespace Corvala
