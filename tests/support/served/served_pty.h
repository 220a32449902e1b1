#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pty/pty.h"
#include "server/api_server.h"

namespace test {

/// Runs `fn(base_url)` in a child on a pseudo-terminal that talks to a local
/// API server made here. The child is forked before the server's threads
/// exist and waits for the server's address: a fork while another thread
/// holds an allocator lock (the sanitizers' allocator takes one in a starting
/// thread) would leave the child stuck on it. `setup` scripts the new server
/// before the child is let go. `fn` returns the exit status.
Pty run_served(const std::function<int(const std::string& base_url)>& fn, std::unique_ptr<ApiServer>& server,
               const std::function<void(ApiServer&)>& setup = {}, const PtyOptions& options = {});

}  // namespace test
