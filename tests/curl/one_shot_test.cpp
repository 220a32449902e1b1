/*
 * Calls the one-shot helpers get, delete_ and post_mime against a local test::ApiServer and checks
 * both ends: what the server recorded and what the data callback received. Each test starts a
 * server of its own, so its recorded requests can be counted from zero. An answer travels through
 * the callback made by into() to a string of the test, which is read after the call has returned.
 */
#include "curl/one_shot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curl/request_failed.h"
#include "server/api_server.h"

namespace {

// The callback keeps a reference to out, so the string must outlive the transfer. Appending joins
// an answer that comes in several pieces.
curl::DataCallback into(std::string& out) {
  return [&out](const std::vector<char>& piece, void*) { out.append(piece.begin(), piece.end()); };
}

TEST(OneShot, EachMethodReachesItsPath) {
  test::ApiServer server;
  const std::string id = server.resources().add_file("train.jsonl", "{\"prompt\":\"a\"}");
  std::string listed, deleted;
  curl::get(server.base_url() + "/v1/files", into(listed), {"Authorization: Bearer sk-1"}, 10);
  curl::delete_(server.base_url() + "/v1/files/" + id, into(deleted), {"Authorization: Bearer sk-1"}, 10);

  EXPECT_EQ(nlohmann::json::parse(listed)["data"][0]["filename"], "train.jsonl");
  EXPECT_EQ(nlohmann::json::parse(deleted)["deleted"], true);
  const auto requests = server.requests();
  // An ASSERT, because the indexing below needs both entries.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method + " " + requests[0].path, "GET /v1/files");
  EXPECT_EQ(requests[1].method + " " + requests[1].path, "DELETE /v1/files/" + id);
}

TEST(OneShot, MimePostSendsTheMultipartBodyNotAnEmptyForm) {
  test::ApiServer server;
  const std::string training =
      "{\"completion\":\"b\",\"prompt\":\"a\"}\n{\"completion\":\"d\",\"prompt\":\"c\"}";
  std::string answer;
  curl::post_mime(server.base_url() + "/v1/files", into(answer), "purpose", "fine-tune", "file",
                  std::vector<char>(training.begin(), training.end()), "train.jsonl", "application/json",
                  {"Authorization: Bearer sk-1"}, 10);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means the header begins
  // with this text, whatever boundary follows.
  EXPECT_EQ(requests[0].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  ASSERT_EQ(requests[0].parts.size(), 2u);
  // The text field goes first, then the file.
  EXPECT_EQ(requests[0].parts[0].name, "purpose");
  EXPECT_EQ(requests[0].parts[1].name, "file");
  const test::RecordedPart* purpose = requests[0].part("purpose");
  const test::RecordedPart* file = requests[0].part("file");
  ASSERT_NE(purpose, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(purpose->content, "fine-tune");
  EXPECT_EQ(purpose->filename, "");
  EXPECT_EQ(file->filename, "train.jsonl");
  EXPECT_EQ(file->content_type, "application/json");
  EXPECT_EQ(file->content, training);
  // Two lines of 31 characters and the newline between them: 63 bytes.
  EXPECT_EQ(nlohmann::json::parse(answer)["bytes"], training.size());
}

TEST(OneShot, MimePostOfAnEmptyFileSendsAnEmptyPart) {
  test::ApiServer server;
  std::string answer;
  // No bytes, no content type and no header lines: the part must still arrive, under its filename.
  curl::post_mime(server.base_url() + "/v1/files", into(answer), "purpose", "fine-tune", "file", {},
                  "empty.jsonl", "", {}, 10);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const test::RecordedPart* file = requests[0].part("file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->filename, "empty.jsonl");
  EXPECT_EQ(file->content, "");
  EXPECT_EQ(file->content_type, "");
}

TEST(OneShot, FailureReachesTheCaller) {
  test::ApiServer server;
  // The connection breaks off after the single piece, which must not pass for a short but complete
  // answer.
  server.push_reply("/v1/fine-tunes", test::Reply::raw_stream({"{"}).drop_after(1));
  std::string answer;
  try {
    curl::get(server.base_url() + "/v1/fine-tunes", into(answer), {}, 10);
    FAIL() << "get did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Transferred a partial file");
  }
}

}  // namespace
