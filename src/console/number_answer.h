#pragma once

#include <cstdint>
#include <string>

#include "console/ask.h"

namespace util {

/// The check of a question that asks for a positive count (tokens per chunk,
/// connections): the answer is read as a decimal number from its start, with
/// leading white space skipped and anything after the number ignored, so
/// "300abc" gives 300. Refuses an empty line, a line that does not start with
/// a number or holds one outside the 32-bit range, and a number below 1 (with
/// `not_positive_warning`).
Checked<std::int32_t> check_positive_count(const std::string& line, const std::string& not_positive_warning);

/// check_positive_count as the check of a util::ask question.
inline auto positive_count(std::string not_positive_warning) {
  return [warning = std::move(not_positive_warning)](const std::string& line) {
    return check_positive_count(line, warning);
  };
}

}  // namespace util
