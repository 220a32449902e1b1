/*
 * Covers how requests to the API are addressed and how their failure is reported. The first test
 * calls path_segment() directly. The second runs each menu command that sends a request against a
 * server that drops the reply, and expects that command's own error sentence followed by the
 * transfer library's message.
 */
#include "fth/request.h"

#include <gtest/gtest.h>

#include "menu_session.h"

namespace fth_test {
namespace {

TEST(PathSegment, OnlyNamesOneObject) {
  const struct {
    const char* id;
    const char* segment;
  } cases[] = {
      {"file-abc123", "file-abc123"},                            // IDs pass unchanged
      {"curie:ft-acme-2023_01.x~", "curie:ft-acme-2023_01.x~"},  // model names too
      {"a/b", "a%2Fb"},                                          // no other endpoint
      {"../models/m", "..%2Fmodels%2Fm"},                        // dots are harmless once "/" is encoded
      {"..", "%2E%2E"},                                          // but a bare ".." would climb
      {".", "%2E"},
      {"x?y#z", "x%3Fy%23z"},  // no query or fragment
      {"a b%", "a%20b%25"},    // blanks and "%" themselves
      {"é", "%C3%A9"},         // bytes of UTF-8
      {"", ""},
  };
  // Each ID has to stay a single path segment: "a/b" becomes "a%2Fb", so the slash cannot start a
  // further segment.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(fth::detail::path_segment(c.id), c.segment);
  }
}

using RequestPattern = MenuSession;

TEST_F(RequestPattern, FailedTransferPrintsTheOperationsSentence) {
  // The two uploads read these local files before they send anything, so without them the commands
  // would stop before the transfer.
  write_file(finetune("train.json"), R"([{"prompt": "p", "completion": "c"}])");
  write_file(finetune("raw.bin"), "raw");
  test::Reply dropped;
  dropped.drop = true;
  const struct {
    const char* command;
    std::vector<Answer> answers;
    const char* path;
    const char* error;
  } cases[] = {
      // The two uploads.
      {"u", {{"want to upload: ", "train"}}, "/v1/files", "Error uploading converted source: "},
      {"ub", {{"as well): ", "raw.bin"}}, "/v1/files", "Error uploading file: "},
      // The files operations.
      {"v", {}, "/v1/files", "Error getting file list from API: "},
      {"d", {{"NOT the filename): ", "file-1"}}, "/v1/files/file-1", "Error deleting file: "},
      // The download's line ends the line "Downloading file..." left open.
      {"dl",
       {{"NOT the filename): ", "file-1"}, {"save as: ", "out"}},
       "/v1/files/file-1/content",
       "\nError downloading file: "},
      // The fine-tune tasks and models.
      {"cf",
       {{"NOT the filename): ", "file-1"}, {"fine tune: ", "curie"}, {"custom suffix): ", ""}},
       "/v1/fine-tunes",
       "Error creating fine tune task: "},
      {"lf", {}, "/v1/fine-tunes", "Error getting fine tune tasks from API: "},
      {"rf", {{"model name): ", "ft-1"}}, "/v1/fine-tunes/ft-1", "Error getting fine tune task: "},
      {"cn", {{"model name): ", "ft-1"}}, "/v1/fine-tunes/ft-1/cancel", "Error canceling fine tune task: "},
      {"dm", {{"want to delete: ", "m"}}, "/v1/models/m", "Error deleting model: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Queued for the exact path of the row, so the row also checks which endpoint the command
    // calls.
    server_->push_reply(c.path, dropped);
    const std::string screen = command(c.command, c.answers);
    // libcurl's text for a body that ended before its announced length.
    const std::string expected = std::string(c.error) + "Transferred a partial file\n";
    EXPECT_TRUE(screen.ends_with(expected)) << screen;
    // A failed operation must not print its closing "completed" line as well.
    EXPECT_EQ(screen.find("completed"), std::string::npos) << screen;
  }
  // The dropped download must not leave a partial file under the chosen name.
  EXPECT_FALSE(std::filesystem::exists(download("out")));
}

}  // namespace
}  // namespace fth_test
