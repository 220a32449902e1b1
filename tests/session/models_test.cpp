// Today's models and other servers, end to end: the chat loop on a
// pseudo-terminal talks to the local server, which refuses what today's
// service refuses.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat_fixture.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "records/float_codec.h"
#include "server/embeddings.h"
#include "server/served_models.h"

namespace {

using json = nlohmann::json;
using session_test::kAnswer;
using test::read_file;

// "hello" and every " hello" after it are one token each, in o200k_base too.
std::string hellos(std::size_t tokens) {
  std::string text = "hello";
  for (std::size_t i = 1; i < tokens; ++i) text += " hello";
  return text;
}

class Models : public session_test::ChatLoopTest {
 protected:
  json last_chat_body() const {
    const auto requests = requests_to("/v1/chat/completions");
    return requests.empty() ? json() : requests.back().json();
  }
};

TEST_F(Models, Gpt4oCountsWithO200kAndTakesItsOwnContext) {
  // 10000 tokens: more than the 8191 of "gpt-4", which used to catch the name.
  start({.config = [](config::Config& c) {
    c.set_model("gpt-4o");
    c.initial_prompt = hellos(10000);
    c.logit_bias = {{" the", -100.0f}};
  }});
  type("hi");
  ASSERT_TRUE(shows("You: " + kAnswer));
  const json body = last_chat_body();
  EXPECT_EQ(body["model"], "gpt-4o");
  EXPECT_EQ(body["max_tokens"], 500);
  EXPECT_EQ(body["temperature"], 1.0);
  // " the" is 290 in o200k_base (279 in cl100k_base, where 279 would be "\n\n" here).
  EXPECT_EQ(body["logit_bias"], (json{{"290", -100.0}}));
  stop();

  // Its limit is its own: 128000 tokens of prompt and answer.
  start({.config = [](config::Config& c) {
    c.set_model("gpt-4o");
    c.initial_prompt = hellos(128000);
  }});
  type("hi");
  ASSERT_TRUE(shows("\nError when calling API: Max tokens exceeded in messages: "));
  ASSERT_TRUE(shows(" >= 128000\nPress Enter to run the next cycle: "));
  EXPECT_TRUE(requests_to("/v1/chat/completions").empty());
  child_->write(test::keys::enter);
  stop();
}

TEST_F(Models, ReasoningModelGetsACompletionBudgetAndNoSettingsItRefuses) {
  // The settings at their defaults (presence_penalty 0.6) and a bias, which
  // the server refuses from a reasoning model.
  start({.config = [](config::Config& c) {
    c.set_model("o3-mini");
    c.logit_bias = {{" the", -100.0f}};
  }});
  type("hi");
  // The server spends its reasoning tokens first; 500 + 25000 leaves the answer.
  ASSERT_TRUE(redraws("Prompt\nMe: hi\nYou: " + kAnswer));
  const json body = last_chat_body();
  std::vector<std::string> members;
  for (const auto& [name, value] : body.items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"max_completion_tokens", "messages", "model", "stream"}));
  EXPECT_EQ(body["max_completion_tokens"], 25500);
  stop();
}

