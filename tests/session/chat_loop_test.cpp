/*
 * Drives the chat loop end to end: keys go to a child process, the local API server answers it,
 * and each test checks both the screen text and the requests the server received. start() sets the
 * child up, optionally changing its config or the server first, and type() enters an input.
 * Waiting for the redrawn conversation before typing again keeps the cycles apart. The recorded
 * requests and the saved chat are mostly examined after the child has ended, when nothing more can
 * arrive.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat_fixture.h"
#include "records/document.h"
#include "records/float_codec.h"
#include "server/embeddings.h"

namespace {

using json = nlohmann::json;
using session_test::kAnswer;
using test::read_file;

class ChatLoop : public session_test::ChatLoopTest {};

TEST_F(ChatLoop, FirstCycleEmbedsTheInputAloneAndTheNextAddsTheFirstAnswer) {
  start();
  type("hello");
  ASSERT_TRUE(shows("Getting embeddings and finding similar chat exchanges for the input..."));
  ASSERT_TRUE(redraws("Prompt\nMe: hello\nYou: " + kAnswer));
  type("again");
  ASSERT_TRUE(redraws("Prompt\nMe: hello\nYou: " + kAnswer + "\nMe: again\nYou: " + kAnswer));
  type("/stop");
  // The answer to the stop question is the name the chat is saved under, which is why
  // saved/chat.json is read below.
  answer(" to skip): ", "chat");
  ASSERT_TRUE(shows("Corvala Stopped."));
  EXPECT_EQ(child_->wait_exit(), 0);

  // One batch per cycle. An answer is embedded a cycle late, together with the next input and
  // after it: "hello" goes alone, then "again" with the first answer. The braces make JSON arrays
  // here, so even a single text is compared as a list.
  EXPECT_EQ(embedded(), (std::vector<json>{json{"hello"}, json{"again", kAnswer}}));
  for (const auto& request : requests_to("/v1/embeddings")) {
    EXPECT_EQ(request.json()["model"], "text-embedding-ada-002");
    EXPECT_EQ(request.bearer_key(), "sk-test");
  }

  // The conversation sent: the initial prompt with the time, then the short-term memory.
  const auto completions = requests_to("/v1/chat/completions");
  // This has to be an ASSERT, because the next line indexes the second request.
  ASSERT_EQ(completions.size(), 2u);
  const json messages = completions[1].json()["messages"];
  ASSERT_EQ(messages.size(), 4u);
  // Only the start is compared, since the time that follows differs from run to run.
  EXPECT_TRUE(messages[0]["content"].get<std::string>().starts_with("Prompt\nCurrent time: UTC"));
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(messages[1], (json{{"role", "user"}, {"content", "hello"}}));
  EXPECT_EQ(messages[2], (json{{"role", "assistant"}, {"content", kAnswer}}));
  EXPECT_EQ(messages[3], (json{{"role", "user"}, {"content", "again"}}));

  // The first answer now has its embeddings; the second is still waiting for them.
  const json chat = json::parse(read_file(folder_ / "saved/chat.json"));
  EXPECT_EQ(chat["initial"], "Prompt");
  const auto& histories = chat["histories"];
  ASSERT_EQ(histories.size(), 2u);
  EXPECT_EQ(histories[0]["input_embeddings"], encode_floats(test::base_embedding("hello")));
  EXPECT_EQ(histories[0]["response"], kAnswer);
  EXPECT_EQ(histories[0]["response_embeddings"], encode_floats(test::base_embedding(kAnswer)));
  EXPECT_EQ(histories[1]["response"], kAnswer);
  // The JSON is const, so a missing member must be tested with contains(); reading it with []
  // would be undefined.
  EXPECT_FALSE(histories[1].contains("response_embeddings"));
}

TEST_F(ChatLoop, AnswersAreNotEmbeddedWithoutResponseSearchOrInDocumentMode) {
  const struct {
    const char* name;
    Setup setup;
    // The stop question ends differently in document mode, so each case names the text to wait
    // for.
    const char* stop_question_end;
  } cases[] = {
      {"search_response off", [](config::Config& c) { c.search_response = false; }, " to skip): "},
      {"document mode",
       [](config::Config& c) {
         // A documents list in the config is what turns document mode on; search_response is left
         // as it was.
         c.documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>();
         c.documents->push_back(std::make_shared<doc::Document>("Chunk", test::base_embedding("Chunk")));
       },
       " to stop): "},
  };
  // Each pass relies on start() beginning with an empty request log, since embedded() is compared
  // with the two inputs of this pass alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start({.config = c.setup});
    type("one");
    ASSERT_TRUE(redraws("Prompt\nMe: one\nYou: " + kAnswer));
    type("two");
    ASSERT_TRUE(redraws("Prompt\nMe: one\nYou: " + kAnswer + "\nMe: two\nYou: " + kAnswer));
    type("/stop");
    answer(c.stop_question_end, "");
    ASSERT_TRUE(shows("Corvala Stopped."));
    EXPECT_EQ(child_->wait_exit(), 0);
    // If answers were embedded here, the second batch would be "two" together with the first
    // answer, as in the test above.
    EXPECT_EQ(embedded(), (std::vector<json>{json{"one"}, json{"two"}}));
  }
}

TEST_F(ChatLoop, SimilarOlderExchangesAreQuotedInTheRequest) {
  // With a short-term memory of one, the first exchange can reach the third request only by being
  // found as similar, not as part of the conversation.
  start({.config = [](config::Config& c) { c.max_short_memory_length = 1; },
         .server =
             [](test::ApiServer& s) {
               s.embeddings().set_similarity("what did the cat do", "the cat sat", 0.9);
             }});
  type("the cat sat");
  ASSERT_TRUE(redraws("Prompt\nMe: the cat sat\nYou: " + kAnswer));
  type("unrelated");
  ASSERT_TRUE(redraws("Prompt\nMe: the cat sat\nYou: " + kAnswer + "\nMe: unrelated\nYou: " + kAnswer));
  type("what did the cat do");
  ASSERT_TRUE(shows("Me: what did the cat do\nYou: " + kAnswer));
  stop();

  const auto completions = requests_to("/v1/chat/completions");
  ASSERT_EQ(completions.size(), 3u);
  // Nothing older matches the second input.
  const std::string second = completions[1].json()["messages"][0]["content"];
  // The first exchange is already outside the short-term memory here, so its absence shows that
  // being older is not enough to be quoted.
  EXPECT_EQ(second.find("for reference"), std::string::npos) << second;
  // The third finds the first exchange, outside the short-term memory of one.
  const json messages = completions[2].json()["messages"];
  const std::string first = messages[0]["content"];
  EXPECT_TRUE(first.starts_with("Prompt\nCurrent time: UTC")) << first;
  // The quoted exchange opens with its time, so the match stops at "UTC" and the rest is checked
  // from the other end.
  const auto block = first.find("\nChat exchanges for reference:\n\"\"\"\nUTC");
  ASSERT_NE(block, std::string::npos) << first;
  // The closing quotes come right after the first exchange, so nothing can follow it in the block.
  EXPECT_TRUE(first.ends_with("\nMe: the cat sat\nYou: " + kAnswer + "\n\"\"\"\n")) << first;
  EXPECT_EQ(first.find("unrelated"), std::string::npos) << first;
  // The prompt and the new input only: the current exchange itself fills the memory of one, so
  // "unrelated" is not sent as conversation either.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1]["content"], "what did the cat do");
}

TEST_F(ChatLoop, DocumentModeQuotesTheSimilarChunks) {
  start(
      {.config =
           [](config::Config& c) {
             c.documents = std::make_shared<std::vector<std::shared_ptr<doc::Document>>>();
             // Two chunks are loaded but only the first is made similar to the question, so the
             // test also shows that the other is left out.
             for (const char* text : {"Chunk one", "Chunk two"}) {
               c.documents->push_back(std::make_shared<doc::Document>(text, test::base_embedding(text)));
             }
           },
       .server =
           [](test::ApiServer& s) { s.embeddings().set_similarity("about the chunk", "Chunk one", 0.95); }});
  type("about the chunk");
  ASSERT_TRUE(redraws("Prompt\nMe: about the chunk\nYou: " + kAnswer));
  type("/stop");
  answer(" to stop): ", "");
  EXPECT_EQ(child_->wait_exit(), 0);

  const auto completions = requests_to("/v1/chat/completions");
  ASSERT_EQ(completions.size(), 1u);
  const std::string first = completions[0].json()["messages"][0]["content"];
  // The block closes directly after snippet 1, which rules out a second snippet with "Chunk two".
  EXPECT_TRUE(
      first.ends_with("\nDocuments for reference:\n\"\"\"\nDocument snippet 1: \"Chunk one\"\n\"\"\"\n"))
      << first;
}

TEST_F(ChatLoop, TheAnswerIsStoredAsTheModelKindWants) {
  const struct {
    const char* model;
    const char* path;
    bool chat;
    const char* stored;
  } cases[] = {
      {"gpt-3.5-turbo", "/v1/chat/completions", true, " Hello"},  // A chat model's blank stays.
      {"text-davinci-003", "/v1/completions", false, "Hello"},    // A completion model's goes.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // Copies of the case's values, so that the lambdas can capture them by value and do not depend
    // on the loop variable.
    const std::string model = c.model;
    const std::string path = c.path;
    const bool chat = c.chat;
    start({.config = [model](config::Config& config) { config.set_model(model); },
           .server =
               [path, chat](test::ApiServer& s) {
                 // The reply must be queued on the path this kind of model calls. It has a blank
                 // before the text and two line ends after it, so both ends of the stored answer
                 // are tested.
                 s.push_reply(path, test::Reply::stream({" Hello", "\n\n"}, chat));
               }});
    type("hi");
    // For the chat model the screen shows two blanks after "You:", one from the label and one from
    // the answer " Hello".
    ASSERT_TRUE(redraws(std::string("Prompt\nMe: hi\nYou: ") + c.stored));
    type("/stop");
    answer(" to skip): ", "chat");
    EXPECT_EQ(child_->wait_exit(), 0);
    EXPECT_EQ(requests_to(c.path).size(), 1u);
    // The trailing "\n\n" is gone for both kinds; only the leading blank tells them apart.
    EXPECT_EQ(json::parse(read_file(folder_ / "saved/chat.json"))["histories"][0]["response"], c.stored);
  }
}

TEST_F(ChatLoop, DebugBlockShowsThePromptAndWaitsBeforeTheRequest) {
  start({.config = [](config::Config& c) { c.debug_reference = true; }});
  type("hello");
  ASSERT_TRUE(
      shows("\n<Debug Reference> Constructed initial prompt:\n----------\nPrompt\nCurrent time: UTC"));
  ASSERT_TRUE(shows("\n\n----------\n<Debug Reference> Press Enter to continue: "));
  // Gives a request sent too early the time to arrive; without this pause the count of zero could
  // pass before the child had done anything.
  child_->read_for(std::chrono::milliseconds(100));
  EXPECT_EQ(requests_to("/v1/chat/completions").size(), 0u);
  child_->write(test::keys::enter);
  // The model's name again, then the answer after it.
  ASSERT_TRUE(shows(kAnswer));
  // Colours are stripped first, because escape sequences between the question, the name and the
  // answer would break up the searched text.
  EXPECT_NE(test::plain_text(child_->output()).find("Press Enter to continue: \nYou: " + kAnswer),
            std::string::npos);
  ASSERT_TRUE(redraws("Prompt\nMe: hello\nYou: " + kAnswer));
  stop();
  // The raw output is searched this time, since the colours are the point: the label ends with a
  // reset to the default foreground, then the text gets its own colour.
  EXPECT_NE(child_->output().find("<Debug Reference> \x1b[39m" + session_test::fg(255, 225, 0) +
                                  "Constructed initial prompt:"),
            std::string::npos);
}

TEST_F(ChatLoop, CommandsChangeTheConversationAndAnEmptyInputIsAMessage) {
  start();
  type("one");
  ASSERT_TRUE(redraws("Prompt\nMe: one\nYou: " + kAnswer));
  type("two");
  ASSERT_TRUE(redraws("Prompt\nMe: one\nYou: " + kAnswer + "\nMe: two\nYou: " + kAnswer));
  // Drops "two" and its answer; the redraw is the proof, as a command sends no completion request.
  type("/undo");
  ASSERT_TRUE(redraws("Prompt\nMe: one\nYou: " + kAnswer));
  type("/reset");
  ASSERT_TRUE(redraws("Prompt"));
  // Just Enter: an empty line goes to the model as a message instead of being ignored.
  type("");
  ASSERT_TRUE(redraws("Prompt\nMe: \nYou: " + kAnswer));
  stop();

  // The empty input is embedded alone. The answer to "one" was embedded with "two", and no answer
  // was left waiting after the undo and the reset.
  EXPECT_EQ(embedded().back(), json{""});
  const auto completions = requests_to("/v1/chat/completions");
  // Three requests for "one", "two" and the empty input; the two commands added none.
  ASSERT_EQ(completions.size(), 3u);
  const json messages = completions.back().json()["messages"];
  // Only the prompt and the empty input remain, so the reset cleared what is sent and not just
  // what is shown.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1]["content"], "");
}

TEST_F(ChatLoop, CtrlCWhileTypingStartsTheStopDialogue) {
  start();
  type(std::string("draft") + test::keys::ctrl_c, false);
  // Declining returns to the input, so a second Ctrl-C is needed to open the dialogue again; Enter
  // alone then ends the chat.
  answer(" to skip): ", "n");
  type(test::keys::ctrl_c, false);
  answer(" to skip): ", "");
  ASSERT_TRUE(shows("Corvala Stopped.\n"));
  EXPECT_EQ(child_->wait_exit(), 0);
  // The draft was never sent, neither by Ctrl-C nor on the way out.
  EXPECT_EQ(server_->request_count(), 0u);
}

}  // namespace
