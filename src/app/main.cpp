/*
 * Answers an informational command line before any networking setup; otherwise registers the
 * clean-up, initialises libcurl and runs the program.
 */
#include <curl/curl.h>

#include <cstdlib>
#include <iostream>

#include "app/arguments.h"
#include "app/exit_handler.h"
#include "app/top_level.h"

int main(int argc, char** argv) {
  if (const auto answer = Corvala::argument_answer(argc, argv)) {
    std::cout << *answer << std::flush;
    return 0;
  }
  std::atexit(exit_handler);
  curl_global_init(CURL_GLOBAL_ALL);
  Corvala::run_program();
  return 0;
}
