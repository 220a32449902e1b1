/*
 * Runs two real programs against each other: the fake-openai tool writes a config.json into a
 * fresh program folder and serves the API, then Corvala starts from that folder and holds a short
 * chat. The tool has to be listening before Corvala starts.
 */
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "file/file.h"
#include "pty/pty.h"

namespace {

const std::vector<std::string> proxy_variables = {"http_proxy", "https_proxy", "all_proxy",
                                                  "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"};

// The README's trial without an account: fake-openai writes the program
// folder's config.json, and the first start of Corvala finds nothing to
// repair and gets its answers from the tool.
TEST(Trial, TheToolsConfigStartsCorvalaCleanAndAnswers) {
  test::TempDir dir;
  std::filesystem::copy_file(test::build_program("corvala"), dir / "corvala");
  std::filesystem::create_directory_symlink(test::build_program("tokenizers"), dir / "tokenizers");

  test::PtyOptions options;
  // Proxy settings of the machine that runs the tests could lead the local requests elsewhere, so
  // both programs start without them.
  options.unset_env = proxy_variables;
  test::Pty tool = test::Pty::exec(file::executable_folder() / "tools" / "fake-openai",
                                   {"--event-delay", "0", "--quiet", "--write-config", (dir / "config.json").string()},
                                   options);
  ASSERT_TRUE(tool.wait_for("Fake OpenAI API listening on "));

  test::Pty corvala = test::Pty::exec(dir / "corvala", {}, options);
  ASSERT_TRUE(corvala.wait_for("directly to use initial): "));
  const std::string first_screen = test::plain_text(corvala.output());
  // The whole screen up to the menu is searched, so a config.json with a missing entry or key
  // would show here.
  EXPECT_EQ(first_screen.find("Error"), std::string::npos) << first_screen;
  EXPECT_EQ(first_screen.find("API key"), std::string::npos) << first_screen;
  corvala.write("\r");
  ASSERT_TRUE(corvala.answer("to use default): ", "\r"));
  ASSERT_TRUE(corvala.answer("1,1", "Hello\r"));
  ASSERT_TRUE(corvala.wait_for("Hello! This is the fake OpenAI server."));
  ASSERT_TRUE(corvala.answer("1,1", "/stop\r"));
  ASSERT_TRUE(corvala.answer("to skip): ", "\r"));
  EXPECT_EQ(corvala.wait_exit(), 0);

  // The tool serves until it is told to stop; status 0 shows that it handles SIGTERM and ends by
  // itself.
  tool.send_signal(SIGTERM);
  EXPECT_EQ(tool.wait_exit(), 0);
}

}  // namespace
