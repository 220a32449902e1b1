#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "file/temporary_files.h"
#include "file_test_support.h"
#include "pty/pty.h"

namespace {

using Temporaries = test::ProgramFolderTest;

// A process id that no process has: a child that has ended and been reaped.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// The signal arrives while the new content is being written: the file size
// limit stops the write part way through with SIGXFSZ, whose handler sends the
// signal under test to the process. The old file is intact and no temporary
// file is left; the process ends by that signal as it would have.
TEST_F(Temporaries, ASignalDuringASaveLeavesNoTemporaryFile) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    put("chat.json", "old content");
    test::Pty pty = test::Pty::run([signal] {
      static int sent;
      sent = signal;
      ::signal(SIGXFSZ, [](int) { ::raise(sent); });
      const rlimit limit{100, 100};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      file::write_text(std::string(5000, 'n'), "chat.json");
      return 0;
    });
    EXPECT_EQ(pty.wait_exit(), 128 + signal);
    EXPECT_EQ(content_of("chat.json"), "old content");
    EXPECT_EQ(test::names_in(dir.path()), std::set<std::string>{"chat.json"});
  }
}

// After a save the signals are back with their old owners: SIGHUP ignored
// stays ignored, SIGTERM keeps ending the process.
TEST_F(Temporaries, ASaveGivesTheSignalsBack) {
  test::Pty pty = test::Pty::run([] {
    ::signal(SIGHUP, SIG_IGN);
    file::write_text("new", "chat.json");
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    return 0;
  });
  EXPECT_EQ(pty.wait_exit(), 128 + SIGTERM);
  EXPECT_EQ(content_of("chat.json"), "new");
}

TEST_F(Temporaries, StaleOnesOfEndedRunsAreRemovedAtStart) {
  std::filesystem::create_directory(dir / "saved");
  const std::string gone = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  const struct {
    std::filesystem::path name;
    bool removed;
  } cases[] = {
      {".config.json.tmp-" + gone + "-123456", true},        // its program has ended
      {"saved/.chat.json.tmp-" + gone + "-7", true},         // in a folder of the program folder
      {".config.json.tmp-" + alive + "-123456", false},      // its program (this test) still runs
      {".config.json.tmp-123456", false},                    // not of this program's pattern
      {"config.json.tmp-" + gone + "-1", false},             // not hidden
      {".config.json.tmp-" + gone + "-1x", false},           // not a number
      {".config.json.tmp-" + gone + "-", false},             // no number
  };
  for (const auto& c : cases) put(c.name, "x");
  std::filesystem::create_directory(dir / (".d.tmp-" + gone + "-1"));  // a folder is not a file of ours

  test::Pty pty = test::Pty::run([] { return static_cast<int>(file::remove_stale_temporaries()); });
  EXPECT_EQ(pty.wait_exit(), 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / (".d.tmp-" + gone + "-1")));
}

}  // namespace
