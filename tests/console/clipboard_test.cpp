#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/temp_dir.h"
#include "console/clipboard_tools.h"

namespace clipboard::detail {
namespace {

using namespace std::chrono_literals;

// Clipboard tools are small shell scripts in a temporary folder; the kit starts them directly.
class ClipboardTools : public testing::Test {
 protected:
  std::string script(const std::string& name, const std::string& body) {
    const auto path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
  }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  test::TempDir dir_;
};

TEST_F(ClipboardTools, GivesTheOutputOfTheFirstUsableTool) {
  const struct {
    const char* name;
    std::string body;
    std::string text;
  } cases[] = {
      {"Text", "printf 'one\\ntwo'", "one\ntwo"},              // The tool's output as it is.
      {"Bytes", "printf '\\303\\251\\r\\n'", "\xc3\xa9\r\n"},  // Bytes and line ends untouched.
      {"NoText", "printf 'ignored'; exit 1", ""},              // A failing tool: nothing to paste.
      {"Empty", ":", ""},                                      // An empty clipboard.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.tools = {{script(c.name, c.body), {}, ""}};
    EXPECT_EQ(get_text(options), c.text);
  }
}

TEST_F(ClipboardTools, SkipsToolsThatAreMissingOrHaveNoDisplay) {
  ::unsetenv("CORVALA_TEST_NO_DISPLAY");
  ::setenv("CORVALA_TEST_DISPLAY", ":7", 1);
  Options options;
  options.tools = {
      {file("not-installed"), {}, ""},
      {script("no-display", "printf wrong"), {}, "CORVALA_TEST_NO_DISPLAY"},
      {script("used", "printf right"), {}, "CORVALA_TEST_DISPLAY"},
      {script("later", "printf later"), {}, ""},
  };
  EXPECT_EQ(get_text(options), "right");
  // None usable: an empty text.
  options.tools.resize(2);
  EXPECT_EQ(get_text(options), "");
  ::unsetenv("CORVALA_TEST_DISPLAY");
}

TEST_F(ClipboardTools, FindsTheToolOnThePathAndPassesArgumentsWithoutAShell) {
  script("corvala-test-clip", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
  const char* old = std::getenv("PATH");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("PATH", (dir_.path().string() + ":/usr/bin:/bin").c_str(), 1);
  Options options;
  options.tools = {{"corvala-test-clip", {"-o", "a b", "$HOME", ";ls", "*"}, ""}};
  const std::string text = get_text(options);
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(text, "[-o][a b][$HOME][;ls][*]");
}

TEST_F(ClipboardTools, FailsAfterTheAttemptsWhenTheToolCannotGiveTheText) {
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"Killed", "echo x >> '" + file("count-Killed") + "'; kill -KILL $$"},  // Ended by a signal.
      {"Hangs", "echo x >> '" + file("count-Hangs") + "'; exec sleep 5"},     // Never answers.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.tools = {{script(c.name, c.body), {}, ""}};
    options.attempts = 3;
    options.retry_delay = 1ms;
    options.timeout = 200ms;
    try {
      get_text(options);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Cannot lock clipboard");
    }
    EXPECT_EQ(read(file(std::string("count-") + c.name)), "x\nx\nx\n");
  }
}

}  // namespace
}  // namespace clipboard::detail
