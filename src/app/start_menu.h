#pragma once

namespace Corvala {

/// The start menu: everything the program does after the console is set up.
void pre_settings();

}  // namespace Corvala
