/*
 * Holds the two JSON parsing functions against nlohmann::json: within 256 levels of nesting they
 * give the library's own result, and beyond that they report a parse error of the library's type.
 * Each text goes through both functions, since parse_json throws on bad text while
 * parse_json_or_discarded returns a discarded value.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/parse_json.h"

namespace {

// nested(2) gives "[[1]]". Levels inside the innermost text come on top, so 255 arrays around one
// object are 256 deep.
std::string nested(std::size_t levels, const std::string& inside = "1") {
  return std::string(levels, '[') + inside + std::string(levels, ']');
}

TEST(ParseJson, AcceptsWhatTheLibraryAcceptsUpToTheDepthLimit) {
  const struct {
    const char* what;
    // A std::string and not a C string, because one case carries a NUL that must not end it.
    std::string text;
  } cases[] = {
      {"a number", "5"},
      {"nested to the limit", nested(256)},
      {"objects and arrays to the limit", nested(255, R"({"a": 1})")},
      // Brackets inside strings are text, escaped quotes do not end the string.
      {"brackets in a string", "[\"" + std::string(300, '[') + "\\\"" + std::string(300, '{') + "\"]"},
      {"closing brackets never opened", R"({"a": "]]]]"})"},
      // The library ends the text at a NUL between tokens; brackets after it do not count.
      {"brackets after a NUL", std::string("7\0", 2) + std::string(300, '[')},
      {"an embeddings answer",
       R"({"object": "list", "data": [{"object": "embedding", "index": 0, "embedding": [0.1, -0.2]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const nlohmann::json expected = nlohmann::json::parse(c.text);
    EXPECT_EQ(util::parse_json(c.text), expected);
    EXPECT_EQ(util::parse_json_or_discarded(c.text), expected);
    // What was accepted can be shown.
    EXPECT_EQ(util::parse_json(c.text).dump(2), expected.dump(2));
  }
}

TEST(ParseJson, RefusesDeeperNestingAsAParseError) {
  const struct {
    const char* what;
    std::string text;
    // Position, counted from 1, of the bracket that opens level 257. In the third case 7 bytes
    // come first and their outer bracket is level 1, so the 256th bracket of nested(256) is the
    // one: 7 + 256 = 263.
    std::size_t byte;
  } cases[] = {
      {"one level too many", nested(257), 257},
      {"objects", std::string(200, '[') + std::string(100, '{'), 257},
      {"after a string holding brackets", "[\"]]]\"," + nested(256) + "]", 263},
      // What the server sent in one event: no closing brackets at all.
      {"two hundred thousand brackets", std::string(200000, '['), 257},
  };
  // In the "objects" case the grammar is already broken at byte 202, where a second brace follows
  // the first, yet the depth error at 257 is expected: depth is judged before grammar.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      util::parse_json(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const nlohmann::json::parse_error& e) {
      EXPECT_EQ(e.what(), "[json.exception.parse_error.101] parse error at byte " + std::to_string(c.byte) +
                              ": nesting deeper than 256 levels");
      EXPECT_EQ(e.byte, c.byte);
    }
    EXPECT_TRUE(util::parse_json_or_discarded(c.text).is_discarded());
  }
}

TEST(ParseJson, OtherBadTextFailsAsTheLibrarySays) {
  EXPECT_THROW(util::parse_json("[1, 2"), nlohmann::json::parse_error);
  EXPECT_THROW(util::parse_json("{} // comment"), nlohmann::json::parse_error);
  EXPECT_TRUE(util::parse_json_or_discarded("<html>").is_discarded());
}

}  // namespace
