/*
 * Runs print_conversation inside a pseudo-terminal for a table of histories and compares the
 * captured bytes with expectations put together by hand. The expected strings are built from the
 * colour constants and pass through on_terminal last, because the capture holds CR LF where the
 * printed text has a plain line feed. The exit status is checked before the output, so a run that
 * fails shows what it had printed up to then.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory/print_conversation.h"
#include "pty/pty.h"
#include "records/exchange.h"
#include "records/exchange_history.h"

namespace {

constexpr const char* kUser = "\x1b[38;2;175;200;255m";
constexpr const char* kBot = "\x1b[38;2;175;255;225m";
// Default foreground, default background (with erase to the line end), all attributes off.
constexpr const char* kReset = "\x1b[39m\x1b[49m\x1b[K\x1b[0m";

// The one-element embedding and the zero time stamp are fillers that the expected text does not
// contain. An empty response stands for an exchange still waiting for its answer.
std::shared_ptr<chat::Exchange> exchange(const std::string& input, const std::string& response) {
  auto e = std::make_shared<chat::Exchange>(input, std::vector<float>{1}, 0);
  e->set_response(response);
  return e;
}

// The terminal turns each line feed into CR LF.
std::string on_terminal(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

TEST(PrintConversation, ColoursSpacingAndTheOpenAnswer) {
  chat::ExchangeHistory waiting;
  waiting.items = {exchange("hi", "hello"), exchange("more?", "")};
  chat::ExchangeHistory answered;
  answered.items = {exchange("hi", "hello"), exchange("more?", "fine")};
  const chat::ExchangeHistory empty;

  // The colour switch comes before the line feed, not after it, so this order matters in a
  // byte-for-byte comparison.
  const std::string start = std::string("Be kind.") + kUser + "\nMe: hi" + kBot + "\nYou: hello";
  struct Case {
    const char* name;
    const chat::ExchangeHistory* history;
    std::uint32_t max_display_length;
    bool chat_model;
    bool space_between_exchanges;
    std::string expected;
  };
  // An open answer puts the reset and a line feed after the input and then leaves the bot colour
  // on, with no reset behind the prefix. With a limit of 1 the answered "hi" pair drops out, while
  // 100 is above the two exchanges of either filled history.
  const Case cases[] = {
      {"chat model waits after \": \"", &waiting, 100, true, false,
       start + kUser + "\nMe: more?" + kReset + "\n" + kBot + "You: "},
      {"completion model waits after \":\"", &waiting, 100, false, false,
       start + kUser + "\nMe: more?" + kReset + "\n" + kBot + "You:"},
      {"empty line after each answer", &waiting, 100, true, true,
       start + "\n" + kUser + "\nMe: more?" + kReset + "\n" + kBot + "You: "},
      {"all answered, nothing left open", &answered, 100, true, false,
       start + kUser + "\nMe: more?" + kBot + "\nYou: fine" + kReset + "\n"},
      {"only the newest shown", &waiting, 1, true, false,
       std::string("Be kind.") + kUser + "\nMe: more?" + kReset + "\n" + kBot + "You: "},
      {"no exchanges yet", &empty, 100, true, false, std::string("Be kind.") + kReset + "\n"},
  };
  test::PtyOptions options;
  options.env["COLORTERM"] = "truecolor";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Pty pty = test::Pty::run(
        [&] {
          prompt::print_conversation("Be kind.", *c.history, "Me", "You", c.max_display_length, c.chat_model,
                                     c.space_between_exchanges);
        },
        options);
    ASSERT_EQ(pty.wait_exit(), 0) << pty.output();
    EXPECT_EQ(pty.output(), on_terminal(c.expected));
  }
}

}  // namespace
