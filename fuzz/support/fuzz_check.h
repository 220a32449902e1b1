#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run with a message when an invariant of a parser does not hold;
// libFuzzer then saves the input that broke it.
#define FUZZ_CHECK(condition, message)                                                      \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, message); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)
