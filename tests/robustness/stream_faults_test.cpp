#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/call_api.h"
#include "api/stream_parser.h"
#include "curl/one_shot.h"
#include "curl/request_failed.h"
#include "records/messages.h"
#include "server/api_server.h"

namespace {

using namespace std::chrono_literals;

// A chat request over the real transport and stream parser against a local
// server that misbehaves; collects the pieces the chat loop would print.
class StreamFaults : public ::testing::Test {
 protected:
  // Returns the failure text, or "" when the call returned.
  std::string call() {
    chat::Messages conversation;
    conversation.append("Hi", chat::role::user);
    try {
      api::call_api(
          "Be kind.", conversation, "sk-test", "gpt-3.5-turbo", 1.0f, 500, 1.0f, 0.0f, 0.6f, {}, "Me", "You",
          [this](const std::string& piece) { pieces.push_back(piece); }, curl::default_progress(),
          server.base_url());
    } catch (const curl::request_failed& error) {
      return error.what();
    }
    return "";
  }

  test::ApiServer server;
  std::vector<std::string> pieces;
};

TEST_F(StreamFaults, EachFaultEndsTheCallWithWhatArrivedAndAClearFailure) {
  test::Reply html = test::Reply::json("<html><body><h1>502 Bad Gateway</h1></body></html>\n", 502);
  html.content_type = "text/html";
  const struct {
    const char* name;
    test::Reply reply;
    std::vector<std::string> pieces;
    std::string failure;  // a prefix of the failure text; "" for none
  } cases[] = {
      // The connection closes after two events of a longer answer.
      {"dropped mid-stream",
       test::Reply::stream({"Hel", "lo", " there"}, true).paced(5ms).drop_after(2),
       {"Hel", "lo"},
       "Transferred a partial file"},
      // A gateway's HTML page where the event stream should be.
      {"HTML instead of JSON",
       html,
       {},
       "Error parsing JSON: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
       "while parsing value - invalid literal; last read: '<'"},
      // A lone high surrogate in a string escape is no UTF-16, so no UTF-8 either.
      {"bad escape",
       test::Reply::raw_stream({test::chat_event("a"),
                                "data: {\"choices\":[{\"delta\":{\"content\":\"x\\ud800\"}}]}\n\n",
                                test::chat_event("b"), test::kDoneEvent}),
       {"a", "b"},
       "Error parsing JSON: [json.exception.parse_error.101]"},
      // Well-formed JSON whose number does not fit a double.
      {"number too large",
       test::Reply::raw_stream(
           {test::chat_event("a"), "data: 1e999\n\n", test::chat_event("b"), test::kDoneEvent}),
       {"a", "b"},
       "Error parsing JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
      // A raw byte that is not UTF-8 inside the string.
      {"bad byte",
       test::Reply::raw_stream({"data: {\"choices\":[{\"delta\":{\"content\":\"\xff\"}}]}\n\n",
                                test::chat_event("c"), test::kDoneEvent}),
       {"c"},
       "Error parsing JSON: [json.exception.parse_error.101]"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    pieces.clear();
    server.push_reply("/v1/chat/completions", row.reply);
    const std::string failure = call();
    EXPECT_EQ(failure.substr(0, row.failure.size()), row.failure) << failure;
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(pieces, row.pieces);
  }
}

// The status is never looked at: the body decides, and it reaches the
// caller as one compact JSON piece for the error check.
TEST_F(StreamFaults, ErrorBodiesOfAnyStatusReachTheCallerWhole) {
  const test::ApiError cases[] = {
      test::ApiError::RateLimitRequests,  // 429
      test::ApiError::InsufficientQuota,  // 429
      test::ApiError::UnknownType,        // 500
      test::ApiError::MessageOnly,        // 500
      test::ApiError::InvalidKey,         // 401
  };
  for (const test::ApiError error : cases) {
    SCOPED_TRACE(test::error_body(error));
    pieces.clear();
    server.push_reply("/v1/chat/completions", test::Reply::error(error));
    EXPECT_EQ(call(), "");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], nlohmann::json::parse(test::error_body(error)).dump());
  }
}

// The completion requests wait 40 seconds; the same transport and parser with
// a one-second timeout show what a stall past it gives. libcurl averages the
// speed over the last five seconds, so the failure comes some seconds after
// the last byte. The server would end the body only after a minute (or when
// the fixture stops it), so the timeout's message alone shows what ended the
// call.
TEST_F(StreamFaults, AStallPastTheTimeoutFailsAfterTheEventsBeforeIt) {
  server.push_reply(
      "/v1/chat/completions",
      test::Reply::raw_stream({test::chat_event("Hel"), test::chat_event("lo")}).paced(5ms).stall(60s));
  api::StreamParser parser(true, [this](const std::string& piece) { pieces.push_back(piece); });
  try {
    curl::post(
        server.base_url() + "/v1/chat/completions",
        [&](const std::vector<char>& data, void*) { parser.feed(data); }, "{}",
        {"Content-Type: application/json"}, 1);
    FAIL() << "the stalled transfer returned";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Timeout was reached");
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{"Hel", "lo"}));
}

}  // namespace
