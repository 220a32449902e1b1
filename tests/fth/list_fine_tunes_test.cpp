#include <gtest/gtest.h>

#include "fth/fine_tunes.h"
#include "menu_session.h"

namespace fth_test {
namespace {

using ListFineTunes = MenuSession;

const char* const kIndexQuestion = "earliest first): ";

const std::string kThreeTasks =
    R"({"object": "list", "data": [{"id": "ft-1", "status": "succeeded"},)"
    R"( {"status": "running", "id": "ft-2", "hyperparams": {"n_epochs": 4, "batch_size": 1}},)"
    R"( {"id": "ft-3"}]})";

std::string asked(std::size_t count, const std::string& answer) {
  return "lf\nGetting fine tune tasks from API...\nYou have " + std::to_string(count) + " fine tune task" +
         (count == 1 ? "" : "s") +
         ".\nPlease enter the index(1-indexed) of the fine tune task you want to see.\n(Placed in creation "
         "time order, earliest first): " +
         answer + "\n";
}

TEST_F(ListFineTunes, IndexAnswers) {
  const struct {
    const char* answer;
    const char* lines;
  } cases[] = {
      // The first task.
      {"1",
       "Fine tune task 1 data:\n{\n  \"id\": \"ft-1\",\n  \"status\": \"succeeded\"\n}\nGetting fine tune "
       "tasks completed.\n"},
      // Leading blanks are accepted, and the task is shown with its keys in byte order.
      {" 2",
       "Fine tune task 2 data:\n{\n  \"hyperparams\": {\n    \"batch_size\": 1,\n    \"n_epochs\": 4\n  },\n"
       "  \"id\": \"ft-2\",\n  \"status\": \"running\"\n}\nGetting fine tune tasks completed.\n"},
      // Reading stops at the first character that is not a digit.
      {"3rd", "Fine tune task 3 data:\n{\n  \"id\": \"ft-3\"\n}\nGetting fine tune tasks completed.\n"},
      {"0", "Error: Index must be positive.\n"},                                        // below 1
      {"-1", "Error: Index must be positive.\n"},                                       // negative
      {"4", "Error: Index out of range.\n"},                                            // one past the count
      {"x", "Error: Invalid index: invalid stoll argument\n"},                          // no digits
      {"99999999999999999999", "Error: Invalid index: stoll argument out of range\n"},  // beyond 64 bits
      {"", "Error: Index cannot be empty.\n"},                                          // nothing typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    server_->push_reply("/v1/fine-tunes", test::Reply::json(kThreeTasks));
    EXPECT_EQ(command("lf", {{kIndexQuestion, c.answer}}), asked(3, c.answer) + c.lines);
  }
  const auto requests = take_requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/v1/fine-tunes");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
}

TEST_F(ListFineTunes, OneTaskHasNoPluralS) {
  server_->push_reply("/v1/fine-tunes", test::Reply::json(R"({"data": [{"id": "ft-1"}]})"));
  EXPECT_EQ(command("lf", {{kIndexQuestion, "1"}}),
            asked(1, "1") +
                "Fine tune task 1 data:\n{\n  \"id\": \"ft-1\"\n}\nGetting fine tune tasks completed.\n");
}

TEST_F(ListFineTunes, AnswersWithoutTasks) {
  const struct {
    const char* what;
    test::Reply reply;
    const char* lines;
  } cases[] = {
      // No tasks yet: a warning, and the listing still completes.
      {"empty list", test::Reply::json(R"({"object": "list", "data": []})"),
       "You don't have any fine tune tasks.\nGetting fine tune tasks completed.\n"},
      // An error answer of the API has no data array.
      {"error answer", test::Reply::error(test::ApiError::InsufficientQuota),
       "Error: API response's data field is not an array.\n"},
      // The tasks themselves, without the list object around them.
      {"top-level array", test::Reply::json(R"([{"id": "ft-1"}])"),
       "Error: API response's data field is not an array.\n"},
      // A cut-off answer: the parser's message follows.
      {"not JSON", test::Reply::json("{\"data\": ["),
       "Error parsing API response: [json.exception.parse_error.101] parse error at line 1, column 11: "
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->push_reply("/v1/fine-tunes", c.reply);
    EXPECT_EQ(command("lf"), std::string("lf\nGetting fine tune tasks from API...\n") + c.lines);
  }
}

}  // namespace
}  // namespace fth_test
