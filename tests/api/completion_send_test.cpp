/*
 * Sends chat completions to a local test server and checks both directions: the request built from
 * the history and settings, and the streamed pieces and finish reason that come back. The fixture
 * configures one completion whose stream callback appends to a shared list. A test that sends more
 * than once must therefore empty that list and the server's recorded requests before each send.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "curl/request_failed.h"
#include "records/completion.h"
#include "records/exchange_history.h"
#include "server/api_server.h"

namespace {

// An empty response leaves the exchange open, so it later yields a user message without an
// assistant message. Embedding and time are the same for all, so neither can tell the exchanges
// apart.
std::shared_ptr<chat::Exchange> exchange(const std::string& input, const std::string& response) {
  auto made = std::make_shared<chat::Exchange>(input, std::vector<float>{1.0f}, 1700000000000);
  if (!response.empty()) made->set_response(response);
  return made;
}

class CompletionSend : public ::testing::Test {
 protected:
  void SetUp() override {
    history->items = {exchange("first", "one"), exchange("second", "two"), exchange("third", "")};
    completion.set_api_base_url(server.base_url());
    completion.set_api_key("sk-send");
    completion.set_model("gpt-4");
    completion.set_initial("Be kind.");
    completion.set_chat_history(history);
    // 0.5 is exact in binary, so the float equals the double compared with the request body. A
    // value such as 0.1f would not.
    completion.set_temperature(0.5f);
    completion.set_max_tokens(42);
    completion.set_stream_callback([this](const std::string& piece) { pieces.push_back(piece); });
  }

  test::ApiServer server;
  std::shared_ptr<chat::ExchangeHistory> history = std::make_shared<chat::ExchangeHistory>();
  chat::Completion completion;
  std::vector<std::string> pieces;
};

// The window counts exchanges, not messages: a window of 2 gives three messages after the system
// prompt, because the open exchange has only its input.
TEST_F(CompletionSend, SendsTheNewestExchangesWithItsOwnSettings) {
  struct Case {
    std::uint32_t window;
    const char* messages;
  };
  const Case cases[] = {
      // The two newest exchanges, the open one last.
      {2, R"([{"content":"Be kind.","role":"system"},{"content":"second","role":"user"},)"
          R"({"content":"two","role":"assistant"},{"content":"third","role":"user"}])"},
      // A window larger than the history takes all of it.
      {9, R"([{"content":"Be kind.","role":"system"},{"content":"first","role":"user"},)"
          R"({"content":"one","role":"assistant"},{"content":"second","role":"user"},)"
          R"({"content":"two","role":"assistant"},{"content":"third","role":"user"}])"},
      // An empty window sends the initial prompt alone.
      {0, R"([{"content":"Be kind.","role":"system"}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Requests accumulate on the server, so without this the second row would find two where one
    // is expected.
    server.clear_requests();
    pieces.clear();
    completion.set_max_short_memory_length(c.window);
    EXPECT_EQ(completion.send(), "stop");
    // The last event carries the finish reason and no text.
    EXPECT_EQ(pieces, (std::vector<std::string>{"Hello!", " This", " is", " the", " fake", " OpenAI",
                                                " server.", ""}));
    const auto requests = server.requests();
    // Stops the test here if nothing arrived, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].bearer_key(), "sk-send");
    const nlohmann::json body = requests[0].json();
    // Comparing parsed values ignores the order of keys but still checks the order of the
    // messages.
    EXPECT_EQ(body["messages"], nlohmann::json::parse(c.messages));
    EXPECT_EQ(body["temperature"], 0.5);
    EXPECT_EQ(body["max_tokens"], 42);
    EXPECT_EQ(body["model"], "gpt-4");
  }
}

TEST_F(CompletionSend, ProgressCallbackCanCancel) {
  // The pause between the pieces gives the cancellation time to act before "b" arrives.
  server.push_reply("/v1/chat/completions",
                    test::Reply::stream({"a", "b"}, true).paced(std::chrono::milliseconds(300)));
  // The second argument counts the bytes received so far, and a nonzero result aborts the
  // transfer. Waiting for the first bytes lets "a" through before the request ends.
  completion.set_progress_callback(
      [](std::int64_t, std::int64_t now, std::int64_t, std::int64_t) { return now > 0 ? 1 : 0; });
  try {
    completion.send();
    FAIL() << "send did not throw";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Request cancelled manually.");
  }
  // Cancelling does not take back a piece that was already delivered.
  EXPECT_EQ(pieces, (std::vector<std::string>{"a"}));
}

}  // namespace
