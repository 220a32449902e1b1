#pragma once

#include <stdexcept>

namespace Term {

/// Every failure of the terminal kit; `what()` is the message.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Term
