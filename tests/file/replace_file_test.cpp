/*
 * Checks what file::write_text and file::write_binary leave on disk: the content, the mode, and no
 * stray files beside the target. Cases that need a limit or lower rights for the whole process run
 * in a child behind a terminal, and the parent then looks at the folder. The others write in the
 * test process itself.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <set>
#include <string>

#include "file_test_support.h"
#include "pty/pty.h"

namespace {

using Replace = test::ProgramFolderTest;

// The mask drops the file type bits, so a regular file with mode 0644 compares equal to plain
// 0644.
unsigned mode_of(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

TEST_F(Replace, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  put("chat.json", "old content");
  // The file size limit makes the kernel refuse the write part way through.
  test::Pty pty = test::Pty::run([] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 100 bytes fails with an error instead of ending the
    // process, and 5000 bytes are sure to pass it. The limit stays in the child.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    for (int binary = 0; binary < 2; ++binary) {
      try {
        if (binary)
          file::write_binary(std::vector<char>(5000, 'b'), "chat.json");
        else
          file::write_text(std::string(5000, 'n'), "chat.json");
        std::cout << "written" << std::endl;
      } catch (const file::file_error& e) {
        std::cout << e.path().string() << ": " << e.what() << std::endl;
      }
    }
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::plain_text(pty.output()),
            "chat.json: File cannot be written.\nchat.json: File cannot be written.\n");
  EXPECT_EQ(content_of("chat.json"), "old content");
  EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"chat.json"});
}

TEST_F(Replace, AReadOnlyFolderRefusesAndKeepsTheOldFile) {
  put("config.json", "{}");
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
  test::Pty pty = test::Pty::run([] {
    // Root may write into a 0555 folder, so the refusal shows only without root rights.
    test::drop_root();
    try {
      file::write_text("new", "config.json");
    } catch (const file::file_error& e) {
      std::cout << e.what() << std::endl;
    }
  });
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(), "File cannot be opened.\r\n");
  // Writable again, so that the entries of the folder can be removed.
  std::filesystem::permissions(dir.path(), std::filesystem::perms(0700));
  EXPECT_EQ(content_of("config.json"), "{}");
  EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"config.json"});
}

TEST_F(Replace, PermissionsAreThoseOfAPlainCreateOrOfTheOldFile) {
  struct Case {
    const char* name;
    mode_t umask;
    int old_mode;  // -1: no old file
    int given;     // -1: no mode given
    unsigned result;
  };
  // The first case works out as 0666 without the bits of 022, which is 0644; with 077 it is 0600.
  const Case cases[] = {
      {"new file, umask 022", 022, -1, -1, 0644},        // as open(..., 0666) gives
      {"new file, umask 077", 077, -1, -1, 0600},        // the umask applies
      {"old file's mode is kept", 022, 0640, -1, 0640},  // not the create mode
      {"old private file stays private", 000, 0600, -1, 0600},
      {"given mode over a wider old file", 022, 0644, 0600, 0600},  // for secrets
      {"given mode, umask not applied", 077, -1, 0640, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path p = dir / "m.txt";
    // Without this, the file of the previous case would count as the old file.
    std::filesystem::remove(p);
    if (c.old_mode >= 0) {
      put("m.txt", "old");
      ::chmod(p.c_str(), static_cast<mode_t>(c.old_mode));
    }
    // The umask belongs to the whole process, so it is changed only around the write; the old file
    // is made before it.
    const mode_t saved = ::umask(c.umask);
    if (c.given >= 0)
      file::write_text("new", "m.txt", static_cast<std::filesystem::perms>(c.given));
    else
      file::write_text("new", "m.txt");
    ::umask(saved);
    EXPECT_EQ(mode_of(p), c.result);
    EXPECT_EQ(content_of("m.txt"), "new");
  }
}

TEST_F(Replace, ALinkKeepsPointingAtTheUpdatedFile) {
  std::filesystem::create_directory(dir / "real");
  put("real/target.txt", "old");
  // A relative link target counts from the folder of the link, not from the working directory.
  std::filesystem::create_symlink("real/target.txt", dir / "link.txt");
  file::write_text("new", "link.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(content_of("real/target.txt"), "new");
  EXPECT_EQ(test::names_in(dir / "real"), std::set<std::string>{"target.txt"});
}

TEST_F(Replace, APipeIsWrittenInPlace) {
  const std::filesystem::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the write, because opening a pipe for writing waits for a reader. O_NONBLOCK
  // lets this open return without a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  file::write_text("through", "pipe");
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  ::close(reader);
  EXPECT_STREQ(buffer, "through");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
