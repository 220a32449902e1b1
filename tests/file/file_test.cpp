/*
 * Exercises reading, writing, existence checks and folder creation on real files in a temporary
 * folder that the fixture makes the base for relative paths. Test files are stored with put and
 * mostly read back after writes with content_of, so the module's own line-end conversion cannot
 * hide a wrong byte. The permission test works in a child process, because giving up root there
 * leaves the test runner's own rights alone.
 */
#include <sys/stat.h>

#include <iostream>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "pty/pty.h"

namespace {

using FileOps = test::ProgramFolderTest;

TEST_F(FileOps, ReadTextTurnsEveryLineEndIntoLf) {
  struct Case {
    std::string stored;
    std::string text;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},        // CR LF
      {"a\rb\r", "a\nb\n"},            // lone CR
      {"a\r\nb\rc\n", "a\nb\nc\n"},    // a mix
      {"\r\r\n", "\n\n"},              // CR before CR LF
      {"\n\r", "\n\n"},                // LF CR is two line ends
      {"", ""},                        // empty file
      {"no line end", "no line end"},  // nothing to change
  };
  for (const Case& c : cases) {
    // PrintToString shows CR and LF as escapes, so the trace names the failing case legibly.
    SCOPED_TRACE(testing::PrintToString(c.stored));
    put("t.txt", c.stored);
    EXPECT_EQ(file::read_text("t.txt"), c.text);
    // The binary read keeps every byte.
    const std::vector<char> bytes = file::read_binary("t.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.stored);
  }
}

// A reader that sized its buffer by the reported length would return nothing here. Just the first
// field name is compared, as the rest differs between processes.
TEST_F(FileOps, ReadTakesAllOfAFileThatReportsNoSize) {
  // Files in /proc say they are empty.
  EXPECT_EQ(file::read_text("/proc/self/status").rfind("Name:", 0), 0u);
  const std::vector<char> bytes = file::read_binary("/proc/self/status");
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "Name:");
}

TEST_F(FileOps, ReadFailuresCarryTheGivenPath) {
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::filesystem::path path;
    const char* message;
  };
  const Case cases[] = {
      {"missing.txt", "File does not exist or is not a regular file."},        // nothing there
      {"folder", "File does not exist or is not a regular file."},             // a folder
      {"missing/inner.txt", "File does not exist or is not a regular file."},  // missing parent
      {"/dev/null", "File does not exist or is not a regular file."},          // a device
      {"/proc/self/mem", "File cannot be read."},                              // opens, then fails to read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    for (bool binary : {false, true}) {
      try {
        // The casts to void give both branches one type; the calls return a string and a vector.
        binary ? (void)file::read_binary(c.path) : (void)file::read_text(c.path);
        ADD_FAILURE() << "no exception";
      } catch (const file::file_error& e) {
        EXPECT_STREQ(e.what(), c.message);
        // The error keeps the path as the caller passed it, so a relative one is not expanded to
        // the program folder.
        EXPECT_EQ(e.path(), c.path);
      }
    }
  }
}

TEST_F(FileOps, WriteReplacesTheWholeContent) {
  file::write_text("a long first content\n", "w.txt");
  // Being shorter, the second text exposes a missing truncation: the file would then hold "shortg
  // first content".
  file::write_text("short", "w.txt");
  EXPECT_EQ(content_of("w.txt"), "short");
  file::write_binary({'\r', '\n', '\0', 'x'}, "w.bin");
  // The length 4 is needed because a string built from the bare literal would end at the zero
  // byte, after two characters.
  EXPECT_EQ(content_of("w.bin"), std::string("\r\n\0x", 4));
  file::write_text("", "w.txt");
  EXPECT_EQ(content_of("w.txt"), "");
  // An absolute path is used as it is.
  file::write_text("abs", dir / "abs.txt");
  EXPECT_EQ(file::read_text(dir / "abs.txt"), "abs");
}

