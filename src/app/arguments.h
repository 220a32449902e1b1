#pragma once

#include <optional>
#include <string>

namespace Corvala {

/// What the program prints for its command line instead of starting: the
/// usage text for "--help" and the version line for "--version", each given
/// as the only argument. Any other command line, none included, gives nullopt
/// and the program starts as usual.
std::optional<std::string> argument_answer(int argc, const char* const* argv);

}  // namespace Corvala
