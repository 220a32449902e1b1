#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

/// A port on 127.0.0.1 that no one listens on (bound, then closed), for
/// requests that must fail to connect.
int unused_port();

/// A bare TCP listener on 127.0.0.1 that records the first bytes of every
/// connection: an HTTP request head (up to its blank line), or whatever a
/// client that speaks another protocol sends first (a SOCKS greeting, a TLS
/// hello). It answers an HTTP request with `reply` and closes every
/// connection after it. Stands in for a proxy.
class RawListener {
 public:
  explicit RawListener(
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied");
  ~RawListener();
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;

  int port() const { return port_; }
  /// What each connection sent first, in the order they arrived.
  std::vector<std::string> received() const;

 private:
  void serve();

  std::string reply_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

}  // namespace test
