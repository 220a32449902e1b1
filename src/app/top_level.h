#pragma once

#include <functional>

namespace Corvala {

/// Runs `body` inside the program's top-level handler: a std::exception is
/// reported as "An uncaught error occurred: " + what(), anything else as
/// "An unknown error occurred.", each as one error line. Never throws.
/// When the console is not a terminal, so that Log cannot print, the line goes
/// to standard output without colours.
void run_top_level(const std::function<void()>& body);

/// Sets up the console and runs the start menu, inside run_top_level: all of
/// main after the exit handler and libcurl.
void run_program();

}  // namespace Corvala
