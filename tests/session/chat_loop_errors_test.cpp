/*
 * Drives the chat loop through failing embeddings, input reads and requests, and checks that a
 * failed cycle leaves no trace in the conversation. The tests share one pattern: queue a bad reply
 * or break the environment, type an input, wait for the message, press Enter, and see the screen
 * return to its earlier state. A later input or the server's record of requests then shows what
 * the chat really kept. Each start() brings a new child and a new server, but the program folder
 * stays the same within a test.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat_fixture.h"
#include "server/reply.h"

namespace {

using json = nlohmann::json;
using session_test::kAnswer;
using test::read_file;

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class ChatLoopErrors : public session_test::ChatLoopTest {};

TEST_F(ChatLoopErrors, FailedEmbeddingsStoreNothingAndTheAnswerIsEmbeddedLater) {
  start();
  type("first");
  ASSERT_TRUE(redraws("Prompt\nMe: first\nYou: " + kAnswer));
  // Queued only after the first exchange has been redrawn, because the embeddings request for
  // "first" would otherwise take this reply.
  server_->push_reply("/v1/embeddings", test::Reply::json("not json"));
  type("second");
  ASSERT_TRUE(
      shows("for the input...\nError when getting embeddings: API returned string is not a valid json. "
            "String: not json\nPress Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  ASSERT_TRUE(redraws("Prompt\nMe: first\nYou: " + kAnswer));
  // The chat request comes after the embeddings, so their failure ends the cycle before the second
  // input is sent to the model.
  EXPECT_EQ(requests_to("/v1/chat/completions").size(), 1u);
  // The lost input is still in the input history.
  type(test::keys::up);
  ASSERT_TRUE(redraws("Prompt\nMe: first\nYou: " + kAnswer + "\nMe: second\nYou: " + kAnswer));
  stop();
  // An answer is embedded together with the input that follows it. The failed request carried
  // "second" and the first answer, and the retry carries the same pair, so neither was marked as
  // done. The last answer is missing because no input follows it.
  EXPECT_EQ(embedded(), (std::vector<json>{json{"first"}, json{"second", kAnswer}, json{"second", kAnswer}}));
}

TEST_F(ChatLoopErrors, AFailedInputReadLosesTheInputOnly) {
  // A clipboard tool that never completes makes the paste fail.
  const auto bin = folder_ / "bin";
  std::filesystem::create_directory(bin);
  // The script kills itself, so the paste sees a tool that ended by a signal instead of an exit
  // code.
  std::ofstream(bin / "xclip") << "#!/bin/sh\nkill -9 $$\n";
  std::filesystem::permissions(bin / "xclip", std::filesystem::perms::owner_all);
  test::PtyOptions options = session_test::terminal();
  options.env["DISPLAY"] = ":99";
  // The folder goes in front of the existing path, so this script is found before an installed
  // xclip, while the other tools stay reachable. Setting DISPLAY and removing WAYLAND_DISPLAY
  // makes the environment look like a plain X11 session.
  options.env["PATH"] = bin.string() + ":" + std::getenv("PATH");
  options.unset_env = {"WAYLAND_DISPLAY"};

  start({.options = options});
  type("first");
  ASSERT_TRUE(redraws("Prompt\nMe: first\nYou: " + kAnswer));
  // No Enter is sent, since the paste itself has to fail while "lost" is still being edited.
  type(std::string("lost") + test::keys::ctrl_v, false);
  ASSERT_TRUE(
      shows("\nAn error occurred while getting input: Cannot lock clipboard\n"
            "Press Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  ASSERT_TRUE(redraws("Prompt\nMe: first\nYou: " + kAnswer));
  stop();
  // "lost" appears in no request, which shows that the failed read ended the cycle before the
  // embeddings.
  EXPECT_EQ(embedded(), std::vector<json>{json{"first"}});
}

// Each row is a full chat of its own, whose only input fails. The expected text starts right after
// "You:", so it also fixes the blank and the line break that come before the error.
TEST_F(ChatLoopErrors, AFailedRequestOrAnErrorAnswerRemovesItsExchange) {
  const struct {
    const char* name;
    Setup setup;
    std::optional<test::Reply> reply;  // nullopt: no request is sent
    std::string lines;                 // what follows the model's name and its colon
  } cases[] = {
      {"error object",
       {},
       test::Reply::error(test::ApiError::UnknownType),
       " \nAPI returned error: The server had an error while processing your request. Sorry about that!\n"},
      {"false status",
       {},
       test::Reply::error(test::ApiError::StatusFalse),
       " \nAPI returned error: The service is not available in your region.\n"},
      // A model that the catalogue does not know goes to the server, which
      // does not know it either; the error points to the model command.
      {"unknown model", [](config::Config& c) { c.set_model("mystery-model"); }, std::nullopt,
       " \nAPI returned error: The model `mystery-model` does not exist or you do not have access to it.\n"
       "Type /model to choose one of the models that the server has.\n"},
      {"broken event",
       {},
       test::Reply::raw_stream({"data: {\"choices\": [\n\n", test::kDoneEvent}),
       " \nError when calling API: Error parsing JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = c.reply;
    // start() runs this function before it gives the child the server's address, so the reply is
    // in place before a request can arrive. A row without a reply queues nothing and leaves the
    // answer to the server's normal behaviour.
    start({.config = c.setup, .server = [reply](test::ApiServer& s) {
             if (reply) s.push_reply("/v1/chat/completions", *reply);
           }});
    type("doomed");
    ASSERT_TRUE(shows("Prompt\nMe: doomed\nYou:" + c.lines));
    ASSERT_TRUE(shows("Press Enter to run the next cycle: "));
    // The error body never shows as the answer.
    EXPECT_EQ(child_->output().find("{\""), std::string::npos);
    child_->write(test::keys::enter);
    ASSERT_TRUE(redraws("Prompt"));
    // redraws() compares only the beginning of the screen, so "Prompt" would also match a
    // conversation that still held the failed exchange. This line rules that out.
    EXPECT_EQ(last_screen().find("doomed"), std::string::npos);
    stop();
  }
}

TEST_F(ChatLoopErrors, CtrlCWhileTheAnswerStreamsCancelsThatRequestOnly) {
  start({.server = [](test::ApiServer& s) {
    // Seven pieces at 300 ms each leave about two seconds of streaming, enough for Ctrl+C to
    // arrive after the first piece and well before the end.
    s.push_reply("/v1/chat/completions",
                 test::Reply::stream({"Slow", " and", " long", " answer", " that", " goes", " on"}, true)
                     .paced(std::chrono::milliseconds(300)));
  }});
  type("first");
  ASSERT_TRUE(shows("You: Slow"));
  child_->write(test::keys::ctrl_c);
  ASSERT_TRUE(
      shows("\nError when calling API: Request cancelled manually.\nPress Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  ASSERT_TRUE(redraws("Prompt"));
  type("second");
  ASSERT_TRUE(redraws("Prompt\nMe: second\nYou: " + kAnswer));
  stop();

  const auto completions = requests_to("/v1/chat/completions");
  ASSERT_EQ(completions.size(), 2u);
  const json messages = completions[1].json()["messages"];
  // The second request holds one message before the new input and nothing of "first" or its
  // partial answer. The cancelled exchange is thus gone from the conversation itself, not just
  // from the screen.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1]["content"], "second");
}

TEST_F(ChatLoopErrors, CtrlCWhileEmbeddingCancelsAndStoresNothing) {
  start({.server = [](test::ApiServer& s) {
    test::Reply slow = test::Reply::json("{}");
    // Holding back the headers keeps the embeddings request open for five seconds, so the
    // cancellation meets it before an answer exists.
    slow.header_delay = std::chrono::seconds(5);
    s.push_reply("/v1/embeddings", slow);
  }});
  type("first");
  // Ctrl+C must not come earlier: at the line editor the same key leads to the save question and
  // ends the chat, as stop() does. A recorded request proves that the input has been taken.
  ASSERT_TRUE(server_->wait_for_requests(1, std::chrono::seconds(10)));
  child_->write(test::keys::ctrl_c);
  ASSERT_TRUE(
      shows("\nError when getting embeddings: Request cancelled manually.\n"
            "Press Enter to run the next cycle: "));
  child_->write(test::keys::enter);
  ASSERT_TRUE(redraws("Prompt"));
  type("second");
  ASSERT_TRUE(redraws("Prompt\nMe: second\nYou: " + kAnswer));
  stop();
  // The single chat request belongs to "second", since the cancelled embeddings kept "first" from
  // being sent on.
  EXPECT_EQ(requests_to("/v1/chat/completions").size(), 1u);
}

// The error comes from the queued reply and not from the key, as the server also answers "sk-bad"
// normally afterwards. Whether the key goes depends on the kind of error and on another key being
// left: quota, invalid key and deactivated account drop it, rate limits do not.
TEST_F(ChatLoopErrors, AnUnusableKeyIsDroppedWhenAnotherRemains) {
  const std::string dropped = "Unusable api key detected, removed it.";
  const struct {
    const char* name;
    const char* path;
    test::ApiError error;
    std::vector<std::string> keys;
    bool drops;
  } cases[] = {
      {"invalid key answering the request",
       "/v1/chat/completions",
       test::ApiError::InvalidKey,
       {"sk-bad", "sk-good"},
       true},
      {"exhausted key answering the embeddings",
       "/v1/embeddings",
       test::ApiError::InsufficientQuota,
       {"sk-bad", "sk-good"},
       true},
      {"exhausted key answering the request",
       "/v1/chat/completions",
       test::ApiError::InsufficientQuota,
       {"sk-bad", "sk-good"},
       true},
      {"deactivated account",
       "/v1/chat/completions",
       test::ApiError::AccountDeactivated,
       {"sk-bad", "sk-good"},
       true},
      {"a lone key is kept", "/v1/chat/completions", test::ApiError::InvalidKey, {"sk-bad"}, false},
      {"a rate limit keeps the key",
       "/v1/embeddings",
       test::ApiError::RateLimitRequests,
       {"sk-bad", "sk-good"},
       false},
      {"a token rate limit of the request keeps the key",
       "/v1/chat/completions",
       test::ApiError::RateLimitTokens,
       {"sk-bad", "sk-good"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one program folder. A file left by a row that drops its key would make a
    // later row that keeps its key fail the check that no file exists.
    std::filesystem::remove(folder_ / "config.json");
    const std::string path = c.path;
    const test::ApiError error = c.error;
    start({.server = [path, error](test::ApiServer& s) { s.push_reply(path, test::Reply::error(error)); },
           .keys = c.keys});
    type("hello");
    ASSERT_TRUE(shows("Press Enter to run the next cycle: "));
    child_->write(test::keys::enter);
    ASSERT_TRUE(redraws("Prompt"));
    // The first input met the error and was removed, so a second one is needed to show which key
    // the chat uses next.
    type("again");
    ASSERT_TRUE(redraws("Prompt\nMe: again\nYou: " + kAnswer));
    stop();

    const std::string output = test::plain_text(child_->output());
    const std::string next_key = c.drops ? "sk-good" : "sk-bad";
    // The last recorded request belongs to "again". It carries "sk-good" after a drop, and
    // otherwise still the first key, "sk-bad".
    EXPECT_EQ(server_->requests().back().bearer_key(), next_key);
    if (c.drops) {
      EXPECT_NE(output.find(dropped + "\n"), std::string::npos) << output;
      // The keys were set in memory only, so this file exists because the drop was saved. With one
      // key left, it is stored as a plain string.
      EXPECT_EQ(json::parse(read_file(folder_ / "config.json"))["api_key"], "sk-good");
    } else {
      EXPECT_EQ(output.find(dropped), std::string::npos) << output;
      EXPECT_FALSE(std::filesystem::exists(folder_ / "config.json"));
    }
  }
}

}  // namespace
