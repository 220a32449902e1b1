#include "fth/file_record.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

TEST(SizeText, PicksTheUnitByPowersOf1024) {
  const struct {
    std::uint64_t bytes;
    const char* expected;
  } cases[] = {
      {0, "0.00B"},                  // nothing
      {512, "512.00B"},              // below 1 KB
      {1023, "1023.00B"},            // last byte count
      {1024, "1.00KB"},              // first KB
      {1536, "1.50KB"},              // fraction
      {1048575, "1024.00KB"},        // rounds up but stays KB
      {1048576, "1.00MB"},           // first MB
      {1073741823, "1024.00MB"},     // rounds up but stays MB
      {1073741824, "1.00GB"},        // first GB
      {5497558138880, "5120.00GB"},  // no unit past GB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(fth::size_text(c.bytes), c.expected);
  }
}

TEST(FileRecord, ReadsAGoodRecord) {
  const auto record = fth::to_file_record(nlohmann::json::parse(
      R"({"id":"file-1","filename":"t.jsonl","bytes":1536,"created_at":1669599635.9,"status":"processed",)"
      R"("object":"file"})"));
  EXPECT_EQ(record.id, "file-1");
  EXPECT_EQ(record.filename, "t.jsonl");
  EXPECT_EQ(record.bytes, 1536u);
  EXPECT_EQ(record.created_at, 1669599635);  // fraction cut off
  EXPECT_EQ(record.status, "processed");
}

TEST(FileRecord, RejectsBadRecords) {
  const char* const kMissing =
      "Error: API response's data field contains element without id, filename, bytes, created_at or status.";
  const char* const kWrongType =
      "Error: API response's data field contains element with non-string id, filename, non-unsigned integer "
      "bytes, non-number created_at or non-string status.";
  const struct {
    const char* element;
    const char* message;
  } cases[] = {
      {R"("file-1")", "Error: API response's data field contains non-object element."},       // a string
      {R"([1])", "Error: API response's data field contains non-object element."},            // an array
      {R"({"filename":"a","bytes":1,"created_at":1,"status":"s"})", kMissing},                // no id
      {R"({"id":"a","filename":"a","bytes":1,"created_at":1})", kMissing},                    // no status
      {R"({"id":1,"filename":"a","bytes":1,"created_at":1,"status":"s"})", kWrongType},       // numeric id
      {R"({"id":"a","filename":null,"bytes":1,"created_at":1,"status":"s"})", kWrongType},    // null name
      {R"({"id":"a","filename":"a","bytes":10.0,"created_at":1,"status":"s"})", kWrongType},  // float bytes
      {R"({"id":"a","filename":"a","bytes":-1,"created_at":1,"status":"s"})", kWrongType},    // negative
      {R"({"id":"a","filename":"a","bytes":"1","created_at":1,"status":"s"})", kWrongType},   // text bytes
      {R"({"id":"a","filename":"a","bytes":1,"created_at":"1","status":"s"})", kWrongType},   // text time
      {R"({"id":"a","filename":"a","bytes":1,"created_at":1,"status":false})", kWrongType},   // bool status
      // Times whose milliseconds do not fit a 64-bit count are refused, not wrapped.
      {R"({"id":"a","filename":"a","bytes":1,"created_at":1e300,"status":"s"})", kWrongType},  // huge float
      {R"({"id":"a","filename":"a","bytes":1,"created_at":18446744073709551615,"status":"s"})",
       kWrongType},  // largest unsigned
      {R"({"id":"a","filename":"a","bytes":1,"created_at":-9223372036854775808,"status":"s"})",
       kWrongType},  // smallest signed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    try {
      fth::to_file_record(nlohmann::json::parse(c.element));
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
