/*
 * Checks the shared list of API keys, whose first entry is the current key; removing it moves the
 * next one up. The steps build on the list the step before left.
 */
#include "config/api_keys.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

TEST(ApiKeys, FirstKeyIsTheCurrentOne) {
  api::set_keys({});
  EXPECT_EQ(api::get_key(), "");
  EXPECT_FALSE(api::has_key());
  EXPECT_EQ(api::get_key_count(), 0u);
  api::remove_first_key();  // nothing to drop
  EXPECT_EQ(api::get_keys(), Keys{});

  api::set_keys({"a", "b", "c"});
  EXPECT_EQ(api::get_key(), "a");
  EXPECT_EQ(api::get_key_count(), 3u);
  api::remove_first_key();
  EXPECT_EQ(api::get_keys(), (Keys{"b", "c"}));
  EXPECT_EQ(api::get_key(), "b");

  // Replaces the whole list and keeps the spaces.
  api::set_key(" spaced key ");
  EXPECT_EQ(api::get_keys(), Keys{" spaced key "});
  EXPECT_TRUE(api::has_key());
  api::remove_first_key();
  EXPECT_FALSE(api::has_key());
}

}  // namespace
