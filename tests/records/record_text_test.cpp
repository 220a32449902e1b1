// The writers against what the JSON library writes for the same values, the
// writer they replaced: the same bytes for every kind of text and float.
#include "records/record_text.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/tricky_records.h"
#include "records/exchange.h"
#include "records/json_text.h"

namespace {

std::string library_dump(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonString, IsWhatTheJsonLibraryWrites) {
  std::vector<std::string> texts = test::tricky_texts();
  // Every byte alone, and each one after a lead byte that wants more.
  for (int byte = 0; byte < 256; ++byte) {
    texts.push_back(std::string(1, static_cast<char>(byte)));
    texts.push_back("\xE2" + std::string(1, static_cast<char>(byte)) + "\x82\xAC");
    texts.push_back("\xF0\x9F" + std::string(1, static_cast<char>(byte)));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    std::string out;
    util::append_json_string(out, text);
    EXPECT_EQ(out, library_dump(text));
  }
}

TEST(ExchangeJson, IsTheLibrarysDumpOfItsValue) {
  for (const auto& exchange : test::tricky_history().items) {
    SCOPED_TRACE(testing::PrintToString(exchange->input()));
    std::string out;
    chat::append_exchange_json(out, *exchange, 0);
    EXPECT_EQ(out, library_dump(exchange->to_json()));
  }
}

TEST(DocQAText, IsByteForByteWhatTheJsonLibraryWrote) {
  // data/docqa.json is the output of the writer this one replaced, the JSON
  // library's dump(2) of the file's value, for the same chunks.
  EXPECT_EQ(doc::docqa_text(test::tricky_texts()[2], test::tricky_documents()),
            test::read_file(CORVALA_RECORDS_TEST_DATA "/docqa.json"));
  EXPECT_EQ(doc::docqa_text("", {}), "{\n  \"documents\": [],\n  \"initial\": \"\"\n}");
}

}  // namespace
