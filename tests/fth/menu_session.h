#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "pty/pty.h"
#include "server/api_server.h"

namespace fth_test {

/// The menu's prompt as the screen shows it, without colours.
extern const std::string kMenuText;

/// A question and the line typed once the question is on the screen.
struct Answer {
  std::string question_end;
  std::string line;
};

/// The fine-tune menu running in a child on a pseudo-terminal, with its
/// program folder in a temporary folder and the API at a local server, so
/// that every command goes through the real terminal, files and HTTP.
class MenuSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Types a menu command and then each answer once its question shows;
  /// gives what the screen shows from the typed command up to the next menu
  /// prompt (left out), as plain text with "\n" line ends.
  std::string command(const std::string& word, const std::vector<Answer>& answers = {});

  /// The raw output (escape sequences kept) of the last command().
  const std::string& raw() const { return raw_; }

  std::filesystem::path finetune(const std::string& name) const { return dir_ / "finetune" / name; }
  std::filesystem::path download(const std::string& name) const { return dir_ / "download" / name; }
  void write_file(const std::filesystem::path& path, const std::string& content) const;
  static std::string read_file(const std::filesystem::path& path);

  /// The requests the server saw since the last call.
  std::vector<test::RecordedRequest> take_requests();

  test::TempDir dir_;
  std::optional<test::Pty> pty_;
  std::optional<test::ApiServer> server_;

 private:
  std::size_t start_ = 0;
  std::string raw_;
};

}  // namespace fth_test
