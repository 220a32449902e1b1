/*
 * Runs the "dl" command: it makes the download folder if needed, asks for an ID and a name,
 * fetches the content and saves it under that name. The tests compare the screen, the saved bytes
 * and the requests seen by the server. Errors are tried at each stage, from the folder to the
 * final write, and an error answer must not end up as a saved file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fth/files.h"
#include "menu_session.h"

namespace fth_test {
namespace {

using Download = MenuSession;

const char* const kIdQuestion = "NOT the filename): ";
const char* const kNameQuestion = "save as: ";

// Both questions with their echoed answers. The command itself is left out, because the line about
// the created folder can stand between it and the first question.
std::string asked(const std::string& id, const std::string& name) {
  return "Please enter the file's ID you want to download.\n(Note: It's the ID, NOT the filename): " + id +
         "\nPlease enter the filename you want to save as: " + name + "\n";
}

TEST_F(Download, SavesTheContentByteForByte) {
  // The content is a std::string with a given length in the binary case, since its first byte is
  // NUL and a plain C string would end there.
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      // Several JSONL lines are not one JSON value: saved as they are.
      {"jsonl", "{\"prompt\":\"a\",\"completion\":\" b\"}\r\n{\"prompt\":\"c\",\"completion\":\" d\"}\n"},
      // One object without "error" is not an error answer.
      {"object", R"({"prompt": "a", "completion": " b"})"},
      // Bytes that are not text at all.
      {"binary", std::string("\0\x01\xfe\xff", 4)},
  };
  // Only the first round finds no download folder and prints that it was created.
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto id = server_->resources().add_file("t.jsonl", c.content);
    const std::string name = std::string("saved_") + c.what;
    EXPECT_EQ(command("dl", {{kIdQuestion, id}, {kNameQuestion, name}}),
              std::string("dl\n") + (first ? "Created folder: \"download\"\n" : "") + asked(id, name) +
                  "Downloading file...\nDownload completed.\n");
    EXPECT_EQ(read_file(download(name)), c.content);
    // Taken in every round, so the count of one covers just this download. The assertion stops the
    // test before an empty list is indexed.
    const auto requests = take_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/v1/files/" + id + "/content");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
    first = false;
  }
}

TEST_F(Download, ReplacesAFileOfTheSameName) {
  // The old content has 27 bytes and the new one 3, so a write that did not cut the file would
  // leave an old tail behind. Writing this file also creates the folder, so no line about it is
  // expected.
  write_file(download("out.txt"), "an older and longer content");
  const auto id = server_->resources().add_file("t.jsonl", "new");
  EXPECT_EQ(command("dl", {{kIdQuestion, id}, {kNameQuestion, "out.txt"}}),
            "dl\n" + asked(id, "out.txt") + "Downloading file...\nDownload completed.\n");
  EXPECT_EQ(read_file(download("out.txt")), "new");
}

TEST_F(Download, ErrorAnswerIsReportedAndNotSaved) {
  // The folder is made before the questions, so it is reported even though nothing is saved.
  EXPECT_EQ(command("dl", {{kIdQuestion, "file-9"}, {kNameQuestion, "out.txt"}}),
            "dl\nCreated folder: \"download\"\n" + asked("file-9", "out.txt") +
                "Downloading file...\nAPI returned error: No such File object: file-9\n");
  EXPECT_FALSE(std::filesystem::exists(download("out.txt")));
}

TEST_F(Download, AsksAgainForANameWithAControlCharacter) {
  const auto id = server_->resources().add_file("t.jsonl", "content");
  // Ctrl+@ gives a NUL, which would end the path at "../corvala".
  const std::string output = command(
      "dl", {{kIdQuestion, id}, {kNameQuestion, std::string("../corvala\0", 11)}, {kNameQuestion, "out"}});
  EXPECT_NE(output.find("The filename cannot contain control characters, please try again.\n"
                        "Please enter the filename you want to save as: out\nDownloading file...\n"
                        "Download completed.\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(read_file(download("out")), "content");
  EXPECT_FALSE(std::filesystem::exists(download("../corvala")));
}

TEST_F(Download, EmptyAnswersSendNothing) {
  EXPECT_EQ(command("dl", {{kIdQuestion, ""}}),
            "dl\nCreated folder: \"download\"\nPlease enter the file's ID you want to download.\n(Note: It's "
            "the ID, NOT the filename): \nError: File ID cannot be empty.\n");
  // The folder exists since the first call, so its line is missing here. file-1 need not exist on
  // the server, because the command ends before a request.
  EXPECT_EQ(command("dl", {{kIdQuestion, "file-1"}, {kNameQuestion, ""}}),
            "dl\n" + asked("file-1", "") + "Error: Filename cannot be empty.\n");
  EXPECT_EQ(take_requests().size(), 0u);
}

TEST_F(Download, FileThatCannotBeWrittenIsReported) {
  // A folder with the chosen name lets the download succeed and only the saving fail.
  std::filesystem::create_directories(download("taken"));
  const auto id = server_->resources().add_file("t.jsonl", "x");
  EXPECT_EQ(
      command("dl", {{kIdQuestion, id}, {kNameQuestion, "taken"}}),
      "dl\n" + asked(id, "taken") +
          "Downloading file...\nError saving file: \"download/taken\"\nReason: File cannot be opened.\n");
}

TEST_F(Download, FolderThatCannotBeCreatedAsksNothing) {
  // A regular file blocks the folder name, and no answers are scripted because the command ends
  // before its first question.
  write_file(dir_ / "download", "a file where the folder should be");
  EXPECT_EQ(command("dl"),
            "dl\nError creating folder: \"download\"\nReason: filesystem error: create_directories: Not a "
            "directory [" +
                (dir_ / "download").string() + "]\n");
}

}  // namespace
}  // namespace fth_test
