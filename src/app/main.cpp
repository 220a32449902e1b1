#include <curl/curl.h>

#include <cstdlib>

#include "app/exit_handler.h"
#include "app/top_level.h"

int main() {
  std::atexit(exit_handler);
  curl_global_init(CURL_GLOBAL_ALL);
  Corvala::run_program();
  return 0;
}