TEST_F(Models, AnAnswerCutAtTheLimitSaysSoAndAnEmptyOneIsNotStored) {
  start({.config = [](config::Config& c) {
    c.set_model("gpt-4o");
    c.max_tokens = 3;
  }});
  type("hi");
  ASSERT_TRUE(
      shows("You: Hello! This is\nThe answer was cut off at the token limit; it is kept as far as it came.\n"
            "Press Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  ASSERT_TRUE(redraws("Prompt\nMe: hi\nYou: Hello! This is"));
  stop();

  // A largest answer below the server's reasoning leaves no text at all.
  start({.config = [](config::Config& c) {
    c.set_model("o3-mini");
    c.models = api::ModelRows{{"o3-mini", {.context = 200000, .max_output = 1000, .reasoning = true}}};
    c.set_model("o3-mini");
  }});
  type("hi");
  ASSERT_TRUE(
      shows("You: \nThe token limit was used up before any answer text came; nothing is stored.\n"
            "Press Enter to run the next cycle: "));
  EXPECT_EQ(last_chat_body()["max_completion_tokens"], 1000);
  child_->write(test::keys::enter);
  ASSERT_TRUE(redraws("Prompt"));
  EXPECT_EQ(last_screen().find("hi"), std::string::npos);
  stop();
}

TEST_F(Models, ALocalServerWithItsOwnModelsEmbeddingsAndBaseUrl) {
  const auto serve_locally = [](test::ApiServer& s) {
    s.set_models(
        {test::chat_model("llama3.1:8b", "library"), test::chat_model("nomic-embed-text", "library")});
    s.embeddings().set_length(768);
  };
  start({.config =
             [](config::Config& c) {
               c.api_base_url += "/v1/";  // as local servers document it
               c.set_model("llama3.1:8b");
               c.embedding_model = "nomic-embed-text";
               c.max_short_memory_length = 1;
               // An exchange of a chat saved with another embeddings model.
               auto old = std::make_shared<chat::Exchange>("old", test::base_embedding("old"), 1700000000000);
               old->set_response("old answer");
               c.chat_history->items.push_back(old);
             },
         .server = serve_locally});
  type("hi");
  ASSERT_TRUE(
      shows("You: \nThe memory is off for 1 entry: its embeddings have another length than the current "
            "768, so another embeddings model made them.\nYou: " +
            kAnswer));
  ASSERT_TRUE(redraws("Prompt\nMe: old\nYou: old answer\nMe: hi\nYou: " + kAnswer));
  type("/stop");
  answer(" to skip): ", "chat");
  EXPECT_EQ(child_->wait_exit(), 0);

  for (const auto& request : server_->requests()) {
    SCOPED_TRACE(request.path);
    EXPECT_TRUE(request.path == "/v1/embeddings" || request.path == "/v1/chat/completions");
  }
  const auto embeddings = requests_to("/v1/embeddings");
  ASSERT_EQ(embeddings.size(), 1u);
  EXPECT_EQ(embeddings[0].json()["model"], "nomic-embed-text");
  // Not in the catalogue: sent as a chat model, with max_tokens and no local limit.
  const json body = last_chat_body();
  EXPECT_EQ(body["model"], "llama3.1:8b");
  EXPECT_EQ(body["max_tokens"], 500);
  const json chat = json::parse(read_file(folder_ / "saved/chat.json"));
  EXPECT_EQ(chat["histories"][1]["input_embeddings"], encode_floats(test::base_embedding("hi", 768)));
}

TEST_F(Models, ModelCommandListsTheServersModelsAndSavesTheChoice) {
  std::vector<std::string> ids;
  for (const auto& model : test::openai_models()) ids.push_back(model.id);
  std::sort(ids.begin(), ids.end());
  const auto number = std::find(ids.begin(), ids.end(), "gpt-4o") - ids.begin() + 1;

  start();
  type("/model");
  ASSERT_TRUE(shows("1. " + ids[0] + "\n"));
  ASSERT_TRUE(shows(". chatgpt-4o-latest (shuts down on 2026-02-17)\n"));
  answer("press Enter to keep gpt-3.5-turbo: ", "gpt-9");
  ASSERT_TRUE(shows("There is no model gpt-9 in the list, please try again."));
  answer("press Enter to keep gpt-3.5-turbo: ", std::to_string(number));
  ASSERT_TRUE(shows("The model is now gpt-4o.\nPress Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  EXPECT_EQ(json::parse(read_file(folder_ / "config.json"))["model"], "gpt-4o");
  type("hello");
  ASSERT_TRUE(redraws("Prompt\nMe: hello\nYou: " + kAnswer));
  EXPECT_EQ(last_chat_body()["model"], "gpt-4o");

  // By name, and Enter keeps the model.
  type("/model");
  answer("press Enter to keep gpt-4o: ", "o4-mini");
  ASSERT_TRUE(shows("The model is now o4-mini."));
  child_->write(test::keys::enter);
  type("/model");
  answer("press Enter to keep o4-mini: ", "");
  ASSERT_TRUE(shows("Press Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  stop();
  // The model was said to change twice only.
  const std::string said = test::plain_text(child_->output());
  EXPECT_EQ(said.find("The model is now", said.find("The model is now o4-mini.") + 1), std::string::npos);
  EXPECT_EQ(json::parse(read_file(folder_ / "config.json"))["model"], "o4-mini");
}

TEST_F(Models, ModelCommandReportsAServerWithoutAList) {
  start({.server = [](test::ApiServer& s) {
    s.push_reply("/v1/models", test::Reply::error(test::ApiError::UnknownType));
  }});
  type("/model");
  ASSERT_TRUE(
      shows("API returned error: The server had an error while processing your request. Sorry about "
            "that!\nPress Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  stop();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "config.json"));
}

}  // namespace
