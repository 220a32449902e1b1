#pragma once

namespace config {
class Config;
}

namespace fth {

/// The fine-tune helper: shows the command menu, runs the chosen operation and
/// shows the menu again, until the user types "q" or standard input ends.
/// Failures of an operation are reported by it and never end the loop.
void menu(const config::Config& config);

}  // namespace fth
