/*
 * Parses a 1-based answer and turns it into a position, throwing each failure as the line to
 * print.
 */
#include "fth/task_index.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace fth::detail {
namespace {

// std::stoll's rules, with the messages users of this program know; the
// library's own what() is just "stoll".
long long read_long_long(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll leaves errno alone on success, so an old ERANGE would otherwise be taken for an
  // overflow.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin) throw std::invalid_argument("invalid stoll argument");
  if (errno == ERANGE) throw std::invalid_argument("stoll argument out of range");
  return value;
}

}  // namespace

std::size_t task_index(const std::string& answer, std::size_t count) {
  if (answer.empty()) throw std::invalid_argument("Error: Index cannot be empty.");
  long long index = 0;
  try {
    index = read_long_long(answer);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("Error: Invalid index: ") + e.what());
  }
  if (index < 1) throw std::invalid_argument("Error: Index must be positive.");
  // index is at least 1 here, so the cast keeps its value. With a count of 3, "4" is rejected and
  // "3" gives 2.
  if (static_cast<unsigned long long>(index) > count)
    throw std::invalid_argument("Error: Index out of range.");
  return static_cast<std::size_t>(index - 1);
}

}  // namespace fth::detail
