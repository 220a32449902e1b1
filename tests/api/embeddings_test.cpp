/*
 * Checks emb::get_embeddings against a local server: the request it sends, how the answer becomes
 * float vectors, and how refused input, bad answers and failed transfers are reported. The
 * fixture's tests share a status that starts as EMPTY, so its value afterwards shows whether the
 * call got as far as classifying an answer. Error answers from the service print to a terminal, so
 * the last test makes those calls in a child that must be forked before its server exists.
 */
#include "api/embeddings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "api/max_tokens_exceeded.h"
#include "console/ask.h"
#include "curl/request_failed.h"
#include "pty/pty.h"
#include "server/api_server.h"
#include "server/raw_listener.h"

namespace {

using api::APIKeyStatus;

// In cl100k_base "hello" and every " hello" after it are one token each.
std::string hellos(std::size_t tokens) {
  // The first word has no leading blank, so the loop starts at 1: hellos(3) is "hello hello
  // hello". A count of 0 would still give one word.
  std::string text = "hello";
  for (std::size_t i = 1; i < tokens; ++i) text += " hello";
  return text;
}

class Embeddings : public ::testing::Test {
 protected:
  std::vector<std::vector<float>> get(const std::vector<std::string>& texts,
                                      curl::ProgressCallback progress = curl::default_progress()) {
    return emb::get_embeddings(texts, "sk-test", status, server.base_url(), progress);
  }
  // The failure text, or "" when the call succeeded.
  std::string failure_of(const std::vector<std::string>& texts) {
    // Only curl::request_failed becomes text; an unrelated exception passes through and fails the
    // test. A failure with an empty text would look like success.
    try {
      get(texts);
    } catch (const curl::request_failed& error) {
      return error.what();
    }
    return "";
  }

