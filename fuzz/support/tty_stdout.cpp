/*
 * Opens a pseudo-terminal pair, puts its slave end on standard input and output, and leaves a
 * detached thread draining the master end; a failure on the way ends the process with status 1.
 */
#include "tty_stdout.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace fuzz {

void attach_terminal() {
  // O_NOCTTY keeps the new terminal from becoming the process's controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::perror("posix_openpt");
    std::exit(1);
  }
  const char* name = ::ptsname(master);
  const int slave = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
  if (slave < 0 || ::dup2(slave, STDIN_FILENO) < 0 || ::dup2(slave, STDOUT_FILENO) < 0) {
    std::perror("pseudo-terminal");
    std::exit(1);
  }
  ::close(slave);
  // Without a reader the terminal's buffer fills and the printing blocks.
  std::thread([master] {
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
  }).detach();
}

}  // namespace fuzz
