#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "memory/time_text.h"
#include "records/exchange.h"

namespace test {

// Lets a test choose the process's time zone (TZ in POSIX form) and puts the
// old one back afterwards.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TZ")) old_ = old;
    use("UTC0");
  }
  void TearDown() override {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Runs `build` and checks that the text it gives is `initial`, the current-time
// line of a moment during the call, and then `rest`.
template <class Build>
void expect_prompt_with_time(Build build, const std::string& initial, const std::string& rest) {
  const std::string before = util::time_text(chat::current_time_stamp());
  const std::string text = build();
  const std::string after = util::time_text(chat::current_time_stamp());
  const auto with = [&](const std::string& time) {
    return initial + "\nCurrent time: " + time + "\n" + rest;
  };
  if (text != with(after)) {
    EXPECT_EQ(text, with(before));
  }
}

}  // namespace test
