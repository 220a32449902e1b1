#include "app/sigint_handler.h"

#include <csignal>

#include "app/globals.h"

void sigint_handler(int signal) {
  sigint_flag.exchange(true);
  // Some systems reset the handler to the default before calling it.
  std::signal(signal, sigint_handler);
}
