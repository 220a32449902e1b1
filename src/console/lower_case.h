#pragma once

#include <string>

namespace util {

/// `text` with the ASCII letters lower-cased (other bytes unchanged), for menu answers that are
/// matched without regard to case.
std::string lower_case(std::string text);

}  // namespace util
