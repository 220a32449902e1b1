// The one-line writers against what the JSON library writes for the same
// values without indentation.
#include "records/compact_text.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/tricky_records.h"
#include "records/exchange.h"
#include "records/float_codec.h"

namespace {

std::string library_dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(CompactText, AnExchangeIsTheLibrarysDumpOfItsValue) {
  for (const auto& exchange : test::tricky_history().items) {
    SCOPED_TRACE(testing::PrintToString(exchange->input()));
    std::string out = "x";  // appended after what is there
    chat::append_exchange_compact(out, *exchange);
    EXPECT_EQ(out, "x" + library_dump(exchange->to_json()));
  }
}

TEST(CompactText, FloatsAreTheLibrarysDumpOfTheirArray) {
  const std::vector<float> kCases[] = {{}, {1.0f}, {-0.0f, 1e-45f, 3.4e38f, 0.1f}};
  for (const auto& values : kCases) {
    SCOPED_TRACE(values.size());
    std::string out;
    append_floats_compact(out, values);
    EXPECT_EQ(out, library_dump(encode_floats(values)));
  }
}

}  // namespace
