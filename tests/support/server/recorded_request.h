#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

/// One part of a multipart body.
struct RecordedPart {
  std::string name;
  std::string filename;
  std::string content_type;
  std::string content;
};

/// A request as the server received it.
struct RecordedRequest {
  std::string method;
  /// The path without the query.
  std::string path;
  /// Header lines as (name, value), names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  /// The body as received; empty for a multipart body, whose parts are below.
  std::string body;
  std::vector<RecordedPart> parts;

  /// The first value of a header, matched without regard to case; empty when absent.
  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const;
  /// The body parsed as JSON (throws nlohmann's parse error when it is not).
  nlohmann::json json() const { return nlohmann::json::parse(body); }
  /// The key of "Authorization: Bearer <key>", or empty.
  std::string bearer_key() const;
  /// The part of that name, or nullptr.
  const RecordedPart* part(const std::string& name) const;
};

}  // namespace test
