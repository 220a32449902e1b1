/*
 * Checks how an initial prompt and a list of messages with numeric roles become either a JSON
 * array for a chat model or one text for a completion model. The conversation header ties the two
 * together: the chat form takes its first occurrence out of the initial prompt, while the
 * completion form makes sure that it stands in front. Expected results are written out in full, so
 * a change of wording, spacing or role names fails here.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "memory/prompt.h"
#include "records/messages.h"

namespace {

// It is matched as a whole, final line feed included, and only for the prefixes Me and You.
const std::string kHeader =
    "The following conversation is set to:\n"
    "Me: is the prefix of the user, texts start with it are the user input\n"
    "You: is the prefix of your response, texts start with it are your response\n";

// The percent sign must come through unchanged, which would fail if message text were used as a
// format string. Role 1 gets the user prefix and role 2 the bot prefix in the completion text.
chat::Messages conversation() { return chat::Messages({{"Hi, 100%?", 1}, {"Yes.", 2}, {"And now?", 1}}); }

TEST(ConversationHeader, NamesBothPrefixes) {
  EXPECT_EQ(prompt::conversation_header("Me", "You"), kHeader);
  // Prefixes are arguments, not format strings.
  EXPECT_EQ(prompt::conversation_header("%1%", "A%"),
            "The following conversation is set to:\n"
            "%1%: is the prefix of the user, texts start with it are the user input\n"
            "A%: is the prefix of your response, texts start with it are your response\n");
}

TEST(ToChatMessages, FirstMessageRoleFollowsTheModel) {
  struct Case {
    const char* model;
    const char* role;
  };
  const Case cases[] = {
      {"gpt-3.5-turbo", "user"},      // the family that follows system messages poorly
      {"gpt-3.5-turbo-16k", "user"},  // a longer name of that family
      {"gpt-4", "system"},           {"gpt-4-32k", "system"}, {"text-davinci-003", "system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // With no messages the array holds the initial prompt alone, so the comparison isolates the
    // role of that first element.
    const auto messages = prompt::to_chat_messages("Be kind.\n", chat::Messages(), c.model, "Me", "You");
    EXPECT_EQ(messages,
              nlohmann::json::parse(std::string(R"([{"role":")") + c.role + R"(","content":"Be kind.\n"}])"));
  }
}

// Only the first of the two headers goes: "Intro", header, "Middle", header becomes "Intro",
// "Middle", header. Role 7 has no meaning of its own here and comes out as user, the same as role
// 1.
TEST(ToChatMessages, DropsTheFirstHeaderAndMapsRoles) {
  const chat::Messages messages({{"rule", 0}, {"question", 1}, {"answer", 2}, {"odd role", 7}});
  const auto result =
      prompt::to_chat_messages("Intro\n" + kHeader + "Middle\n" + kHeader, messages, "gpt-4", "Me", "You");
  EXPECT_EQ(result, nlohmann::json::parse(R"([
    {"role": "system", "content": "Intro\nMiddle\nThe following conversation is set to:\nMe: is the prefix of the user, texts start with it are the user input\nYou: is the prefix of your response, texts start with it are your response\n"},
    {"role": "system", "content": "rule"},
    {"role": "user", "content": "question"},
    {"role": "assistant", "content": "answer"},
    {"role": "user", "content": "odd role"}
  ])"));
}

// The header is looked for with the prefixes of the call. One written for Me and You does not
// match User and Bot, so it stays in the content untouched.
TEST(ToChatMessages, HeaderOfOtherPrefixesStays) {
  const auto result = prompt::to_chat_messages(kHeader, chat::Messages(), "gpt-4", "User", "Bot");
  EXPECT_EQ(result[0]["content"], kHeader);
}

TEST(ToCompletionPrompt, HeaderOnceThenConversationThenBotPrefix) {
  // It starts with a line feed, so an initial prompt that ends in one is followed by an empty
  // line.
  const std::string conversation_text = "\nMe: Hi, 100%?\nYou: Yes.\nMe: And now?\nYou:";
  struct Case {
    const char* name;
    std::string full_initial;
    std::string expected;
  };
  // A header counts as present only at the very start. One further back is kept and a second is
  // put in front, so the third case holds it twice.
  const Case cases[] = {
      {"no header", "Be kind.\n", kHeader + "Be kind.\n" + conversation_text},
      {"header in front already", kHeader + "Be kind.\n", kHeader + "Be kind.\n" + conversation_text},
      {"header elsewhere only", "Be kind.\n" + kHeader, kHeader + "Be kind.\n" + kHeader + conversation_text},
      {"empty initial prompt", "", kHeader + conversation_text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(prompt::to_completion_prompt(c.full_initial, conversation(), "Me", "You"), c.expected);
  }
}

// "P" has no line feed of its own, and the single one before "You:" still puts the prefix on a new
// line.
TEST(ToCompletionPrompt, EmptyConversationEndsWithTheBotPrefix) {
  EXPECT_EQ(prompt::to_completion_prompt("P", chat::Messages(), "Me", "You"), kHeader + "P\nYou:");
}

}  // namespace
