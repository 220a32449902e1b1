/*
 * Prints an API response body, as Log::visible gives it, and flushes it.
 */
#include "fth/api_response.h"

#include <iostream>

#include "console/visible.h"


namespace fth {

void print_api_response(std::string_view body) {
  std::cout << "API response:\n" << Log::visible(body);
  // empty() comes first because back() on an empty view is undefined.
  if (body.empty() || body.back() != '\n') std::cout << '\n';
  std::cout << std::flush;
}

}  // namespace fth
