/*
 * Checks that the exception keeps its message unchanged when read through a reference to
 * std::exception.
 */
#include "api/max_tokens_exceeded.h"

#include <exception>

#include <gtest/gtest.h>

namespace {

TEST(MaxTokensExceeded, CarriesItsMessage) {
  const util::max_tokens_exceeded e("Max tokens exceeded in text: 9000 >= 8190");
  const std::exception& base = e;
  EXPECT_STREQ(base.what(), "Max tokens exceeded in text: 9000 >= 8190");
}

}  // namespace
