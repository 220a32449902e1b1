/*
 * Runs the "d" command against the test server and checks both sides: the text on the screen and
 * the requests that arrived. An ID leads to one DELETE, whose answer is shown as it came. An empty
 * ID ends the command before any request.
 */
#include <gtest/gtest.h>

#include "fth/files.h"
#include "menu_session.h"

namespace fth_test {
namespace {

using DeleteFile = MenuSession;

const char* const kQuestion = "NOT the filename): ";
const std::string kAsked =
    "d\nPlease enter the file's ID you want to delete.\n(Note: It's the ID, NOT the filename): ";

TEST_F(DeleteFile, DeletesAndShowsTheAnswer) {
  // Added directly on the server object, so it is not among the requests counted below. The first
  // file gets the ID file-1, which the expected answer and path rely on.
  const auto id = server_->resources().add_file("a.jsonl", "{}");
  EXPECT_EQ(command("d", {{kQuestion, id}}),
            kAsked + id +
                "\nDeleting file...\nAPI response:\n{\n  \"deleted\": true,\n  \"id\": \"file-1\",\n  "
                "\"object\": \"file\"\n}\nDeletion completed.\n");
  EXPECT_TRUE(server_->resources().files().empty());
  const auto requests = take_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "DELETE");
  EXPECT_EQ(requests[0].path, "/v1/files/file-1");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
}

// The closing line tells that the call is over, not that a file was deleted.
TEST_F(DeleteFile, ErrorAnswerIsShownAndStillCompleted) {
  EXPECT_EQ(command("d", {{kQuestion, "file-9"}}),
            kAsked +
                "file-9\nDeleting file...\nAPI response:\n{\n    \"error\": {\n        \"code\": null,\n     "
                "   \"message\": \"No such File object: file-9\",\n        \"param\": \"id\",\n        "
                "\"type\": \"invalid_request_error\"\n    }\n}\nDeletion completed.\n");
}

TEST_F(DeleteFile, EmptyIdSendsNothing) {
  EXPECT_EQ(command("d", {{kQuestion, ""}}), kAsked + "\nError: File ID cannot be empty.\n");
  EXPECT_EQ(take_requests().size(), 0u);
}

}  // namespace
}  // namespace fth_test
