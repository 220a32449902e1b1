/*
 * Runs the fine-tune menu in a child process and steers it from the test through a
 * pseudo-terminal. SetUp() forks the child, starts the server, passes its address over the
 * terminal and waits for the first prompt. After that, command() types one command and cuts out
 * the output it caused, and TearDown() quits and checks what is left. They share start_, the
 * offset into the terminal output up to which the screen has been dealt with.
 */
#include "menu_session.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "config/api_keys.h"
#include "config/config.h"
#include "file/program_folder_testing.h"
#include "fth/menu.h"

namespace fth_test {

const std::string kMenuText =
    "Please choose whether you want to convert source, upload file,\nview files, delete files, download "
    "file, merge files,\ncreate a new fine tune task, list fine tune tasks,\nretrieve a fine tune task, "
    "cancel a fine tune task,\nor delete a fine tuned model.\n(Input c for convert, u for upload, v for "
    "view,\n d for delete, dl for download, m for merge,\n cf for create fine tune, lf for list fine "
    "tunes,\n rf for retrieve fine tune, cn for cancel fine tune,\n dm for delete model, q for quit): ";

namespace {

// Begins after the coloured "q", so no colour sequence falls inside it and it reads the same in
// raw and in plain output.
constexpr std::string_view kMenuEnd = " for quit): ";

}  // namespace

void MenuSession::SetUp() {
  const auto folder = dir_.path();
  // The child learns the server's address from its first input line: the
  // server's threads start only after the fork.
  test::PtyOptions options;
  options.env = {{"TZ", "UTC"}, {"COLORTERM", "truecolor"}};
  pty_.emplace(test::Pty::run(std::function<int()>([folder]() -> int {
                                file::testing::set_program_folder(folder);
                                std::string url;
                                std::getline(std::cin, url);
                                config::Config config("config.json");
                                // Set after the file is loaded and before the menu starts, so that
                                // requests go to the local server.
                                config.api_base_url = url;
                                api::set_key("sk-test");
                                fth::menu(config);
                                return 0;
                              }),
                              options));
  server_.emplace();
  pty_->write(server_->base_url() + "\r");
  ASSERT_TRUE(pty_->wait_for(kMenuEnd));
  // Skips the address line and the first prompt, so the first command() starts at its own echo.
  start_ = pty_->output().size();
}

void MenuSession::TearDown() {
  // Empty when a test has ended the child itself and reset the session.
  if (!pty_) return;
  pty_->write("q\r");
  EXPECT_EQ(pty_->wait_exit(std::chrono::seconds(5)), 0);
  // Nothing but the stop line follows the last menu prompt.
  EXPECT_EQ(test::plain_text(pty_->output().substr(start_)), "q\n₪ Fine tune helper stopped.\n");
}

std::string MenuSession::command(const std::string& word, const std::vector<Answer>& answers) {
  pty_->write(word + "\r");
  for (const auto& answer : answers) {
    EXPECT_TRUE(pty_->wait_for(answer.question_end)) << "while typing " << word;
    pty_->write(answer.line + "\r");
  }
  EXPECT_TRUE(pty_->wait_for(kMenuEnd)) << "after " << word;
  raw_ = pty_->output().substr(start_);
  start_ = pty_->output().size();
  std::string text = test::plain_text(raw_);
  // A missing prompt is a non-fatal failure: the uncut text is still returned, so the caller's
  // comparison shows it too.
  if (text.size() >= kMenuText.size() && text.ends_with(kMenuText)) {
    text.resize(text.size() - kMenuText.size());
  } else {
    ADD_FAILURE() << "the menu prompt does not end the output of " << word << ":\n" << text;
  }
  return text;
}

void MenuSession::write_file(const std::filesystem::path& path, const std::string& content) const {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string MenuSession::read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<test::RecordedRequest> MenuSession::take_requests() {
  auto requests = server_->requests();
  server_->clear_requests();
  return requests;
}

}  // namespace fth_test
