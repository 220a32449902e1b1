/*
 * Sets the options of a listening socket and, after a failed listen, finds the reason by trying
 * the same bind on a new socket with the same options.
 */
#include "server/listen_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace test {

void set_listen_options(int socket) {
  const int yes = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

std::string listen_failure(int port) {
  const std::string where = "Port " + std::to_string(port) + " on 127.0.0.1";
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return where + " cannot be used: " + std::strerror(errno) + ".";
  set_listen_options(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Saved at once, because close may change errno before the message is built.
  const int error = errno;
  ::close(fd);
  // The bind worked this time, so there is no system reason left to report.
  if (bound) return where + " could not be listened on.";
  if (error == EADDRINUSE) return where + " is already in use.";
  return where + " cannot be used: " + std::strerror(error) + ".";
}

}  // namespace test
