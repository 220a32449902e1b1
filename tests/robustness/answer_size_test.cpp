#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/call_api.h"
#include "api/check_error.h"
#include "api/embeddings.h"
#include "curl/request_failed.h"
#include "pty/pty.h"
#include "records/messages.h"
#include "server/api_server.h"

namespace {

// Answers far larger than their requests allow, from a local server.
class AnswerSize : public ::testing::Test {
 protected:
  std::string embed(std::size_t inputs) {
    api::APIKeyStatus status{};
    try {
      emb::get_embeddings(std::vector<std::string>(inputs, "text"), "sk-test", status, server.base_url(),
                          curl::default_progress());
    } catch (const curl::request_failed& error) {
      return error.what();
    }
    return "";
  }

  test::ApiServer server;
};

TEST_F(AnswerSize, AStreamedAnswerIsBoundByItsTokenBudget) {
  // One token of budget allows 2048 bytes and a megabyte of slack; the
  // server streams two megabytes of events.
  std::vector<std::string> events;
  for (int i = 0; i < 2048; ++i) events.push_back(test::chat_event(std::string(1000, 'a')));
  server.push_reply("/v1/chat/completions", test::Reply::raw_stream(events));
  chat::Messages conversation;
  conversation.append("Hi", chat::role::user);
  std::size_t collected = 0;
  try {
    api::call_api(
        "Be kind.", conversation, "sk-test", "gpt-3.5-turbo", 1.0f, 1, 1.0f, 0.0f, 0.6f, {}, "Me", "You",
        [&](const std::string& piece) { collected += piece.size(); }, curl::default_progress(), server.base_url());
    ADD_FAILURE() << "call_api did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "The answer is larger than the 1050624 bytes its request allows.");
  }
  EXPECT_LT(collected, 1050624u);
}

TEST_F(AnswerSize, AnEmbeddingsAnswerIsBoundByItsInputCount) {
  // One input allows 64 KiB and a megabyte of slack.
  server.push_reply("/v1/embeddings", test::Reply::json(std::string(3 << 20, '[')));
  EXPECT_EQ(embed(1), "The answer is larger than the 1114112 bytes its request allows.");
  // A body within the limit reaches the parser, and its error line quotes a kilobyte of it.
  server.push_reply("/v1/embeddings", test::Reply::json("<html>" + std::string(512 << 10, 'x')));
  EXPECT_EQ(embed(1), "API returned string is not a valid json. String: <html>" + std::string(1018, 'x') +
                          "... (524294 bytes in all)");
}

TEST_F(AnswerSize, ErrorLinesQuoteAKilobyteOfABrokenEventOrAnUnknownError) {
  // An event whose string never closes: the parser's message quotes what it read.
  server.push_reply("/v1/chat/completions",
                    test::Reply::raw_stream({"data: {\"choices\": \"" + std::string(100000, 'a') + "\n\n"}));
  chat::Messages conversation;
  conversation.append("Hi", chat::role::user);
  try {
    api::call_api(
        "Be kind.", conversation, "sk-test", "gpt-3.5-turbo", 1.0f, 500, 1.0f, 0.0f, 0.6f, {}, "Me", "You",
        [](const std::string&) {}, curl::default_progress(), server.base_url());
    ADD_FAILURE() << "call_api did not throw";
  } catch (const curl::request_failed& error) {
    const std::string message = error.what();
    EXPECT_TRUE(message.starts_with("Error parsing JSON: [json.exception.parse_error.101]")) << message;
    EXPECT_LT(message.size(), 1200u);
    EXPECT_NE(message.find(" bytes in all)"), std::string::npos) << message;
  }

  // An error object that names no code or type is printed whole, up to a kilobyte.
  const nlohmann::json unknown = {{"error", {{"detail", std::string(100000, 'b')}}}};
  test::Pty pty = test::Pty::run([&] {
    api::APIKeyStatus status{};
    api::check_error(unknown, status, false);
    return 0;
  });
  ASSERT_TRUE(pty.wait_for("API returned unknown error. Json: {"));
  ASSERT_TRUE(pty.wait_for("... (" + std::to_string(unknown.dump(2).size()) + " bytes in all)"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_LT(pty.output().size(), 1500u);
}

}  // namespace
