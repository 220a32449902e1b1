#include "api/key_check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "console/ask.h"
#include "pty/pty.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

// check_key and ask_for_key print, so they run in a child on a terminal. The
// child is forked before the server starts its threads (a fork beside running
// threads can leave the child stuck on a lock they held) and reads the
// server's address from the terminal.
class KeyCheck : public ::testing::Test {
 protected:
  template <typename Fn>
  void start(Fn&& child) {
    pty.emplace(test::Pty::run([child] {
      const std::string base_url = util::read_line();
      return child(base_url);
    }));
    server.emplace();
    server->set_valid_keys({"sk-good", "sk-poor", "sk-busy", "sk-odd"});
    server->set_key_error("sk-poor", test::ApiError::InsufficientQuota);
    server->set_key_error("sk-busy", test::ApiError::RateLimitTokens);
    server->set_key_error("sk-odd", test::ApiError::UnknownCode);
  }
  // Sends the address the child is to use (the server's unless another is
  // given) and returns where the child's output after its echo begins.
  std::size_t send_url(const std::string& url = "") {
    const std::string line = (url.empty() ? server->base_url() : url) + "\r\n";
    pty->write(line.substr(0, line.size() - 1));
    EXPECT_TRUE(pty->wait_for(line));
    return pty->output().find(line) + line.size();
  }
  // A child that checks every key it reads and prints "[status N]" after each.
  static int check_keys(const std::string& base_url) {
    for (;;) {
      const std::string key = util::read_line();
      std::printf("[status %d]\n", static_cast<int>(api::check_key(key, base_url)));
      std::fflush(stdout);
    }
  }
  // Types a key and returns what the child printed for it, up to its status line.
  std::string check(const std::string& key) {
    const std::size_t from = pty->output().size();
    pty->write(key + "\r");
    EXPECT_TRUE(pty->wait_for("[status "));
    EXPECT_TRUE(pty->wait_for("]\r\n"));
    return test::plain_text(pty->output().substr(from));
  }

  std::optional<test::Pty> pty;
  std::optional<test::ApiServer> server;
};

TEST_F(KeyCheck, AnswersGiveTheirStatus) {
  start(check_keys);
  send_url();
  struct Case {
    const char* key;
    std::string printed;  // after the echoed key
  };
  const Case cases[] = {
      {"sk-good", "Checking API key...\n[status 0]\n"},
      {"sk-wrong", "Checking API key...\n[status 4]\n"},  // invalid; the message is not shown
      {"sk-poor", "Checking API key...\n[status 2]\n"},   // out of quota
      {"sk-busy", "Checking API key...\n[status 3]\n"},   // rate limit
      {"sk-odd", "Checking API key...\nAPI returned error code. Code: model_not_found\n[status 5]\n"},
      {" sk-good", "Checking API key...\n[status 4]\n"},  // a key is used as typed, blanks included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(check(c.key), std::string(c.key) + "\n" + c.printed);
  }
}

TEST_F(KeyCheck, SendsOneSmallEmbeddingsRequest) {
  start(check_keys);
  send_url();
  check("sk-good");
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method + " " + requests[0].path, "POST /v1/embeddings");
  EXPECT_EQ(requests[0].body, "{\"input\":[\"Test\"],\"model\":\"text-embedding-ada-002\"}");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-good");
}

TEST_F(KeyCheck, EmptyKeyIsRefusedWithoutARequest) {
  start(check_keys);
  send_url();
  EXPECT_EQ(check(""), "\nChecking API key...\n[status 1]\n");
  EXPECT_EQ(server->request_count(), 0u);
}

TEST_F(KeyCheck, BrokenAnswersAreUnknownErrors) {
  start(check_keys);
  server->push_reply("/v1/embeddings",
                     test::Reply::json("<html><body>502 Bad Gateway</body></html>\n\n", 502));
  send_url();
  // One final line feed is dropped from the answer, not more.
  EXPECT_EQ(
      check("sk-good"),
      "sk-good\nChecking API key...\nAPI returned string is not a valid json. String: <html><body>502 Bad "
      "Gateway</body></html>\n\n[status 5]\n");
}

TEST_F(KeyCheck, FailedRequestsAreUnknownErrors) {
  start(check_keys);
  send_url("http://127.0.0.1:" + std::to_string(test::unused_port()));
  EXPECT_EQ(check("sk-good"),
            "sk-good\nChecking API key...\nAPI request failed: Couldn't connect to server\n[status 5]\n");
}

TEST_F(KeyCheck, AskForKeyRepeatsUntilAKeyWorksAndNeverShowsIt) {
  start([](const std::string& base_url) {
    const std::string key = api::ask_for_key(base_url);
    std::printf("returned [%s]\n", key.c_str());
    return 0;
  });
  const std::size_t from = send_url();
  // Each key is typed once its prompt is shown: the echo is off only while the prompt waits.
  const char* keys[] = {"", "sk-wrong", "sk-poor", "sk-busy", "sk-good"};
  for (const char* key : keys) {
    ASSERT_TRUE(pty->answer("Please enter your OpenAI API key: ", std::string(key) + "\r"));
  }
  ASSERT_TRUE(pty->wait_for("returned [sk-good]"));
  EXPECT_EQ(pty->wait_exit(), 0);

  // The typed keys never appear; a rate limit asks again without a warning.
  EXPECT_EQ(
      test::plain_text(pty->output().substr(from)),
      "Please enter your OpenAI API key: \nChecking API key...\nAPI key cannot be empty, please try again.\n"
      "Please enter your OpenAI API key: \nChecking API key...\nAPI key is invalid, please try again.\n"
      "Please enter your OpenAI API key: \nChecking API key...\n"
      "This API key has exceeded its quota, please try again.\n"
      "Please enter your OpenAI API key: \nChecking API key...\n"
      "Please enter your OpenAI API key: \nChecking API key...\nAPI key is valid.\nreturned [sk-good]\n");
}

TEST_F(KeyCheck, AskForKeyAsksAgainAfterAFailedRequest) {
  start([](const std::string& base_url) {
    api::ask_for_key(base_url);
    return 1;
  });
  send_url("http://127.0.0.1:" + std::to_string(test::unused_port()));
  ASSERT_TRUE(pty->answer("Please enter your OpenAI API key: ", "sk-any\r"));
  ASSERT_TRUE(pty->wait_for("API request failed: Couldn't connect to server"));
  ASSERT_TRUE(pty->wait_for("API request failed, please try again."));
  ASSERT_TRUE(pty->wait_for("Please enter your OpenAI API key: "));
  // End of input ends the program normally.
  pty->write(test::keys::ctrl_d);
  EXPECT_EQ(pty->wait_exit(), 0);
}

TEST_F(KeyCheck, CtrlCWhileTypingTheKeyRestoresTheEcho) {
  start([](const std::string& base_url) {
    api::ask_for_key(base_url);
    return 1;
  });
  send_url();
  ASSERT_TRUE(pty->answer("Please enter your OpenAI API key: ", "sk-half"));
  pty->write(test::keys::ctrl_c);
  EXPECT_EQ(pty->wait_exit(), 128 + SIGINT);
  EXPECT_TRUE(pty->modes().echo);
  EXPECT_TRUE(pty->modes().canonical);
  EXPECT_EQ(test::plain_text(pty->output()).find("sk-half"), std::string::npos);
}

}  // namespace
