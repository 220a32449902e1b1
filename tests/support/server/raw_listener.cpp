/*
 * Runs a small TCP server on a loopback port the system picks, with one background thread that
 * handles connections one after another. The constructor binds and listens before it starts the
 * thread, so a client can connect as soon as the object exists. The thread stores what a client
 * sent first under the mutex. The destructor sets a flag that the accept loop checks between
 * connections, joins the thread and then closes the socket.
 */
#include "server/raw_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace test {

namespace {

int bound_socket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

bool readable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, timeout_ms) > 0;
}

}  // namespace

int unused_port() {
  int port = 0;
  ::close(bound_socket(port));
  return port;
}

RawListener::RawListener(std::string reply) : reply_(std::move(reply)) {
  socket_ = bound_socket(port_);
  if (::listen(socket_, 16) != 0) {
    ::close(socket_);
    throw std::runtime_error("listen failed");
  }
  thread_ = std::thread([this] { serve(); });
}

RawListener::~RawListener() {
  stopping_ = true;
  thread_.join();
  ::close(socket_);
}

std::vector<std::string> RawListener::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void RawListener::serve() {
  while (!stopping_) {
    // Waits at most 20 ms at a time, so that the stop flag is noticed soon even when no one
    // connects.
    if (!readable(socket_, 20)) continue;
    const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string got;
    char buffer[4096];
    // Read until an HTTP head is complete, or until a client speaking another
    // protocol has said its first words and waits for an answer.
    while (got.find("\r\n\r\n") == std::string::npos && readable(client, got.empty() ? 2000 : 200)) {
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    const bool http = got.find("\r\n\r\n") != std::string::npos;
    {
      // Recorded before the answer and the close, which end the client's wait.
      std::lock_guard lock(mutex_);
      received_.push_back(std::move(got));
    }
    if (http) {
      const char* data = reply_.data();
      std::size_t left = reply_.size();
      while (left > 0) {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
        const ssize_t n = ::send(client, data, left, MSG_NOSIGNAL);
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
      }
    }
    ::close(client);
  }
}

}  // namespace test
