#include "session/stream_callback.h"

#include <nlohmann/json.hpp>

#include "console/log.h"

namespace Corvala {

namespace {

bool is_error_answer(const nlohmann::json& value) {
  if (!value.is_object()) return false;
  const auto error = value.find("error");
  if (error != value.end() && error->is_object()) return true;
  const auto status = value.find("status");
  return status != value.end() && status->is_boolean() && !status->get<bool>();
}

}  // namespace

api::StreamCallback collect_answer(std::string& answer) {
  return [&answer](const std::string& piece) {
    const auto value = nlohmann::json::parse(piece, nullptr, false);
    if (!value.is_discarded() && is_error_answer(value)) {
      answer = value.dump();
      return;
    }
    answer += piece;
    Log::print(piece, false, false);
  };
}

}  // namespace Corvala
