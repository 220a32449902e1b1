#pragma once

/// The SIGINT handler of the chat loop: sets sigint_flag (atomic exchange) and
/// installs itself again. Installed by the start menu just before the chat loop.
void sigint_handler(int signal);
