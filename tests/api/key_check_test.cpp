#include "api/key_check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "pty/pty.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

using api::APIKeyStatus;
using namespace std::chrono_literals;

class KeyCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    server.set_valid_keys({"sk-good", "sk-poor", "sk-busy", "sk-odd"});
    server.set_key_error("sk-poor", test::ApiError::InsufficientQuota);
    server.set_key_error("sk-busy", test::ApiError::RateLimitTokens);
    server.set_key_error("sk-odd", test::ApiError::UnknownCode);
  }

  // check_key prints, so it runs in a child on a terminal; the status comes back as the exit status.
  APIKeyStatus run_check(const std::string& key, const std::string& base_url, std::string& printed) {
    test::Pty pty = test::Pty::run([&] { return static_cast<int>(api::check_key(key, base_url)); });
    const int status = pty.wait_exit();
    printed = test::plain_text(pty.output());
    return static_cast<APIKeyStatus>(status);
  }

  test::ApiServer server;
};

TEST_F(KeyCheck, AnswersGiveTheirStatus) {
  struct Case {
    const char* key;
    APIKeyStatus status;
    std::string printed;
  };
  const Case cases[] = {
      {"sk-good", APIKeyStatus::VALID, "Checking API key...\n"},
      {"sk-wrong", APIKeyStatus::INVALID, "Checking API key...\n"},  // nothing more: the message is not shown
      {"sk-poor", APIKeyStatus::EXCEEDED_QUOTA, "Checking API key...\n"},
      {"sk-busy", APIKeyStatus::RATE_LIMIT_REACHED, "Checking API key...\n"},
      {"sk-odd", APIKeyStatus::UNKNOWN_ERROR, "Checking API key...\nAPI returned error code. Code: rate_limit_exceeded\n"},
      {" sk-good", APIKeyStatus::INVALID, "Checking API key...\n"},  // a key is used as typed, blanks included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string printed;
    EXPECT_EQ(run_check(c.key, server.base_url(), printed), c.status);
    EXPECT_EQ(printed, c.printed);
  }
}

TEST_F(KeyCheck, SendsOneSmallEmbeddingsRequest) {
  std::string printed;
  run_check("sk-good", server.base_url(), printed);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST /v1/embeddings");
  EXPECT_EQ(requests[0].body, "{\"input\":[\"Test\"],\"model\":\"text-embedding-ada-002\"}");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-good");
}

TEST_F(KeyCheck, EmptyKeyIsRefusedWithoutARequest) {
  std::string printed;
  EXPECT_EQ(run_check("", server.base_url(), printed), APIKeyStatus::EMPTY);
  EXPECT_EQ(printed, "Checking API key...\n");
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(KeyCheck, BrokenAnswersAndFailedRequestsAreUnknownErrors) {
  server.push_reply("/v1/embeddings", test::Reply::json("<html><body>502 Bad Gateway</body></html>\n\n", 502));
  std::string printed;
  EXPECT_EQ(run_check("sk-good", server.base_url(), printed), APIKeyStatus::UNKNOWN_ERROR);
  // One final line feed is dropped from the answer, not more.
  EXPECT_EQ(printed,
            "Checking API key...\nAPI returned string is not a valid json. String: <html><body>502 Bad "
            "Gateway</body></html>\n\n");

  const std::string closed = "http://127.0.0.1:" + std::to_string(test::unused_port());
  EXPECT_EQ(run_check("sk-good", closed, printed), APIKeyStatus::UNKNOWN_ERROR);
  EXPECT_EQ(printed, "Checking API key...\nAPI request failed: Couldn't connect to server\n");
}

TEST_F(KeyCheck, AskForKeyRepeatsUntilAKeyWorksAndNeverShowsIt) {
  test::Pty pty = test::Pty::run([&] {
    const std::string key = api::ask_for_key(server.base_url());
    std::printf("returned [%s]\n", key.c_str());
    return 0;
  });
  ASSERT_TRUE(pty.wait_for("Please enter your OpenAI API key: "));
  pty.write(test::keys::enter);
  ASSERT_TRUE(pty.wait_for("API key cannot be empty, please try again."));
  ASSERT_TRUE(pty.wait_for("Please enter your OpenAI API key: "));
  pty.write("sk-wrong");
  pty.write(test::keys::enter);
  ASSERT_TRUE(pty.wait_for("API key is invalid, please try again."));
  pty.write("sk-poor\r");
  ASSERT_TRUE(pty.wait_for("This API key has exceeded its quota, please try again."));
  pty.write("sk-busy\r");
  // A rate limit asks again without a message.
  ASSERT_TRUE(pty.wait_for("Checking API key..."));
  ASSERT_TRUE(pty.wait_for("Please enter your OpenAI API key: "));
  pty.write("sk-good\r");
  ASSERT_TRUE(pty.wait_for("API key is valid."));
  ASSERT_TRUE(pty.wait_for("returned [sk-good]"));
  EXPECT_EQ(pty.wait_exit(), 0);

  // The typed keys never appear; a rate limit asks again without a warning.
  EXPECT_EQ(test::plain_text(pty.output()),
            "Please enter your OpenAI API key: \nChecking API key...\nAPI key cannot be empty, please try again.\n"
            "Please enter your OpenAI API key: \nChecking API key...\nAPI key is invalid, please try again.\n"
            "Please enter your OpenAI API key: \nChecking API key...\n"
            "This API key has exceeded its quota, please try again.\n"
            "Please enter your OpenAI API key: \nChecking API key...\n"
            "Please enter your OpenAI API key: \nChecking API key...\nAPI key is valid.\nreturned [sk-good]\n");
}

TEST_F(KeyCheck, FailedRequestAsksAgain) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::unused_port());
  test::Pty pty = test::Pty::run([&] { api::ask_for_key(closed); });
  ASSERT_TRUE(pty.wait_for("Please enter your OpenAI API key: "));
  pty.write("sk-any\r");
  ASSERT_TRUE(pty.wait_for("API request failed: Couldn't connect to server"));
  ASSERT_TRUE(pty.wait_for("API request failed, please try again."));
  ASSERT_TRUE(pty.wait_for("Please enter your OpenAI API key: "));
  // End of input ends the program normally.
  pty.write(test::keys::ctrl_d);
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST_F(KeyCheck, CtrlCWhileTypingTheKeyRestoresTheEcho) {
  test::Pty pty = test::Pty::run([&] { api::ask_for_key(server.base_url()); });
  ASSERT_TRUE(pty.wait_for("Please enter your OpenAI API key: "));
  pty.write("sk-half");
  pty.write(test::keys::ctrl_c);
  EXPECT_EQ(pty.wait_exit(), 128 + SIGINT);
  EXPECT_TRUE(pty.modes().echo);
  EXPECT_TRUE(pty.modes().canonical);
  EXPECT_EQ(test::plain_text(pty.output()).find("sk-half"), std::string::npos);
}

}  // namespace
