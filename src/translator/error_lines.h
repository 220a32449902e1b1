#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace translator {

/// The error lines of the rounds, where a failing server gives the same line
/// round after round: output that repeats the previous output is counted
/// instead of printed again, and the count is printed once the repeats end.
class ErrorLines {
 public:
  /// Runs `print` with standard output captured and writes what it printed,
  /// unless that repeats the previous output exactly.
  void print(const std::function<void()>& print);
  /// Ends a round: a round that printed nothing ends the repeats, so their
  /// count is printed and the next error is printed in full.
  void end_round();
  /// Prints "(the same error N more times)" for the repeats counted so far.
  void flush();

 private:
  std::string last_;
  std::size_t repeats_ = 0;
  bool printed_in_round_ = false;
};

}  // namespace translator
