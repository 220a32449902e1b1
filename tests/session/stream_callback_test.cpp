/*
 * Feeds pieces of a streamed answer to the callback built by collect_answer, inside a child on a
 * pseudo-terminal, and checks both what it prints and what it stores. Each case gets its own
 * folder and child; the child prints the stored answer between two bars after the callback's own
 * output, so one comparison covers both. Text has to appear in both places, while an error object
 * or a false status is stored as compact JSON and prints nothing.
 */
#include "session/stream_callback.h"

#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "session_child.h"

namespace {

TEST(CollectAnswer, PrintsTextPiecesAndKeepsErrorAnswersQuiet) {
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    std::string printed;
    std::string answer;
  } cases[] = {
      {"plain text", {"Hel", "lo", ""}, "Hello", "Hello"},
      {"an error object replaces the text",
       {"Hi", "{\"error\": {\"message\": \"m\"}}"},
       "Hi",
       "{\"error\":{\"message\":\"m\"}}"},
      {"a false status, in compact JSON",
       {"{\"status\": false, \"response\": \"r\"}"},
       "",
       "{\"response\":\"r\",\"status\":false}"},
      {"a true status is text", {"{\"status\": true}"}, "{\"status\": true}", "{\"status\": true}"},
      {"a status that is not a boolean is text",
       {"{\"status\": \"false\"}"},
       "{\"status\": \"false\"}",
       "{\"status\": \"false\"}"},
      {"an error that is not an object is text",
       {"{\"error\": \"x\"}"},
       "{\"error\": \"x\"}",
       "{\"error\": \"x\"}"},
      {"a number is text", {" 4", "2"}, " 42", " 42"},
      {"text after an error object is appended to it", {"{\"error\": {}}", "!"}, "!", "{\"error\":{}}!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir folder;
    auto child = session_test::run_in(folder.path(), [&c] {
      std::string answer;
      const auto callback = Corvala::collect_answer(answer);
      for (const auto& piece : c.pieces) callback(piece);
      std::cout << "|" << answer << "|" << std::flush;
      return 0;
    });
    // The output is compared only after wait_exit, which drains what is left in the terminal once
    // the child has ended.
    ASSERT_EQ(child.wait_exit(), 0);
    // Pieces go out as they are: no colour change, no reset, no line end.
    EXPECT_EQ(child.output(), c.printed + "|" + c.answer + "|");
  }
}

}  // namespace
