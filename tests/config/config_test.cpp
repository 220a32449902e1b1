/*
 * Checks the configuration without going through a load: what save writes and reports, the values
 * a new object starts with, how the chat flag follows the model name, and what to_completion
 * passes on. The save tests use the temporary file and the message recorder of the shared fixture.
 * The API keys come from a list outside the object, so tests set that list first and then look at
 * the saved file or the completion.
 */
#include "config/config.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config_fixture.h"
#include "file/file.h"
#include "records/completion.h"
#include "records/document.h"
#include "records/exchange_history.h"

namespace {

using nlohmann::json;

// Adds nothing to the fixture; it gives the save tests a suite name of their own.
class ConfigSave : public test::ConfigFile {};

// The number of keys decides the JSON type, so all three forms must be accepted when the file is
// loaded again.
TEST_F(ConfigSave, WritesTheKeyListInItsThreeForms) {
  config::Config config(path());
  const struct {
    std::vector<std::string> keys;
    const char* written;
  } kCases[] = {
      {{"sk-a", "sk-b"}, R"(["sk-a","sk-b"])"},  // several keys: an array
      {{"sk-b"}, R"("sk-b")"},                   // one key: a string
      {{}, "null"},                              // none
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.written);
    api::set_keys(c.keys);
    config.save();
    // Compared as parsed values, since the saved array is spread over several lines.
    EXPECT_EQ(json::parse(read())["api_key"], json::parse(c.written));
  }
}

TEST_F(ConfigSave, SendsItsMessagesAndKeepsTextUnescaped) {
  config::Config config(path());
  config.api_base_url = "http://caf\xC3\xA9.test";
  config.save(recorder());
  EXPECT_EQ(messages_, (std::vector<std::string>{at("0 Saving config to file..."), "0 Config saved."}));
  EXPECT_NE(read().find("\"api_base_url\": \"http://caf\xC3\xA9.test\""), std::string::npos);
}

TEST_F(ConfigSave, WriteFailureThrowsBeforeTheLastMessage) {
  config::Config config(dir_ / "missing" / "config.json");
  try {
    config.save(recorder());
    ADD_FAILURE() << "no exception";
  } catch (const file::file_error& e) {
    EXPECT_STREQ(e.what(), "File cannot be opened.");
    EXPECT_EQ(e.path(), dir_ / "missing" / "config.json");
  }
  // Only the message announcing the save was sent. "Config saved." must not appear when nothing
  // was written.
  EXPECT_EQ(messages_.size(), 1u);
}

TEST(Config, StartsWithTheDefaults) {
  const config::Config config("config.json");
  EXPECT_EQ(config.file_path, "config.json");
  EXPECT_TRUE(config.input_history.empty());
  EXPECT_EQ(config.default_prompt_name, "Default");
  EXPECT_EQ(config.initial_prompt_folder, "initial");
  EXPECT_EQ(config.saved_chat_folder, "saved");
  EXPECT_EQ(config.document_qa_folder, "documentQA");
  EXPECT_EQ(config.api_base_url, "https://api.openai.com");
  EXPECT_EQ(config.get_model(), "gpt-3.5-turbo");
  EXPECT_TRUE(config.is_chat());
  EXPECT_EQ(
      config.initial_prompt,
      "You are an AI chat bot named Divededo\nYou are friendly and intelligent\nYour backend is OpenAI's "
      "ChatGPT API\n");
  // A new configuration owns an empty history, ready for use, whereas documents stay null until
  // some are assigned; code that reads them has to allow for that.
  ASSERT_NE(config.chat_history, nullptr);
  EXPECT_TRUE(config.chat_history->items.empty());
  EXPECT_EQ(config.documents, nullptr);
  EXPECT_EQ(config.temperature, 1.0f);
  EXPECT_EQ(config.max_tokens, 500);
  EXPECT_EQ(config.presence_penalty, 0.6f);
  EXPECT_EQ(config.max_display_length, 100u);
}

// One object goes through all the models in turn, switching back and forth, so a flag that was set
// once and not updated would be noticed.
TEST(Config, ChatFlagFollowsTheModel) {
  config::Config config("config.json");
  const struct {
    const char* model;
    bool chat;
  } kCases[] = {
      {"gpt-4", true},              // chat
      {"text-davinci-003", false},  // completion
      {"gpt-3.5-turbo-16k", true},  // chat again
      {"gpt-3", false},             // neither prefix
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    config.set_model(c.model);
    EXPECT_EQ(config.get_model(), c.model);
    EXPECT_EQ(config.is_chat(), c.chat);
  }
}

TEST(Config, ToCompletionSharesHistoryAndDocuments) {
  api::set_keys({"sk-first", "sk-second"});
  config::Config config("config.json");
  config.api_base_url = "http://127.0.0.1:1";
  config.set_model("gpt-4");
  config.initial_prompt = "Be brief.";
  config.temperature = 0.5f;
  config.top_p = 0.25f;
  config.max_tokens = 42;
  config.presence_penalty = -1.5f;
  config.frequency_penalty = 1.5f;
  config.logit_bias = {{"50256", -100.0f}};
  config.max_short_memory_length = 7;
  config.max_reference_length = 2;
  config.search_response = false;

  chat::Completion completion = config.to_completion();
  EXPECT_EQ(completion.api_base_url(), "http://127.0.0.1:1");
  // Of several keys the completion takes the first.
  EXPECT_EQ(completion.api_key(), "sk-first");
  EXPECT_EQ(completion.model(), "gpt-4");
  EXPECT_EQ(completion.initial(), "Be brief.");
  EXPECT_EQ(completion.full_initial(), "Be brief.");
  // Compares pointers: the completion works on the same history object, so exchanges added through
  // one are seen by the other.
  EXPECT_EQ(completion.chat_history(), config.chat_history);
  EXPECT_EQ(completion.temperature(), 0.5f);
  EXPECT_EQ(completion.top_p(), 0.25f);
  EXPECT_EQ(completion.max_tokens(), 42);
  EXPECT_EQ(completion.presence_penalty(), -1.5f);
  EXPECT_EQ(completion.frequency_penalty(), 1.5f);
  EXPECT_EQ(completion.logit_bias(), config.logit_bias);
  EXPECT_EQ(completion.max_short_memory_length(), 7u);
  EXPECT_EQ(completion.max_reference_length(), 2u);
  EXPECT_FALSE(completion.search_response());
  EXPECT_EQ(completion.documents(), nullptr);

  // An empty list is not the same as none. The completion made earlier keeps its null, so a new
  // one has to be made to pick up the list.
  config.documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>();
  EXPECT_EQ(config.to_completion().documents(), config.documents);
  // This test has no fixture to clear the shared list, so it does so itself. With no keys left,
  // to_completion still succeeds and carries an empty key.
  api::set_keys({});
  EXPECT_EQ(config.to_completion().api_key(), "");
}

}  // namespace
