#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/temp_dir.h"
#include "curl/one_shot.h"
#include "file/file.h"
#include "pty/pty.h"
#include "server/raw_listener.h"

namespace {

curl::DataCallback into(std::string& out) {
  return [&out](const std::vector<char>& piece, void*) { out.append(piece.begin(), piece.end()); };
}

test::Pty start_tool(const std::vector<std::string>& args) {
  return test::Pty::exec(file::executable_folder() / "tools" / "fake-openai", args);
}

// The address the tool prints when it starts, or "" when it does not.
std::string address_of(test::Pty& tool) {
  if (!tool.wait_for("Fake OpenAI API listening on http://127.0.0.1:") || !tool.wait_for("\r\n")) return "";
  const std::string& output = tool.output();
  const std::size_t at = output.find("http://127.0.0.1:");
  return output.substr(at, output.find('\r', at) - at);
}

// The tool a user starts by hand: it prints its address, answers, and stops on SIGTERM.
TEST(FakeOpenAi, StartsAnswersAndStops) {
  test::Pty tool = test::Pty::exec(file::executable_folder() / "tools" / "fake-openai",
                                   {"--echo", "--event-delay", "0", "--key", "sk-mine"});
  const std::string base_url = address_of(tool);
  ASSERT_FALSE(base_url.empty());

  std::string answer, refused;
  curl::post(base_url + "/v1/chat/completions", into(answer),
             R"({"model":"gpt-3.5-turbo","messages":[{"role":"user","content":"hi there"}],"stream":true})",
             {"Content-Type: application/json", "Authorization: Bearer sk-mine"}, 10);
  curl::post(base_url + "/v1/embeddings", into(refused), R"({"input":["x"]})",
             {"Authorization: Bearer sk-other"}, 10);

  EXPECT_NE(answer.find(R"("delta":{"content":" hi"})"), std::string::npos) << answer;
  EXPECT_NE(answer.find("data: [DONE]"), std::string::npos) << answer;
  EXPECT_EQ(nlohmann::json::parse(refused)["error"]["code"], "invalid_api_key");
  ASSERT_TRUE(tool.wait_for("POST /v1/embeddings"));

  tool.send_signal(SIGTERM);
  EXPECT_EQ(tool.wait_exit(), 0);
}

// A second server on a port that one listens on would share it (SO_REUSEPORT)
// and answer half of the requests: it must refuse to start instead.
TEST(FakeOpenAi, RefusesAPortInUse) {
  const std::string port = std::to_string(test::unused_port());
  test::Pty first = start_tool({"--port", port, "--quiet"});
  ASSERT_TRUE(first.wait_for("Fake OpenAI API listening on http://127.0.0.1:" + port));

  test::Pty second = start_tool({"--port", port, "--quiet"});
  EXPECT_EQ(second.wait_exit(), 1);
  EXPECT_EQ(second.output(), "Port " + port + " on 127.0.0.1 is already in use.\r\n");

  first.send_signal(SIGTERM);
  EXPECT_EQ(first.wait_exit(), 0);
}

// --write-config writes every key Corvala reads, pointing at the server, and
// never replaces a file that is there (it may hold real keys).
TEST(FakeOpenAi, WritesACompleteConfigWhereNoFileIs) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    const char* key;
  } cases[] = {
      {"any key accepted", {}, "sk-local"},
      {"the first accepted key", {"--key", "sk-mine", "--key", "sk-other"}, "sk-mine"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    test::TempDir dir;
    const std::string path = (dir / "config.json").string();
    std::vector<std::string> args = {"--quiet", "--write-config", path};
    args.insert(args.end(), row.options.begin(), row.options.end());
    test::Pty tool = start_tool(args);
    ASSERT_TRUE(tool.wait_for("Wrote " + path + " for http://127.0.0.1:"));
    ASSERT_TRUE(tool.wait_for("Fake OpenAI API listening on "));
    ASSERT_TRUE(tool.wait_for("\r\n"));
    const std::string& output = tool.output();
    const std::size_t at = output.find("listening on ") + 13;
    const std::string base_url = output.substr(at, output.find('\r', at) - at);

    const nlohmann::json config = nlohmann::json::parse(test::read_file(dir / "config.json"));
    EXPECT_EQ(config.size(), 15u) << config.dump();
    EXPECT_EQ(config["api_base_url"], base_url);
    EXPECT_EQ(config["api_key"], row.key);
    EXPECT_EQ(config["model"], "gpt-3.5-turbo");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    tool.send_signal(SIGTERM);
    EXPECT_EQ(tool.wait_exit(), 0);

    test::Pty again = start_tool({"--write-config", path});
    EXPECT_EQ(again.wait_exit(), 1);
    EXPECT_EQ(again.output(), path + " exists already and is left as it is; remove it or name another file.\r\n");
    EXPECT_EQ(nlohmann::json::parse(test::read_file(dir / "config.json")), config);
  }

  test::TempDir dir;
  const std::string nowhere = (dir / "missing" / "config.json").string();
  test::Pty tool = start_tool({"--write-config", nowhere});
  EXPECT_EQ(tool.wait_exit(), 1);
  EXPECT_EQ(tool.output(), "Cannot write " + nowhere + ": File cannot be opened.\r\n");
}

// Keys that meet today's rate-limit and quota answers.
TEST(FakeOpenAi, AnswersChosenKeysWithTheServicesRateLimitAndQuotaErrors) {
  test::Pty tool = start_tool({"--quiet", "--rate-limited", "sk-busy", "--out-of-quota", "sk-poor"});
  const std::string base_url = address_of(tool);
  ASSERT_FALSE(base_url.empty());

  const struct {
    const char* key;
    const char* type;
    const char* code;
  } cases[] = {
      {"sk-busy", "requests", "rate_limit_exceeded"},
      {"sk-poor", "insufficient_quota", "insufficient_quota"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string body;
    curl::post(base_url + "/v1/embeddings", into(body), R"({"input":["x"]})",
               {std::string("Authorization: Bearer ") + c.key}, 10);
    const auto error = nlohmann::json::parse(body)["error"];
    EXPECT_EQ(error["type"], c.type);
    EXPECT_EQ(error["code"], c.code);
    EXPECT_TRUE(error["param"].is_null());
  }
  tool.send_signal(SIGTERM);
  EXPECT_EQ(tool.wait_exit(), 0);
}

}  // namespace
