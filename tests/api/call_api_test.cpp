/*
 * Checks api::call_api against a local test server that plays prepared replies. Tests queue a
 * reply for an endpoint path, run call(), and compare the streamed pieces and the failure text,
 * and in some cases the request that the server recorded. They cover both endpoints, events split
 * or merged on the way, error answers, broken events, and failures before, at and during the
 * transfer.
 */
#include "api/call_api.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "curl/request_failed.h"
#include "records/messages.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

using namespace std::chrono_literals;

// Turns a curl::request_failed into its text, so that success and failure are compared as strings;
// an exception of another type escapes and fails the test. GoogleTest builds a new fixture for
// each test, but within one test `pieces` keeps growing from call to call.
class CallApi : public ::testing::Test {
 protected:
  // Sends "Hi" after `initial`; returns the failure text, or "" on success.
  std::string call(const std::string& model, const std::string& base_url,
                   curl::ProgressCallback progress = curl::default_progress(),
                   const std::string& initial = "Be kind.") {
    chat::Messages conversation;
    conversation.append("Hi", chat::role::user);
    try {
      api::call_api(
          initial, conversation, "sk-test", model, 1.0f, 500, 1.0f, 0.0f, 0.6f, {}, "Me", "You",
          [this](const std::string& piece) { pieces.push_back(piece); }, progress, base_url);
    } catch (const curl::request_failed& error) {
      return error.what();
    }
    return "";
  }
  std::string call(const std::string& model) { return call(model, server.base_url()); }

  test::ApiServer server;
  std::vector<std::string> pieces;
};

TEST_F(CallApi, ChatModelStreamsFromTheChatEndpoint) {
  server.push_reply("/v1/chat/completions", test::Reply::stream({"Hel", "lo", " there"}, true).paced(10ms));
  EXPECT_EQ(call("gpt-3.5-turbo"), "");
  EXPECT_EQ(pieces, (std::vector<std::string>{"Hel", "lo", " there"}));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST /v1/chat/completions");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
  const nlohmann::json body = requests[0].json();
  // The initial text travels as a first message with the role "user". Comparing parsed JSON keeps
  // the order of the keys out of the test.
  EXPECT_EQ(
      body["messages"],
      nlohmann::json::parse(R"([{"content":"Be kind.","role":"user"},{"content":"Hi","role":"user"}])"));
  EXPECT_EQ(body["stream"], true);
}

TEST_F(CallApi, CompletionModelStreamsFromTheCompletionsEndpoint) {
  server.push_reply("/v1/completions", test::Reply::stream({" Fine", ", thanks."}, false));
  EXPECT_EQ(call("text-davinci-003"), "");
  EXPECT_EQ(pieces, (std::vector<std::string>{" Fine", ", thanks."}));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/v1/completions");
  // The stop texts are built from the two names that call() passes, "Me" and "You", each with a
  // colon and a blank.
  EXPECT_EQ(requests[0].json()["stop"], nlohmann::json({"Me: ", "You: "}));
}

TEST_F(CallApi, EventsCutAnywhereOnTheWayArriveWhole) {
  test::Reply reply = test::Reply::stream({"One", " two", " three", " four"}, true);
  const std::string body = reply.body();
  std::vector<std::size_t> offsets;
  // Cuts at bytes 7, 20, 33 and so on take no notice of where events begin or end, so incomplete
  // events have to be held until their rest arrives.
  for (std::size_t at = 7; at < body.size(); at += 13) offsets.push_back(at);
  server.push_reply("/v1/chat/completions", std::move(reply.cut_at(offsets, 2ms)));
  EXPECT_EQ(call("gpt-4"), "");
  EXPECT_EQ(pieces, (std::vector<std::string>{"One", " two", " three", " four"}));
}

TEST_F(CallApi, SeveralEventsInOneWrite) {
  // The opposite case: one write holds several events, which must still come out as separate
  // pieces in order.
  server.push_reply("/v1/chat/completions",
                    std::move(test::Reply::stream({"a", "b", "c"}, true).in_one_write()));
  EXPECT_EQ(call("gpt-4"), "");
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CallApi, ErrorAnswerReachesTheCallbackWhole) {
  struct Case {
    test::ApiError error;
    std::vector<std::size_t> cuts;  // where the body is cut on the way
  };
  const Case cases[] = {
      {test::ApiError::RateLimitRequests, {}},     // in one write
      {test::ApiError::InvalidKey, {10, 40, 41}},  // in four writes
      {test::ApiError::StatusFalse, {1}},          // the first byte alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::error_body(c.error));
    // Without this the pieces of the previous case would still be in the list.
    pieces.clear();
    test::Reply reply = test::Reply::error(c.error);
    server.push_reply("/v1/chat/completions", std::move(reply.cut_at(c.cuts, 5ms)));
    // An error answer from the service is not a failed request: the call succeeds and the error
    // arrives as one piece.
    EXPECT_EQ(call("gpt-3.5-turbo"), "");
    // The expected body is parsed and dumped again, so the test compares compact JSON and not the
    // spacing of the body sent.
    EXPECT_EQ(pieces, (std::vector<std::string>{nlohmann::json::parse(test::error_body(c.error)).dump()}));
  }
}

TEST_F(CallApi, BrokenEventFailsAfterTheTransfer) {
  server.push_reply("/v1/chat/completions", test::Reply::raw_stream({test::chat_event("a"), "data: {oops\n\n",
                                                                     test::chat_event("b"), test::kDoneEvent})
                                                .paced(5ms));
  const std::string failure = call("gpt-3.5-turbo");
  // rfind with position 0 tests for a prefix, which leaves the rest of the JSON library's message
  // open.
  EXPECT_EQ(failure.rfind("Error parsing JSON: [json.exception.parse_error.101]", 0), 0u) << failure;
  // "b" comes after the broken event and is still delivered, so the failure is held back until the
  // stream has ended.
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
}

TEST_F(CallApi, FailuresAreRequestFailures) {
  EXPECT_EQ(call("gpt-3", server.base_url()), "Invalid model name: gpt-3");
  std::string initial = "hello";
  // Counts from 1 because `initial` already holds one "hello", which makes 4081 in all. The sum is
  // 3 + 4086 + 6 = 4095, and reaching the limit already counts as exceeding it.
  for (int i = 1; i < 4081; ++i) initial += " hello";
  // 3 + (4081 + 5) + (1 + 5) tokens: exactly the limit.
  EXPECT_EQ(call("gpt-3.5-turbo", server.base_url(), curl::default_progress(), initial),
            "Max tokens exceeded in messages: 4095 >= 4095");
  // Both calls above fail before anything is sent.
  EXPECT_EQ(server.request_count(), 0u);

  EXPECT_EQ(call("gpt-4", "http://127.0.0.1:" + std::to_string(test::unused_port())),
            "Couldn't connect to server");

  // The 300 ms between events give the progress callback time to see the first bytes and cancel
  // before "b" is sent.
  server.push_reply("/v1/chat/completions", test::Reply::stream({"a", "b", "c"}, true).paced(300ms));
  EXPECT_EQ(call("gpt-4", server.base_url(),
                 [](std::int64_t, std::int64_t now, std::int64_t, std::int64_t) { return now > 0 ? 1 : 0; }),
            "Request cancelled manually.");
  // The earlier calls of this test delivered nothing, so `pieces` needs no clearing.
  EXPECT_EQ(pieces, (std::vector<std::string>{"a"}));
}

}  // namespace
