#pragma once

#include <string>
#include <string_view>

namespace api {

/// The URL of an API path such as "/v1/embeddings" under `base_url`, which
/// may be written with or without a trailing "/" and with or without a
/// trailing "/v1" ("http://host:8080", "http://host:8080/v1/", ...).
std::string endpoint_url(std::string_view base_url, std::string_view path);

}  // namespace api
