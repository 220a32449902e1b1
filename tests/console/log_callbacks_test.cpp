/*
 * Runs each log callback on a pseudo-terminal and compares the bytes it leaves there with the
 * expected ones. A table pairs a callback and a message with the whole expected output, built by
 * helpers that wrap text in a colour, the reset and a line end. The comparison is exact, so an
 * extra line or a missing reset fails the case just as a wrong colour does.
 */
#include <string>

#include <gtest/gtest.h>

#include "console/log.h"
#include "pty/pty.h"

namespace {

using Msg = Log::LogMsg<std::filesystem::path>;

const std::string kReset = "\033[39m\033[49m\033[K\033[0m";
// Holds no reset of its own: the colour runs to the end of the line, where gray() or red() appends
// kReset.
const std::string kPath = "\033[38;2;125;225;255m\"config.json\"";

std::string gray(const std::string& text) { return "\033[90m" + text + kReset + "\r\n"; }
std::string red(const std::string& text) { return "\033[31m" + text + kReset + "\r\n"; }

TEST(LogCallbacks, LinesForEachLevelAndPath) {
  // The first argument of msg is its level. Level 2 stays gray from print_config_msg but turns
  // red, with a prefix, from print_config_load_msg.
  struct Case {
    const char* name;
    Log::LogCallback callback;
    Msg msg;
    std::string expected;
  };
  const Case cases[] = {
      {"config, information with path", Log::print_config_msg,
       Msg(0, "Saving config to file...", "config.json"),
       gray("Saving config to file...") + gray("Config file: " + kPath)},
      {"config, error level printed as information", Log::print_config_msg, Msg(2, "Config saved."),
       gray("Config saved.")},
      {"load, information without path", Log::print_config_load_msg, Msg(0, "Config loaded."),
       gray("Config loaded.")},
      {"load, information with path", Log::print_config_load_msg,
       Msg(0, "Loading config file...", "config.json"),
       gray("Loading config file...") + gray("Config file: " + kPath)},
      {"load, error", Log::print_config_load_msg,
       Msg(2, "Config file does not exist, creating new config file..."),
       red("Error loading config file: Config file does not exist, creating new config file...")},
      {"load, error with path", Log::print_config_load_msg, Msg(2, "Bad.", "config.json"),
       red("Error loading config file: Bad.") + red("Config file: " + kPath)},
      {"load, level 1 prints nothing", Log::print_config_load_msg, Msg(1, "hidden", "config.json"), ""},
      {"load, level 3 prints nothing", Log::print_config_load_msg, Msg(3, "hidden"), ""},
      {"document, with path", Log::print_document_msg, Msg(0, "Loading document...", "config.json"),
       gray("Loading document...") + gray("Document file: " + kPath)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PtyOptions options;
    // kPath expects the 38;2 form of the colour, which depends on this variable, so it is set here
    // and not left to the environment of the test run.
    options.env["COLORTERM"] = "truecolor";
    test::Pty pty = test::Pty::run([&] { c.callback(c.msg); }, options);
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_EQ(pty.output(), c.expected);
  }
}

}  // namespace
