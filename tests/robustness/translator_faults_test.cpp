/*
 * Plays broken chat replies to the translator and checks what becomes of each chunk, first through
 * translate() and then through the whole program. In the first test the server's handler counts
 * the requests for a chunk, takes replies from faulty() while that chunk's list of faults lasts,
 * and answers properly afterwards. The results are printed on a pseudo-terminal and compared as
 * text, while the server's record of requests shows how often each chunk was sent. The second test
 * interrupts the program with Ctrl+C and reads the file it saves.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "file/program_folder_testing.h"
#include "pty/pty.h"
#include "served/served_pty.h"
#include "server/api_server.h"
#include "translator/translate.h"

namespace {

using namespace std::chrono_literals;

enum class Fault { Drop, Stall, Endless, RateLimit, ServerError, Html, BadEscape, BadByte, MessageOnly };

// Builds the reply for one fault. Several replies deliver readable text before they fail, such as
// "half of it" or "lost", so a partial answer taken for a translation would show up in the final
// comparison.
test::Reply faulty(Fault fault) {
  switch (fault) {
    case Fault::Drop:
      return test::Reply::stream({"half", " of it", " and more"}, true).paced(5ms).drop_after(2);
    case Fault::Stall:
      // Longer than the one-second timeout and libcurl's five-second speed window.
      return test::Reply::raw_stream({test::chat_event("slow")}).stall(8s);
    case Fault::Endless:
      // A word every 20 ms for eight seconds: never a stall, but past the two-second bound.
      return std::move(test::Reply::stream(std::vector<std::string>(400, "more "), true).paced(20ms));
    case Fault::RateLimit:
      return test::Reply::error(test::ApiError::RateLimitRequests);
    case Fault::ServerError:
      return test::Reply::error(test::ApiError::UnknownType);
    case Fault::MessageOnly:
      return test::Reply::error(test::ApiError::MessageOnly);
    case Fault::Html: {
      test::Reply reply = test::Reply::json("<html><body>503 Service Unavailable</body></html>\n", 503);
      reply.content_type = "text/html";
      return reply;
    }
    case Fault::BadEscape:
      // A low surrogate with no high one before it makes the second event unparsable, although the
      // stream itself ends in order. The failure therefore comes from the content and not from the
      // transfer.
      return test::Reply::raw_stream({test::chat_event("lost"),
                                      "data: {\"choices\":[{\"delta\":{\"content\":\"\\udc00\"}}]}\n\n",
                                      test::kDoneEvent});
    case Fault::BadByte:
      // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte, since those run
      // from 0x80 to 0xBF.
      return test::Reply::raw_stream({test::chat_event("lost"),
                                      "data: {\"choices\":[{\"delta\":{\"content\":\"\xc3\x28\"}}]}\n\n",
                                      test::kDoneEvent});
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return test::Reply::json("{}");
}

// The chunk a request carries: the content of its last message.
std::string chunk_of(const test::RecordedRequest& request) {
  // The text must equal the chunk exactly, because the first test uses it as a map key and
  // faults.at() throws for an unknown one.
  return request.json()["messages"].back()["content"];
}

// Each chunk meets its faults in turn, one per request that carries it, and
// is translated by the request after them.
TEST(TranslatorFaults, EveryChunkIsTranslatedExactlyOnceInOrderWhateverTheRoundsMeet) {
  // The handler keeps a reference to this map, so it is declared before the server and outlives
  // it. The lists hold 15 faults for ten chunks, which makes 25 requests in a correct run.
  const std::map<std::string, std::vector<Fault>> faults = {
      {"c0", {}},                                                   // never fails
      {"c1", {Fault::Drop}},                                        // connection closed mid-answer
      {"c2", {Fault::RateLimit, Fault::Html}},                      // 429, then a gateway page
      {"c3", {Fault::ServerError, Fault::Drop}},                    // 500, then dropped
      {"c4", {Fault::Html}},                                        // 503 page instead of JSON
      {"c5", {Fault::BadEscape, Fault::RateLimit}},                 // lone surrogate escape, then 429
      {"c6", {Fault::BadByte}},                                     // a byte that is no UTF-8
      {"c7", {Fault::Drop, Fault::BadEscape, Fault::MessageOnly}},  // three rounds of faults
      {"c8", {Fault::Stall}},                                       // stops sending past the timeout
      {"c9", {Fault::Endless, Fault::Drop}},                        // never ends, then dropped
  };
  std::vector<std::string> chunks;
  for (const auto& [chunk, list] : faults) chunks.push_back(chunk);

  test::TempDir dir;
  // The handler holds its own shares of the counters and the mutex. A mutex cannot be copied, so
  // capturing it by value would make the handler uncopyable.
  auto attempts = std::make_shared<std::map<std::string, std::size_t>>();
  auto lock = std::make_shared<std::mutex>();
  std::unique_ptr<test::ApiServer> server;
  test::Pty pty = test::run_served(
      [&](const std::string& base_url) {
        file::testing::set_program_folder(dir.path());
        config::Config& config = config::global_config;
        config.api_base_url = base_url;
        api::set_keys({"sk-good"});
        // These limits decide which fault ends how: the eight-second stall breaks the one-second
        // timeout, while the endless stream, with only 20 ms between words, can be ended only by
        // the two-second total. The short pauses keep the many retries quick.
        translator::Pacing pacing;
        pacing.rate_limit_pause = 10ms;
        pacing.request_timeout = 1s;
        pacing.request_total = 2s;
        pacing.first_retry_wait = 10ms;
        pacing.longest_retry_wait = 40ms;
        // A chunk without a translation prints as [-], which keeps its place in the list and makes
        // the comparison below fail.
        for (const auto& t : translator::translate(chunks, "French", "", 3, config, pacing).chunks)
          std::printf("[%s]\n", t ? t->c_str() : "-");
        std::printf("DONE\n");
        std::fflush(stdout);
        return 0;
      },
      server,
      [&](test::ApiServer& s) {
        s.set_handler("/v1/chat/completions", [&faults, attempts, lock](const test::RecordedRequest& r) {
          const std::string chunk = chunk_of(r);
          // Requests for different chunks can arrive at the same time, so looking up and raising a
          // counter has to be one step.
          std::lock_guard<std::mutex> guard(*lock);
          // The count before the increment is the index into the list: c2 gets the rate limit at
          // 0, the HTML page at 1 and its translation at 2.
          const std::size_t attempt = (*attempts)[chunk]++;
          const std::vector<Fault>& list = faults.at(chunk);
          if (attempt < list.size()) return faulty(list[attempt]);
          // The answer ends in a line feed that the chunk does not have. The expected text is
          // "[T(c2)]" on one line, so the translator has to drop it.
          return test::Reply::stream({"T(", chunk, ")\n"}, true).paced(2ms);
        });
      });

  ASSERT_TRUE(pty.wait_for("All chunks translated, translation completed.", 60s));
  ASSERT_TRUE(pty.wait_for("DONE"));
  EXPECT_EQ(pty.wait_exit(), 0);

  std::string expected;
  for (const std::string& chunk : chunks) expected += "[T(" + chunk + ")]\n";
  const std::string out = test::plain_text(pty.output());
  // Progress and error messages come before the results, so the comparison starts at the first
  // translated chunk and stops at DONE. A missing, repeated or misplaced chunk changes the text in
  // between.
  const std::size_t first = out.find("[T(");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.substr(first, out.find("DONE") - first), expected);

  // Every fault was met once and every chunk sent once more after its faults.
  std::map<std::string, std::size_t> sent;
  for (const auto& request : server->requests()) ++sent[chunk_of(request)];
  for (const auto& [chunk, list] : faults) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(sent[chunk], list.size() + 1);
  }
  // The notice speaks of 60 seconds even though the pause was set to 10 ms, so its text does not
  // follow the pacing.
  EXPECT_NE(out.find("Rate limit reached, waiting for 60 seconds..."), std::string::npos);
  EXPECT_NE(out.find("\nError when calling API: "), std::string::npos);
}

// The real program in a program folder of its own: the start menu's
// translator, a multi-line file, and Ctrl+C while the last chunks stream.
TEST(TranslatorFaults, CtrlCInTheProgramSavesTheTranslatedLinesAndEndsCleanly) {
  test::TempDir dir;
  std::filesystem::copy_file(test::build_program("corvala"), dir / "corvala");
  std::filesystem::create_directory_symlink(test::build_program("tokenizers"), dir / "tokenizers");
  test::ApiServer server;
  server.set_handler("/v1/chat/completions", [](const test::RecordedRequest& r) {
    std::string chunk = chunk_of(r);
    // At 30 seconds a piece this answer is still streaming when Ctrl+C comes. The other chunks
    // come back in capitals, which tells translated lines from kept ones in the saved file.
    if (chunk.starts_with("Slow")) return std::move(test::Reply::stream({"never", " ends"}, true).paced(30s));
    for (char& c : chunk) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return test::Reply::stream({chunk}, true);
  });
  test::write_file(dir / "config.json", nlohmann::json{{"api_base_url", server.base_url()}, {"api_key", "sk-good"}}.dump());
  // With the answers typed below, the three lines of text become three chunks. The empty line
  // belongs to none of the requests but must survive in the saved file.
  const std::string source = "First line.\nSecond line.\n\nSlow line.\n";
  test::write_file(dir / "documentQA" / "book.txt", source);

  test::Pty pty = test::Pty::exec(dir / "corvala");
  ASSERT_TRUE(pty.answer("directly to use initial): ", "t\r"));
  ASSERT_TRUE(pty.answer("you want to translate: ", "book\r"));
  ASSERT_TRUE(pty.answer("target language: ", "French\r"));
  ASSERT_TRUE(pty.answer("1,1", "\r"));
  ASSERT_TRUE(pty.answer("around 1500): ", "3\r"));
  ASSERT_TRUE(pty.answer("around 500): ", "10\r"));
  ASSERT_TRUE(server.wait_for_requests(3, 10s));
  // The third request may arrive before the two quick answers have been read. Without this pause
  // Ctrl+C could cancel them too, and the count of untranslated chunks would differ from 1 of 3.
  std::this_thread::sleep_for(300ms);
  pty.write(test::keys::ctrl_c);
  ASSERT_TRUE(pty.wait_for("Reason: Translation cancelled manually."));
  ASSERT_TRUE(pty.wait_for("1 of 3 chunks are not translated and keep their original text."));
  // An empty answer accepts the suggested name, which gives book_French.txt for book.txt and
  // French.
  ASSERT_TRUE(pty.answer("_target_language.txt): ", "\r"));
  ASSERT_TRUE(pty.wait_for("Translator finished."));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::read_file(dir / "documentQA" / "book_French.txt"), "FIRST LINE.\nSECOND LINE.\n\nSlow line.\n");
}

}  // namespace
