/*
 * Drives the upload commands "u" and "ub" through a menu session against a test server. A test
 * writes a file into the fine-tune folder, may queue the server's reply, runs the command with a
 * scripted answer, then checks the screen, the request that arrived, or both. "u" turns a
 * converted JSON source into JSONL and refuses bad input before anything is sent, while "ub" sends
 * a file's bytes as they are. Where a command must fail locally, the test ends by checking that no
 * request reached the server.
 */
#include "fth/upload.h"

#include <gtest/gtest.h>

#include "menu_session.h"

namespace fth_test {
namespace {

using Upload = MenuSession;

// A scripted answer, so that the screen can be compared as a whole.
const std::string kAnswer = R"({"id": "file-abc", "object": "file"})";

// Each question constant is the end of the prompt on the screen, up to the point where the answer
// is typed.
const char* const kSourceQuestion = "want to upload: ";
const char* const kBinaryQuestion = "as well): ";

// The member "weight" sits only in the first element and shows that members besides prompt and
// completion are sent too.
const std::string kTwoElements =
    R"([{"prompt": "Me: Hi\nYou:", "completion": " Hello", "weight": 2}, {"prompt": "p", "completion": " c"}])";
// Expected JSONL for kTwoElements: members sorted by name, the line feed inside the prompt kept as
// an escape, one real line feed between the elements and none at the end.
const std::string kTrainingText =
    "{\"completion\":\" Hello\",\"prompt\":\"Me: Hi\\nYou:\",\"weight\":2}\n{\"completion\":\" "
    "c\",\"prompt\":\"p\"}";

// The upload's multipart body: "purpose" first, then the file.
void expect_upload(const test::RecordedRequest& request, const std::string& file_name,
                   const std::string& content_type, const std::string& content) {
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/v1/files");
  EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
  std::vector<std::string> names;
  for (const auto& part : request.parts) names.push_back(part.name);
  // Compared as a whole list, so a missing, extra or swapped part fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"purpose", "file"}));
  const auto* purpose = request.part("purpose");
  const auto* file = request.part("file");
  // A failed ASSERT leaves only this helper, not the calling test, but that is enough to keep a
  // null pointer from being dereferenced below.
  ASSERT_NE(purpose, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(purpose->content, "fine-tune");
  EXPECT_EQ(purpose->filename, "");
  EXPECT_EQ(file->filename, file_name);
  EXPECT_EQ(file->content_type, content_type);
  EXPECT_EQ(file->content, content);
}

TEST_F(Upload, SendsTheTrainingTextAsJsonl) {
  write_file(finetune("train.json"), kTwoElements);
  // Both spellings must reach finetune/train.json: the extension is added to "train" but not
  // doubled for "train.json".
  for (const char* typed : {"train", "train.json"}) {
    SCOPED_TRACE(typed);
    server_->push_reply("/v1/files", test::Reply::json(kAnswer));
    const std::string screen = command("u", {{kSourceQuestion, typed}});
    // Taking the requests also empties the server's record, so the second turn again sees exactly
    // one.
    const auto requests = take_requests();
    ASSERT_EQ(requests.size(), 1u);
    expect_upload(requests[0], "train.jsonl", "application/json", kTrainingText);
    EXPECT_EQ(screen,
              "u\nPlease enter the converted source's filename you want to upload: " + std::string(typed) +
                  "\nLoading converted source from file: \"finetune/train.json\"\nConverting converted "
                  "source to JSONL format...\nUploading converted source...\nAPI response:\n" +
                  kAnswer + "\nUpload completed.\n");
  }
}

TEST_F(Upload, EmptyArrayUploadsAnEmptyFile) {
  // An array without elements is valid input: the upload still happens, with a file part of zero
  // bytes.
  write_file(finetune("empty.json"), "[]");
  command("u", {{kSourceQuestion, "empty"}});
  const auto requests = take_requests();
  ASSERT_EQ(requests.size(), 1u);
  expect_upload(requests[0], "empty.jsonl", "application/json", "");
}

TEST_F(Upload, BadSourcesAreNotUploaded) {
  write_file(finetune("object.json"), R"({"prompt": "a", "completion": "b"})");
  write_file(finetune("numeric.json"),
             R"([{"prompt": "a", "completion": "b"}, {"prompt": "a", "completion": 5}])");
  write_file(finetune("strings.json"), R"(["a"])");
  write_file(finetune("partial.json"), R"([{"completion": "b"}])");
  write_file(finetune("broken.json"), "[{");
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      // An object instead of an array.
      {"object", "Error parsing converted source: Converted source is not an array."},
      // A bad element after a good one still stops the upload.
      {"numeric",
       "Error parsing converted source: Converted source contains element with non-string prompt or "
       "completion."},
      // Elements that are not objects.
      {"strings", "Error parsing converted source: Converted source contains non-object element."},
      // An element without a prompt.
      {"partial",
       "Error parsing converted source: Converted source contains element without prompt or completion."},
      // A cut-off file: the parser's message follows.
      {"broken",
       "Error parsing converted source: [json.exception.parse_error.101] parse error at line 1, column 3: "
       "syntax error while parsing object key - unexpected end of input; expected string literal"},
  };
  // No reply is queued, since each case has to stop at the conversion step; the screen shows
  // neither the upload line nor an API response.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(command("u", {{kSourceQuestion, c.name}}),
              "u\nPlease enter the converted source's filename you want to upload: " + std::string(c.name) +
                  "\nLoading converted source from file: \"finetune/" + c.name +
                  ".json\"\nConverting converted source to JSONL format...\n" + c.error + "\n");
  }
  EXPECT_EQ(take_requests().size(), 0u);
}

