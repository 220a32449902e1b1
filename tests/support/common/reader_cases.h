#pragma once

#include <string>

#include <gtest/gtest.h>

namespace test {

// One text for a file reader, and the outcome wanted. "parse" stands for any
// parse error, whose text the JSON library gives.
struct ReaderCase {
  const char* name;
  std::string text;
  std::string want;
};

// Each case's outcome (a string: "parse: <message>" for a parse error) must be
// the former reader's and the wanted one.
template <class Cases, class Outcome, class Former>
void expect_outcomes(const Cases& cases, Outcome&& outcome, Former&& former_outcome) {
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = outcome(c.text);
    EXPECT_EQ(got, former_outcome(c.text));
    if (c.want == "parse")
      EXPECT_EQ(got.rfind("parse: [json.exception.", 0), 0u) << got;
    else
      EXPECT_EQ(got, c.want);
  }
}

}  // namespace test
