#pragma once

namespace Corvala {

/// Saves config::global_config, printing its messages as information lines.
/// On failure prints "Error saving config file: " and the reason and returns
/// false.
bool p_save_config();

/// When another key is left, drops the current (unusable) API key, warns
/// "Unusable api key detected, removed it." and saves the configuration. A lone
/// key is kept and nothing is printed.
void p_remove_unusable_key();

}  // namespace Corvala
