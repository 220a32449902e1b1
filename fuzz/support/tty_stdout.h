#pragma once

namespace fuzz {

/// Puts standard input and output on a pseudo-terminal whose output a thread
/// of its own reads and drops, for code that prints only to a terminal.
/// libFuzzer's own reports go to standard error and stay visible.
void attach_terminal();

}  // namespace fuzz
