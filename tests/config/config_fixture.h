#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "console/log.h"

namespace test {

/// What config.json holds after a first start.
inline constexpr const char* kDefaultConfig = R"({
  "api_base_url": "https://api.openai.com",
  "api_key": null,
  "debug_reference": false,
  "frequency_penalty": 0.0,
  "logit_bias": {},
  "max_display_length": 100,
  "max_reference_length": 4,
  "max_short_memory_length": 4,
  "max_tokens": 500,
  "model": "gpt-3.5-turbo",
  "presence_penalty": 0.6000000238418579,
  "search_response": true,
  "space_between_exchanges": false,
  "temperature": 1.0,
  "top_p": 1.0
})";

/// A configuration file in a fresh temporary folder, and the messages its
/// loader or saver sent, each as "<level> <message>" with " @<path>" when it
/// carries a path. The API key list starts empty.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { api::set_keys({}); }

  std::filesystem::path path() const { return dir_ / "config.json"; }

  void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }

  std::string read() const {
    std::ifstream in(path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  config::LogCallback recorder() {
    return [this](const Log::LogMsg<std::filesystem::path>& msg) {
      messages_.push_back(std::to_string(msg.level) + " " + msg.message +
                          (msg.path ? " @" + msg.path->string() : ""));
    };
  }

  /// Loads a new configuration of the file and returns the messages.
  std::vector<std::string> load(config::Config& config) {
    messages_.clear();
    config.load(recorder());
    return messages_;
  }

  std::vector<std::string> load() {
    config::Config config(path());
    return load(config);
  }

  std::string at(const std::string& message) const { return message + " @" + path().string(); }

  TempDir dir_;
  std::vector<std::string> messages_;
};

}  // namespace test
