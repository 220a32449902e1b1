/*
 * Tests the scheduler behind the translator: how it groups chunks into rounds, sends failed ones
 * again, waits between rounds, drops refused keys and stops. The fixture's run() calls translate
 * in a child process on a pseudo-terminal, against a local server that the setup function
 * prepares. The child prints every result between brackets and then DONE, STOPPED or FAILED, so a
 * test reads the outcome from the terminal output and the traffic from the server. Replies queued
 * with push_reply are used up before the general answer applies, which is how a test makes just
 * the first requests fail.
 */
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "curl/request_failed.h"
#include "file/program_folder_testing.h"
#include "pty/pty.h"
#include "served/served_pty.h"
#include "server/api_server.h"
#include "server/raw_listener.h"
#include "translator/translate.h"

namespace {

using namespace std::chrono_literals;

// The chunk a request carries: the content of its last message.
std::string chunk_of(const test::RecordedRequest& request) {
  // A chat request carries a list of messages, a completion request a single prompt.
  const nlohmann::json body = request.json();
  if (body.contains("messages")) return body["messages"].back()["content"];
  return body["prompt"];
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on behind each match, so overlapping matches are not counted. The part must
  // not be empty, because the position would then never advance.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Shrinks the waits to milliseconds so that the retry tests run quickly. The retry wait still has
// room to double twice, from 20 to 40 to 80 ms, before it meets its bound.
translator::Pacing short_pacing() {
  translator::Pacing pacing;
  pacing.rate_limit_pause = 10ms;
  pacing.first_retry_wait = 20ms;
  pacing.longest_retry_wait = 80ms;
  return pacing;
}

// Runs the scheduler on a pseudo-terminal (it prints its progress lines)
// against a local server; the child prints the translations, one per line
// between brackets, or the error that ended the call.
class Translate : public ::testing::Test {
 protected:
  using Setup = std::function<void(test::ApiServer&)>;

  // The chunks, model and keys are captured by value, while pacing and dir are reached through the
  // fixture, so a test that changes pacing must do so before it calls run().
  test::Pty run(const Setup& setup, std::vector<std::string> chunks, std::uint32_t connections,
                std::string model = "gpt-3.5-turbo", std::vector<std::string> keys = {"sk-good"}) {
    return test::run_served(
        [=, this](const std::string& base_url) {
          file::testing::set_program_folder(dir.path());
          config::Config& config = config::global_config;
          config.api_base_url = base_url;
          config.set_model(model);
          api::set_keys(keys);
          try {
            const translator::Translation translation =
                translator::translate(chunks, "French", "", connections, config, pacing);
            // A chunk without a translation prints as [-], which keeps the position of every chunk
            // visible in the output.
            for (const auto& t : translation.chunks) std::printf("[%s]\n", t ? t->c_str() : "-");
            // An empty stopped text means that the translation ran to its end; otherwise it holds
            // the reason, and the finished chunks are still in the result.
            if (translation.stopped.empty())
              std::printf("DONE\n");
            else
              std::printf("STOPPED: %s\n", translation.stopped.c_str());
          } catch (const std::exception& e) {
            std::printf("FAILED: %s\n", e.what());
          }
          // Flushes explicitly, so that the lines reach the terminal however the child process
          // ends.
          std::fflush(stdout);
          return 0;
        },
        server, setup);
  }

  translator::Pacing pacing = short_pacing();

  test::TempDir dir;
  std::unique_ptr<test::ApiServer> server;
};

// Answers every request with "fr(<chunk>)".
void answer_with_chunk(test::ApiServer& server) {
  server.set_answer_function([](const test::RecordedRequest& r) { return "fr(" + chunk_of(r) + ")"; });
}

TEST_F(Translate, RunsRoundsOfAtMostTheConnectionCountAndKeepsChunkOrder) {
  test::Pty pty = run(answer_with_chunk, {"one", "two", "three"}, 2);
  // Two of the three chunks go out in the first round, which leaves one for the second.
  ASSERT_TRUE(pty.wait_for("1 chunks left."));
  ASSERT_TRUE(pty.wait_for("All chunks translated, translation completed."));
  ASSERT_TRUE(pty.wait_for("[fr(one)]"));
  ASSERT_TRUE(pty.wait_for("[fr(two)]"));
  ASSERT_TRUE(pty.wait_for("[fr(three)]"));
  ASSERT_TRUE(pty.wait_for("DONE"));
  EXPECT_EQ(pty.wait_exit(), 0);

  const std::vector<test::RecordedRequest> requests = server->requests();
  ASSERT_EQ(requests.size(), 3u);
  // Requests of one round may arrive in either order, so only what they have in common is checked
  // here.
  for (const auto& request : requests) {
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.bearer_key(), "sk-good");
    const nlohmann::json body = request.json();
    EXPECT_EQ(body["messages"][0]["content"],
              "After this message you will translate every user messages to French\nYou need to keep the original "
              "markdown and format\nRespond with ONLY the translated texts with no other texts nor explanations\n");
    EXPECT_EQ(body["temperature"], 0);
    EXPECT_EQ(body["stream"], true);
  }
}

TEST_F(Translate, WaitsAfterARateLimitAndSendsTheChunkAgain) {
  test::Pty pty = run(
      [](test::ApiServer& server) {
        answer_with_chunk(server);
        // The queued error goes to whichever of the two requests arrives first; the other one is
        // answered normally.
        server.push_reply("/v1/chat/completions", test::Reply::error(test::ApiError::RateLimitRequests));
      },
      {"one", "two"}, 2);
  ASSERT_TRUE(pty.wait_for("1 chunks left."));
  // The message says 60 seconds although short_pacing makes the pause 10 ms here, so the text does
  // not follow the setting.
  ASSERT_TRUE(pty.wait_for("Rate limit reached, waiting for 60 seconds..."));
  ASSERT_TRUE(pty.wait_for("Resuming..."));
  ASSERT_TRUE(pty.wait_for("All chunks translated, translation completed."));
  // The terminal turns each line feed of the child into a carriage return and a line feed.
  ASSERT_TRUE(pty.wait_for("[fr(one)]\r\n[fr(two)]"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // Two requests in the first round and one repeat: the chunk that succeeded is not sent again.
  EXPECT_EQ(server->request_count(), 3u);
}

TEST_F(Translate, ReportsOnlyTheFirstFailureOfARound) {
  test::Pty pty = run(
      [](test::ApiServer& server) {
        answer_with_chunk(server);
        // Three of the four requests in the round fail and one succeeds, so three chunks are left
        // but a single error line may appear.
        for (int i = 0; i < 3; ++i)
          server.push_reply("/v1/chat/completions", test::Reply::stream({"x"}, true).drop_after(0));
      },
      {"a", "b", "c", "d"}, 4);
  ASSERT_TRUE(pty.wait_for("3 chunks left."));
  ASSERT_TRUE(pty.wait_for("DONE"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(occurrences(pty.output(), "Error when calling API: "), 1u);
  EXPECT_NE(pty.output().find("[fr(a)]\r\n[fr(b)]\r\n[fr(c)]\r\n[fr(d)]"), std::string::npos);
}

TEST_F(Translate, TrimsAnswersByModelKind) {
  // The stored column includes the brackets the child prints, so a blank or line feed that was
  // left in or wrongly removed shows up.
  const struct {
    const char* model;
    const char* answer;
    const char* stored;
  } cases[] = {
      // A completion model's answer loses one leading blank and its final line feeds.
      {"text-davinci-003", " Bonjour\n\n", "[Bonjour]"},
      // A chat model keeps the blank.
      {"gpt-3.5-turbo", " Bonjour\n", "[ Bonjour]"},
      // JSON that is no error answer is a translation like any other.
      {"gpt-3.5-turbo", "42", "[42]"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.model + std::string(" ") + row.answer);
    test::Pty pty = run([&row](test::ApiServer& server) { server.set_answer(row.answer); }, {"hello"}, 1, row.model);
    ASSERT_TRUE(pty.wait_for(row.stored));
    EXPECT_EQ(pty.wait_exit(), 0);
  }
}

TEST_F(Translate, DropsARefusedKeyAndEndsWhenNoneIsLeft) {
  const Setup only_good_key = [](test::ApiServer& server) {
    server.set_valid_keys({"sk-good"});
    server.set_answer("Bonjour");
  };
  {
    // Both requests of the first round carry sk-bad and fail, hence two chunks left, yet the key
    // is reported and removed once. The next round uses sk-good.
    test::Pty pty = run(only_good_key, {"hello", "world"}, 2, "gpt-3.5-turbo", {"sk-bad", "sk-good"});
    ASSERT_TRUE(pty.wait_for("The API key is invalid."));
    ASSERT_TRUE(pty.wait_for("Unusable api key detected, removed it."));
    ASSERT_TRUE(pty.wait_for("2 chunks left."));
    ASSERT_TRUE(pty.wait_for("All chunks translated, translation completed."));
    ASSERT_TRUE(pty.wait_for("DONE"));
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_EQ(occurrences(pty.output(), "The API key is invalid."), 1u);
  }
  {
    test::Pty pty = run(only_good_key, {"hello"}, 1, "gpt-3.5-turbo", {"sk-bad"});
    ASSERT_TRUE(pty.wait_for("[-]\r\nSTOPPED: The API key is invalid or out of quota, and no other key is left."));
    EXPECT_EQ(pty.wait_exit(), 0);
    // With its last key gone the scheduler stops at once and does not try the chunk again.
    EXPECT_EQ(server->request_count(), 1u);
  }
}

TEST_F(Translate, RoundsThatFailWholeWaitLongerEachTimeAndTheSameErrorIsCounted) {
  test::Pty pty = run(
      [](test::ApiServer& server) {
        answer_with_chunk(server);
        // Five failures in a row, then the normal answer. Each round holds one request, so each
        // failure is a round that failed whole.
        for (int i = 0; i < 5; ++i)
          server.push_reply("/v1/chat/completions", test::Reply::error(test::ApiError::MessageOnly));
      },
      {"one"}, 1);
  ASSERT_TRUE(pty.wait_for("DONE"));
  EXPECT_EQ(pty.wait_exit(), 0);
  const std::string out = test::plain_text(pty.output());
  // The wait doubles from 20 ms up to its bound of 80 ms.
  std::size_t at = 0;
  // The wait of 80 ms is listed three times because the bound holds from the third failure on: 20,
  // 40, 80, 80, 80.
  for (const char* wait : {"20 ms", "40 ms", "80 ms", "80 ms", "80 ms"}) {
    SCOPED_TRACE(wait);
    at = out.find(std::string("Every request of the round failed, waiting for ") + wait + "...", at);
    ASSERT_NE(at, std::string::npos) << out;
    // Steps past the start of this match, so that the next equal wait has to be found in a later
    // line.
    ++at;
  }
  EXPECT_EQ(occurrences(out, "API returned error: "), 1u) << out;
  // The first of the five errors is printed in full and the other four are only counted.
  EXPECT_EQ(occurrences(out, "(the same error 4 more times)"), 1u) << out;
  EXPECT_LT(out.find("(the same error 4 more times)"), out.find("All chunks translated"));
  EXPECT_NE(out.find("[fr(one)]"), std::string::npos);
}

TEST_F(Translate, ARefusingServerIsAskedLessAndLessOftenUntilCtrlC) {
  // Nothing listens on this port, so every connection is refused. The child uses this address and
  // ignores the one of the server that run_served starts.
  const std::string refusing = "http://127.0.0.1:" + std::to_string(test::unused_port());
  test::Pty pty = test::run_served(
      [&](const std::string&) {
        file::testing::set_program_folder(dir.path());
        config::global_config.api_base_url = refusing;
        api::set_keys({"sk-good"});
        const translator::Translation translation =
            translator::translate({"one", "two"}, "French", "", 2, config::global_config, pacing);
        std::printf("[%s] [%s] STOPPED: %s\n", translation.chunks[0] ? "+" : "-", translation.chunks[1] ? "+" : "-",
                    translation.stopped.c_str());
        std::fflush(stdout);
        return 0;
      },
      server);
  // Reaching the bound shows that the waits have grown. The scheduler would go on retrying from
  // here, so Ctrl+C is what ends the test.
  ASSERT_TRUE(pty.wait_for("waiting for 80 ms..."));
  ASSERT_TRUE(pty.wait_for("waiting for 80 ms..."));
  pty.write("\x03");
  ASSERT_TRUE(pty.wait_for("[-] [-] STOPPED: Translation cancelled manually."));
  EXPECT_EQ(pty.wait_exit(), 0);
  const std::string out = test::plain_text(pty.output());
  EXPECT_EQ(occurrences(out, "Error when calling API: Couldn't connect to server"), 1u) << out;
  // The count of repeated errors is printed even though no request ever succeeded.
  EXPECT_NE(out.find("(the same error "), std::string::npos) << out;
}

TEST_F(Translate, CtrlCEndsTheTranslationAndKeepsTheFinishedAnswers) {
  test::Pty pty = run(
      [](test::ApiServer& server) {
        server.set_handler("/v1/chat/completions", [](const test::RecordedRequest& r) {
          const std::string chunk = chunk_of(r);
          if (chunk == "one" || chunk == "two") return test::Reply::stream({"fr(" + chunk + ")"}, true);
          // Still streaming when Ctrl+C comes.
          return std::move(test::Reply::stream(std::vector<std::string>(100, "slow "), true).paced(100ms));
        });
      },
      {"one", "two", "three", "four"}, 4);
  // All four requests belong to one round. The pause lets the two short answers finish while the
  // slow ones, about ten seconds long, are still streaming.
  ASSERT_TRUE(server->wait_for_requests(4, 10s));
  std::this_thread::sleep_for(300ms);
  pty.write("\x03");
  // The limit of five seconds is shorter than the slow answers, so the wait fails if Ctrl+C lets
  // them run to their end.
  ASSERT_TRUE(pty.wait_for("[fr(one)]\r\n[fr(two)]\r\n[-]\r\n[-]\r\nSTOPPED: Translation cancelled manually.", 5s));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(server->request_count(), 4u);
  // Requests broken off by the user are not reported as API errors.
  EXPECT_EQ(pty.output().find("Error when calling API"), std::string::npos);
}

TEST_F(Translate, AnAnswerThatNeverEndsFailsAtTheTotalBoundAndIsSentAgain) {
  // Must be set before run(). The queued answer would take 400 times 50 ms, about 20 seconds, so
  // the bound of 500 ms cuts it off early.
  pacing.request_total = 500ms;
  test::Pty pty = run(
      [](test::ApiServer& server) {
        answer_with_chunk(server);
        // A word every 50 ms: never slow enough for the stall timeout.
        server.push_reply("/v1/chat/completions",
                          std::move(test::Reply::stream(std::vector<std::string>(400, "more "), true).paced(50ms)));
      },
      {"one"}, 1);
  ASSERT_TRUE(pty.wait_for("Error when calling API: The answer did not end within 500 ms."));
  ASSERT_TRUE(pty.wait_for("[fr(one)]"));
  ASSERT_TRUE(pty.wait_for("DONE"));
  EXPECT_EQ(pty.wait_exit(), 0);
  // The first request timed out and the second, with the queue now empty, got the normal answer.
  EXPECT_EQ(server->request_count(), 2u);
}

TEST_F(Translate, AChunkTooLongForTheModelEndsTheTranslationBeforeItIsSent) {
  std::string too_long;
  for (int i = 0; i < 5000; ++i) too_long += "word ";
  // One connection puts the short chunk in a round of its own, so its answer is stored before the
  // long chunk's turn comes. The length check then stops the call without a second request.
  test::Pty pty = run(answer_with_chunk, {"short", too_long}, 1);
  ASSERT_TRUE(pty.wait_for("[fr(short)]\r\n[-]\r\nSTOPPED: Max tokens exceeded in messages: "));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(server->request_count(), 1u);
}

// Without instructions the prompt is three lines of 68, 50 and 76 bytes, line feeds included,
// which add up to 194. Instructions go in a quoted block between the second and the third line.
TEST(TranslationPrompt, AddsInstructionsOnlyWhenGiven) {
  // "German" is as long as the two placeholders together.
  EXPECT_EQ(translator::translation_prompt("German", "").size(), 194u);
  EXPECT_EQ(translator::translation_prompt("German", "Keep names."),
            "After this message you will translate every user messages to German\nYou need to keep the original "
            "markdown and format\nAdditional instructions:\n\"\"\"\nKeep names.\n\"\"\"\nRespond with ONLY the "
            "translated texts with no other texts nor explanations\n");
}

}  // namespace
