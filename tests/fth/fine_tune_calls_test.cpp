/*
 * Covers the menu commands for fine tune tasks and their models: "cf" creates, "rf" retrieves,
 * "cn" cancels and "dm" deletes a model. Most tests type the answers, compare the full screen and
 * then check the requests that reached the server. Where a reply is pushed for a path, the server
 * gives that text; otherwise it answers from its own resources. The last test uses this to take
 * one task through all four commands.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fth/fine_tunes.h"
#include "menu_session.h"

namespace fth_test {
namespace {

using FineTuneCalls = MenuSession;

// Ends of the prompts, each paired with its answer. The file ID and the fine tune ID differ only
// in the closing note.
const char* const kFileIdQuestion = "NOT the filename): ";
const char* const kModelQuestion = "want to fine tune: ";
const char* const kSuffixQuestion = "a custom suffix): ";
const char* const kIdQuestion = "NOT the model name): ";

// These pieces are joined with the typed answers between them. The first begins with the echoed
// command; the next two begin with the line end that closes the answer before them.
const std::string kCreateAsked =
    "cf\nPlease enter the file ID you want to use for this fine tune task.\n(Note: It's the ID, NOT the "
    "filename): ";
const std::string kModelAsked = "\nPlease enter the model name you want to fine tune: ";
const std::string kSuffixAsked =
    "\nPlease enter the custom suffix you want to set for your fine tuned model.\n(Leave empty if you don't "
    "want to set a custom suffix): ";

// A scripted answer, shown unchanged.
const std::string kAnswer = R"({"id": "ft-1", "status": "pending"})";

TEST_F(FineTuneCalls, CreateSendsTheAnswersAsJson) {
  const struct {
    const char* suffix;
    const char* body;
  } cases[] = {
      // Without a suffix the member is left out.
      {"", R"({"model":"curie","training_file":"file-1"})"},
      // With one, the three members are in byte order.
      {"abc", R"({"model":"curie","suffix":"abc","training_file":"file-1"})"},
      // Quotes are escaped by JSON, non-ASCII text is not.
      {"é \"q\"", R"({"model":"curie","suffix":"é \"q\"","training_file":"file-1"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    // Pushed anew for each round. The server holds no file-1, so without the scripted reply it
    // would answer with its error object.
    server_->push_reply("/v1/fine-tunes", test::Reply::json(kAnswer));
    EXPECT_EQ(
        command("cf", {{kFileIdQuestion, "file-1"}, {kModelQuestion, "curie"}, {kSuffixQuestion, c.suffix}}),
        kCreateAsked + "file-1" + kModelAsked + "curie" + kSuffixAsked + c.suffix +
            "\nCreating fine tune task...\nAPI response:\n" + kAnswer +
            "\nFine tune task creation completed.\n");
    // Taken in each round, so one request per creation is expected. The assertion guards the
    // indexing below.
    const auto requests = take_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1/fine-tunes");
    EXPECT_EQ(requests[0].body, c.body);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
  }
}

// Each call starts the command from the beginning. An empty file ID ends it before the model
// question, and an empty model name before the suffix question. The suffix alone may be empty.
TEST_F(FineTuneCalls, CreateStopsAtTheFirstEmptyRequiredAnswer) {
  EXPECT_EQ(command("cf", {{kFileIdQuestion, ""}}), kCreateAsked + "\nError: File ID cannot be empty.\n");
  EXPECT_EQ(command("cf", {{kFileIdQuestion, "file-1"}, {kModelQuestion, ""}}),
            kCreateAsked + "file-1" + kModelAsked + "\nError: Model name cannot be empty.\n");
  EXPECT_EQ(take_requests().size(), 0u);
}

// The byte 0xFF occurs nowhere in valid UTF-8. The JSON library refuses it while the body is
// built, so the error comes in place of the line "Creating fine tune task..." and its message
// counts from the start of the suffix.
TEST_F(FineTuneCalls, CreateRefusesAnswersThatAreNotUtf8) {
  // A terminal in another encoding sends bytes that JSON cannot carry: reported, nothing sent.
  EXPECT_EQ(command("cf", {{kFileIdQuestion, "file-1"}, {kModelQuestion, "curie"}, {kSuffixQuestion, "\xff"}}),
            kCreateAsked + "file-1" + kModelAsked + "curie" + kSuffixAsked +
                "\xff\nError creating fine tune task: [json.exception.type_error.316] invalid UTF-8 byte at index "
                "0: 0xFF\n");
  EXPECT_EQ(take_requests().size(), 0u);
}

TEST_F(FineTuneCalls, CreateErrorAnswerIsShownAndStillCompleted) {
  // The server knows no file-1: its error object is the response.
  EXPECT_EQ(command("cf", {{kFileIdQuestion, "file-1"}, {kModelQuestion, "curie"}, {kSuffixQuestion, ""}}),
            kCreateAsked + "file-1" + kModelAsked + "curie" + kSuffixAsked +
                "\nCreating fine tune task...\nAPI response:\n{\n    \"error\": {\n        \"code\": null,\n "
                "       \"message\": \"No file with ID: file-1\",\n        \"param\": \"training_file\",\n   "
                "     \"type\": \"invalid_request_error\"\n    }\n}\nFine tune task creation completed.\n");
}

TEST_F(FineTuneCalls, OneObjectCalls) {
  // The same answer "ft-1" serves as task ID for two commands and as model name for the third, so
  // only the path tells them apart. The lines member starts after the echoed answer.
  const struct {
    const char* command;
    const char* question;
    const char* asked;
    const char* method;
    const char* path;
    const char* lines;
  } cases[] = {
      // Retrieve: a GET of the task.
      {"rf", kIdQuestion,
       "Please enter the fine tune ID you want to retrieve.\n(Note: It's the ID, NOT the model name): ",
       "GET", "/v1/fine-tunes/ft-1",
       "Getting fine tune task...\nAPI response:\n{}\nGetting fine tune task completed.\n"},
      // Cancel: a POST with an empty body.
      {"cn", kIdQuestion,
       "Please enter the fine tune ID you want to cancel.\n(Note: It's the ID, NOT the model name): ", "POST",
       "/v1/fine-tunes/ft-1/cancel",
       "Canceling fine tune task...\nAPI response:\n{}\nFine tune task cancellation completed.\n"},
      // Delete model: a DELETE under the models.
      {"dm", "want to delete: ", "Please enter the model name you want to delete: ", "DELETE",
       "/v1/models/ft-1", "Deleting model...\nAPI response:\n{}\nModel deletion completed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // This body already ends with a line end and gets no second one on the screen, while kAnswer
    // above has none and gets one.
    server_->push_reply(c.path, test::Reply::json("{}\n"));
    EXPECT_EQ(command(c.command, {{c.question, "ft-1"}}),
              std::string(c.command) + "\n" + c.asked + "ft-1\n" + c.lines);
    const auto requests = take_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, c.method);
    EXPECT_EQ(requests[0].path, c.path);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
    // Only the JSON body of the creation carries a content type; the cancel's body is empty.
    EXPECT_FALSE(requests[0].has_header("Content-Type")) << c.command;
    // Holds for the POST of the cancel as well as for GET and DELETE.
    EXPECT_EQ(requests[0].body, "");
  }
}

TEST_F(FineTuneCalls, OneObjectCallsRefuseAnEmptyAnswer) {
  const struct {
    const char* command;
    const char* question;
    const char* screen;
  } cases[] = {
      // Each of the three names its own missing answer.
      {"rf", kIdQuestion,
       "rf\nPlease enter the fine tune ID you want to retrieve.\n(Note: It's the ID, NOT the model name): "
       "\nError: Fine tune ID cannot be empty.\n"},
      {"cn", kIdQuestion,
       "cn\nPlease enter the fine tune ID you want to cancel.\n(Note: It's the ID, NOT the model name): "
       "\nError: Fine tune ID cannot be empty.\n"},
      {"dm", "want to delete: ",
       "dm\nPlease enter the model name you want to delete: \nError: Model name cannot be empty.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(command(c.command, {{c.question, ""}}), c.screen);
  }
  // Checked once after the loop, so it covers all three commands.
  EXPECT_EQ(take_requests().size(), 0u);
}

TEST_F(FineTuneCalls, EmptyAnswerBodyGetsOneLineEnd) {
  // The screen shows one empty line between "API response:" and the completion line, so the text
  // after the answer still starts on its own line.
  server_->push_reply("/v1/models/m", test::Reply::json(""));
  EXPECT_EQ(command("dm", {{"want to delete: ", "m"}}),
            "dm\nPlease enter the model name you want to delete: m\nDeleting model...\nAPI "
            "response:\n\nModel deletion completed.\n");
}

TEST_F(FineTuneCalls, FineTuneLifecycleAgainstTheServer) {
  // The creation needs a file that the server knows; an unknown ID would bring the error object
  // and no task.
  const auto file = server_->resources().add_file("t.jsonl", "{}");
  command("cf", {{kFileIdQuestion, file}, {kModelQuestion, "curie"}, {kSuffixQuestion, "x"}});
  ASSERT_EQ(server_->resources().fine_tunes().size(), 1u);
  // The ID is read from the server's own list, not from the screen. The assertion before it makes
  // sure that there is a first entry.
  const std::string id = server_->resources().fine_tunes()[0]["id"];
  const std::string retrieved = command("rf", {{kIdQuestion, id}});
  // The search text has a space after the colon, as in the server's indented JSON, so a compact
  // answer would not match.
  EXPECT_NE(retrieved.find("\"id\": \"" + id + "\""), std::string::npos) << retrieved;
  command("cn", {{kIdQuestion, id}});
  EXPECT_EQ(server_->resources().fine_tunes()[0]["status"], "cancelled");
  // Called on the server object, not through the menu. It returns the name of the model, which the
  // next command deletes.
  const auto model = server_->resources().complete_fine_tune(id);
  command("dm", {{"want to delete: ", model}});
  const auto models = server_->resources().models();
  // std::find returns the end when nothing matches, so equality means that the model is gone from
  // the list.
  EXPECT_EQ(std::find(models.begin(), models.end(), model), models.end());
}

}  // namespace
}  // namespace fth_test
