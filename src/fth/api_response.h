#pragma once

#include <string_view>

namespace fth {

/// Writes "API response:\n" and the body unchanged to standard output, without
/// colour, then a line end unless the body already ends with one.
void print_api_response(std::string_view body);

}  // namespace fth
