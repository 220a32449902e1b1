/*
 * Starts the fake-openai tool as a separate process on a pseudo-terminal and talks to it over HTTP
 * on the loopback address. A test usually waits for the line that announces the address, cuts the
 * base URL out of it and sends requests there with curl, collecting each answer in a string. It
 * then sends SIGTERM and expects exit status 0. Cases where the tool must not start check for
 * status 1 and compare its whole output with a single message.
 */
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

// Appends, because one answer may arrive in several pieces. The callback keeps a reference to
// `out`, so the string has to outlive the transfer.
curl::DataCallback into(std::string& out) {
  return [&out](const std::vector<char>& piece, void*) { out.append(piece.begin(), piece.end()); };
}

test::Pty start_tool(const std::vector<std::string>& args) {
  // The tool is looked up in a "tools" folder beside the test executable, so it has to be built
  // there before these tests run.
  return test::Pty::exec(file::executable_folder() / "tools" / "fake-openai", args);
}

// The address the tool prints when it starts, or "" when it does not.
std::string address_of(test::Pty& tool) {
  // The second wait is for the end of the address line: without it the port number could still be
  // cut short when it is read.
  if (!tool.wait_for("Fake OpenAI API listening on http://127.0.0.1:") || !tool.wait_for("\r\n")) return "";
  const std::string& output = tool.output();
  const std::size_t at = output.find("http://127.0.0.1:");
  // Stops before the carriage return, so a path can be appended directly.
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
  // The same server gets a key other than the one it was started with and must answer with an
  // error in JSON.
  curl::post(base_url + "/v1/embeddings", into(refused), R"({"input":["x"]})",
             {"Authorization: Bearer sk-other"}, 10);

  // The request asks for a stream, so the answer is a series of events that each carry a piece of
  // text, and "data: [DONE]" closes it.
  EXPECT_NE(answer.find(R"("delta":{"content":" hi"})"), std::string::npos) << answer;
  EXPECT_NE(answer.find("data: [DONE]"), std::string::npos) << answer;
  EXPECT_EQ(nlohmann::json::parse(refused)["error"]["code"], "invalid_api_key");
  // This tool was started without --quiet, so it logs its requests to the terminal.
  ASSERT_TRUE(tool.wait_for("POST /v1/embeddings"));

  tool.send_signal(SIGTERM);
  // Status 0 and not 128 + SIGTERM: the tool has to catch the signal and end by itself.
  EXPECT_EQ(tool.wait_exit(), 0);
}

// A second server on a port that one listens on would share it (SO_REUSEPORT)
// and answer half of the requests: it must refuse to start instead.
TEST(FakeOpenAi, RefusesAPortInUse) {
  // Both processes must be given the same number, so the port is picked here and not left to the
  // tool.
  const std::string port = std::to_string(test::unused_port());
  test::Pty first = start_tool({"--port", port, "--quiet"});
  ASSERT_TRUE(first.wait_for("Fake OpenAI API listening on http://127.0.0.1:" + port));

  test::Pty second = start_tool({"--port", port, "--quiet"});
  EXPECT_EQ(second.wait_exit(), 1);
  // The whole output is compared, so the second tool must not have announced an address before it
  // gave up.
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
    // The value expected as api_key in the written file; when several keys are accepted, it is the
    // first one given.
    const char* key;
  } cases[] = {
      {"any key accepted", {}, "sk-local"},
      {"the first accepted key", {"--key", "sk-mine", "--key", "sk-other"}, "sk-mine"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // A new directory for each case, since the tool refuses a path where a file exists.
    test::TempDir dir;
    const std::string path = (dir / "config.json").string();
    std::vector<std::string> args = {"--quiet", "--write-config", path};
    args.insert(args.end(), row.options.begin(), row.options.end());
    test::Pty tool = start_tool(args);
    // The waits follow the order of printing: the config is reported as written before the address
    // is announced.
    ASSERT_TRUE(tool.wait_for("Wrote " + path + " for http://127.0.0.1:"));
    ASSERT_TRUE(tool.wait_for("Fake OpenAI API listening on "));
    ASSERT_TRUE(tool.wait_for("\r\n"));
    const std::string& output = tool.output();
    // The "Wrote" line holds the address too, so the search goes by "listening on ", whose 13
    // characters are then skipped.
    const std::size_t at = output.find("listening on ") + 13;
    const std::string base_url = output.substr(at, output.find('\r', at) - at);

    const nlohmann::json config = nlohmann::json::parse(test::read_file(dir / "config.json"));
    // Has to be changed together with the set of keys the tool writes.
    EXPECT_EQ(config.size(), 15u) << config.dump();
    EXPECT_EQ(config["api_base_url"], base_url);
    EXPECT_EQ(config["api_key"], row.key);
    EXPECT_EQ(config["model"], "gpt-3.5-turbo");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. Only the owner may read or write the file, as it holds an
    // API key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    tool.send_signal(SIGTERM);
    EXPECT_EQ(tool.wait_exit(), 0);

    // The same path again, now with a file there: the tool must stop with status 1 before it
    // listens, and the file must still parse to the same config.
    test::Pty again = start_tool({"--write-config", path});
    EXPECT_EQ(again.wait_exit(), 1);
    EXPECT_EQ(again.output(), path + " exists already and is left as it is; remove it or name another file.\r\n");
    EXPECT_EQ(nlohmann::json::parse(test::read_file(dir / "config.json")), config);
  }

  test::TempDir dir;
  // The parent directory does not exist, and the tool is expected to report that and not create
  // it.
  const std::string nowhere = (dir / "missing" / "config.json").string();
  test::Pty tool = start_tool({"--write-config", nowhere});
  EXPECT_EQ(tool.wait_exit(), 1);
  EXPECT_EQ(tool.output(), "Cannot write " + nowhere + ": File cannot be opened.\r\n");
}

