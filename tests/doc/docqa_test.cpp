/*
 * Tests how document Q&A files are made and loaded. CreateDocQA runs the creation dialogue on a
 * pseudo-terminal, types the answers, and then looks at the screen text, the exit status, the
 * server's recorded requests and the saved JSON. The EmbeddingBatches tests call the splitting
 * into requests and the joining of their vectors directly, and LoadDocQA gives hand-written files
 * to config.load_docQA. In the dialogue tests, input files are written before the program reads
 * them, and the waits follow the order in which it prints.
 */
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "doc/create_docqa.h"
#include "doc/embed_chunks.h"
#include "file/file.h"
#include "file/program_folder_testing.h"
#include "pty/pty.h"
#include "records/document.h"
#include "records/float_codec.h"
#include "served/served_pty.h"
#include "server/api_server.h"

namespace {

using namespace std::chrono_literals;
using test::keys::enter;

// Compares the bytes, so a float that changed in its last bit on the way through JSON is noticed.
// Unlike ==, this tells 0.0 from -0.0 and accepts a NaN with the same bits. The size is checked
// first to keep memcmp inside both vectors.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A program folder with the document Q&A and prompt folders, a running local
// API server, and the creation dialogue run on a pseudo-terminal against both.
class CreateDocQA : public ::testing::Test {
 protected:
  // Default.txt is the prompt used when the question for it is answered with Enter. The three
  // sentences of book.txt become three chunks at a limit of 8 tokens and a single one at 300.
  void SetUp() override {
    test::write_file(dir / "initial" / "Default.txt", "You answer questions about the document.");
    test::write_file(dir / "documentQA" / "book.txt",
                     "The cat sat on the mat. The dog barked at the moon. Birds sing.");
  }

  // Runs the dialogue with `keys` (the first key alone); the child prints the
  // number of loaded chunks and the prompt after a successful creation.
  test::Pty start(std::vector<std::string> keys = {"sk-good"},
                  const std::function<void(test::ApiServer&)>& setup = {}) {
    // The member server is null until this call has filled it, so a test may use it only after
    // start(). keys is captured by value and does not depend on the parameter's lifetime.
    return test::run_served(
        [this, keys](const std::string& base_url) {
          // The folder, the address and the keys are global state that the dialogue works with, so
          // they must be set before it starts.
          file::testing::set_program_folder(dir.path());
          config::global_config.api_base_url = base_url;
          api::set_keys(keys);
          const bool created = Corvala::p_create_docQA();
          // documents is dereferenced after a success only, since a dialogue that gave up need not
          // have loaded a document.
          if (created)
            std::printf("\nLOADED %zu CHUNKS; PROMPT=%s; KEYS=%zu\n", config::global_config.documents->size(),
                        config::global_config.initial_prompt.c_str(), api::get_key_count());
          else
            std::printf("\nGAVE UP; KEYS=%zu\n", api::get_key_count());
          std::fflush(stdout);
          // The exit status repeats the outcome for wait_exit(): 0 for created, 1 for given up.
          return created ? 0 : 1;
        },
        server, setup);
  }

