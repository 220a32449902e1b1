#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "file/program_folder_testing.h"
#include "pty/pty.h"

namespace session_test {

/// A terminal wide enough that no prompt wraps, with true-colour sequences so
/// that colours can be asserted as their RGB values.
inline test::PtyOptions terminal() {
  test::PtyOptions options;
  options.rows = 40;
  options.cols = 200;
  options.env["COLORTERM"] = "truecolor";
  return options;
}

/// Runs `body` in a child process on a pseudo-terminal with the program folder
/// redirected to `folder`, so that every relative path of the code under test
/// lands there. The child's exit status is body's result.
inline test::Pty run_in(const std::filesystem::path& folder, std::function<int()> body,
                        const test::PtyOptions& options = terminal()) {
  const std::function<int()> child = [folder, body = std::move(body)] {
    file::testing::set_program_folder(folder);
    return body();
  };
  return test::Pty::run(child, options);
}

/// The foreground colour sequence of an RGB colour under COLORTERM=truecolor.
inline std::string fg(int r, int g, int b) {
  return "\x1b[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
}

/// Waits until the line editor has started `count` times in all: it asks the
/// terminal for the cursor position when it starts, before it reads keys.
inline ::testing::AssertionResult wait_for_editor(
    test::Pty& pty, int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pty.cursor_queries() < count) {
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure()
             << "the line editor did not start; the output ends with:\n"
             << test::plain_text(pty.output())
                    .substr(pty.output().size() > 2000 ? pty.output().size() - 2000 : 0);
    }
    pty.read_for(std::chrono::milliseconds(10));
  }
  return ::testing::AssertionSuccess();
}

/// Reads a child's output as a person reads the screen: escape sequences
/// removed and line ends as "\n".
class Screen {
 public:
  explicit Screen(test::Pty& pty) : pty_(pty) {}

  /// Waits until `text` appears in the plain output after the previous match,
  /// and moves the match past it.
  ::testing::AssertionResult wait_for(std::string_view text,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const std::string plain = test::plain_text(pty_.output());
      const auto at = plain.find(text, mark_);
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return ::testing::AssertionSuccess();
      }
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure() << "\"" << text << "\" did not appear after:\n"
                                             << plain.substr(mark_);
      }
      pty_.read_for(std::chrono::milliseconds(10));
    }
  }

  /// The plain output after the last match.
  std::string unread() const { return test::plain_text(pty_.output()).substr(mark_); }

 private:
  test::Pty& pty_;
  std::size_t mark_ = 0;
};

}  // namespace session_test
