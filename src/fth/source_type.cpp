/*
 * Maps source type names to enum values and back, and passes a source to the converter for its
 * type.
 */
#include "fth/source_type.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "fth/nkpr_scn.h"

namespace fth {

SourceType to_source_type(std::string_view text) {
  return text == "NKPR_SCN" ? SourceType::NKPR_SCN : SourceType::UNKNOWN;
}

std::string source_type_name(SourceType type) {
  switch (type) {
    case SourceType::NKPR_SCN:
      return "NKPR_SCN";
    case SourceType::UNKNOWN:
      break;
  }
  // Reached for UNKNOWN and for any value outside the enumerators.
  return "UNKNOWN";
}

nlohmann::json convert_source(const std::string& source, SourceType type, const std::string& prefix,
                              const std::string& suffix) {
  // Refuses the type before the source text is looked at.
  if (type != SourceType::NKPR_SCN)
    throw std::invalid_argument("Unknown source type: " + source_type_name(type));
  return convert_nkpr_scn(source, prefix, suffix);
}

}  // namespace fth
