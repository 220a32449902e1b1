#pragma once

/// Registered with atexit as the first step of main: libcurl's global clean-up,
/// then the proxy factory is freed, in that order.
void exit_handler();
