#include "api/error_answer.h"

#include "json/parse_json.h"

namespace api {

std::optional<nlohmann::json> error_answer(const std::string& piece) {
  // Only an object can be an error answer; text pieces are not parsed at all.
  const std::size_t first = piece.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || piece[first] != '{') return std::nullopt;
  nlohmann::json value = util::parse_json_or_discarded(piece);
  if (!value.is_object()) return std::nullopt;
  const auto error = value.find("error");
  const auto status = value.find("status");
  if ((error != value.end() && error->is_object()) ||
      (status != value.end() && status->is_boolean() && !status->get<bool>()))
    return value;
  return std::nullopt;
}

}  // namespace api
