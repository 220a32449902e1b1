/*
 * Checks the saved form of a chat and the steps that load and save it. The SavedChatText tests
 * call saved_chat_text directly and compare its text, or parse it back into an ExchangeHistory.
 * The SavedChatFiles tests run a step in a child process that starts from a known prompt and
 * history, then compare the messages, the result, the state left behind and the files in the
 * temporary folder. A child has to be waited for before its output or files are compared, since
 * until then they may be incomplete.
 */
#include "common/files.h"
#include "session/saved_chat.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/temp_dir.h"
#include "common/tricky_records.h"
#include "config/config.h"
#include "records/exchange_history.h"
#include "session_child.h"

namespace {

namespace fs = std::filesystem;

// Binary mode matters for the round trip below, which compares a copy with this text byte for
// byte.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Builds one exchange. Leaving out the last two arguments gives an exchange without an answer,
// whose response and response_embeddings keys are absent from the saved text.
std::shared_ptr<chat::Exchange> exchange(const std::string& input, std::vector<float> embeddings,
                                         std::int64_t time_stamp, const std::string& response = "",
                                         std::vector<float> response_embeddings = {}) {
  auto e = std::make_shared<chat::Exchange>(input, std::move(embeddings), time_stamp);
  e->set_response(response);
  e->set_response_embeddings(std::move(response_embeddings));
  return e;
}

// Pins the exact layout: two spaces per level, keys in alphabetical order, "é" written as itself
// but the newline escaped. Embeddings appear as the base64 of the float's little-endian bytes:
// 1.0f is 0x3F800000, so the bytes are 00 00 80 3F and the text is "AACAPw==".
TEST(SavedChatText, IsTheIndentedObjectInNameOrderWithUtf8Unescaped) {
  chat::ExchangeHistory history;
  history.items.push_back(exchange("Hi", {1.0f}, 1700000000000, "Hello", {0.5f}));
  // Has no answer, so its object goes straight from input_embeddings to time_stamp.
  history.items.push_back(exchange("Next", {2.0f}, 1700000000001));
  EXPECT_EQ(Corvala::saved_chat_text("Bonjour, été\n", history),
            "{\n"
            "  \"histories\": [\n"
            "    {\n"
            "      \"input\": \"Hi\",\n"
            "      \"input_embeddings\": [\n"
            "        \"AACAPw==\"\n"
            "      ],\n"
            "      \"response\": \"Hello\",\n"
            "      \"response_embeddings\": [\n"
            "        \"AAAAPw==\"\n"
            "      ],\n"
            "      \"time_stamp\": 1700000000000\n"
            "    },\n"
            "    {\n"
            "      \"input\": \"Next\",\n"
            "      \"input_embeddings\": [\n"
            "        \"AAAAQA==\"\n"
            "      ],\n"
            "      \"time_stamp\": 1700000000001\n"
            "    }\n"
            "  ],\n"
            "  \"initial\": \"Bonjour, été\\n\"\n"
            "}");
}

TEST(SavedChatText, IsByteForByteWhatTheJsonLibraryWrote) {
  // data/saved_chat.json is the output of the writer this one replaced, the
  // JSON library's dump(2) of the chat's value, for the same chat.
  EXPECT_EQ(Corvala::saved_chat_text(test::tricky_texts()[4] + "\xC3", test::tricky_history()),
            test::read_file(CORVALA_SESSION_TEST_DATA "/saved_chat.json"));
}

TEST(SavedChatText, EmptyHistoryIsAnEmptyArray) {
  // The empty array stays on one line as "[]", with no line break between the brackets.
  EXPECT_EQ(Corvala::saved_chat_text("P", chat::ExchangeHistory()),
            "{\n  \"histories\": [],\n  \"initial\": \"P\"\n}");
}

TEST(SavedChatText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  chat::ExchangeHistory history;
  history.items.push_back(exchange("\xFFok", {1.0f}, 1, "caf\xE9 au lait"));
  // A prompt file in Latin-1: "é" is the single byte E9.
  const std::string text = Corvala::saved_chat_text("caf\xE9\n", history);
  // Parsing is a check in itself: the JSON library refuses strings that are not valid UTF-8, so a
  // raw byte left in the text would throw here.
  const auto chat = nlohmann::json::parse(text);
  EXPECT_EQ(chat["initial"], "caf\xEF\xBF\xBD\n");
  EXPECT_EQ(chat["histories"][0]["input"], "\xEF\xBF\xBDok");
  EXPECT_EQ(chat["histories"][0]["response"], "caf\xEF\xBF\xBD au lait");
}

// Uses values that a decimal or careless conversion could change: a negative zero, the smallest
// denormal, an infinity and a NaN whose payload bits must survive.
TEST(SavedChatText, ReadsBackBitForBit) {
  const std::vector<float> awkward{0.1f,
                                   -0.0f,
                                   std::numeric_limits<float>::denorm_min(),
                                   std::numeric_limits<float>::max(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::bit_cast<float>(std::uint32_t{0x7fc12345}),  // A NaN with a payload.
                                   1.0f / 3.0f};
  chat::ExchangeHistory history;
  // The response gets the same values in reverse order, so mixing up the two vectors would show.
  // The time stamp is negative to cover the sign.
  history.items.push_back(exchange("first", awkward, -5, "answer", {awkward.rbegin(), awkward.rend()}));
  // Without an answer the response keys are not written, and reading must give back an empty
  // response and no response embeddings.
  history.items.push_back(exchange("second", {3.25f}, 7));

  const auto chat = nlohmann::json::parse(Corvala::saved_chat_text("Prompt", history));
  ASSERT_EQ(chat["initial"], "Prompt");
  const chat::ExchangeHistory read(chat["histories"]);
  // Stops the test on a mismatch, because the loop below advances the iterator over the original
  // once per exchange read and would run past its end.
  ASSERT_EQ(read.items.size(), 2u);
  auto original = history.items.begin();
  for (const auto& e : read.items) {
    SCOPED_TRACE(e->input());
    // The first star gives the shared pointer the iterator stands on, the second the exchange; the
    // iterator moves on for the next round.
    const auto& o = **original++;
    EXPECT_EQ(e->input(), o.input());
    EXPECT_EQ(e->response(), o.response());
    EXPECT_EQ(e->time_stamp(), o.time_stamp());
    // The sizes have to match before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(e->input_embeddings().size(), o.input_embeddings().size());
    for (std::size_t i = 0; i < o.input_embeddings().size(); ++i) {
      // Compares bits instead of floats: a NaN is unequal even to itself, and -0.0f equals 0.0f,
      // so a float comparison would fail on the first and miss a lost sign on the second.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(e->input_embeddings()[i]),
                std::bit_cast<std::uint32_t>(o.input_embeddings()[i]));
    }
    ASSERT_EQ(e->response_embeddings().size(), o.response_embeddings().size());
    for (std::size_t i = 0; i < o.response_embeddings().size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(e->response_embeddings()[i]),
                std::bit_cast<std::uint32_t>(o.response_embeddings()[i]));
    }
  }
}

