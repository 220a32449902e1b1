#include "journal/format.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "records/exchange.h"

namespace {

using namespace journal::detail;

// The check digits are zlib's CRC-32 of the JSON text (computed with Python's
// zlib.crc32), so a reader outside the program can check a line too.
TEST(JournalFormat, WritesEachRecordAsOneCheckedLine) {
  chat::Exchange exchange("hi", {1.0f}, 5);
  exchange.set_response("Hello");
  const struct {
    std::string line;
    const char* expected;
  } kCases[] = {
      {header_line("Prompt", false),
       "01c0bcb8 {\"document\":false,\"initial\":\"Prompt\",\"type\":\"chat\",\"version\":1}\n"},
      {exchange_line(exchange),
       "2659a206 {\"exchange\":{\"input\":\"hi\",\"input_embeddings\":[\"AACAPw==\"],\"response\":\"Hello\","
       "\"time_stamp\":5},\"type\":\"exchange\"}\n"},
      {response_embeddings_line({3.0f}),
       "67d94e10 {\"embeddings\":[\"AABAQA==\"],\"type\":\"response_embeddings\"}\n"},
      {undo_line(), "ca3fcce3 {\"type\":\"undo\"}\n"},
      {reset_line(), "82701820 {\"type\":\"reset\"}\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.line, c.expected);
  }
}

TEST(JournalFormat, TextThatIsNotUtf8IsWrittenAsReplacementCharacters) {
  const std::string line = header_line("caf\xe9", false);
  const auto record = read_line(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["initial"], "caf\xef\xbf\xbd");
}

TEST(JournalFormat, ReadsOnlyLinesWhoseCheckMatches) {
  const struct {
    const char* line;
    bool whole;
  } kCases[] = {
      {"ca3fcce3 {\"type\":\"undo\"}", true},
      {"CA3FCCE3 {\"type\":\"undo\"}", false},  // the digits are written in lower case
      {"ca3fcce3 {\"type\":\"undo\"", false},   // cut off
      {"ca3fcce3 {\"type\":\"undO\"}", false},  // one byte changed
      {"ca3fcce3{\"type\":\"undo\"}", false},   // no blank after the digits
      {"ca3fcc", false},                        // cut inside the digits
      {"", false},
      {"3f39b042 17", false},  // a checked number is no record
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_line(c.line).has_value(), c.whole);
  }
}

}  // namespace
