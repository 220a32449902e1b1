#include "fth/json_name.h"

#include <gtest/gtest.h>

namespace {

TEST(WithJsonExtension, DropsOneSuffixThenAppendsIt) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"train", "train.json"},          // no suffix
      {"train.json", "train.json"},     // suffix kept once
      {"a.json.json", "a.json.json"},   // only one suffix is dropped
      {"x.jsonl", "x.jsonl.json"},      // a longer extension is not ours
      {"x.JSON", "x.JSON.json"},        // case matters
      {"", ".json"},                    // empty name
      {".json", ".json"},               // the suffix alone
      {"dir/train", "dir/train.json"},  // folders pass through
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fth::with_json_extension(c.name), c.expected);
  }
}

}  // namespace
