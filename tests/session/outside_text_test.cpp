#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat_fixture.h"
#include "session/saved_chat.h"

namespace {

using json = nlohmann::json;
using test::read_file;

class OutsideText : public session_test::ChatLoopTest {
 protected:
  // What a hostile answer holds: the clipboard and the title set, text hidden,
  // a fake prompt drawn over the line, a C1 CSI and a right-to-left override.
  const std::vector<std::string> pieces_ = {"Hi\x1b]52;c;aGk=\x07", " \x1b]0;pwned\x1b\\",
                                           " \x1b[8msecret", "\rMe: ", "\xc2\x9b" "2J", "\xe2\x80\xae" "x"};
  const std::string shown_ =
      "Hi^[]52;c;aGk=^G ^[]0;pwned^[\\ ^[[8msecret^MMe: <U+009B>2J<U+202E>x";

  // The control sequences of the answer that must never reach the terminal.
  static void expect_none_raw(const std::string& output) {
    for (const std::string raw : {"\x1b]", "\x07", "\x1b[8m", "\rMe: ", "\xc2\x9b", "\xe2\x80\xae"})
      EXPECT_EQ(output.find(raw), std::string::npos) << json(raw).dump();
  }
};

TEST_F(OutsideText, AnAnswerIsShownVisiblyWhileItStreamsAndWhenRedrawnButSavedAsItCame) {
  start({.server = [this](test::ApiServer& s) {
    s.push_reply("/v1/chat/completions", test::Reply::stream(pieces_, true));
  }});
  type("hello");
  ASSERT_TRUE(shows("You: " + shown_));
  ASSERT_TRUE(redraws("Prompt\nMe: hello\nYou: " + shown_));
  type("/stop");
  answer(" to skip): ", "chat");
  EXPECT_EQ(child_->wait_exit(), 0);
  expect_none_raw(child_->output());

  std::string answer;
  for (const std::string& piece : pieces_) answer += piece;
  const json chat = json::parse(read_file(folder_ / "saved/chat.json"));
  EXPECT_EQ(chat["histories"][0]["response"], answer);

  // Resumed, the saved chat is drawn visibly again.
  start({.config = [](config::Config&) { ASSERT_TRUE(Corvala::p_load_saved("chat")); }});
  ASSERT_TRUE(redraws("Prompt\nMe: hello\nYou: " + shown_));
  stop();
  expect_none_raw(child_->output());
}

TEST_F(OutsideText, AnErrorMessageOfTheServiceIsShownVisibly) {
  const json error = {{"error",
                       {{"message", "Bad\x1b]0;pwned\x07 key"},
                        {"type", "server_error"},
                        {"param", nullptr},
                        {"code", nullptr}}}};
  start({.server = [&](test::ApiServer& s) {
    s.push_reply("/v1/chat/completions", test::Reply::json(error.dump(), 500));
  }});
  type("hello");
  ASSERT_TRUE(shows("\nAPI returned error: Bad^[]0;pwned^G key"));
  press_enter_for_next_cycle();
  stop();
  expect_none_raw(child_->output());
}

// Nesting that showing the value would recurse through without end is refused
// like any other answer that is not JSON, and the chat goes on.
TEST_F(OutsideText, DeeplyNestedAnswersFailAsBadAnswers) {
  start({.server = [](test::ApiServer& s) {
    s.push_reply("/v1/chat/completions",
                 test::Reply::raw_stream(
                     {"data: " + std::string(100000, '[') + std::string(100000, ']') + "\n\n", test::kDoneEvent}));
    s.push_reply("/v1/embeddings", test::Reply::json(std::string(20000, '[')));
  }});
  // The embeddings answer comes first, in the first cycle; the event in the second.
  type("first");
  ASSERT_TRUE(shows("\nError when getting embeddings: API returned string is not a valid json. String: [[[["));
  press_enter_for_next_cycle();
  type("second");
  ASSERT_TRUE(shows("\nError when calling API: Error parsing JSON: [json.exception.parse_error.101] parse error "
                    "at byte 257: nesting deeper than 256 levels"));
  press_enter_for_next_cycle();
  type("third");
  ASSERT_TRUE(redraws("Prompt\nMe: third\nYou: " + session_test::kAnswer));
  stop();
}

}  // namespace
