#pragma once

#include <stdexcept>

namespace curl {

/// Everything that goes wrong in a request: the message is shown to the user
/// as it stands (an empty message means the cause was already printed).
class request_failed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace curl
