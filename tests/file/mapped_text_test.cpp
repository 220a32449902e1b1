// The loaders' read of large files gives what read_text gives: the same text,
// line ends turned into LF, and the same errors with the same paths.
#include "file/mapped_text.h"

#include <string>

#include "file_test_support.h"

namespace {

using MappedText = test::ProgramFolderTest;

TEST_F(MappedText, GivesTheTextReadTextGives) {
  const std::string big(3 << 20, 'x');
  const struct {
    const char* name;
    std::string stored;
    std::string text;
  } cases[] = {
      {"plain", "{\"a\": 1}\n", "{\"a\": 1}\n"},
      {"CR LF", "a\r\nb\r\n", "a\nb\n"},
      {"lone CR", "a\rb", "a\nb"},
      {"empty", "", ""},
      {"large", big, big},
      {"large with a CR at the end", big + "\r", big + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put("t.json", c.stored);
    EXPECT_EQ(file::MappedText("t.json").text(), c.text);
  }
}

TEST_F(MappedText, TakesAllOfAFileThatReportsNoSize) {
  EXPECT_EQ(file::MappedText("/proc/self/status").text().rfind("Name:", 0), 0u);
}

TEST_F(MappedText, FailsAsReadTextFails) {
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::filesystem::path path;
    const char* message;
  } cases[] = {
      {"missing.json", "File does not exist or is not a regular file."},  // nothing there
      {"folder", "File does not exist or is not a regular file."},        // a folder
      {"/dev/null", "File does not exist or is not a regular file."},     // a device
      {"/proc/self/mem", "File cannot be read."},                         // opens, then fails to read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      file::MappedText text(c.path);
      ADD_FAILURE() << "no exception";
    } catch (const file::file_error& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.path(), c.path);
    }
  }
}

}  // namespace