// The tests below run the dialogue steps in a child on a pseudo-terminal, since
// their messages need a terminal, with the program folder in a temporary folder.
class SavedChatFiles : public ::testing::Test {
 protected:
  // Saving does not create this folder; without it the save fails, as
  // SaveIntoAMissingFolderFailsAndSaysWhy expects.
  void SetUp() override { fs::create_directory(folder_ / "saved"); }

  // Runs `step` after giving the configuration a known prompt and history, then
  // prints the result and the state it left.
  test::Pty run(std::function<bool()> step) {
    // Returns the child's terminal without waiting, so the caller must call wait_exit before it
    // looks at the output or at files the step writes. The step is moved into the lambda because
    // it is used after this function has returned.
    return session_test::run_in(folder_.path(), [step = std::move(step)] {
      auto& config = config::global_config;
      // "Before" and "kept" are markers: if they are still printed after the step, it left that
      // part of the state alone.
      config.initial_prompt = "Before";
      config.chat_history = std::make_shared<chat::ExchangeHistory>();
      config.chat_history->items.push_back(exchange("kept", {1.0f}, 1, "answer"));
      const bool result = step();
      // The leading newline separates the state from the step's messages, which is why the
      // expected texts have an empty line before "[result=".
      std::cout << "\n[result=" << result << " initial=" << config.initial_prompt << " history=";
      // Looks the history up in the configuration again after the step, so a history replaced by a
      // load is the one printed.
      for (const auto& e : config.chat_history->items) std::cout << e->input() << ";";
      std::cout << "]" << std::endl;
      return 0;
    });
  }

