#pragma once

#include <signal.h>

/// The SIGINT handler of the chat loop: sets sigint_flag (atomic exchange) and
/// installs itself again. Installed by the start menu just before the chat loop.
void sigint_handler(int signal);

/// Installs sigint_handler, with the flag cleared, for its lifetime, and puts
/// back the handler that was there before, with the flag cleared again.
class SigintScope {
 public:
  SigintScope();
  ~SigintScope();
  SigintScope(const SigintScope&) = delete;
  SigintScope& operator=(const SigintScope&) = delete;

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
};
