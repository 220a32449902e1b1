#include "api/error_answer.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorAnswer, TellsTheServicesErrorObjectsFromText) {
  const struct {
    const char* piece;
    bool error;
  } cases[] = {
      {R"({"error": {"message": "Bad key", "code": "invalid_api_key"}})", true},
      {"\n  {\"status\": false, \"response\": \"quota\"}", true},  // leading blanks
      {R"({"status": true})", false},
      {R"({"error": "a string, not an object"})", false},
      {"42", false},           // a translation that is a bare number
      {"Hello", false},        // ordinary text
      {"{not json", false},    // text that only looks like an object
      {"", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.piece);
    const auto answer = api::error_answer(row.piece);
    EXPECT_EQ(answer.has_value(), row.error);
    if (answer) {
      EXPECT_EQ(*answer, nlohmann::json::parse(row.piece));
    }
  }
}

}  // namespace
