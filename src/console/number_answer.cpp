/*
 * Turns a typed line into a count, or into a Retry carrying the message to show.
 */
#include "console/number_answer.h"

#include <stdexcept>

namespace util {

Checked<std::int32_t> check_positive_count(const std::string& line, const std::string& not_positive_warning) {
  if (line.empty()) return Retry{"The input cannot be empty, please try again."};
  int value = 0;
  try {
    value = std::stoi(line);
  } catch (const std::logic_error&) {  // invalid_argument and out_of_range
    // "abc" and "3000000000" both end here, as std::stoi throws for each.
    return Retry{"The input is not a valid number or it's too large, please try again."};
  }
  // "0" and "-5" parse well and are refused only here.
  if (value < 1) return Retry{not_positive_warning};
  return static_cast<std::int32_t>(value);
}

}  // namespace util
