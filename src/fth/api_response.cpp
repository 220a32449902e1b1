#include "fth/api_response.h"

#include <iostream>

namespace fth {

void print_api_response(std::string_view body) {
  std::cout << "API response:\n" << body;
  if (body.empty() || body.back() != '\n') std::cout << '\n';
  std::cout << std::flush;
}

}  // namespace fth