TEST_F(Upload, EmptyNameBecomesDotJsonAndFailsToRead) {
  // The extension is added even to an empty answer, so the command fails when it reads
  // finetune/.json, not with a complaint about an empty name as "ub" does.
  EXPECT_EQ(command("u", {{kSourceQuestion, ""}}),
            "u\nPlease enter the converted source's filename you want to upload: \nLoading converted source "
            "from file: \"finetune/.json\"\nError reading converted source file: \"finetune/.json\"\nReason: "
            "File does not exist or is not a regular file.\n");
  EXPECT_EQ(take_requests().size(), 0u);
}

TEST_F(Upload, ErrorAnswerIsShownAndStillCompleted) {
  write_file(finetune("train.json"), kTwoElements);
  server_->push_reply("/v1/files", test::Reply::error(test::ApiError::InvalidKey));
  // The error text already ends in a line feed, so "Upload completed." follows it with no break
  // added.
  EXPECT_EQ(command("u", {{kSourceQuestion, "train"}}),
            "u\nPlease enter the converted source's filename you want to upload: train\nLoading converted "
            "source from file: \"finetune/train.json\"\nConverting converted source to JSONL "
            "format...\nUploading converted source...\nAPI response:\n" +
                test::plain_text(test::error_body(test::ApiError::InvalidKey)) + "Upload completed.\n");
}

TEST_F(Upload, BinaryUploadSendsTheBytesUnderTheTypedName) {
  // The length is given because the literal holds a null byte, where a plain C string would end: 4
  // letters, CR, LF, the null, 0xff and the 4 characters of " end" make 12. CR LF and 0xff also
  // show that nothing is translated or re-encoded as text.
  const std::string bytes("line\r\n\0\xff end", 12);
  write_file(finetune("data.bin"), bytes);
  // This reply ends in a line feed and the one in the JSONL test does not, yet both screens show a
  // single break before "Upload completed."
  server_->push_reply("/v1/files", test::Reply::json(kAnswer + "\n"));
  EXPECT_EQ(
      command("ub", {{kBinaryQuestion, "data.bin"}}),
      "ub\nPlease enter the full filename you want to upload.\n(Note: You need to enter the file extension "
      "as well): data.bin\nLoading file: \"finetune/data.bin\"\nUploading file...\nAPI response:\n" +
          kAnswer + "\nUpload completed.\n");
  const auto requests = take_requests();
  ASSERT_EQ(requests.size(), 1u);
  // No content type is expected for the raw file, whereas the JSONL upload states
  // application/json.
  expect_upload(requests[0], "data.bin", "", bytes);
}

TEST_F(Upload, BinaryUploadFailures) {
  const struct {
    const char* name;
    const char* screen;
  } cases[] = {
      // The empty name is refused, without the "Error: " of the other commands.
      {"", "\nFilename cannot be empty.\n"},
      {"train.json",
       "train.json\nLoading file: \"finetune/train.json\"\nError reading file: "
       "\"finetune/train.json\"\nReason: File does not exist or is not a regular file.\n"},
  };
  // Both cases stop before "Uploading file...": the first at the name, the second because this
  // test writes no file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(command("ub", {{kBinaryQuestion, c.name}}),
              std::string("ub\nPlease enter the full filename you want to upload.\n(Note: You need to enter "
                          "the file extension as well): ") +
                  c.screen);
  }
  EXPECT_EQ(take_requests().size(), 0u);
}

}  // namespace
}  // namespace fth_test
