#pragma once

#include <exception>
#include <string>
#include <utility>

namespace util {

/// A text or conversation that does not fit a model's token limit.
class max_tokens_exceeded : public std::exception {
 public:
  explicit max_tokens_exceeded(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace util
