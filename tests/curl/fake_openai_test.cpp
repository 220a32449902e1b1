#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <string>
#include <vector>

#include "curl/one_shot.h"
#include "file/file.h"
#include "pty/pty.h"

namespace {

curl::DataCallback into(std::string& out) {
  return [&out](const std::vector<char>& piece, void*) { out.append(piece.begin(), piece.end()); };
}

// The tool a user starts by hand: it prints its address, answers, and stops on SIGTERM.
TEST(FakeOpenAi, StartsAnswersAndStops) {
  test::Pty tool = test::Pty::exec(file::executable_folder() / "tools" / "fake-openai",
                                   {"--echo", "--event-delay", "0", "--key", "sk-mine"});
  ASSERT_TRUE(tool.wait_for("Fake OpenAI API listening on http://127.0.0.1:"));
  ASSERT_TRUE(tool.wait_for("\r\n"));
  const std::string& output = tool.output();
  const std::size_t at = output.find("http://127.0.0.1:");
  const std::string base_url = output.substr(at, output.find('\r', at) - at);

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

}  // namespace
