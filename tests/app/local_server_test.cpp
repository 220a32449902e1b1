// The whole program against a local OpenAI-compatible server, set up the way
// its documentation says: a "/v1/" base URL, its own model names, its own
// embeddings model, no key of the service.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "pty/pty.h"
#include "server/api_server.h"
#include "server/served_models.h"

namespace {

using test::keys::enter;

TEST(LocalServer, ChatsWithItsModelsFromAFirstStart) {
  test::TempDir dir;
  std::filesystem::copy_file(test::build_program("corvala"), dir / "corvala");
  std::filesystem::create_directory_symlink(test::build_program("tokenizers"), dir / "tokenizers");
  test::ApiServer server;
  server.set_models(
      {test::chat_model("qwen3:4b", "library"), test::chat_model("nomic-embed-text", "library")});
  server.embeddings().set_length(768);
  const nlohmann::json config = {{"api_base_url", server.base_url() + "/v1/"},
                                 {"model", "qwen3:4b"},
                                 {"embedding_model", "nomic-embed-text"},
                                 {"models", {{"qwen3", {{"context", 40960}, {"reasoning", false}}}}}};
  test::write_file(dir / "config.json", config.dump());

  test::Pty pty = test::Pty::exec(dir / "corvala", {});
  // The missing keys are filled in; the optional ones stay.
  ASSERT_TRUE(pty.answer("Please enter your OpenAI API key: ", "local" + std::string(enter)));
  ASSERT_TRUE(pty.wait_for("API key is valid."));
  ASSERT_TRUE(pty.answer("directly to use initial): ", enter));
  ASSERT_TRUE(pty.answer("to use default): ", enter));
  ASSERT_TRUE(pty.wait_for("1,1"));
  pty.write("hello\r");
  ASSERT_TRUE(pty.wait_for("Hello! This is the fake OpenAI server."));
  ASSERT_TRUE(pty.wait_for("1,1"));
  pty.write("/stop\r");
  ASSERT_TRUE(pty.answer("to skip): ", enter));
  EXPECT_EQ(pty.wait_exit(), 0);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);  // the key check, the input's embeddings, the chat
  for (const auto& request : requests)
    EXPECT_TRUE(request.path.starts_with("/v1/") && request.path.find("//") == std::string::npos)
        << request.path;
  EXPECT_EQ(requests[0].json()["model"], "nomic-embed-text");
  EXPECT_EQ(requests[1].json()["model"], "nomic-embed-text");
  EXPECT_EQ(requests[2].path, "/v1/chat/completions");
  EXPECT_EQ(requests[2].json()["model"], "qwen3:4b");
  const nlohmann::json saved = nlohmann::json::parse(test::read_file(dir / "config.json"));
  EXPECT_EQ(saved["embedding_model"], "nomic-embed-text");
  EXPECT_EQ(saved["models"]["qwen3"]["context"], 40960);
  EXPECT_EQ(saved["api_key"], "local");
}

}  // namespace
