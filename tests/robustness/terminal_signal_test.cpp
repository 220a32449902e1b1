#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "pty/pty.h"

namespace {

using namespace std::chrono_literals;
using test::keys::enter;

// The child processes of `pid` (the program that the shell runs in the foreground).
pid_t only_child(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::ifstream in(path);
    pid_t child = 0;
    if (in >> child) return child;
    std::this_thread::sleep_for(10ms);
  }
  return 0;
}

// The words of `stty -a`'s mode lines: "icanon" when set, "-icanon" when not.
bool mode_set(const std::string& stty, const std::string& mode) {
  std::istringstream words(stty);
  std::string word;
  while (words >> word)
    if (word == mode) return true;
  return false;
}

// The real program in a program folder of its own, at the chat's line editor,
// run by a shell that prints `stty -a` of the same terminal once it has ended.
class TerminalSignal : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::build_program("corvala"), dir / "corvala");
    std::filesystem::create_directory_symlink(test::build_program("tokenizers"), dir / "tokenizers");
    // A stored key: nothing is sent before the chat's first input.
    const nlohmann::json config = {{"api_base_url", "http://127.0.0.1:9"}, {"api_key", "sk-test"}};
    test::write_file(dir / "config.json", config.dump());
  }

  test::TempDir dir;
};

TEST_P(TerminalSignal, EndingTheProgramInTheLineEditorRestoresTheTerminal) {
  const int signal = GetParam();
  test::Pty pty =
      test::Pty::exec("/bin/sh", {"-c", "\"$0\"; echo \"[ended $?]\"; stty -a", (dir / "corvala").string()});
  ASSERT_TRUE(pty.answer("directly to use initial): ", enter));
  ASSERT_TRUE(pty.answer("to use default): ", enter));
  ASSERT_TRUE(pty.wait_for("1,1"));  // the line editor has the terminal raw
  pty.write("half typed");
  ASSERT_TRUE(pty.wait_for("half typed"));
  const test::TerminalModes raw = pty.modes();
  ASSERT_FALSE(raw.canonical);
  ASSERT_FALSE(raw.echo);

  const pid_t program = only_child(pty.pid());
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, signal), 0);
  ASSERT_TRUE(pty.wait_for("[ended " + std::to_string(128 + signal) + "]"));
  EXPECT_EQ(pty.wait_exit(), 0);

  const std::string out = pty.output();
  const std::string stty = out.substr(out.find("[ended "));
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon", "iexten"}) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(mode_set(stty, mode)) << stty;
  }
  // Bracketed paste, which the editor turns on, is off again.
  const std::size_t on = out.rfind("\x1b[?2004h");
  ASSERT_NE(on, std::string::npos);
  EXPECT_NE(out.find("\x1b[?2004l", on), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : "Hangup");
                         });

}  // namespace
