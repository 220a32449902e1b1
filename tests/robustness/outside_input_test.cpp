/*
 * Gives the loaders files that parse as JSON text but hold numbers out of range, and checks that
 * these are refused with a message. The config test loads in its own process, collects the log,
 * and loads the rewritten file again to show that the repair is accepted. The saved chat test runs
 * the loader in a child on a pseudo-terminal and reads the error from its output.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "file/program_folder_testing.h"
#include "pty/pty.h"
#include "session/saved_chat.h"

namespace {

// Files that are well-formed JSON but hold values the program cannot keep.
class OutsideInput : public ::testing::Test {
 protected:
  test::TempDir dir;
};

// A number beyond the float range would be kept as infinity and written back
// as null, which the next start refuses.
TEST_F(OutsideInput, ConfigNumbersBeyondTheFloatRangeAreRefusedAndRepaired) {
  const std::filesystem::path path = dir / "config.json";
  // The largest float is about 3.4028235e38. So 1e300 and -3.5e38 are out of range, one on each
  // side, while 3.4028234e38 rounds to that largest float and must be kept.
  test::write_file(path, R"({"api_base_url": "http://127.0.0.1:9", "api_key": "sk-a", "model": "gpt-4",
    "temperature": 1e300, "max_tokens": 100, "top_p": -3.5e38, "frequency_penalty": 0.5,
    "presence_penalty": 3.4028234e38, "logit_bias": {}, "max_display_length": 10,
    "max_short_memory_length": 2, "max_reference_length": 3, "search_response": false,
    "space_between_exchanges": true, "debug_reference": false})");
  std::vector<std::pair<int, std::string>> messages;
  const auto log = [&](const Log::LogMsg<std::filesystem::path>& msg) {
    messages.emplace_back(msg.level, msg.message);
  };

  config::Config first(path);
  first.load(log);
  EXPECT_EQ(messages, (std::vector<std::pair<int, std::string>>{
                          {0, "Loading config file..."},
                          {2, "Argument temperature is not a number."},
                          {2, "Argument top_p is not a number."},
                          {0, "Error detected, creating new config file..."},
                          {0, "Saving config to file..."},
                          {0, "Config saved."},
                      }));
  // Both refused values come back as 1.0, while the valid number beside them survives the repair.
  EXPECT_EQ(first.temperature, 1.0f);
  EXPECT_EQ(first.top_p, 1.0f);
  EXPECT_EQ(first.presence_penalty, 3.4028234e38f);  // the largest float still fits
  const std::string written = test::read_file(path);
  EXPECT_NE(written.find("\"temperature\": 1.0,"), std::string::npos) << written;
  EXPECT_EQ(written.find("null"), std::string::npos) << written;

  // The log callback appends to this same vector, so the first load's messages must go before the
  // second load is compared.
  messages.clear();
  config::Config second(path);
  second.load(log);
  EXPECT_EQ(messages,
            (std::vector<std::pair<int, std::string>>{{0, "Loading config file..."}, {0, "Config loaded."}}));
  // Keys are set through a free function and not on a Config object, so they are emptied here lest
  // they reach a later test in the process.
  api::set_keys({});
}

TEST_F(OutsideInput, SavedChatWithANumberBeyondTheDoubleRangeIsReportedAsUnreadable) {
  // 1e400 is beyond even a double (about 1.8e308), so the JSON parser itself throws. The 1e300 in
  // the config test fits a double and is refused only later, as a float.
  test::write_file(
      dir / "saved" / "big.json",
      R"({"histories": [{"input": "a", "input_embeddings": [1e400], "time_stamp": 1}], "initial": "x"})");
  const std::filesystem::path folder = dir.path();
  test::Pty pty = test::Pty::run([folder] {
    file::testing::set_program_folder(folder);
    std::printf("[loaded %d]\n", Corvala::p_load_saved("big") ? 1 : 0);
  });
  ASSERT_TRUE(pty.wait_for("Error parsing saved chat file: "));
  ASSERT_TRUE(pty.wait_for("\"saved/big.json\""));
  ASSERT_TRUE(pty.wait_for("Reason: [json.exception.out_of_range.406] number overflow parsing '1e400'"));
  ASSERT_TRUE(pty.wait_for("[loaded 0]"));
  EXPECT_EQ(pty.wait_exit(), 0);
}

}  // namespace