  test::TempDir dir;
  std::unique_ptr<test::ApiServer> server;
};

TEST_F(CreateDocQA, CreatesSavesAndLoadsWithRefusedChunkSizes) {
  test::Pty pty = start();
  // Enter alone is refused and the question stays open, so the filename can be typed right after
  // the message.
  ASSERT_TRUE(pty.answer("Please enter the filename of the document .txt file you want to convert: ", enter));
  ASSERT_TRUE(pty.answer("The filename cannot be empty, please try again.", "book.txt\r"));

  ASSERT_TRUE(pty.wait_for("(It's recommended to be around 300): "));
  // Each row is an answer and the message that refuses it. 0 and -1 are numbers outside the range.
  // 99999999999 is above 2147483647, the largest 32-bit int, and shares its message with text that
  // is no number.
  ASSERT_TRUE(test::refuses_each(
      pty, "(It's recommended to be around 300): ",
      {
          {"", "The input cannot be empty, please try again."},
          {"0", "The maximum number of tokens per chunk must be greater than 0, please try again."},
          {"-1", "The maximum number of tokens per chunk must be greater than 0, please try again."},
          {"abc", "The input is not a valid number or it's too large, please try again."},
          {"   ", "The input is not a valid number or it's too large, please try again."},
          {"99999999999", "The input is not a valid number or it's too large, please try again."},
      }));
  pty.write("8abc\r");  // taken as 8: each sentence becomes a chunk of its own

  ASSERT_TRUE(pty.wait_for("Splitting document .txt file into chunks..."));
  ASSERT_TRUE(pty.wait_for("Getting embeddings for each chunk..."));
  // Enter twice takes both defaults: the prompt from Default.txt and the document's own name, so
  // book.txt is saved as book.json.
  ASSERT_TRUE(pty.answer("to use default): ", enter));
  ASSERT_TRUE(pty.answer("to use the same name as the original file): ", enter));
  ASSERT_TRUE(pty.wait_for("Document Q&A file saved successfully: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/book.json\""));
  ASSERT_TRUE(pty.wait_for("Loading document Q&A from file..."));
  ASSERT_TRUE(pty.wait_for("Document file: "));
  ASSERT_TRUE(pty.wait_for("Document Q&A loaded."));
  // Printed after the saved file was loaded again, so the chunk count and the prompt have been
  // through the file.
  ASSERT_TRUE(pty.wait_for("LOADED 3 CHUNKS; PROMPT=You answer questions about the document.; KEYS=1"));
  EXPECT_EQ(pty.wait_exit(), 0);

  const std::vector<test::RecordedRequest> requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);  // one embeddings request for the whole document
  EXPECT_EQ(requests[0].path, "/v1/embeddings");
  const nlohmann::json inputs = requests[0].json()["input"];
  // An ASSERT, because the loop below reads inputs at 0 to 2.
  ASSERT_EQ(inputs.size(), 3u);

