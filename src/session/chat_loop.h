#pragma once

namespace Corvala {

/// The chat on config::global_config: reads an input, runs it as a command or
/// embeds it, stores it as a new exchange, streams the model's answer with the
/// references of the long-term memory (or of the loaded document) and stores
/// the answer; over and over. Errors end the cycle, not the loop. Returns when
/// the stop command has confirmed. Ctrl+C reaches it through sigint_flag,
/// whose handler the caller installs.
void start_loop();

}  // namespace Corvala