TEST_F(FileOps, WriteFailsToOpenWhereNoFileCanBeMade) {
  std::filesystem::create_directory(dir / "folder");
  for (const std::filesystem::path& p :
       {std::filesystem::path("missing/x.txt"), std::filesystem::path("folder")}) {
    SCOPED_TRACE(p);
    try {
      file::write_text("data", p);
      ADD_FAILURE() << "no exception";
    } catch (const file::file_error& e) {
      EXPECT_STREQ(e.what(), "File cannot be opened.");
      EXPECT_EQ(e.path(), p);
    }
    EXPECT_THROW(file::write_binary({'x'}, p), file::file_error);
  }
  // A failed write must not leave the missing parent folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST_F(FileOps, PermissionFailuresOfOpenAndStatus) {
  // Readable folder, unreadable file: the open fails. Untraversable folder: the
  // status check fails and the library's text is kept.
  put("secret.txt", "s");
  std::filesystem::create_directory(dir / "closed");
  // The file goes in before the folder loses its permissions, as an ordinary user could not create
  // it afterwards.
  put("closed/inside.txt", "i");
  // The user that the child becomes must be able to traverse this folder; otherwise secret.txt
  // would fail at the status check and never reach the open.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(dir / "secret.txt", std::filesystem::perms::none);
  std::filesystem::permissions(dir / "closed", std::filesystem::perms::none);

  test::Pty pty = test::Pty::run([] {
    // If the switch of user fails, the child exits with 121 and the exit check below reports it.
    test::drop_root();
    for (const char* p : {"secret.txt", "closed/inside.txt"}) {
      try {
        file::read_text(p);
        std::cout << "read" << std::endl;
      } catch (const file::file_error& e) {
        std::cout << e.path().string() << ": " << e.what() << std::endl;
      }
    }
    try {
      // exists lets the library's exception through, whereas read_text turns the same failure into
      // a file_error.
      file::exists("closed/inside.txt");
      std::cout << "exists answered" << std::endl;
    } catch (const std::filesystem::filesystem_error& e) {
      std::cout << "filesystem_error " << e.code().value() << std::endl;
    }
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  // The library's text names the resolved path, while the prefix printed from e.path() stays
  // relative.
  const std::string closed = (dir / "closed/inside.txt").string();
  EXPECT_EQ(test::plain_text(pty.output()),
            "secret.txt: File cannot be opened.\n"
            "closed/inside.txt: filesystem error: status: Permission denied [" +
                closed +
                "]\n"
                "filesystem_error " +
                std::to_string(EACCES) + "\n");
}

TEST_F(FileOps, ExistsAnswersForFilesAndFolders) {
  put("here.txt", "");
  std::filesystem::create_directory(dir / "folder");
  EXPECT_TRUE(file::exists("here.txt"));
  EXPECT_TRUE(file::exists("folder"));
  EXPECT_FALSE(file::exists("nothing.txt"));
  EXPECT_FALSE(file::exists("here.txt/below"));  // a file as a folder counts as "not found"
  EXPECT_TRUE(file::exists(dir / "here.txt"));
}

TEST_F(FileOps, CreateDirectoriesReportsWhatItCreated) {
  EXPECT_TRUE(file::create_directories("a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_FALSE(file::create_directories("a/b/c"));
  EXPECT_FALSE(file::create_directories("a"));

  const std::vector<std::filesystem::path> asked{"initial", "a", "saved", "documentQA"};
  // "a" is missing from the result since the calls above already made it; the others keep the
  // order asked.
  EXPECT_EQ(file::create_directories(asked),
            (std::vector<std::filesystem::path>{"initial", "saved", "documentQA"}));
  EXPECT_EQ(file::create_directories(asked), std::vector<std::filesystem::path>{});
}

TEST_F(FileOps, CreateDirectoriesFailsOverAFileAndStopsTheList) {
  put("plain", "x");
  const std::string full = (dir / "plain/sub").string();
  try {
    file::create_directories(std::filesystem::path("plain/sub"));
    ADD_FAILURE() << "no exception";
  } catch (const file::file_error& e) {
    EXPECT_EQ(e.path(), "plain/sub");
    EXPECT_EQ(std::string(e.what()), "filesystem error: create_directories: Not a directory [" + full + "]");
  }
  // The list is worked through in order and nothing is undone: "first" is created and stays,
  // "plain/sub" throws, and "never" is not reached.
  const std::vector<std::filesystem::path> asked{"first", "plain/sub", "never"};
  EXPECT_THROW(file::create_directories(asked), file::file_error);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "first"));
  EXPECT_FALSE(std::filesystem::exists(dir / "never"));
}

}  // namespace
