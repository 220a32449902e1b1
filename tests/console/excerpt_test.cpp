#include "console/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Excerpt, QuotesAKilobyteAndNamesTheWholeSize) {
  const std::string kilobyte(1024, 'a');
  const struct {
    const char* name;
    std::string body;
    std::string quoted;
  } cases[] = {
      {"short", "not json", "not json"},
      {"exactly the length", kilobyte, kilobyte},
      {"one byte more", kilobyte + "b", kilobyte + "... (1025 bytes in all)"},
      // "é" is two bytes; its second would be the 1025th, so it is left out whole.
      {"a character across the cut", std::string(1023, 'a') + "\xc3\xa9" + "tail",
       std::string(1023, 'a') + "... (1029 bytes in all)"},
      {"a character ending at the cut", std::string(1022, 'a') + "\xc3\xa9" + "tail",
       std::string(1022, 'a') + "\xc3\xa9" + "... (1028 bytes in all)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(util::excerpt(c.body), c.quoted);
  }
}

}  // namespace
