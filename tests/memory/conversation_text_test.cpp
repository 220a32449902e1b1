/*
 * Checks how messages and exchange histories are written out as prompt text, with a name before
 * each message. One test crosses colours with the blank line after a response, the other moves the
 * size of the window over the history. The fixture fixes COLORTERM for each test, because the
 * expected colour sequences depend on it, and puts the old value back afterwards.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "memory/conversation_text.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "records/messages.h"

namespace {

// The colour sequences are the true-colour form, chosen by COLORTERM.
class ConversationText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied before setenv runs, since that call may change the string getenv points
    // to.
    if (const char* old = std::getenv("COLORTERM")) old_ = old;
    setenv("COLORTERM", "truecolor", 1);
  }
  void TearDown() override {
    if (old_)
      setenv("COLORTERM", old_->c_str(), 1);
    else
      unsetenv("COLORTERM");
  }

 private:
  // Empty when the variable was not set at all, which TearDown must tell apart from a variable set
  // to an empty value.
  std::optional<std::string> old_;
};

constexpr const char* kUser = "\x1b[38;2;175;200;255m";
constexpr const char* kBot = "\x1b[38;2;175;255;225m";

TEST_F(ConversationText, MessagesWithAndWithoutColoursAndSpacing) {
  // Kinds 0 and 1 are both written under the user's name, kind 2 under the bot's. The percent sign
  // must come through unchanged.
  const chat::Messages messages({{"rule", 0}, {"Hi, 100%?", 1}, {"Yes.", 2}, {"And now?", 1}});
  struct Case {
    bool colored;
    // Adds a line feed behind a bot message only. With colours it stands before the next colour
    // sequence, as does no other line feed.
    bool newline_after_response;
    std::string expected;
  };
  const Case cases[] = {
      {false, false, "Start\nMe: rule\nMe: Hi, 100%?\nYou: Yes.\nMe: And now?"},
      {false, true, "Start\nMe: rule\nMe: Hi, 100%?\nYou: Yes.\n\nMe: And now?"},
      {true, false,
       std::string("Start") + kUser + "\nMe: rule" + kUser + "\nMe: Hi, 100%?" + kBot + "\nYou: Yes." +
           kUser + "\nMe: And now?"},
      {true, true,
       std::string("Start") + kUser + "\nMe: rule" + kUser + "\nMe: Hi, 100%?" + kBot + "\nYou: Yes.\n" +
           kUser + "\nMe: And now?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "colored " << c.colored << ", newline " << c.newline_after_response);
    EXPECT_EQ(prompt::messages_to_text("Start", messages, "Me", "You", c.colored, c.newline_after_response),
              c.expected);
  }
}

TEST_F(ConversationText, HistoryWindowOfTheNewest) {
  chat::ExchangeHistory history;
  const char* inputs[] = {"one", "two", "three"};
  for (const char* input : inputs) {
    auto e = std::make_shared<chat::Exchange>(input, std::vector<float>{1}, 0);
    e->set_response(std::string("re ") + input);
    history.items.push_back(e);
  }
  // Has no response, so it gives a single line without the bot's name.
  history.items.push_back(std::make_shared<chat::Exchange>("open", std::vector<float>{1}, 0));
  struct Case {
    // Counts exchanges and not lines, from the newest back; the chosen ones are still written
    // oldest first.
    std::uint32_t count;
    const char* expected;
  };
  const Case cases[] = {
      {0, "P"},                                        // nothing
      {1, "P\nMe: open"},                              // unanswered newest
      {2, "P\nMe: three\nYou: re three\n\nMe: open"},  // the newest two
      {4, "P\nMe: one\nYou: re one\n\nMe: two\nYou: re two\n\nMe: three\nYou: re three\n\nMe: open"},  // all
      {100,
       "P\nMe: one\nYou: re one\n\nMe: two\nYou: re two\n\nMe: three\nYou: re three\n\nMe: open"},  // more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(prompt::history_to_text("P", history, "Me", "You", c.count, false, true), c.expected);
  }
}

}  // namespace
