#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat_fixture.h"

namespace {

using json = nlohmann::json;
using session_test::kAnswer;

class ChatLoopTyping : public session_test::ChatLoopTest {
 protected:
  // The first answer streams slowly, so that keys can be typed while it does.
  void start_with_slow_answer() {
    start({.server = [](test::ApiServer& s) {
      s.push_reply("/v1/chat/completions", test::Reply::stream({"Slow", " and", " steady", " answer"}, true)
                                               .paced(std::chrono::milliseconds(150)));
    }});
  }

  // The user's content of the completion request number `n` (from 0).
  std::string sent_input(std::size_t n) const {
    const auto completions = requests_to("/v1/chat/completions");
    if (completions.size() <= n) return "<no request " + std::to_string(n) + ">";
    const json messages = completions[n].json()["messages"];
    return messages.back()["content"].get<std::string>();
  }
};

TEST_F(ChatLoopTyping, KeysTypedWhileTheAnswerStreamsStartTheNextInput) {
  struct Case {
    const char* name;
    std::string typed;     // while the answer streams
    std::string then;      // at the next input, before Enter
    std::string expected;  // the next input as sent
  };
  const Case cases[] = {
      // Words typed ahead are not echoed and open the next input.
      {"Words", "second question", " here", "second question here"},
      // A plain paste keeps all of its lines; its line ends do not send it.
      {"ThreeLinePaste", "one\rtwo\rthree", "", "one\ntwo\nthree"},
      // Editing keys typed ahead edit the text typed ahead.
      {"EditingKeys",
       std::string("secnd") + test::keys::left + test::keys::left + "o" + test::keys::backspace + "o", "",
       "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_with_slow_answer();
    type("first");
    ASSERT_TRUE(shows("You: Slow"));
    child_->write(c.typed);
    ASSERT_TRUE(redraws("Prompt\nMe: first\nYou: Slow and steady answer"));
    // Nothing of it reached the screen before the editor drew it as the next input.
    const std::string before_editor =
        test::plain_text(child_->output().substr(0, child_->output().rfind("\x1b[6n")));
    EXPECT_EQ(before_editor.find(c.expected.substr(0, 3)), std::string::npos) << "echoed:\n" << before_editor;
    type(c.then);
    ASSERT_TRUE(
        redraws("Prompt\nMe: first\nYou: Slow and steady answer\nMe: " + c.expected + "\nYou: " + kAnswer));
    EXPECT_EQ(sent_input(1), c.expected);
    stop();
  }
}

TEST_F(ChatLoopTyping, TheLineAndWordKeysEditTheInput) {
  namespace keys = test::keys;
  start();
  // Each step with the text it leaves; the cursor is at the end unless a step says otherwise.
  const std::string steps = std::string("one two three") + keys::ctrl_w +  // "one two "
                            keys::alt_backspace + "2 3" +                  // "one 2 3"
                            keys::ctrl_a + "X" +                           // "Xone 2 3", after X
                            keys::ctrl_e + "!" +                           // "Xone 2 3!"
                            keys::alt_b + keys::ctrl_k +                   // "Xone 2 "
                            keys::ctrl_l +                              // the same, drawn on a cleared screen
                            keys::ctrl_left + keys::ctrl_right + "Y" +  // "Xone 2Y "
                            keys::ctrl_a + keys::alt_f + keys::ctrl_u;  // " 2Y "
  type(steps);
  ASSERT_TRUE(redraws("Prompt\nMe:  2Y \nYou: " + kAnswer));
  EXPECT_EQ(sent_input(0), " 2Y ");
  stop();
}

}  // namespace