  test::TempDir folder_;
};

// Gives the JSON library's own message for a text it refuses, so that the expected reason follows
// the library's wording. For a text that parses it returns "(parsed)", which would not match the
// expected output.
std::string parse_message(const std::string& text) {
  try {
    const auto parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return e.what();
  }
  return "(parsed)";
}

// The cases show the order of work. The prompt is taken over before the histories are read, so a
// failure in the histories gives result 0 with initial=New and the old history, while a file that
// does not parse, or whose initial is not a string, changes nothing. Null histories count as
// success and keep the current history.
TEST_F(SavedChatFiles, LoadReportsEachFailureAndKeepsWhatItShould) {
  const std::string reading = "Reading saved chat file: \"saved/chat.json\"\n";
  const std::string error = "Error reading saved chat file: \"saved/chat.json\"\nReason: ";
  const std::string commented = "{\"initial\": \"New\", \"histories\": []} // saved";
  // In the nesting case the text before the brackets is 6 bytes long and its object is level 1.
  // The 1000th bracket therefore opens level 1001 at byte 6 + 1000 = 1006, the position in the
  // expected message.
  const struct {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    // The messages of the step alone; the state line is kept apart and joined on in the
    // comparison.
    std::string lines;
    std::string state;
  } cases[] = {
      {"missing file", std::nullopt, "Saved chat file does not exist: \"saved/chat.json\"\n",
       "[result=0 initial=Before history=kept;]"},
      {"not JSON: a trailing comment", commented,
       reading + "Error parsing saved chat file: \"saved/chat.json\"\nReason: " + parse_message(commented) +
           "\n",
       "[result=0 initial=Before history=kept;]"},
      {"nested too deep", "{\"x\": " + std::string(1000, '[') + std::string(1000, ']') + "}",
       reading + "Error parsing saved chat file: \"saved/chat.json\"\nReason: [json.exception.parse_error.101] "
                 "parse error at byte 1006: nesting deeper than 1000 levels\n",
       "[result=0 initial=Before history=kept;]"},
      {"initial is a number", "{\"initial\": 5, \"histories\": []}",
       reading + error + "initial is not a string.\n", "[result=0 initial=Before history=kept;]"},
      {"not an object", "[\"initial\"]", reading + error + "initial is not a string.\n",
       "[result=0 initial=Before history=kept;]"},
      {"no histories", "{\"initial\": \"New\"}", reading + error + "histories is not found.\n",
       "[result=0 initial=New history=kept;]"},
      {"histories not an array", "{\"initial\": \"New\", \"histories\": {}}",
       reading + error + "Argument is not an array.\n", "[result=0 initial=New history=kept;]"},
      {"a bad exchange", "{\"initial\": \"New\", \"histories\": [{\"input\": 1}]}",
       reading + error + "Key input is not a string.\n", "[result=0 initial=New history=kept;]"},
      {"null histories", "{\"initial\": \"New\", \"histories\": null}",
       reading + "Saved chat file reading completed.\n", "[result=1 initial=New history=kept;]"},
      {"a good chat",
       "{\"histories\": [{\"input\": \"q\", \"input_embeddings\": [1.0], \"time_stamp\": 5}], \"initial\": "
       "\"New\"}",
       reading + "Saved chat file reading completed.\n", "[result=1 initial=New history=q;]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file of the previous case, which the missing-file case depends on. Removing a
    // file that is not there is no error.
    fs::remove(folder_ / "saved/chat.json");
    if (c.content) write_file(folder_ / "saved/chat.json", *c.content);
    auto child = run([] { return Corvala::p_load_saved("chat"); });
    ASSERT_EQ(child.wait_exit(), 0);
    EXPECT_EQ(test::plain_text(child.output()), c.lines + "\n" + c.state + "\n");
  }
}

TEST_F(SavedChatFiles, LoadOfAFolderIsAReadError) {
  // A folder passes the check for existence, so the message is that of a failed read and not "does
  // not exist".
  fs::create_directory(folder_ / "saved/chat.json");
  auto child = run([] { return Corvala::p_load_saved("chat"); });
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_EQ(test::plain_text(child.output()),
            "Reading saved chat file: \"saved/chat.json\"\n"
            "Error reading saved chat file: \"saved/chat.json\"\n"
            "Reason: File does not exist or is not a regular file.\n"
            "\n[result=0 initial=Before history=kept;]\n");
}

TEST_F(SavedChatFiles, MessagesShowThePathInThePathColour) {
  auto child = run([] { return Corvala::p_load_saved("none"); });
  ASSERT_EQ(child.wait_exit(), 0);
  // Searches the raw output, since plain text has lost the colour sequences. The colour starts
  // directly before the opening quote of the path.
  EXPECT_NE(child.output().find("Saved chat file does not exist: " + session_test::fg(125, 225, 255) +
                                "\"saved/none.json\""),
            std::string::npos)
      << child.output();
}

TEST_F(SavedChatFiles, SaveWritesTheChatUnderTheNameAsGiven) {
  // The extension is added even when the name already ends in it, so "mine.json" becomes
  // "mine.json.json".
  auto child = run([] { return Corvala::p_save_chat("mine.json"); });
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_EQ(test::plain_text(child.output()),
            "Saving chat to file: \"saved/mine.json.json\"\n"
            "Chat saved to file: \"saved/mine.json.json\"\n"
            "\n[result=1 initial=Before history=kept;]\n");
  // Rebuilds the chat that run sets up in the child, because the child's own history is out of
  // reach here.
  chat::ExchangeHistory expected;
  expected.items.push_back(exchange("kept", {1.0f}, 1, "answer"));
  EXPECT_EQ(test::read_file(folder_ / "saved/mine.json.json"), Corvala::saved_chat_text("Before", expected));
}

TEST_F(SavedChatFiles, SaveOfTextThatIsNotUtf8SucceedsWithAWarning) {
  auto child = run([] {
    // Runs inside the step, after run has set "Before", so this prompt is the one saved.
    config::global_config.initial_prompt = "caf\xE9";
    return Corvala::p_save_chat("legacy");
  });
  ASSERT_EQ(child.wait_exit(), 0);
  // The match ends at "[result=1" and leaves out the prompt, which still holds the raw byte in the
  // configuration.
  EXPECT_NE(test::plain_text(child.output())
                .find("Bytes that are not UTF-8 were replaced by U+FFFD: \"saved/legacy.json\"\n"
                      "Chat saved to file: \"saved/legacy.json\"\n\n[result=1"),
            std::string::npos)
      << child.output();
  EXPECT_EQ(nlohmann::json::parse(test::read_file(folder_ / "saved/legacy.json"))["initial"], "caf\xEF\xBF\xBD");
}

TEST_F(SavedChatFiles, SaveIntoAMissingFolderFailsAndSaysWhy) {
  // Works because the folder is empty; the save then cannot open its file.
  fs::remove(folder_ / "saved");
  auto child = run([] { return Corvala::p_save_chat("chat"); });
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_EQ(test::plain_text(child.output()),
            "Saving chat to file: \"saved/chat.json\"\n"
            "Error saving chat to file: \"saved/chat.json\"\n"
            "Reason: File cannot be opened.\n"
            "\n[result=0 initial=Before history=kept;]\n");
}

// Loads one file and saves it under another name in the same child, so the copy is made from what
// the load left in the configuration. Equal bytes mean that neither direction loses anything, down
// to the sign of -0.0f.
TEST_F(SavedChatFiles, ASavedChatLoadsAndSavesAgainByteForByte) {
  chat::ExchangeHistory history;
  history.items.push_back(exchange("first", {0.1f, -0.0f, std::numeric_limits<float>::denorm_min()}, 11,
                                   "réponse", {std::numeric_limits<float>::max(), 1.0f / 3.0f}));
  history.items.push_back(exchange("second", {3.25f, 7.5f}, 12));
  const std::string text = Corvala::saved_chat_text("Prompt\n", history);
  write_file(folder_ / "saved/original.json", text);

  // If the load fails, && skips the save, so no chat is written from the starting state.
  auto child = run([] { return Corvala::p_load_saved("original") && Corvala::p_save_chat("copy"); });
  ASSERT_EQ(child.wait_exit(), 0);
  EXPECT_EQ(test::read_file(folder_ / "saved/copy.json"), text);
  // "kept" is missing from the history: loading replaces the exchanges and does not append to
  // them.
  EXPECT_NE(test::plain_text(child.output()).find("[result=1 initial=Prompt\n history=first;second;]"),
            std::string::npos)
      << child.output();
}

}  // namespace
