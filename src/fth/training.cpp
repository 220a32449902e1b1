/*
 * Checks a converted source and writes it as text with one compact JSON object per line.
 */
#include "fth/training.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "json/parse_json.h"

namespace fth {

std::string training_text(const std::string& converted_source) {
  nlohmann::json source;
  try {
    source = util::parse_json(converted_source);
  } catch (const nlohmann::json::exception& e) {
    // Parse errors get the same type as the shape errors below, so a caller can catch both as one.
    throw std::invalid_argument(e.what());
  }
  if (!source.is_array()) throw std::invalid_argument("Converted source is not an array.");

  std::string text;
  for (const auto& element : source) {
    if (!element.is_object()) throw std::invalid_argument("Converted source contains non-object element.");
    if (!element.contains("prompt") || !element.contains("completion"))
      throw std::invalid_argument("Converted source contains element without prompt or completion.");
    if (!element.at("prompt").is_string() || !element.at("completion").is_string())
      throw std::invalid_argument("Converted source contains element with non-string prompt or completion.");
    // dump() without an indent adds no line breaks and escapes those inside strings, so an element
    // stays on one line.
    text += element.dump();
    text += '\n';
  }
  // An empty array leaves the text empty, where pop_back would be undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace fth
