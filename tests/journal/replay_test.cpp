/*
 * Checks how a journal text, one record to a line, is turned back into a chat. The fixtures are
 * lines made of eight check digits, a space and a JSON object; the tests join them into texts,
 * pass each text to journal::replay and compare the history, the record count and the damaged line
 * number. Damage is reported in the result and not by an exception: reading ends at the first line
 * that cannot be used, and what the lines before it built up is kept.
 */
#include "journal/replay.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Whole lines (check digits from Python's zlib.crc32).
const std::string kStart =
    "01c0bcb8 {\"document\":false,\"initial\":\"Prompt\",\"type\":\"chat\",\"version\":1}\n";
const std::string kDocumentStart =
    "350d63cf {\"document\":true,\"initial\":\"Doc\",\"type\":\"chat\",\"version\":1}\n";
const std::string kHi =
    "2659a206 {\"exchange\":{\"input\":\"hi\",\"input_embeddings\":[\"AACAPw==\"],\"response\":\"Hello\","
    "\"time_stamp\":5},\"type\":\"exchange\"}\n";
const std::string kTwo =
    "a96003db {\"exchange\":{\"input\":\"two\",\"input_embeddings\":[\"AAAAPw==\"],\"response\":\"Yes\","
    "\"time_stamp\":6},\"type\":\"exchange\"}\n";
const std::string kEmbedded = "67d94e10 {\"embeddings\":[\"AABAQA==\"],\"type\":\"response_embeddings\"}\n";
const std::string kUndo = "ca3fcce3 {\"type\":\"undo\"}\n";
const std::string kReset = "82701820 {\"type\":\"reset\"}\n";
const std::string kMystery = "4f54066c {\"type\":\"mystery\"}\n";
// The check digits here and in the next two constants are made for the text as it stands, so these
// lines are refused for their content and not for a checksum that does not fit.
const std::string kVersion2 =
    "2aedef7b {\"document\":false,\"initial\":\"Prompt\",\"type\":\"chat\",\"version\":2}\n";
const std::string kTypeNumber =
    "87fdadce {\"document\":false,\"initial\":\"Prompt\",\"type\":1,\"version\":1}\n";
const std::string kBadExchange = "830e792e {\"exchange\":{\"input\":\"hi\"},\"type\":\"exchange\"}\n";

// The comparison is on text, so this has to be in the form dump() writes: no spaces, and keys in
// alphabetical order.
const char* const kHiJson =
    R"({"input":"hi","input_embeddings":["AACAPw=="],"response":"Hello","time_stamp":5})";
const char* const kHiEmbeddedJson =
    R"({"input":"hi","input_embeddings":["AACAPw=="],"response":"Hello","response_embeddings":["AABAQA=="],"time_stamp":5})";
const char* const kTwoJson =
    R"({"input":"two","input_embeddings":["AAAAPw=="],"response":"Yes","time_stamp":6})";

std::string history_json(const journal::Replay& chat) { return chat.history.to_json().dump(); }

TEST(Replay, GivesTheChatAsItsRecordsLeaveIt) {
  const struct {
    const char* name;
    std::string text;
    std::string history;
    // Counts the lines that were used, not the exchanges left: a start, an undo without effect and
    // one exchange make 3.
    std::size_t records;
  } kCases[] = {
      {"only the start", kStart, "[]", 1},
      {"two exchanges", kStart + kHi + kTwo, std::string("[") + kHiJson + "," + kTwoJson + "]", 3},
      {"embeddings for the newest answer", kStart + kHi + kEmbedded + kTwo,
       std::string("[") + kHiEmbeddedJson + "," + kTwoJson + "]", 4},
      {"undo", kStart + kHi + kTwo + kUndo, std::string("[") + kHiJson + "]", 4},
      {"undo of an empty chat does nothing", kStart + kUndo + kHi, std::string("[") + kHiJson + "]", 3},
      {"reset, then more", kStart + kHi + kTwo + kReset + kTwo, std::string("[") + kTwoJson + "]", 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const journal::Replay chat = journal::replay(c.text);
    EXPECT_EQ(chat.initial, "Prompt");
    EXPECT_FALSE(chat.document_mode);
    EXPECT_EQ(history_json(chat), c.history);
    EXPECT_EQ(chat.records, c.records);
    // Lines are numbered from 1, which leaves 0 free to mean that nothing was damaged.
    EXPECT_EQ(chat.damaged_line, 0u);
  }
}

TEST(Replay, ReadsTheDocumentModeOfTheStart) {
  const journal::Replay chat = journal::replay(kDocumentStart + kHi);
  EXPECT_EQ(chat.initial, "Doc");
  EXPECT_TRUE(chat.document_mode);
  EXPECT_EQ(history_json(chat), std::string("[") + kHiJson + "]");
}

// However the kill cut the last line, every whole line before it is kept.
TEST(Replay, DropsALastLineCutAtAnyByte) {
  const std::string whole = kStart + kHi;
  // The longest cut lacks just the line feed. Even then the line is dropped, although its JSON is
  // complete.
  for (std::size_t keep = 0; keep < kTwo.size(); ++keep) {
    SCOPED_TRACE(keep);
    const journal::Replay chat = journal::replay(whole + kTwo.substr(0, keep));
    EXPECT_EQ(history_json(chat), std::string("[") + kHiJson + "]");
    EXPECT_EQ(chat.records, 2u);
    // With keep at 0 the text ends after the second line feed, so there is no third line to be
    // damaged.
    EXPECT_EQ(chat.damaged_line, keep == 0 ? 0u : 3u);
  }
}

TEST(Replay, StopsAtTheFirstLineItCannotUse) {
  std::string changed = kTwo;
  // Offset 40 lies behind the digits and the space, inside the key "input_embeddings", so the
  // check digits no longer fit. The case puts an intact kTwo after this line to show that reading
  // does not resume.
  changed[40] = 'X';
  const struct {
    const char* name;
    std::string text;
    std::string history;
    std::size_t records;
    // One more than records in each case, because the first bad line ends the reading.
    std::size_t damaged_line;
  } kCases[] = {
      {"a changed byte", kStart + kHi + changed + kTwo, std::string("[") + kHiJson + "]", 2, 3},
      {"an unknown record", kStart + kMystery + kHi, "[]", 1, 2},
      {"an exchange without its embeddings", kStart + kBadExchange, "[]", 1, 2},
      {"embeddings with no answered exchange", kStart + kEmbedded, "[]", 1, 2},
      {"a second start", kStart + kStart, "[]", 1, 2},
      {"an exchange first", kHi + kStart, "[]", 0, 1},
      {"a start of another version", kVersion2 + kHi, "[]", 0, 1},
      {"a start whose type is a number", kTypeNumber + kHi, "[]", 0, 1},
      {"no line feed at all", "garbage", "[]", 0, 1},
      {"an empty line", kStart + "\n" + kHi, "[]", 1, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const journal::Replay chat = journal::replay(c.text);
    EXPECT_EQ(history_json(chat), c.history);
    EXPECT_EQ(chat.records, c.records);
    EXPECT_EQ(chat.damaged_line, c.damaged_line);
  }
}

TEST(Replay, AnEmptyTextIsAnEmptyChat) {
  const journal::Replay chat = journal::replay("");
  EXPECT_EQ(chat.records, 0u);
  // A text without any line is not damage, whereas a first line other than a usable start is.
  EXPECT_EQ(chat.damaged_line, 0u);
  EXPECT_TRUE(chat.history.items.empty());
}

}  // namespace
