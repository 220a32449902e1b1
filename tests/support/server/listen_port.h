#pragma once

#include <string>

namespace test {

/// The options of the server's listening socket: SO_REUSEADDR alone. The HTTP
/// library's default adds SO_REUSEPORT, with which a second server binds a
/// port that another one listens on and the two share its connections.
void set_listen_options(int socket);

/// Why `port` on 127.0.0.1 cannot be listened on, as a sentence: "Port 8080
/// on 127.0.0.1 is already in use." or the system's reason. Found by binding
/// it once more, since the library reports only that binding failed.
std::string listen_failure(int port);

}  // namespace test
