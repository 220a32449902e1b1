/*
 * Joins base and path without doubling the slash or the version segment between them.
 */
#include "api/url.h"

namespace api {

std::string endpoint_url(std::string_view base_url, std::string_view path) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  constexpr std::string_view kVersion = "/v1";
  if (base_url.ends_with(kVersion) && path.starts_with(kVersion)) {
    // With the version gone, the slash before it is trailing again.
    base_url.remove_suffix(kVersion.size());
    while (base_url.ends_with('/')) base_url.remove_suffix(1);
  }
  return std::string(base_url) + std::string(path);
}

}  // namespace api
