#include "fth/training.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TrainingText, OneCompactLinePerElement) {
  const struct {
    const char* what;
    const char* source;
    const char* expected;
  } cases[] = {
      // Two elements: one line feed between them, none after the last.
      {"two elements", R"([{"prompt": "a", "completion": " b"}, {"prompt": "c", "completion": " d"}])",
       "{\"completion\":\" b\",\"prompt\":\"a\"}\n{\"completion\":\" d\",\"prompt\":\"c\"}"},
      // Extra members travel along, and all members are in byte order.
      {"extra member", R"([{"zeta": 1, "prompt": "p", "completion": "c", "Alpha": [1, 2]}])",
       R"({"Alpha":[1,2],"completion":"c","prompt":"p","zeta":1})"},
      // Non-ASCII text stays UTF-8; control characters are escaped by JSON.
      {"non-ASCII", R"([{"prompt": "Me: こんにちは\nYou:", "completion": " é"}])",
       "{\"completion\":\" é\",\"prompt\":\"Me: こんにちは\\nYou:\"}"},
      // An empty array gives an empty training file.
      {"empty array", "[]", ""},
      // Empty strings are still strings.
      {"empty strings", R"([{"prompt": "", "completion": ""}])", R"({"completion":"","prompt":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fth::training_text(c.source), c.expected);
  }
}

TEST(TrainingText, StopsAtTheFirstBadElement) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"[",
       "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},                    // not JSON
      {R"({"prompt": "a", "completion": "b"})", "Converted source is not an array."},  // an object
      {R"([{"prompt": "a", "completion": "b"}, "x"])",
       "Converted source contains non-object element."},  // a string after a good element
      {R"([{"prompt": "a"}])", "Converted source contains element without prompt or completion."},
      {R"([{"completion": "a"}])", "Converted source contains element without prompt or completion."},
      // A numeric completion after a good element.
      {R"([{"prompt": "a", "completion": "b"}, {"prompt": "a", "completion": 5}])",
       "Converted source contains element with non-string prompt or completion."},
      {R"([{"prompt": null, "completion": "b"}])",
       "Converted source contains element with non-string prompt or completion."},
      // The first bad element decides, even when a later one is worse.
      {R"([{"prompt": 1, "completion": "b"}, 7])",
       "Converted source contains element with non-string prompt or completion."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      fth::training_text(c.source);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
