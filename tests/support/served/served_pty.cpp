/*
 * Forks the child first, then starts the server and passes its address down a pipe that the child
 * reads to the end.
 */
#include "served/served_pty.h"

#include <unistd.h>

#include <stdexcept>

namespace test {

Pty run_served(const std::function<int(const std::string& base_url)>& fn, std::unique_ptr<ApiServer>& server,
               const std::function<void(ApiServer&)>& setup, const PtyOptions& options) {
  // A former server's threads must be gone before the fork too.
  server.reset();
  int address[2];
  if (::pipe(address) != 0) throw std::runtime_error("pipe failed");
  Pty pty = Pty::run(
      [&] {
        ::close(address[1]);
        std::string url;
        char buffer[256];
        // read() returns 0 only when no write end is left open, so the child drops its own copy
        // first and stays here until the parent closes the other.
        for (ssize_t n; (n = ::read(address[0], buffer, sizeof buffer)) > 0;)
          url.append(buffer, static_cast<std::size_t>(n));
        ::close(address[0]);
        return fn(url);
      },
      options);
  ::close(address[0]);
  server = std::make_unique<ApiServer>();
  if (setup) setup(*server);
  const std::string url = server->base_url();
  const bool sent = ::write(address[1], url.data(), url.size()) == static_cast<ssize_t>(url.size());
  ::close(address[1]);
  if (!sent) throw std::runtime_error("could not hand the server's address to the child");
  return pty;
}

}  // namespace test
