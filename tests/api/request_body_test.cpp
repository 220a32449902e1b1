/*
 * Checks the JSON request that api::make_request_body builds from an opening text, a conversation
 * and the settings. Two helpers reach it by different routes: body_for passes a model name with
 * its chat flag, so the limits come from the catalogue, while body_with passes an api::ModelInfo,
 * so a case can set the limits itself. The cases follow the answer budget from the counted
 * messages to the member that carries it, and check which members each kind of model gets.
 * Conversations that leave no room must end in util::max_tokens_exceeded, and a name without a
 * limit in std::invalid_argument on the first route.
 */
#include "api/request_body.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

#include "api/max_tokens_exceeded.h"
#include "api/models.h"
#include "records/messages.h"

namespace {

// In cl100k_base "hello" and every " hello" after it are one token each.
std::string hellos(std::size_t tokens) {
  // The first word is written before the loop, which therefore starts at 1 and adds tokens - 1
  // more. The count must be at least 1, since 0 gives one word as well.
  std::string text = "hello";
  for (std::size_t i = 1; i < tokens; ++i) text += " hello";
  return text;
}

// With the opening text in front, a chat body built from this has exactly two messages, which the
// token sums below rely on.
chat::Messages user_says(const std::string& text) {
  chat::Messages messages;
  messages.append(text, chat::role::user);
  return messages;
}

nlohmann::json body_for(const std::string& initial, const chat::Messages& conversation,
                        const std::string& model, std::int32_t max_tokens = 500,
                        const std::vector<std::pair<std::string, float>>& logit_bias = {}) {
  // After the chat flag come temperature, the token cap, top_p, the frequency penalty and the
  // presence penalty. Four of them are floats in a row of plain literals, so a swap would compile;
  // the text compared in the next test is what would show it.
  return api::make_request_body(initial, conversation, model, api::is_chat_model(model), 1.0f, max_tokens,
                                1.0f, 0.0f, 0.6f, logit_bias, "Me", "You");
}

TEST(RequestBody, ChatBodyHasItsMembersInNameOrder) {
  const nlohmann::json body = body_for("You are a bot.", user_says("Hi"), "gpt-3.5-turbo");
  // nlohmann::json keeps object members sorted by key, which makes the dumped text stable enough
  // to compare whole. The float 0.6f is widened to double and so prints as 0.6000000238418579.
  // With no bias given there is no logit_bias member at all.
  EXPECT_EQ(
      body.dump(),
      "{\"frequency_penalty\":0.0,\"max_tokens\":500,\"messages\":[{\"content\":\"You are a bot.\",\"role\":"
      "\"user\"},{\"content\":\"Hi\",\"role\":\"user\"}],\"model\":\"gpt-3.5-turbo\",\"presence_penalty\":"
      "0.6000000238418579,\"stream\":true,\"temperature\":1.0,\"top_p\":1.0}");
}

TEST(RequestBody, CompletionBodyHasPromptAndStopButNoMessages) {
  chat::Messages conversation = user_says("Hi");
  conversation.append("Hello.", chat::role::assistant);
  conversation.append("How are you?", chat::role::user);
  const nlohmann::json body = body_for("Be kind.", conversation, "text-davinci-003");

  EXPECT_FALSE(body.contains("messages"));
  // The stop texts are the two speaker names with a colon and a space, so the model halts before
  // it writes the next turn itself.
  EXPECT_EQ(body["stop"], nlohmann::json({"Me: ", "You: "}));
  const std::string prompt = body["prompt"];
  const std::string tail = "Be kind.\nMe: Hi\nYou: Hello.\nMe: How are you?\nYou:";
  // Guards the subtraction below: with a shorter prompt the unsigned difference would wrap and
  // substr would throw instead of showing a useful failure. Only the tail is compared, so text
  // ahead of the opening text is not pinned. The prompt ends in "You:" to leave the next turn to
  // the model.
  ASSERT_GE(prompt.size(), tail.size());
  EXPECT_EQ(prompt.substr(prompt.size() - tail.size()), tail);
  EXPECT_EQ(body["model"], "text-davinci-003");
  EXPECT_EQ(body["stream"], true);
  EXPECT_FALSE(body.contains("logit_bias"));

  const nlohmann::json chat = body_for("Be kind.", conversation, "gpt-4");
  EXPECT_FALSE(chat.contains("stop"));
  EXPECT_FALSE(chat.contains("prompt"));
}

TEST(RequestBody, AnswerBudgetIsTheRestOfTheModelsLimitAtMost) {
  // gpt-4: 3 + (7988 + 4) + (1 + 4) = 8000 tokens of messages, 8191 allowed.
  const std::string initial = hellos(7988);
  // The budgets below rest on these two counts. ASSERT stops the test here if the tokenizer
  // disagrees, before the cases fail with misleading numbers.
  ASSERT_EQ(api::count_tokens(initial, "gpt-4"), 7988u);
  ASSERT_EQ(api::count_tokens("Hi", "gpt-4"), 1u);
  struct Case {
    std::int32_t max_tokens;
    std::uint32_t budget;
  };
  // The budget is the smaller of max_tokens and 8191 - 8000 = 191. As an unsigned 32-bit value -1
  // is 4294967295, so the 191 wins.
  const Case cases[] = {
      {500, 191},  // the model's rest is smaller
      {100, 100},  // the configured cap is smaller
      {-1, 191},   // a negative cap, compared unsigned, is no cap
      {0, 0},      // zero stays zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_tokens);
    EXPECT_EQ(body_for(initial, user_says("Hi"), "gpt-4", c.max_tokens)["max_tokens"], c.budget);
  }
}

// Reaching the limit exactly is already too much, since no token would be left for the answer:
// 4095 >= 4095 is refused just like 4096.
TEST(RequestBody, ConversationThatFillsTheLimitIsRefused) {
  struct Case {
    std::string model;
    std::string initial;
    std::string message;
  };
  const Case cases[] = {
      // 3 + (4081 + 5) + (1 + 5) = 4095 for gpt-3.5-turbo.
      {"gpt-3.5-turbo", hellos(4081), "Max tokens exceeded in messages: 4095 >= 4095"},
      // One token more.
      {"gpt-3.5-turbo", hellos(4082), "Max tokens exceeded in messages: 4096 >= 4095"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      body_for(c.initial, user_says("Hi"), c.model);
      // ADD_FAILURE lets the loop go on to the next case, where FAIL would return from the test.
      ADD_FAILURE() << "no failure";
    } catch (const util::max_tokens_exceeded& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(RequestBody, PromptThatFillsTheLimitIsRefused) {
  // The prompt's own length, counted in p50k_base, decides.
  const std::string initial = hellos(5000);
  try {
    body_for(initial, user_says("Hi"), "text-davinci-003");
    FAIL() << "no failure";
  } catch (const util::max_tokens_exceeded& error) {
    const std::string message = error.what();
    // rfind with position 0 only matches at the start. The count in the middle of the message is
    // left open, because the prompt holds more than the 5000 known tokens; the last 8 characters,
    // " >= 4095", pin the limit.
    EXPECT_EQ(message.rfind("Max tokens exceeded in prompt: ", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - 8), " >= 4095") << message;
  }
}

TEST(RequestBody, LogitBiasMapsEveryTokenOfEachText) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, float>> bias;
    nlohmann::json expected;
  };
  // Keys are token numbers written as strings, and each token of a text gets that text's bias. "
  // hello world" is 24748 and 1917; in the third case 24748 is first set to 10 by " hello" and
  // then overwritten with -2.5. A list holding only an empty text still yields the member, as an
  // empty object. The fractions used are exact in float, so comparing them with doubles works.
  const Case cases[] = {
      {"a text of two tokens", {{" hello world", -100.0f}}, {{"1917", -100.0}, {"24748", -100.0}}},
      {"only an empty text", {{"", 5.0f}}, nlohmann::json::object()},
      {"a repeated token takes the later bias",
       {{" hello", 10.0f}, {" hello world", -2.5f}},
       {{"1917", -2.5}, {"24748", -2.5}}},
      {"empty texts are skipped among others", {{"", 1.0f}, {" world", 0.5f}}, {{"1917", 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(body_for("Be kind.", user_says("Hi"), "gpt-3.5-turbo", 500, c.bias)["logit_bias"], c.expected);
  }
}

TEST(RequestBody, UnknownModelIsRefused) {
  try {
    // "gpt-3" has an encoding but no limit, and on the route by name that is enough to refuse it.
    body_for("Be kind.", user_says("Hi"), "gpt-3");
    FAIL() << "no failure";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Invalid model name: gpt-3");
  }
}

// The body for a model that an own row or the catalogue describes.
nlohmann::json body_with(const api::ModelInfo& info, std::int32_t max_tokens = 500,
                         const std::vector<std::pair<std::string, float>>& logit_bias = {},
                         const std::string& initial = "Be kind.") {
  // The name is in no table, so what the body shows can only come from info. The sampling values
  // differ from one another to keep them distinguishable.
  return api::make_request_body(initial, user_says("Hi"), "some-model", info, 0.7f, max_tokens, 0.5f, 0.25f,
                                0.6f, logit_bias, "Me", "You");
}

TEST(RequestBody, ReasoningModelsGetACompletionBudgetAndNoSamplingSettings) {
  const api::ModelInfo reasoning{
      .context = 200000, .max_output = 100000, .encoding = CL100K_BASE, .reasoning = true};
  const nlohmann::json body = body_with(reasoning, 500, {{" hello", 5.0f}});
  // The budget is 500 + 25000 = 25500, below both the largest answer and the rest of the context.
  // The bias and the sampling settings were passed in and must still be absent, and the opening
  // text has the role "system".
  EXPECT_EQ(body.dump(),
            "{\"max_completion_tokens\":25500,\"messages\":[{\"content\":\"Be kind.\",\"role\":\"system\"},"
            "{\"content\":\"Hi\",\"role\":\"user\"}],\"model\":\"some-model\",\"stream\":true}");

  struct Case {
    const char* name;
    api::ModelInfo info;
    std::int32_t max_tokens;
    std::optional<std::uint32_t> budget;
  };
  // The budget is the smallest of three bounds: max_tokens + 25000, the largest answer, and the
  // context less the 17 message tokens. A negative max_tokens or a zero in info drops its bound,
  // so 1017 - 17 = 1000 remains in the fourth case, and with no bound left the member is omitted.
  const Case cases[] = {
      {"the allowance on top of max_tokens", reasoning, 4000, 29000},
      {"the largest answer caps it",
       {.context = 200000, .max_output = 20000, .encoding = CL100K_BASE, .reasoning = true},
       500,
       20000},
      // "Be kind." and "Hi" in two messages count 3 + (3 + 5) + (1 + 5) = 17 tokens.
      {"so does the rest of the context",
       {.context = 1017, .max_output = 100000, .encoding = CL100K_BASE, .reasoning = true},
       500,
       1000},
      {"no cap: the rest of the context",
       {.context = 1017, .encoding = CL100K_BASE, .reasoning = true},
       -1,
       1000},
      {"nothing bounds it", {.encoding = CL100K_BASE, .reasoning = true}, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json got = body_with(c.info, c.max_tokens);
    EXPECT_FALSE(got.contains("max_tokens"));
    if (c.budget)
      EXPECT_EQ(got["max_completion_tokens"], *c.budget);
    else
      EXPECT_FALSE(got.contains("max_completion_tokens"));
  }
}

TEST(RequestBody, TodaysModelsKeepTheOldShapeWithinTheirLargestAnswer) {
  struct Case {
    const char* name;
    api::ModelInfo info;
    std::int32_t max_tokens;
    std::optional<std::uint32_t> budget;
  };
  // The same bounds as for reasoning models but without the 25000 on top, so 500 stays 500 unless
  // the largest answer is smaller. The rest of the context, 128000 - 17, never decides here.
  const Case cases[] = {
      {"max_tokens below the largest answer",
       {.context = 128000, .max_output = 16384, .encoding = CL100K_BASE},
       500,
       500},
      {"the largest answer caps it",
       {.context = 128000, .max_output = 100, .encoding = CL100K_BASE},
       500,
       100},
      {"no cap: the largest answer",
       {.context = 128000, .max_output = 16384, .encoding = CL100K_BASE},
       -1,
       16384},
      {"no local limit: max_tokens as it is", {.encoding = CL100K_BASE}, 500, 500},
      {"nothing bounds it", {.encoding = CL100K_BASE}, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json got = body_with(c.info, c.max_tokens, {{" hello", 5.0f}});
    EXPECT_FALSE(got.contains("max_completion_tokens"));
    if (c.budget)
      EXPECT_EQ(got["max_tokens"], *c.budget);
    else
      EXPECT_FALSE(got.contains("max_tokens"));
    // This is 0.7f widened to double; comparing with the double 0.7 would fail.
    EXPECT_EQ(got["temperature"], 0.699999988079071);
    EXPECT_TRUE(got.contains("logit_bias"));
  }
}

// A name the catalogue does not know is sent whatever its length: the server decides.
TEST(RequestBody, UnlistedModelsAreNotCountedAgainstALimit) {
  // The look-up gives a context of 0, which switches the length check off: 300000 tokens pass, and
  // max_tokens is sent unchanged.
  const nlohmann::json body = body_with(api::model_info("llama3.1:8b"), 500, {}, hellos(300000));
  EXPECT_EQ(body["max_tokens"], 500);
  EXPECT_EQ(body["messages"].size(), 2u);
}

TEST(RequestBody, CompletionModelsOfTodayGoToThePromptShape) {
  for (const char* model : {"gpt-3.5-turbo-instruct", "davinci-002", "babbage-002"}) {
    SCOPED_TRACE(model);
    // Here the endpoint in the ModelInfo, not a separate flag, has to select the prompt shape. The
    // short prompt leaves far more than 500 tokens in each of these models, so the cap arrives as
    // given.
    const nlohmann::json body =
        api::make_request_body("Be kind.", user_says("Hi"), model, api::model_info(model), 1.0f, 500, 1.0f,
                               0.0f, 0.6f, {}, "Me", "You");
    EXPECT_TRUE(body.contains("prompt"));
    EXPECT_FALSE(body.contains("messages"));
    EXPECT_EQ(body["max_tokens"], 500);
  }
}

}  // namespace
