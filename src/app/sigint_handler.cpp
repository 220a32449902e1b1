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
  previous_ = std::signal(SIGINT, sigint_handler);
}

SigintScope::~SigintScope() {
  if (previous_ != SIG_ERR) std::signal(SIGINT, previous_);
  sigint_flag.store(false);
}
