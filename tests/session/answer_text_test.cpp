#include "session/answer_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct AnswerCase {
  const char* answer;
  bool chat_model;
  const char* stored;
};

TEST(StoredAnswer, DropsACompletionModelsLeadingBlankAndEveryTrailingLineFeed) {
  const AnswerCase cases[] = {
      {" Hello\n\n", false, "Hello"},  // Completion model: one blank and the line feeds go.
      {" Hello\n\n", true, " Hello"},  // Chat model: the blank stays.
      {"  two", false, " two"},        // Only one leading blank is removed.
      {"a\n\nb\n", true, "a\n\nb"},    // Inner line feeds stay.
      {"\n\n", true, ""},              // Nothing but line feeds.
      {"", false, ""},                 // An empty answer stays empty.
      {"line \n", false, "line "},     // Blanks before the final line feed stay.
      {" \n", false, ""},              // The blank, then the line feed.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(Corvala::stored_answer(c.answer, c.chat_model), c.stored);
  }
}

}  // namespace