  test::ApiServer server;
  // Anything but VALID, to see whether the call wrote it.
  APIKeyStatus status = APIKeyStatus::EMPTY;
};

// The empty text in the middle must be sent and keep its place, otherwise the vectors after it
// would no longer line up with their texts.
TEST_F(Embeddings, OneVectorPerTextInOneRequest) {
  const std::vector<std::vector<float>> vectors = get({"first text", "", "third"});
  ASSERT_EQ(vectors.size(), 3u);
  EXPECT_EQ(vectors[0], test::base_embedding("first text"));
  EXPECT_EQ(vectors[1], test::base_embedding(""));
  EXPECT_EQ(vectors[2], test::base_embedding("third"));
  EXPECT_EQ(vectors[0].size(), 1536u);
  EXPECT_EQ(status, APIKeyStatus::VALID);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/v1/embeddings");
  // Compared as text, not as parsed JSON, so the order of the keys and the lack of blanks count as
  // well.
  EXPECT_EQ(requests[0].body,
            "{\"input\":[\"first text\",\"\",\"third\"],\"model\":\"text-embedding-ada-002\"}");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
}

// The second element claims index 0 but still fills the second vector, so index is ignored.
// Integers are converted like fractions, and 3000000000 is beyond a signed 32-bit integer yet
// exact as a float.
TEST_F(Embeddings, PositionInDataDecidesAndNumbersOfEveryKindAreTaken) {
  server.push_reply(
      "/v1/embeddings",
      test::Reply::json(R"({"data":[{"embedding":[0,1,-2]},{"index":0,"embedding":[0.25,3000000000]}]})"));
  const std::vector<std::vector<float>> vectors = get({"a", "b"});
  EXPECT_EQ(vectors, (std::vector<std::vector<float>>{{0.0f, 1.0f, -2.0f}, {0.25f, 3000000000.0f}}));
}

// The status separates two stages: an answer that is not JSON leaves it alone, while one that
// parses sets it to VALID before its data is examined. Except for the size mismatch, each message
// ends with the answer exactly as received, including the blank in {"object": "list"} that a
// compact dump would lose.
TEST_F(Embeddings, BadAnswersFailWithTheRawAnswer) {
  struct Case {
    const char* name;
    std::string answer;
    std::string message;
    APIKeyStatus status;  // EMPTY: left as it was
  };
  const std::string mismatch = R"({"data":[{"embedding":[1]},{"embedding":[2]},{"embedding":[3]}]})";
  const Case cases[] = {
      {"not JSON", "<html>Bad gateway</html>",
       "API returned string is not a valid json. String: <html>Bad gateway</html>", APIKeyStatus::EMPTY},
      {"no data", "{\"object\": \"list\"}",
       "API returned json does not contain data. Json: {\"object\": \"list\"}", APIKeyStatus::VALID},
      {"data that is no array", R"({"data":{}})",
       R"(API returned json does not contain data. Json: {"data":{}})", APIKeyStatus::VALID},
      {"an array answer", "[1]", "API returned json does not contain data. Json: [1]", APIKeyStatus::VALID},
      {"an element without embedding", R"({"data":[{"embedding":[1]},{"index":1}]})",
       R"(API returned json does not contain embedding. Json: {"data":[{"embedding":[1]},{"index":1}]})",
       APIKeyStatus::VALID},
      {"an embedding that is no array", R"({"data":[{"embedding":"AAAA"},{"embedding":[1]}]})",
       R"(API returned json does not contain embedding. Json: {"data":[{"embedding":"AAAA"},{"embedding":[1]}]})",
       APIKeyStatus::VALID},
      {"a null value", R"({"data":[{"embedding":[0.5,null]},{"embedding":[1]}]})",
       R"(Embeddings have non-numeric values. Json: {"data":[{"embedding":[0.5,null]},{"embedding":[1]}]})",
       APIKeyStatus::VALID},
      {"three vectors for two texts", mismatch,
       "API returned embeddings size does not match texts size. Embeddings size: 3 Texts size: 2",
       APIKeyStatus::VALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset a row expecting VALID could pass on the value left by the row before it.
    status = APIKeyStatus::EMPTY;
    server.push_reply("/v1/embeddings", test::Reply::json(c.answer));
    // Two texts match the two elements in the embedding rows, so those fail for their content and
    // not for their count.
    EXPECT_EQ(failure_of({"a", "b"}), c.message);
    EXPECT_EQ(status, c.status);
  }
}

// The limit is exclusive: 8190 tokens are refused and 8189 are sent. One text that is too long
// stops the whole call, even beside a short one.
TEST_F(Embeddings, RefusedBeforeAnyRequest) {
  EXPECT_THROW(
      {
        try {
          get({});
        } catch (const std::invalid_argument& error) {
          EXPECT_STREQ(error.what(), "Texts cannot be empty.");
          // Thrown again so that EXPECT_THROW still sees the exception after its text was checked.
          throw;
        }
      },
      std::invalid_argument);
  const std::string longest = hellos(8190);
  try {
    get({"short", longest});
    ADD_FAILURE() << "no failure";
  } catch (const util::max_tokens_exceeded& error) {
    EXPECT_STREQ(error.what(), "Max tokens exceeded in text: 8190 >= 8190");
  }
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_EQ(status, APIKeyStatus::EMPTY);

  // One token less is sent.
  EXPECT_EQ(get({hellos(8189)}).size(), 1u);
  EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(Embeddings, TransferFailuresPassUnchanged) {
  try {
    // Nothing listens on this port, so the connection fails and libcurl's own description must
    // arrive without any prefix.
    emb::get_embeddings({"a"}, "sk-test", status, "http://127.0.0.1:" + std::to_string(test::unused_port()),
                        curl::default_progress());
    ADD_FAILURE() << "no failure";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Couldn't connect to server");
  }
  // Together the two parts form valid JSON, so only the cancellation during the pause can produce
  // the expected message.
  server.push_reply("/v1/embeddings",
                    test::Reply::raw_stream({"{\"data\":", "[]}"}).paced(std::chrono::milliseconds(300)));
  try {
    get({"a"}, [](std::int64_t, std::int64_t now, std::int64_t, std::int64_t) { return now > 0; });
    ADD_FAILURE() << "no failure";
  } catch (const curl::request_failed& error) {
    EXPECT_STREQ(error.what(), "Request cancelled manually.");
  }
  // Neither failure delivered a whole answer, so the status was never written.
  EXPECT_EQ(status, APIKeyStatus::EMPTY);
}

// Not a fixture test, because the fixture's server would already be running at the fork. The
// exception carries an empty text here, since the message has already been printed and a caller
// showing it would repeat it.
TEST(EmbeddingsErrorAnswer, PrintsTheServicesMessageAndFailsSilently) {
  struct Case {
    test::ApiError error;
    APIKeyStatus status;
    std::string printed;
  };
  const Case cases[] = {
      {test::ApiError::InvalidKey, APIKeyStatus::INVALID, "\nAPI returned error: The API key is invalid.\n"},
      {test::ApiError::InsufficientQuota, APIKeyStatus::EXCEEDED_QUOTA,
       "\nAPI returned error: You exceeded your current quota, please check your plan and billing "
       "details. For more information on this error, read the docs: "
       "https://platform.openai.com/docs/guides/error-codes/api-errors.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::error_body(c.error));
    // The message goes through Log, which needs a terminal. The child is forked
    // before the server starts its threads and reads the address from the terminal.
    test::Pty pty = test::Pty::run([] {
      // Blocks until the parent types the address, which it does only once the server is up and
      // its reply is queued.
      const std::string base_url = util::read_line();
      APIKeyStatus status = APIKeyStatus::EMPTY;
      try {
        emb::get_embeddings({"a"}, "sk-test", status, base_url, curl::default_progress());
      } catch (const curl::request_failed& error) {
        // The exit status is the key status if the exception was silent, 100 if it carried text
        // and 101 if nothing was thrown. Both extra values lie outside the statuses expected here.
        return std::string(error.what()).empty() ? static_cast<int>(status) : 100;
      }
      return 101;
    });
    test::ApiServer server;
    server.push_reply("/v1/embeddings", test::Reply::error(c.error));
    // The terminal echoes the typed carriage return as carriage return and line feed, so the echo
    // ends differently from what is written.
    const std::string line = server.base_url() + "\r\n";
    pty.write(server.base_url() + "\r");
    // Must hold before the search below, which would otherwise give a meaningless offset.
    ASSERT_TRUE(pty.wait_for(line));
    // Starts after the echoed address, so only the child's own output is compared.
    const std::size_t from = pty.output().find(line) + line.size();
    EXPECT_EQ(pty.wait_exit(), static_cast<int>(c.status));
    EXPECT_EQ(test::plain_text(pty.output().substr(from)), c.printed);
  }
}

}  // namespace
