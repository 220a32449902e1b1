/*
 * Covers how a single chat::Exchange is read from JSON, refused, written back and stamped with the
 * time. Tables of record texts feed the constructor, with good rows compared field by field and
 * bad rows by the message of the exception. The writing test grows one exchange step by step
 * through its setters and compares the whole text after each step, so that the writer leaves out
 * just what the reader would not use.
 */
#include "records/exchange.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Element by element; exact for the small values of these records.
double plain_squares(const std::vector<float>& v) {
  double sum = 0;
  for (float x : v) sum += static_cast<double>(x) * static_cast<double>(x);
  return sum;
}

// Only input, input_embeddings and time_stamp are required. A missing or unusable response never
// fails a record; it leaves the response and its embeddings empty, and both getters are still
// valid to call.
TEST(Exchange, ReadsGoodRecords) {
  const struct {
    const char* text;
    const char* input;
    std::vector<float> input_embeddings;
    std::int64_t time_stamp;
    const char* response;
    std::vector<float> response_embeddings;
  } kCases[] = {
      // No response at all.
      {R"({"input":"hi","input_embeddings":["AACAPw=="],"time_stamp":5})", "hi", {1.0f}, 5, "", {}},
      // Numbers and strings mixed; a negative time stamp.
      {R"({"input":"x","input_embeddings":[1,0.5,"AACAPw=="],"time_stamp":-7})",
       "x",
       {1.0f, 0.5f, 1.0f},
       -7,
       "",
       {}},
      // A full record.
      {R"({"input":"q","input_embeddings":[],"response":"a","response_embeddings":["AAAAPw"],"time_stamp":1})",
       "q",
       {},
       1,
       "a",
       {0.5f}},
      // A response that is not a string is ignored with its embeddings, whatever they hold.
      {R"({"input":"q","input_embeddings":[],"response":7,"response_embeddings":[null],"time_stamp":1})",
       "q",
       {},
       1,
       "",
       {}},
      // Response embeddings that are not an array are left empty.
      {R"({"input":"q","input_embeddings":[],"response":"a","response_embeddings":"x","time_stamp":1})",
       "q",
       {},
       1,
       "a",
       {}},
      // A time stamp written as an unsigned number.
      {R"({"input":"","input_embeddings":[],"time_stamp":1690000000000})", "", {}, 1690000000000, "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const chat::Exchange exchange(json::parse(c.text));
    EXPECT_EQ(exchange.input(), c.input);
    EXPECT_EQ(exchange.input_embeddings(), c.input_embeddings);
    EXPECT_EQ(exchange.time_stamp(), c.time_stamp);
    EXPECT_EQ(exchange.response(), c.response);
    EXPECT_EQ(exchange.response_embeddings(), c.response_embeddings);
    // Kept for the similarity search, whichever way the vectors came in.
    EXPECT_EQ(exchange.input_squares(), plain_squares(c.input_embeddings));
    // Empty vectors must give 0. For the mixed row the input sum is 1 + 0.25 + 1 = 2.25, and for
    // the full record the response sum is 0.25.
    EXPECT_EQ(exchange.response_squares(), plain_squares(c.response_embeddings));
  }
}

// Checks run in a fixed order: object, input, input_embeddings as an array, time_stamp, the input
// elements, then the response elements. Rows with several faults prove it, since only the first
// fault's message may appear. A time stamp such as 1.5e12 is refused although its value is whole,
// because the JSON library types any number with a fraction or exponent as floating point.
TEST(Exchange, RejectsBadRecordsInCheckOrder) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {R"(5)", "Argument is not an object."},                                 // a number
      {R"([])", "Argument is not an object."},                                // an array
      {R"({})", "Key input is not a string."},                                // nothing inside
      {R"({"input":5,"input_embeddings":5})", "Key input is not a string."},  // input checked first
      {R"({"input":"a","time_stamp":1})", "Key input_embeddings is not an array."},
      {R"({"input":"a","input_embeddings":{},"time_stamp":1})", "Key input_embeddings is not an array."},
      {R"({"input":"a","input_embeddings":[]})", "Key time_stamp is not an integer."},
      {R"({"input":"a","input_embeddings":[],"time_stamp":1.5e12})", "Key time_stamp is not an integer."},
      {R"({"input":"a","input_embeddings":[],"time_stamp":"5"})", "Key time_stamp is not an integer."},
      // The time stamp is checked before the elements.
      {R"({"input":"a","input_embeddings":[true],"time_stamp":2.0})", "Key time_stamp is not an integer."},
      {R"({"input":"a","input_embeddings":[true],"time_stamp":1})",
       "Key input_embeddings has an invalid element."},
      {R"({"input":"a","input_embeddings":["AACAPwAA"],"time_stamp":1})",
       "Base64 string has invalid length."},
      {R"({"input":"a","input_embeddings":[],"response":"r","response_embeddings":[1,null],"time_stamp":1})",
       "Key response_embeddings has an invalid element."},
      {R"({"input":"a","input_embeddings":[],"response":"r","response_embeddings":["AA"],"time_stamp":1})",
       "Base64 string has invalid length."},
  };
  // A row that throws nothing is recorded as a failure and the loop goes on. An exception of
  // another type is not caught here and ends the test.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    try {
      chat::Exchange exchange(json::parse(c.text));
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Exchange, WritesResponseKeysOnlyWhenThereAreAny) {
  chat::Exchange exchange("hi", {1.0f}, 5);
  // The keys come out sorted, which is why time_stamp stays last and the response keys appear in
  // the middle once they are set. A float is always written as padded base64, even if it was read
  // as a number.
  EXPECT_EQ(exchange.to_json().dump(), R"({"input":"hi","input_embeddings":["AACAPw=="],"time_stamp":5})");

  exchange.set_response("yo");
  EXPECT_TRUE(exchange.has_response());
  // A response alone does not bring an empty response_embeddings array with it; that key waits for
  // a vector.
  EXPECT_FALSE(exchange.has_response_embeddings());
  EXPECT_EQ(exchange.to_json().dump(),
            R"({"input":"hi","input_embeddings":["AACAPw=="],"response":"yo","time_stamp":5})");

  exchange.set_response_embeddings({0.5f});
  EXPECT_EQ(
      exchange.to_json().dump(),
      R"({"input":"hi","input_embeddings":["AACAPw=="],"response":"yo","response_embeddings":["AAAAPw=="],)"
      R"("time_stamp":5})");

  // Embeddings without a response are not written: the reader would skip them.
  chat::Exchange unanswered("hi", {}, 5);
  // The setter accepts a vector without a response; it is to_json that holds it back. Compare the
  // row above where embeddings beside a response of 7 are ignored on reading.
  unanswered.set_response_embeddings({0.5f});
  EXPECT_EQ(unanswered.to_json().dump(), R"({"input":"hi","input_embeddings":[],"time_stamp":5})");
}

TEST(Exchange, TimeStampIsMillisecondsSinceTheEpoch) {
  using namespace std::chrono;
  // The stamp is bracketed by two readings of the same clock, cut to milliseconds in the same way.
  // All three can fall in one millisecond, so the comparisons allow equality. A stamp in seconds
  // or microseconds would land far outside the bracket.
  const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t stamp = chat::current_time_stamp();
  const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

}  // namespace
