/*
 * Looks up headers, the bearer key and multipart parts of a recorded request by searching in
 * order, where the first match wins.
 */
#include "server/recorded_request.h"

#include <strings.h>

namespace test {

std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (::strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return {};
}

bool RecordedRequest::has_header(const std::string& name) const {
  for (const auto& entry : headers)
    if (::strcasecmp(entry.first.c_str(), name.c_str()) == 0) return true;
  return false;
}

std::string RecordedRequest::bearer_key() const {
  const std::string value = header("Authorization");
  const std::string prefix = "Bearer ";
  // rfind at position 0 tests only the start: "Bearer abc" gives "abc", "Basic abc" an empty
  // string.
  return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : std::string();
}

const RecordedPart* RecordedRequest::part(const std::string& name) const {
  for (const RecordedPart& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace test