  const std::string saved = test::read_file(dir / "documentQA" / "book.json");
  // Parsing shows that the file is valid JSON but hides its layout, so the first 19 characters are
  // also compared as text: from the brace to the newline after the opening bracket.
  const nlohmann::json j = nlohmann::json::parse(saved);
  // Two-space indentation, keys in byte order.
  EXPECT_EQ(saved.substr(0, 19), "{\n  \"documents\": [\n");
  EXPECT_EQ(j["initial"], "You answer questions about the document.");
  ASSERT_EQ(j["documents"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Reads the saved chunk back through doc::Document. Its text must be the input sent at the
    // same position, and its vector the one expected for that very text, so swapped vectors would
    // be found.
    const doc::Document chunk(j["documents"][i]);
    EXPECT_EQ(chunk.text(), inputs[i].get<std::string>());
    EXPECT_TRUE(same_bits(chunk.embeddings(), test::base_embedding(chunk.text())));
  }
}

// A prompt file in a legacy encoding: its bytes that are not UTF-8 become
// U+FFFD, with one warning line. (The splitter refuses such a document.)
TEST_F(CreateDocQA, ReplacesBytesOfThePromptThatAreNotUtf8WithAWarning) {
  // The byte E9 is é in Latin-1. In UTF-8 it opens a sequence of three bytes, which the space
  // after it cannot continue.
  test::write_file(dir / "initial" / "Default.txt", "Caf\xe9 prompt.");
  test::Pty pty = start();
  ASSERT_TRUE(pty.answer("you want to convert: ", "book\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 300): ", "8\r"));
  ASSERT_TRUE(pty.answer("to use default): ", enter));
  ASSERT_TRUE(pty.wait_for("Bytes that are not UTF-8 were replaced by U+FFFD: "));
  ASSERT_TRUE(pty.wait_for("\"initial/Default.txt\""));
  ASSERT_TRUE(pty.answer("to use the same name as the original file): ", enter));
  // EF BF BD is U+FFFD in UTF-8, so the one bad byte has become three. The same text is expected
  // in the saved file below.
  ASSERT_TRUE(pty.wait_for("LOADED 3 CHUNKS; PROMPT=Caf\xef\xbf\xbd prompt.; KEYS=1"));
  EXPECT_EQ(pty.wait_exit(), 0);
  const nlohmann::json j = nlohmann::json::parse(test::read_file(dir / "documentQA" / "book.json"));
  EXPECT_EQ(j["initial"], "Caf\xef\xbf\xbd prompt.");
}

TEST_F(CreateDocQA, AsksAgainForAMissingPromptAndAFailedSave) {
  test::write_file(dir / "initial" / "Custom.txt", "Custom prompt.");
  test::Pty pty = start();
  ASSERT_TRUE(pty.answer("you want to convert: ", "book\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 300): ", "300\r"));
  // After an error the dialogue returns to the question that failed. The filename and the chunk
  // size are not asked for again.
  ASSERT_TRUE(pty.answer("to use default): ", "Missing\r"));
  ASSERT_TRUE(pty.wait_for("Error reading initial prompt file: "));
  ASSERT_TRUE(pty.wait_for("\"initial/Missing.txt\""));
  ASSERT_TRUE(pty.wait_for("Reason: File does not exist or is not a regular file."));
  ASSERT_TRUE(pty.wait_for("An error occurred when reading the prompt file, please try again."));
  ASSERT_TRUE(pty.answer("to use default): ", "Custom.txt\r"));
  // There is no folder "nowhere" in documentQA, so the file cannot be opened for writing. The name
  // was typed without an extension and gets .json, as the error line shows.
  ASSERT_TRUE(pty.answer("to use the same name as the original file): ", "nowhere/out\r"));
  ASSERT_TRUE(pty.wait_for("Error saving document Q&A file: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/nowhere/out.json\""));
  ASSERT_TRUE(pty.wait_for("Reason: File cannot be opened."));
  ASSERT_TRUE(pty.wait_for("An error occurred when saving the document Q&A file, please try again."));
  // Typed with its extension this time, which must not be added again; the last check looks for
  // out.json.json.
  ASSERT_TRUE(pty.answer("to use the same name as the original file): ", "out.json\r"));
  ASSERT_TRUE(pty.wait_for("\"documentQA/out.json\""));
  ASSERT_TRUE(pty.wait_for("LOADED 1 CHUNKS; PROMPT=Custom prompt.; KEYS=1"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "documentQA" / "out.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "documentQA" / "out.json.json"));
}

TEST_F(CreateDocQA, GivesUpOnAMissingDocument) {
  test::Pty pty = start();
  // Unlike a missing prompt file, a missing document ends the dialogue. The extension .txt was
  // added to the typed name before the file was looked up.
  ASSERT_TRUE(pty.answer("you want to convert: ", "absent\r"));
  ASSERT_TRUE(pty.wait_for("Error reading document .txt file: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/absent.txt\""));
  ASSERT_TRUE(pty.wait_for("Reason: File does not exist or is not a regular file."));
  ASSERT_TRUE(pty.wait_for("GAVE UP"));
  EXPECT_EQ(pty.wait_exit(), 1);
}

TEST_F(CreateDocQA, GivesUpOnABlankDocumentWithoutARequest) {
  // Spaces and newlines hold no text to embed. The dialogue still asks for the chunk size, then
  // stops before anything is sent, so the request count stays 0.
  test::write_file(dir / "documentQA" / "blank.txt", "   \n\n  ");
  test::Pty pty = start();
  ASSERT_TRUE(pty.answer("you want to convert: ", "blank\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 300): ", "300\r"));
  ASSERT_TRUE(pty.wait_for("Error when getting embeddings: Texts cannot be empty."));
  ASSERT_TRUE(pty.wait_for("GAVE UP"));
  EXPECT_EQ(pty.wait_exit(), 1);
  EXPECT_EQ(server->request_count(), 0u);
}

TEST_F(CreateDocQA, DropsAnInvalidKeyWhenAnotherIsLeft) {
  // The server accepts the second key only, while the first is the one the dialogue tries.
  test::Pty pty =
      start({"sk-bad", "sk-good"}, [](test::ApiServer& server) { server.set_valid_keys({"sk-good"}); });
  ASSERT_TRUE(pty.answer("you want to convert: ", "book\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 300): ", "300\r"));
  ASSERT_TRUE(pty.wait_for("Unusable api key detected, removed it."));
  // The bad key is gone, but the dialogue does not go on with the other one: it gives up, and the
  // user has to start it again.
  ASSERT_TRUE(pty.wait_for("GAVE UP; KEYS=1"));
  EXPECT_EQ(pty.wait_exit(), 1);
  // The removal must reach config.json too, or the bad key would be back at the next start.
  const nlohmann::json saved = nlohmann::json::parse(test::read_file(dir / "config.json"));
  EXPECT_EQ(saved["api_key"], "sk-good");
}

// A document of more chunks than one request takes: the embeddings line
// counts the batches as they are answered, rewritten in place.
TEST_F(CreateDocQA, ShowsTheBatchesDoneOnTheEmbeddingsLine) {
  std::string text;
  // At 2 tokens a chunk, 2100 short sentences give more than the 2048 inputs that fit in one
  // request, so they take two.
  for (int i = 0; i < 2100; ++i) text += "Hi. ";
  test::write_file(dir / "documentQA" / "long.txt", text);
  test::Pty pty = start({"sk-good"}, [](test::ApiServer& server) {
    // Two floats per input keep the answers for thousands of inputs small.
    server.set_handler("/v1/embeddings", [](const test::RecordedRequest& request) {
      nlohmann::json data = nlohmann::json::array();
      // One vector for each input, numbered from 0 within its own request.
      const std::size_t inputs = request.json()["input"].size();
      for (std::size_t i = 0; i < inputs; ++i)
        data.push_back({{"object", "embedding"}, {"index", i}, {"embedding", {1.0, 0.0}}});
      return test::Reply::json(nlohmann::json{{"object", "list"}, {"data", data}}.dump());
    });
  });
  ASSERT_TRUE(pty.answer("you want to convert: ", "long\r"));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 300): ", "2\r"));
  // The next question comes after the embeddings are done, so by then the output holds the
  // complete progress line.
  ASSERT_TRUE(pty.wait_for("to use default): "));
  const std::string shown = test::plain_text(pty.output());
  const std::string line = "Getting embeddings for each chunk...";
  // A carriage return goes back to the start of the line, so on the screen each count covers the
  // one before. The recorded output keeps them in a row, from 0/2 to 2/2, and the newline follows
  // the last one only.
  EXPECT_NE(shown.find(line + "\r" + line + " 0/2 batches\r" + line + " 1/2 batches\r" + line + " 2/2 batches\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(server->request_count(), 2u);
}

TEST(EmbeddingBatches, StayWithinTheServiceBounds) {
  const struct {
    const char* name;
    // The number of tokens of each text, in order.
    std::vector<std::size_t> counts;
    // For each batch, the index one past its last text. {100000, 100000, 100001} adds up to
    // 300001, one above the bound of 300000, so the third text starts a new batch and the ends are
    // 2 and 3. The other bound is 2048 texts: 4097 texts of one token end at 2048, 4096 and 4097.
    std::vector<std::size_t> ends;
  } cases[] = {
      {"nothing", {}, {}},
      {"one text", {10}, {1}},
      {"just at the token bound", {100000, 100000, 100000}, {3}},
      {"one token over", {100000, 100000, 100001}, {2, 3}},
      {"a text above the bound stands alone", {5, 400000, 5}, {1, 2, 3}},
      {"input bound", std::vector<std::size_t>(4097, 1), {2048, 4096, 4097}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(doc::batch_ends(row.counts), row.ends);
  }
}

TEST(EmbeddingBatches, JoinsTheVectorsOfConsecutiveRequestsInOrder) {
  test::ApiServer server;
  // Small vectors keep the answer for thousands of inputs small: the i-th
  // input's vector is {i, request number}.
  int request_number = 0;
  server.set_handler("/v1/embeddings", [&request_number](const test::RecordedRequest& request) {
    ++request_number;
    nlohmann::json data = nlohmann::json::array();
    const nlohmann::json input = request.json()["input"];
    for (std::size_t i = 0; i < input.size(); ++i)
      data.push_back({{"object", "embedding"},
                      {"index", i},
                      {"embedding", {std::stof(input[i].get<std::string>()), request_number}}});
    return test::Reply::json(nlohmann::json{{"object", "list"}, {"data", data}}.dump());
  });
  std::vector<std::string> texts;
  // Each text is its own index, so the first float of a vector tells which text it belongs to.
  // 2049 texts are one more than a request takes.
  for (int i = 0; i < 2049; ++i) texts.push_back(std::to_string(i));
  api::APIKeyStatus status = api::APIKeyStatus::VALID;
  const auto vectors = doc::embed_chunks(texts, "sk-good", status, server.base_url());
  ASSERT_EQ(vectors.size(), 2049u);
  EXPECT_EQ(vectors[0], (std::vector<float>{0, 1}));
  // The last vector of the first request, followed by the only one of the second. The second
  // answer numbers its vector 0 again, so joining by that index alone would put it in the wrong
  // place.
  EXPECT_EQ(vectors[2047], (std::vector<float>{2047, 1}));
  EXPECT_EQ(vectors[2048], (std::vector<float>{2048, 2}));
  EXPECT_EQ(server.request_count(), 2u);
}

// The loader on files written by hand.
class LoadDocQA : public ::testing::Test {
 protected:
  // The loader runs in the test's own process here, so the program folder is set for each test
  // anew.
  void SetUp() override { file::testing::set_program_folder(dir.path()); }

  test::TempDir dir;
  std::vector<std::string> messages;
  // Stores a message and its path, if it has one, as a single string with " @ " between them. It
  // holds this, so it must not be used after the fixture is gone.
  config::LogCallback log = [this](const Log::LogMsg<std::filesystem::path>& msg) {
    messages.push_back(msg.message + (msg.path ? " @ " + msg.path->string() : ""));
  };
};

TEST_F(LoadDocQA, RefusesBadFilesAndLeavesTheConfigurationAsItWas) {
  const struct {
    const char* name;
    const char* content;
    const char* message;
  } cases[] = {
      // "documents" is checked first, so its message wins.
      {"documents object, no initial", R"({"documents": {}})", "Argument documents is not an array."},
      {"no documents", R"({"initial": "x"})", "Argument documents is not an array."},
      {"top-level array", R"([1, 2])", "Argument documents is not an array."},
      {"initial a number", R"({"documents": [], "initial": 3})", "Argument initial is not a string."},
      {"bad chunk", R"({"documents": [{"text": 1, "embeddings": []}], "initial": "x"})",
       "Argument must contain 'text' and 'embeddings' fields of type string and array."},
  };
  config::Config config("config.json");
  // A value to recognise afterwards. One Config serves all the rows, so a refused file that had
  // already changed the prompt or the documents would be noticed. The loader has to check the
  // whole file before it assigns anything.
  config.initial_prompt = "before";
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    test::write_file(dir / "documentQA" / "bad.json", row.content);
    try {
      config.load_docQA("bad", log);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
    EXPECT_EQ(config.documents, nullptr);
    EXPECT_EQ(config.initial_prompt, "before");
  }
  // A missing file is reported by another type than bad content, so callers can tell the two
  // apart.
  EXPECT_THROW(config.load_docQA("absent", log), file::file_error);
  // An array that is cut off, and 5000 opening brackets without an end. Deep nesting too must end
  // in a parse_error, not in an exhausted stack. Both entries are std::string, as the braces need
  // a single element type.
  for (const std::string& broken : {std::string("{\"documents\": ["), "{\"documents\": " + std::string(5000, '[')}) {
    test::write_file(dir / "documentQA" / "broken.json", broken);
    EXPECT_THROW(config.load_docQA("broken", log), nlohmann::json::parse_error);
  }
}

TEST_F(LoadDocQA, ReadsNumbersAndBase64AlikeAndReportsProgress) {
  // The same floats are stored once as JSON numbers and once as base64, and both must come back
  // bit for bit. 0.1f has no exact binary value, so a number written with too few digits would not
  // return to the same float.
  const std::vector<float> vector{0.1f, -2.5f, 3.0e-8f};
  nlohmann::json file = {{"initial", "Prompt ü"},
                         {"documents",
                          {{{"text", "as numbers"}, {"embeddings", {0.1f, -2.5f, 3.0e-8f}}},
                           {{"text", "as base64"}, {"embeddings", encode_floats(vector)}}}}};
  test::write_file(dir / "documentQA" / "good.json", file.dump(2));
  config::Config config("config.json");
  config.load_docQA("good", log);
  ASSERT_NE(config.documents, nullptr);
  ASSERT_EQ(config.documents->size(), 2u);
  EXPECT_EQ((*config.documents)[0]->text(), "as numbers");
  EXPECT_TRUE(same_bits((*config.documents)[0]->embeddings(), vector));
  EXPECT_TRUE(same_bits((*config.documents)[1]->embeddings(), vector));
  EXPECT_EQ(config.initial_prompt, "Prompt ü");
  // The complete list in order: one message before the file is read and one after it is loaded,
  // each with the path relative to the program folder.
  EXPECT_EQ(messages, (std::vector<std::string>{"Loading document Q&A from file... @ documentQA/good.json",
                                                "Document Q&A loaded. @ documentQA/good.json"}));
}

}  // namespace
