/*
 * Checks where relative file names lead: beside the running executable by default, or into a
 * folder that a test sets. One test asks in a child process started in another working directory.
 * The last one switches the folder of its own process and switches it back before it ends.
 */
#include <unistd.h>

#include <iostream>

#include "file_test_support.h"
#include "pty/pty.h"

namespace {

TEST(ProgramFolder, IsTheFolderOfTheExecutable) {
  // The build puts the test executables in the build folder.
  EXPECT_TRUE(std::filesystem::equivalent(file::executable_folder(), CORVALA_TEST_BINARY_DIR));
  EXPECT_TRUE(file::executable_folder().is_absolute());
}

TEST(ProgramFolder, RelativeNamesAreFoundBesideTheExecutableFromAnyWorkingDirectory) {
  test::TempDir elsewhere;
  test::PtyOptions options;
  options.cwd = elsewhere.path();
  test::Pty pty = test::Pty::run(
      [] {
        // The expected "01 1" reads: not in the working directory, found beside the executable,
        // resolved path as expected. The terminal turns the line end into "\r\n".
        std::cout << std::filesystem::exists("test_file") << file::exists("test_file") << " "
                  << (file::resolve("config.json") == file::executable_folder() / "config.json") << std::endl;
      },
      options);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output(), "01 1\r\n");
}

TEST(ProgramFolder, TestsCanRedirectItWithoutMovingTheExecutableFolder) {
  test::TempDir dir;
  const std::filesystem::path real = file::executable_folder();
  file::testing::set_program_folder(dir.path());
  file::write_text("x", "inside.txt");
  EXPECT_EQ(file::program_folder(), dir.path());
  EXPECT_EQ(file::resolve("inside.txt"), dir / "inside.txt");
  EXPECT_TRUE(std::filesystem::exists(dir / "inside.txt"));
  EXPECT_EQ(file::executable_folder(), real);
  // Absolute paths ignore the program folder.
  EXPECT_EQ(file::resolve("/etc/hostname"), "/etc/hostname");
  // The setting does not end with dir, so it is put back by hand.
  file::testing::set_program_folder(real);
  EXPECT_EQ(file::resolve("inside.txt"), real / "inside.txt");
}

}  // namespace
