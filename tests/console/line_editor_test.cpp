#include "console/line_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.h"
#include "console/key_codes.h"
#include "console/term_exception.h"
#include "pty/pty.h"

namespace {

using namespace std::chrono_literals;
namespace keys = test::keys;

// The editor's answer as one line: line ends and control characters written as \n, \xNN.
std::string visible(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& history) {
  std::string out;
  for (const std::string& entry : history) out += "{" + visible(entry) + "}";
  return out;
}

// Runs the editor in a child on a pty. After the input ends the child prints "RESULT[...]" and
// "HISTORY[...]" (or "ERROR[...]"), then waits for one more line before it exits, so that the
// test can look at the terminal's modes while the child still holds it.
test::Pty start_editor(std::vector<std::string> history, line_editor::CtrlCHook hook = nullptr,
                       const test::PtyOptions& options = {}) {
  return test::Pty::run(
      [history, hook]() mutable {
        try {
          const std::string text = line_editor::read("> ", history, hook);
          std::cout << "RESULT[" << visible(text) << "]\r\nHISTORY[" << joined(history) << "]\r\n"
                    << std::flush;
        } catch (const std::exception& e) {
          std::cout << "ERROR[" << e.what() << "]\r\n" << std::flush;
        }
        std::string line;
        std::getline(std::cin, line);
        return 0;
      },
      options);
}

// Waits for the first drawing: from then on the terminal is raw and keys go to the editor.
testing::AssertionResult ready(test::Pty& p) { return p.wait_for("\x1b[90m1,1\x1b[0m"); }

testing::AssertionResult modes_restored(test::Pty& p) {
  const test::TerminalModes m = p.modes();
  if (m.canonical && m.echo && m.signals && m.cr_to_nl && m.flow_control && m.extended) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "modes not restored: canonical " << m.canonical << " echo " << m.echo
                                     << " signals " << m.signals << " icrnl " << m.cr_to_nl << " ixon "
                                     << m.flow_control << " iexten " << m.extended;
}

void finish(test::Pty& p) {
  p.write("\n");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST(LineEditorRead, EditsAMultiLineTextWithMovesAndABracketedPaste) {
  test::Pty p = start_editor({"old"});
  ASSERT_TRUE(ready(p));
  const test::TerminalModes raw = p.modes();
  EXPECT_FALSE(raw.canonical);
  EXPECT_FALSE(raw.echo);
  EXPECT_FALSE(raw.signals);
  p.write(std::string("hello") + keys::alt_enter + "world" + keys::up + keys::home + "X" + keys::down +
          keys::end);
  // A pasted line break goes into the text and does not end the input; keys inside the paste
  // are text too.
  p.write(std::string(keys::paste_begin) + " one\rtwo\r\n" + keys::up + "three" + keys::paste_end);
  p.write(keys::enter);
  ASSERT_TRUE(p.wait_for("RESULT[Xhello\\nworld one\\ntwo\\n\\x1b[Athree]"));
  ASSERT_TRUE(p.wait_for("HISTORY[{old}{Xhello\\nworld one\\ntwo\\n\\x1b[Athree}]"));
  EXPECT_TRUE(modes_restored(p));
  const std::string& out = p.output();
  const std::size_t on = out.find("\x1b[?2004h");
  const std::size_t off = out.find("\x1b[?2004l");
  ASSERT_NE(on, std::string::npos);
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
  EXPECT_LT(off, out.find("RESULT["));
  finish(p);
}

TEST(LineEditorRead, TakesEscapeSequencesThatArriveInParts) {
  test::Pty p = start_editor({});
  ASSERT_TRUE(ready(p));
  p.write("ab\x1b");
  std::this_thread::sleep_for(5ms);
  p.write("[");
  std::this_thread::sleep_for(5ms);
  p.write("DX\xc3");
  std::this_thread::sleep_for(5ms);
  p.write("\xa9");
  p.write(keys::enter);
  EXPECT_TRUE(
      p.wait_for("RESULT[aX\xc3\xa9"
                 "b]"));
  finish(p);
}

TEST(LineEditorRead, RecallsTheHistoryAndStoresARepeatOnce) {
  test::Pty p = start_editor({"x", "y\nz"});
  ASSERT_TRUE(ready(p));
  p.write(std::string(keys::up) + keys::up + keys::up + keys::down + keys::enter);
  EXPECT_TRUE(p.wait_for("RESULT[y\\nz]"));
  EXPECT_TRUE(p.wait_for("HISTORY[{x}{y\\nz}]"));
  finish(p);
}

TEST(LineEditorRead, EndsWithTheHookOnCtrlC) {
  const line_editor::CtrlCHook stop = [](Term::Model& m) {
    m.lines = {"/stop"};
    m.cursor_col = 1;
    m.cursor_row = 1;
    return true;
  };
  test::Pty p = start_editor({}, stop);
  ASSERT_TRUE(ready(p));
  p.write(std::string("some text") + keys::ctrl_c);
  EXPECT_TRUE(p.wait_for("RESULT[/stop]"));
  EXPECT_TRUE(p.wait_for("HISTORY[{/stop}]"));
  EXPECT_TRUE(modes_restored(p));
  finish(p);
}

TEST(LineEditorRead, IgnoresCtrlCWithoutAHookAndEndsOnCtrlD) {
  test::Pty p = start_editor({"\x04"});
  ASSERT_TRUE(ready(p));
  // Ctrl+C is a key here, not a signal; without a hook it does nothing. Ctrl+D on text does
  // nothing either; on empty input it ends it, also when the history ends with the same text.
  p.write(std::string("a") + keys::ctrl_c + keys::ctrl_d + keys::backspace + keys::ctrl_d);
  EXPECT_TRUE(p.wait_for("RESULT[\\x04]"));
  EXPECT_TRUE(p.wait_for("HISTORY[{\\x04}{\\x04}]"));
  finish(p);
}

TEST(LineEditorRead, PastesTheClipboardWithCtrlV) {
  test::TempDir dir;
  const auto tool = dir / "xclip";
  std::ofstream(tool) << "#!/bin/sh\nprintf 'one\\r\\ntwo'\n";
  ::chmod(tool.c_str(), 0755);
  test::PtyOptions options;
  options.env = {{"PATH", dir.path().string() + ":/usr/bin:/bin"}, {"DISPLAY", ":0"}};
  options.unset_env = {"WAYLAND_DISPLAY"};
  test::Pty p = start_editor({}, nullptr, options);
  ASSERT_TRUE(ready(p));
  p.write(std::string("AB") + keys::left + keys::ctrl_v + keys::enter);
  EXPECT_TRUE(p.wait_for("RESULT[Aone\\ntwoB]"));
  finish(p);
}

TEST(LineEditorRead, SaysSoWhenCtrlVFindsNoClipboardTool) {
  test::TempDir empty;
  test::PtyOptions options;
  options.env = {{"PATH", empty.path().string()}};
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  test::Pty p = start_editor({}, nullptr, options);
  ASSERT_TRUE(ready(p));
  p.write(std::string("ab") + keys::ctrl_v);
  // One line where the input was, which is drawn again below it (the line takes two rows at 80
  // columns) and goes on.
  ASSERT_TRUE(p.wait_for(
      "\x1b[1;1H\x1b[J\x1b[33mNo clipboard tool found: install wl-clipboard, xclip or xsel to paste with "
      "Ctrl+V.\x1b[0m\r"));
  ASSERT_TRUE(p.wait_for("\x1b[3;1H\x1b[K> ab"));
  p.write(std::string("c") + keys::enter);
  EXPECT_TRUE(p.wait_for("RESULT[abc]"));
  finish(p);
}

TEST(LineEditorRead, ClearsTheScreenAndDrawsAtTheTopOnCtrlL) {
  const test::PtyOptions at_row_9 = [] {
    test::PtyOptions options;
    options.cursor = {{9, 1}};
    return options;
  }();
  test::Pty p = start_editor({}, nullptr, at_row_9);
  ASSERT_TRUE(ready(p));
  EXPECT_NE(p.output().find("\x1b[9;1H\x1b[K> "), std::string::npos);
  p.write(std::string("ab") + keys::ctrl_l);
  EXPECT_TRUE(p.wait_for("\x1b[2J\x1b[H\x1b[1;1H\x1b[K> ab"));
  p.write(keys::enter);
  EXPECT_TRUE(p.wait_for("RESULT[ab]"));
  finish(p);
}

TEST(LineEditorRead, DrawsBelowEarlierOutputWhenTheCursorAnswerIsSlowOrMissing) {
  test::PtyOptions options;
  options.cursor = std::nullopt;
  {
    SCOPED_TRACE("an answer after 300 ms");
    test::Pty p = start_editor({}, nullptr, options);
    ASSERT_TRUE(p.wait_for("\x1b[6n"));
    std::this_thread::sleep_for(300ms);
    p.write("\x1b[5;15R");
    // Something stands before the cursor on its row: the input starts on the next one.
    ASSERT_TRUE(p.wait_for("\r\n\x1b[6;1H\x1b[K> "));
    p.write(std::string("x") + keys::enter);
    EXPECT_TRUE(p.wait_for("RESULT[x]"));
    finish(p);
  }
  {
    SCOPED_TRACE("no answer");
    test::Pty p = start_editor({}, nullptr, options);
    ASSERT_TRUE(p.wait_for("\x1b[6n"));
    // Keys typed meanwhile are kept; the input starts on a new row at the bottom of the screen.
    p.write("typed");
    ASSERT_TRUE(p.wait_for("\r\n\x1b[24B\x1b[24;1H\x1b[K> typed", 5s));
    p.write(keys::enter);
    EXPECT_TRUE(p.wait_for("RESULT[typed]"));
    EXPECT_EQ(p.output().find("\x1b[1;1H"), std::string::npos);
    finish(p);
  }
}

TEST(LineEditorRead, RestoresTheTerminalWhenTheClipboardFails) {
  test::TempDir dir;
  const auto tool = dir / "xclip";
  std::ofstream(tool) << "#!/bin/sh\nkill -KILL $$\n";
  ::chmod(tool.c_str(), 0755);
  test::PtyOptions options;
  options.env = {{"PATH", dir.path().string() + ":/usr/bin:/bin"}, {"DISPLAY", ":0"}};
  options.unset_env = {"WAYLAND_DISPLAY"};
  test::Pty p = start_editor({"kept"}, nullptr, options);
  ASSERT_TRUE(ready(p));
  p.write(std::string("x") + keys::ctrl_v);
  EXPECT_TRUE(p.wait_for("\x1b[?2004l"));
  EXPECT_TRUE(p.wait_for("ERROR[Cannot lock clipboard]"));
  EXPECT_TRUE(modes_restored(p));
  finish(p);
}

TEST(LineEditorRead, RefusesWhenStandardInputIsNotATerminal) {
  test::Pty p = test::Pty::run([] {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    std::vector<std::string> history;
    try {
      line_editor::read("> ", history);
    } catch (const Term::Exception& e) {
      std::cout << "ERROR[" << e.what() << "] history " << history.size() << "\r\n" << std::flush;
    }
    return 0;
  });
  EXPECT_TRUE(p.wait_for(
      "ERROR[The terminal is not attached to a TTY and therefore can't catch user input.] history 0"));
  EXPECT_EQ(p.wait_exit(), 0);
}

// The other side of the terminal that the child below reads; closed by a timer while it edits.
int other_side = -1;

TEST(LineEditorRead, FailsWhenTheTerminalGoesAway) {
  test::Pty p = test::Pty::run([] {
    other_side = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (other_side < 0 || ::grantpt(other_side) != 0 || ::unlockpt(other_side) != 0) return 2;
    const int slave = ::open(::ptsname(other_side), O_RDWR | O_NOCTTY);
    ::dup2(slave, STDIN_FILENO);
    ::close(slave);
    std::signal(SIGALRM, [](int) { ::close(other_side); });
    const itimerval in_300ms{{0, 0}, {0, 300'000}};
    ::setitimer(ITIMER_REAL, &in_300ms, nullptr);
    std::vector<std::string> history{"kept"};
    try {
      line_editor::read("> ", history);
    } catch (const Term::Exception& e) {
      std::cout << "\r\nERROR[" << e.what() << "] history " << history.size() << "\r\n" << std::flush;
    }
    return 0;
  });
  EXPECT_TRUE(p.wait_for("\x1b[?2004l"));
  EXPECT_TRUE(p.wait_for("ERROR[The terminal's input has ended.] history 1"));
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST(LineEditorRead, WrapsAtTheNewWidthAfterAResize) {
  test::PtyOptions options;
  options.cols = 40;
  test::Pty p = start_editor({}, nullptr, options);
  ASSERT_TRUE(ready(p));
  p.write("abcdefghijklmnop");
  ASSERT_TRUE(p.wait_for("\x1b[90m1,17\x1b[0m"));
  p.resize(24, 10);
  p.write("q");
  // The drawing is cleared and made anew at ten columns.
  EXPECT_TRUE(p.wait_for("\x1b[J"));
  EXPECT_TRUE(p.wait_for("> abcdefgh"));
  EXPECT_TRUE(p.wait_for("ijklmnopq"));
  p.write(keys::enter);
  EXPECT_TRUE(p.wait_for("RESULT[abcdefghijklmnopq]"));
  finish(p);
}

TEST(LineEditorRead, AppliesALargePasteAsOneEdit) {
  // 1 MB in lines of 99 characters; the last line is marked so that its drawing can be counted.
  std::string paste;
  while (paste.size() < (1 << 20)) paste += std::string(99, 'p') + "\r";
  paste += "LAST-LINE";
  test::Pty p = test::Pty::run([] {
    std::vector<std::string> history;
    const std::string text = line_editor::read("> ", history);
    std::cout << "SIZE[" << text.size() << "] LINES[" << std::count(text.begin(), text.end(), '\n') + 1
              << "] END[" << visible(text.substr(text.size() - 12)) << "]\r\n"
              << std::flush;
    return 0;
  });
  ASSERT_TRUE(ready(p));
  p.write(std::string(keys::paste_begin) + paste + keys::paste_end);
  ASSERT_TRUE(p.wait_for("LAST-LINE", 30s));
  p.write("!");
  p.write(keys::enter);
  const std::string lines = std::to_string(paste.size() / 100 + 1);
  ASSERT_TRUE(p.wait_for(
      "SIZE[" + std::to_string(paste.size() + 1) + "] LINES[" + lines + "] END[p\\nLAST-LINE!]", 30s));
  // The pasted text was drawn once (at 80 columns every line but the first fills one row with
  // 80 of its characters); typing after it drew only its last row again.
  const std::string out = p.output().substr(0, p.output().find("SIZE["));
  const std::string full_row = "\x1b[K" + std::string(80, 'p');
  std::size_t rows = 0;
  for (std::size_t at = out.find(full_row); at != std::string::npos; at = out.find(full_row, at + 1)) ++rows;
  EXPECT_EQ(rows, paste.size() / 100 - 1);
  std::size_t last = 0;
  for (std::size_t at = out.find("LAST-LINE"); at != std::string::npos; at = out.find("LAST-LINE", at + 1))
    ++last;
  EXPECT_EQ(last, 2u);
  EXPECT_EQ(p.wait_exit(), 0);
}

}  // namespace
