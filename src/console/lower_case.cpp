/*
 * Lower-cases a string one byte at a time.
 */
#include "console/lower_case.h"

#include <cctype>

namespace util {

std::string lower_case(std::string text) {
  // A negative char other than EOF is undefined input for std::tolower.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace util
