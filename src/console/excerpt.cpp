#include "console/excerpt.h"

namespace util {

std::string excerpt(std::string_view body) {
  if (body.size() <= excerpt_length) return std::string(body);
  std::size_t cut = excerpt_length;
  // Back off continuation bytes, so that the character they belong to is left out whole.
  while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
  return std::string(body.substr(0, cut)) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

}  // namespace util
