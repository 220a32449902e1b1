#include "app/sigint_handler.h"

#include <csignal>

#include "app/globals.h"

void sigint_handler(int signal) {
  sigint_flag.exchange(true);
  // Some systems reset the handler to the default before calling it.
  std::signal(signal, sigint_handler);
}

SigintScope::SigintScope() {
  sigint_flag.store(false);
  struct sigaction action {};
  action.sa_handler = sigint_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // as std::signal installs it
  installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
}

SigintScope::~SigintScope() {
  // Whatever was there before, with its flags, also a handler set with sigaction.
  if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
  sigint_flag.store(false);
}