// Keys that meet today's rate-limit and quota answers.
TEST(FakeOpenAi, AnswersChosenKeysWithTheServicesRateLimitAndQuotaErrors) {
  // Each of the two options names one key, and the key a request carries decides which error it
  // gets.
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

// What today's service refuses, as the tool answers it by default and with
// the options of a local server.
TEST(FakeOpenAi, RefusesAsTodaysServiceDoesAndServesLikeALocalServer) {
  const auto start = [](const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--event-delay", "0", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    test::Pty tool = test::Pty::exec(file::executable_folder() / "tools" / "fake-openai", args);
    // Waits for the end of the first line, so base_url_of can search the output without waiting.
    // ASSERT_TRUE cannot be used here because it returns void from a lambda that returns the tool.
    EXPECT_TRUE(tool.wait_for("\r\n"));
    return tool;
  };
  const auto base_url_of = [](const test::Pty& tool) {
    const std::string& output = tool.output();
    const std::size_t at = output.find("http://127.0.0.1:");
    return output.substr(at, output.find('\r', at) - at);
  };
  const auto post = [](const std::string& url, const std::string& body, const std::string& key) {
    std::string answer;
    std::vector<std::string> headers = {"Content-Type: application/json"};
    // An empty key sends no Authorization header at all, which is the case of a client without a
    // key.
    if (!key.empty()) headers.push_back("Authorization: Bearer " + key);
    curl::post(url, into(answer), body, headers, 10);
    return answer;
  };

  test::Pty tool = start({});
  const std::string url = base_url_of(tool);
  const struct {
    const char* body;
    const char* key;
    const char* message;  // the message, or how it begins
    const char* code;     // nullptr: the code is null
  } refusals[] = {
      {R"({"model":"o3-mini","messages":[],"max_tokens":500})", "sk-a",
       "Unsupported parameter: 'max_tokens' is not supported with this model. Use 'max_completion_tokens' "
       "instead.",
       "unsupported_parameter"},
      {R"({"model":"o3-mini","messages":[],"temperature":0.7})", "sk-a",
       "Unsupported value: 'temperature' does not support 0.7 with this model. Only the default (1) value is "
       "supported.",
       "unsupported_value"},
      {R"({"model":"gpt-5","messages":[],"presence_penalty":0.6000000238418579})", "sk-a",
       "Unsupported value: 'presence_penalty' does not support 0.6000000238418579 with this model. Only the "
       "default (0) value is supported.",
       "unsupported_value"},
      {R"({"model":"o4-mini","messages":[],"logit_bias":{"290":-100}})", "sk-a",
       "Unsupported parameter: 'logit_bias' is not supported with this model.", "unsupported_parameter"},
      {R"({"model":"x","messages":[]})", "sk-a",
       "The model `x` does not exist or you do not have access to it.", "model_not_found"},
      {R"({"model":"gpt-3.5-turbo","messages":[]})", "", "You didn't provide an API key. You need to",
       nullptr},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.body);
    const nlohmann::json error =
        nlohmann::json::parse(post(url + "/v1/chat/completions", r.body, r.key))["error"];
    // Only the beginning is compared, because the row for the missing key gives just the start of
    // a longer message.
    EXPECT_TRUE(error["message"].get<std::string>().starts_with(r.message)) << error["message"];
    // A default-constructed json is null, so a row with nullptr demands a code that is null and
    // not an empty string.
    EXPECT_EQ(error["code"], r.code ? nlohmann::json(r.code) : nlohmann::json());
    EXPECT_EQ(error["type"], "invalid_request_error");
  }
  // Served as the service serves it: within the budget, with its finish reason.
  const std::string cut = post(url + "/v1/chat/completions",
                               R"({"model":"o3-mini","messages":[],"max_completion_tokens":1502})", "sk-a");
  // The token budget leaves room for the piece " This" but not for " is", and the finish reason
  // "length" tells the client that the text was cut.
  EXPECT_NE(cut.find(R"("delta":{"content":" This"})"), std::string::npos) << cut;
  EXPECT_EQ(cut.find(R"("delta":{"content":" is"})"), std::string::npos) << cut;
  EXPECT_NE(cut.find(R"("finish_reason":"length")"), std::string::npos) << cut;
  std::string listed;
  curl::get(url + "/v1/models", into(listed), {"Authorization: Bearer sk-a"}, 10);
  // Matched against the raw text and not parsed JSON, so the space after the colon counts.
  EXPECT_NE(listed.find(R"("shutdown_date": "2026-02-17")"), std::string::npos) << listed;
  tool.send_signal(SIGTERM);
  EXPECT_EQ(tool.wait_exit(), 0);

  // Set up like a local server: requests without a key are accepted, one model name is given, and
  // vectors have the chosen length.
  test::Pty local = start({"--no-key", "--model", "llama3.1:8b", "--embedding-length", "768"});
  const std::string local_url = base_url_of(local);
  const nlohmann::json vectors = nlohmann::json::parse(
      post(local_url + "/v1/embeddings", R"({"model":"llama3.1:8b","input":["x"]})", ""));
  EXPECT_EQ(vectors["data"][0]["embedding"].size(), 768u);
  // With --model given, another name is refused, even one like this that belongs to the hosted
  // service.
  EXPECT_EQ(nlohmann::json::parse(post(local_url + "/v1/chat/completions",
                                       R"({"model":"gpt-4o","messages":[]})", ""))["error"]["code"],
            "model_not_found");
  local.send_signal(SIGTERM);
  EXPECT_EQ(local.wait_exit(), 0);
}
