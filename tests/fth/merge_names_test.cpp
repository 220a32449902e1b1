#include "fth/merge_names.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(SplitNames, RunsOfLineFeedsAreOneSeparator) {
  const struct {
    const char* text;
    Names names;
  } cases[] = {
      {"a", {"a"}},                // one name
      {"a\nb", {"a", "b"}},        // two names
      {"a\n\n\nb", {"a", "b"}},    // blank lines between names vanish
      {"", {""}},                  // empty text: one empty name
      {"\na", {"", "a"}},          // a leading line feed keeps one empty name
      {"a\n", {"a", ""}},          // so does a trailing one
      {"\n\n", {"", ""}},          // only line feeds
      {"a b\n c", {"a b", " c"}},  // blanks are kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fth::detail::split_names(c.text), c.names);
  }
}

}  // namespace
