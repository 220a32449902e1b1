#pragma once

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "app/sigint_handler.h"
#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "server/api_server.h"
#include "session/chat_loop.h"
#include "session_child.h"

namespace session_test {

inline const std::string kAnswer = "Hello! This is the fake OpenAI server.";

/// How a chat starts: the child's configuration and keys, the server's script.
struct Start {
  std::function<void(config::Config&)> config = {};
  std::function<void(test::ApiServer&)> server = {};
  std::vector<std::string> keys = {"sk-test"};
  test::PtyOptions options = terminal();
};

/// The chat loop in a child on a pseudo-terminal, talking to a local API
/// server, with its program folder in a temporary folder. The child starts
/// from the prompt "Prompt" and an empty history.
class ChatLoopTest : public ::testing::Test {
 protected:
  using Setup = std::function<void(config::Config&)>;

  void SetUp() override { std::filesystem::create_directory(folder_ / "saved"); }

  /// Starts the chat in a new child, with a new server. The child is forked
  /// before the server's threads exist and waits for the server's address: a
  /// fork while another thread holds an allocator lock (ASan's can be held by
  /// a thread that is starting) would leave the child stuck on that lock.
  void start(const Start& how = {}) {
    screen_.reset();
    child_.reset();
    server_.reset();
    editors_ = 0;
    int address_pipe[2];
    ASSERT_EQ(::pipe(address_pipe), 0);
    const int read_end = address_pipe[0];
    const int write_end = address_pipe[1];
    child_.emplace(run_in(
        folder_.path(),
        [read_end, write_end, how] {
          ::close(write_end);
          std::string url;
          char buffer[256];
          for (ssize_t n; (n = ::read(read_end, buffer, sizeof buffer)) > 0;) url.append(buffer, n);
          ::close(read_end);
          auto& config = config::global_config;
          config.api_base_url = url;
          config.initial_prompt = "Prompt";
          api::set_keys(how.keys);
          if (how.config) how.config(config);
          std::signal(SIGINT, sigint_handler);
          Corvala::start_loop();
          return 0;
        },
        how.options));
    ::close(read_end);
    server_.emplace();
    if (how.server) how.server(*server_);
    const std::string url = server_->base_url();
    EXPECT_EQ(::write(write_end, url.data(), url.size()), static_cast<ssize_t>(url.size()));
    ::close(write_end);
    screen_.emplace(*child_);
  }

  /// Waits until the line editor starts again (it asks for the cursor
  /// position first), then types `keys` (Enter included when `enter`).
  void type(const std::string& keys, bool enter = true) {
    ASSERT_TRUE(wait_for_editor(*child_, ++editors_));
    child_->write(keys + (enter ? test::keys::enter : ""));
  }

  ::testing::AssertionResult shows(const std::string& text) { return screen_->wait_for(text); }

  /// Answers a question of a plain line read once its end has appeared.
  void answer(const std::string& question_end, const std::string& line) {
    ASSERT_TRUE(shows(question_end));
    child_->write(line + test::keys::enter);
  }

  void press_enter_for_next_cycle() { answer("Press Enter to run the next cycle: ", ""); }

  /// The conversation as the last redraw shows it, up to the input line.
  std::string last_screen() const {
    const std::string& raw = child_->output();
    const auto at = raw.rfind("\x1b[3J");
    return at == std::string::npos ? "" : test::plain_text(raw.substr(at));
  }

  /// Waits for the next redraw to show the conversation `text` and the input line.
  ::testing::AssertionResult redraws(const std::string& text) {
    const auto started = wait_for_editor(*child_, editors_ + 1);
    if (!started) return started;
    const std::string screen = last_screen();
    if (screen.starts_with(text + "\n")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen shows:\n" << screen;
  }

  /// Ctrl+C at the input, then Enter at the save question: the chat ends.
  void stop() {
    type(test::keys::ctrl_c, false);
    answer(" to skip): ", "");
    EXPECT_TRUE(shows("Corvala Stopped."));
    EXPECT_EQ(child_->wait_exit(), 0);
  }

  std::vector<test::RecordedRequest> requests_to(const std::string& path) const {
    std::vector<test::RecordedRequest> found;
    for (auto& request : server_->requests()) {
      if (request.path == path) found.push_back(request);
    }
    return found;
  }

  /// The "input" arrays of the embeddings requests, in order.
  std::vector<nlohmann::json> embedded() const {
    std::vector<nlohmann::json> inputs;
    for (const auto& request : requests_to("/v1/embeddings")) inputs.push_back(request.json()["input"]);
    return inputs;
  }

  test::TempDir folder_;
  std::optional<test::ApiServer> server_;
  std::optional<test::Pty> child_;
  std::optional<Screen> screen_;
  int editors_ = 0;
};

}  // namespace session_test
