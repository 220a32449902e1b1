#include <gtest/gtest.h>

#include "fth/files.h"
#include "menu_session.h"

namespace fth_test {
namespace {

using View = MenuSession;

const char* const kWrongType =
    "Error: API response's data field contains element with non-string id, filename, non-unsigned integer "
    "bytes, non-number created_at or non-string status.";

TEST_F(View, ListsGoodRecordsAndReportsBadOnes) {
  server_->push_reply(
      "/v1/files",
      test::Reply::json(
          R"({"object": "list", "data": [)"
          R"({"id": "file-1", "filename": "a.jsonl", "bytes": 1536, "created_at": 1669599635.75,)"
          R"( "status": "processed", "purpose": "fine-tune"},)"
          R"("file-2",)"
          R"({"id": "file-3", "filename": "empty", "bytes": 0, "created_at": 0, "status": "uploaded"},)"
          R"({"id": "file-4", "filename": "big", "bytes": 1073741824, "created_at": 1, "status": "s"},)"
          R"({"id": "file-5", "filename": "float", "bytes": 10.0, "created_at": 1, "status": "s"},)"
          R"({"id": "file-6", "bytes": 1, "created_at": 1, "status": "s"})"
          "]}"));
  EXPECT_EQ(
      command("v"),
      "v\nGetting file list from API...\nYour files:\nfile-1: a.jsonl 1.50KB  UTC+0 2022-11-28 01:40:35  "
      "processed\nError: API response's data field contains non-object element.\nfile-3: empty 0.00B  UTC+0 "
      "1970-01-01 00:00:00  uploaded\nfile-4: big 1.00GB  UTC+0 1970-01-01 00:00:01  s\n" +
          std::string(kWrongType) +
          "\nError: API response's data field contains element without id, filename, bytes, created_at or "
          "status.\nGetting file list completed.\n");
  // The ID is highlighted as something the user can type.
  // (The session runs with COLORTERM=truecolor.)
  EXPECT_NE(raw().find("\x1b[38;2;255;200;0mfile-1\x1b[39m: a.jsonl"), std::string::npos) << raw();
  const auto requests = take_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/v1/files");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
}

TEST_F(View, ListsTheServersFiles) {
  server_->resources().add_file("train.jsonl", std::string(2048, 'x'));
  EXPECT_EQ(command("v"),
            "v\nGetting file list from API...\nYour files:\nfile-1: train.jsonl 2.00KB  UTC+0 2023-11-14 "
            "22:13:20  uploaded\nGetting file list completed.\n");
}

TEST_F(View, AnswersWithoutAList) {
  const struct {
    const char* what;
    test::Reply reply;
    const char* lines;
  } cases[] = {
      // No files yet: a warning, and the listing still completes.
      {"empty list", test::Reply::json(R"({"object": "list", "data": []})"),
       "You don't have any files.\nGetting file list completed.\n"},
      // An error answer of the API has no data array.
      {"error answer", test::Reply::error(test::ApiError::InvalidKey),
       "Error: API response's data field is not an array.\n"},
      // "data" is there but not an array.
      {"data not an array", test::Reply::json(R"({"data": {}})"),
       "Error: API response's data field is not an array.\n"},
      // Nesting too deep to be shown is refused like text that is not JSON.
      {"too deeply nested", test::Reply::json("{\"data\": " + std::string(100000, '[')),
       "Error parsing API response: [json.exception.parse_error.101] parse error at byte 265: nesting deeper "
       "than 256 levels\n"},
      // A page that is not JSON: the parser's message follows.
      {"not JSON", test::Reply::json("<html>"),
       "Error parsing API response: [json.exception.parse_error.101] parse error at line 1, column 1: syntax "
       "error while parsing value - invalid literal; last read: '<'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->push_reply("/v1/files", c.reply);
    EXPECT_EQ(command("v"), std::string("v\nGetting file list from API...\n") + c.lines);
  }
  // The empty list's line is a warning.
  server_->push_reply("/v1/files", test::Reply::json(R"({"data": []})"));
  command("v");
  EXPECT_NE(raw().find("\x1b[33mYou don't have any files."), std::string::npos) << raw();
}

// The server's text is shown visibly: in a listing's fields, in a task shown
// from the fine-tune list and in a response printed as it is.
TEST_F(View, ShowsTheServersTextVisibly) {
  server_->push_reply("/v1/files",
                      test::Reply::json("{\"data\": [{\"id\": \"file-\\u001b]0;t\\u0007\", \"filename\": "
                                        "\"a\\u001b[8mb\", \"bytes\": 1, \"created_at\": 0, \"status\": "
                                        "\"\\u009b2J\"}]}"));
  EXPECT_EQ(command("v"),
            "v\nGetting file list from API...\nYour files:\nfile-^[]0;t^G: a^[[8mb 1.00B  UTC+0 1970-01-01 "
            "00:00:00  <U+009B>2J\nGetting file list completed.\n");
  EXPECT_EQ(raw().find("\x1b]"), std::string::npos) << raw();

  server_->push_reply("/v1/fine-tunes", test::Reply::json("{\"data\": [{\"id\": \"ft-\u202e1\"}]}"));
  EXPECT_NE(command("lf", {{"earliest first): ", "1"}}).find("\"id\": \"ft-<U+202E>1\""), std::string::npos);

  server_->push_reply("DELETE", "/v1/files/file-1", test::Reply::json("\x1b]52;c;aGk=\x07\r\n"));
  EXPECT_NE(command("d", {{"NOT the filename): ", "file-1"}}).find("API response:\n^[]52;c;aGk=^G^M\n"),
            std::string::npos);
  EXPECT_EQ(raw().find("\x1b]"), std::string::npos) << raw();
}

}  // namespace
}  // namespace fth_test
