// The request parameters: the defaults of a new completion and the setters
// that share objects rather than copy them.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/completion.h"
#include "records/exchange_history.h"
#include "records/messages.h"

namespace {

TEST(Completion, DefaultsOfANewChat) {
  const chat::Completion c;
  EXPECT_EQ(c.api_base_url(), "https://api.openai.com");
  EXPECT_EQ(c.api_key(), "");
  EXPECT_EQ(c.model(), "gpt-3.5-turbo");
  EXPECT_EQ(c.initial(), "");
  EXPECT_EQ(c.full_initial(), "");
  // An assertion rather than an expectation, because the next line dereferences the pointer. The
  // history starts as an empty object, whereas the documents start as null.
  ASSERT_NE(c.chat_history(), nullptr);
  EXPECT_TRUE(c.chat_history()->items.empty());
  EXPECT_EQ(c.temperature(), 1.0f);
  EXPECT_EQ(c.top_p(), 1.0f);
  EXPECT_EQ(c.max_tokens(), 500);
  // The literal must be a float: 0.6 as a double is a different value and would not compare equal.
  EXPECT_EQ(c.presence_penalty(), 0.6f);
  EXPECT_EQ(c.frequency_penalty(), 0.0f);
  EXPECT_TRUE(c.logit_bias().empty());
  EXPECT_EQ(c.max_short_memory_length(), 4u);
  EXPECT_EQ(c.max_reference_length(), 4u);
  EXPECT_EQ(c.documents(), nullptr);
  EXPECT_TRUE(c.search_response());
  EXPECT_EQ(c.user_prefix(), "Me");
  EXPECT_EQ(c.bot_prefix(), "You");
  // Both callbacks can be called before anyone sets them. The default progress callback returns 0.
  c.stream_callback()("ignored");
  EXPECT_EQ(c.progress_callback()(10, 5, 0, 0), 0);
  // Each new completion has a history of its own.
  EXPECT_NE(chat::Completion().chat_history(), c.chat_history());
}

TEST(Completion, SettersReplaceAndShare) {
  chat::Completion c;
  // Setting the initial prompt overwrites the full one as well, but not the other way round. A
  // full prompt therefore has to be set after the initial one, or it is lost.
  c.set_initial("You are helpful.");
  EXPECT_EQ(c.initial(), "You are helpful.");
  EXPECT_EQ(c.full_initial(), "You are helpful.");
  c.set_full_initial("You are helpful.\nCurrent time: now\n");
  EXPECT_EQ(c.initial(), "You are helpful.");
  EXPECT_EQ(c.full_initial(), "You are helpful.\nCurrent time: now\n");

  const auto history = std::make_shared<chat::ExchangeHistory>();
  c.set_chat_history(history);
  // This compares pointers, not contents: the completion must hold the very object it was given.
  EXPECT_EQ(c.chat_history(), history);
  const auto documents = std::make_shared<chat::Completion::Documents>();
  c.set_documents(documents);
  EXPECT_EQ(c.documents(), documents);

  c.set_logit_bias({{"hello", -100.0f}, {"world", 5.5f}});
  EXPECT_EQ(c.logit_bias(), (chat::Completion::LogitBias{{"hello", -100.0f}, {"world", 5.5f}}));
  std::vector<std::string> pieces;
  // The callback keeps a reference to the local vector, so it may be called only while this test's
  // body is running.
  c.set_stream_callback([&](const std::string& piece) { pieces.push_back(piece); });
  c.stream_callback()("a");
  c.stream_callback()("b");
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
  // The result 1 differs from the default callback's 0, so the call shows that the replacement
  // took effect.
  c.set_progress_callback([](std::int64_t, std::int64_t, std::int64_t, std::int64_t) { return 1; });
  EXPECT_EQ(c.progress_callback()(0, 0, 0, 0), 1);
}

TEST(Messages, KeepsPairsInOrder) {
  chat::Messages messages({{"You are helpful.", chat::role::system}, {"Hi", chat::role::user}});
  messages.append("Hello!", chat::role::assistant);
  // Plain numbers stand here on purpose beside the named roles above, which pins system to 0, user
  // to 1 and assistant to 2.
  const std::vector<chat::Messages::Message> want = {{"You are helpful.", 0}, {"Hi", 1}, {"Hello!", 2}};
  EXPECT_EQ(std::vector<chat::Messages::Message>(messages.begin(), messages.end()), want);
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_TRUE(chat::Messages().empty());
}

}  // namespace
