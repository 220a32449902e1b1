#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.h"
#include "pty/pty.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::optional<std::string> find_tmux() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/tmux";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// A tmux server of its own on a socket in a temporary folder, driven by tmux commands.
class Tmux {
 public:
  explicit Tmux(std::string program) : program_(std::move(program)), socket_((dir_ / "tmux.sock").string()) {}
  ~Tmux() { run({"kill-server"}); }

  // Runs one tmux command (no shell between) and gives its standard output.
  std::string run(const std::vector<std::string>& command) {
    std::vector<std::string> words{program_, "-S", socket_, "-f", "/dev/null"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (spawned == 0) {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    return out;
  }

  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    std::istringstream in(run({"capture-pane", "-p"}));
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
  }

  std::string cursor() { return run({"display-message", "-p", "#{cursor_x},#{cursor_y}"}); }

  // Waits until the screen holds `text`, which may run on over rows that the terminal wrapped.
  testing::AssertionResult wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<std::string> rows;
    while (std::chrono::steady_clock::now() < deadline) {
      rows = screen();
      std::string all;
      for (const std::string& row : rows) all += row;
      if (all.find(text) != std::string::npos) return testing::AssertionSuccess();
      std::this_thread::sleep_for(20ms);
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "\"" << text << "\" not on the screen:\n";
    for (const std::string& row : rows) failure << "|" << row << "|\n";
    return failure;
  }

 private:
  test::TempDir dir_;
  std::string program_;
  std::string socket_;
};

TEST(LineEditorInTmux, WrapsTheTextAndShowsTheCursorPosition) {
  const std::optional<std::string> tmux = find_tmux();
  if (!tmux) GTEST_SKIP() << "tmux is not installed: the smoke test in a real terminal is skipped.";
  Tmux t(*tmux);
  // Two words, so that tmux starts the driver directly and not through a shell.
  t.run({"new-session", "-d", "-x", "30", "-y", "8", "--", test::build_program("line_editor_driver").string(),
         "smoke"});
  ASSERT_TRUE(t.wait_for("1,1"));

  t.run({"send-keys", "-l", "abcdefghijklmnopqrstuvwxyz0123456789"});
  ASSERT_TRUE(t.wait_for("1,37"));
  std::vector<std::string> rows = t.screen();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "> abcdefghijklmnopqrstuvwxyz01");
  EXPECT_EQ(rows[1], "23456789" + std::string(17, ' ') + "1,37");
  EXPECT_EQ(t.cursor(), "8,1\n");

  t.run({"send-keys", "M-Enter"});
  t.run({"send-keys", "-l", "xyz"});
  t.run({"send-keys", "Left", "Home", "End", "Left"});
  ASSERT_TRUE(t.wait_for("2,3"));
  rows = t.screen();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1], "23456789");
  EXPECT_EQ(rows[2], "xyz" + std::string(23, ' ') + "2,3");
  EXPECT_EQ(t.cursor(), "2,2\n");

  // Up on the first line brings back the history entry; Down returns to the text.
  t.run({"send-keys", "Up", "Up"});
  ASSERT_TRUE(t.wait_for("> earlier"));
  t.run({"send-keys", "Down"});
  // tmux pastes in bracketed mode when the editor asked for it: the line break stays text.
  t.run({"set-buffer", "p1\np2"});
  t.run({"paste-buffer", "-p"});
  ASSERT_TRUE(t.wait_for("2,3"));
  t.run({"send-keys", "Enter"});
  ASSERT_TRUE(t.wait_for("RESULT[abcdefghijklmnopqrstuvwxyz0123456789p1\\np2\\nxyz] HISTORY 2"));
  t.run({"send-keys", "Enter"});
}

TEST(LineEditorInTmux, RedrawsCleanlyAfterTheTerminalIsNarrowed) {
  const std::optional<std::string> tmux = find_tmux();
  if (!tmux) GTEST_SKIP() << "tmux is not installed: the smoke test in a real terminal is skipped.";
  // 125 characters at 120 columns take two rows; tmux rewraps each of them at 60 columns and moves
  // the screen. Once with the input at the top, once below earlier output, once at the bottom.
  const struct {
    const char* name;
    int earlier_lines;
  } cases[] = {{"AtTheTop", 0}, {"BelowOutput", 10}, {"AtTheBottom", 39}};
  std::string typed;
  for (int i = 0; i < 125; ++i) typed += static_cast<char>('a' + i % 26);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tmux t(*tmux);
    std::vector<std::string> command{
        "new-session", "-d", "-x", "120",
        "-y",          "40", "--", test::build_program("line_editor_driver").string(),
        "smoke"};
    for (int i = 1; i <= c.earlier_lines; ++i) command.push_back("line " + std::to_string(i));
    t.run(command);
    ASSERT_TRUE(t.wait_for("1,1"));
    t.run({"send-keys", "-l", typed});
    ASSERT_TRUE(t.wait_for("1,126"));
    t.run({"resize-window", "-x", "60"});

    // The input on three rows of 60 columns, once, right below the earlier output.
    const std::vector<std::string> input{"> " + typed.substr(0, 58), typed.substr(58, 60),
                                         typed.substr(118) + std::string(47, ' ') + "1,126"};
    const auto drawn = [&](const std::vector<std::string>& rows) {
      const auto at = std::find(rows.begin(), rows.end(), input[0]);
      return at != rows.end() && rows.end() - at >= 3 && std::equal(input.begin(), input.end(), at);
    };
    std::vector<std::string> rows = t.screen();
    for (int tries = 0; tries < 500 && !drawn(rows); ++tries) {
      std::this_thread::sleep_for(20ms);
      rows = t.screen();
    }
    ASSERT_TRUE(drawn(rows)) << testing::PrintToString(rows);
    const auto top = std::find(rows.begin(), rows.end(), input[0]);
    if (c.earlier_lines > 0) {
      ASSERT_NE(top, rows.begin());
      EXPECT_EQ(*(top - 1), "line " + std::to_string(c.earlier_lines));
    } else {
      EXPECT_EQ(top, rows.begin());
    }
    // No stale piece of the old drawing anywhere else on the screen.
    std::size_t prompts = 0;
    for (const std::string& row : rows) prompts += row.starts_with("> ") ? 1 : 0;
    EXPECT_EQ(prompts, 1u) << testing::PrintToString(rows);
    for (auto row = top + 3; row != rows.end(); ++row) EXPECT_EQ(*row, "");

    t.run({"send-keys", "Enter"});
    ASSERT_TRUE(t.wait_for("RESULT[" + typed + "] HISTORY 2"));
    t.run({"send-keys", "Enter"});
  }
}

}  // namespace
