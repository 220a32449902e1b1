/*
 * Checks how api::models_of turns a parsed model list into sorted entries, and that it refuses an
 * answer without a data array. The raw text is passed beside the parsed value because the failure
 * message quotes it.
 */
#include "api/model_list.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "curl/request_failed.h"

namespace {

// Five of the ten entries are dropped: an id with a control character, a numeric id, a bare
// string, a missing id and an empty one. An unusable date only empties the date and keeps the
// model.
TEST(ModelsOf, SortsTheListedModelsWithTheirShutdownDates) {
  const std::string raw = R"({"object": "list", "data": [
      {"id": "o1-mini", "shutdown_date": 1761523200},
      {"id": "gpt-4o", "owned_by": "system"},
      {"id": "chatgpt-4o-latest", "shutdown_date": "2026-02-17"},
      {"id": "bell\u0007"},
      {"id": 5}, "gpt-x", {"name": "no id"}, {"id": ""},
      {"id": "later", "shutdown_date": 253402300800},
      {"id": "odd date", "shutdown_date": [2026]}]})";
  const auto models = api::models_of(nlohmann::json::parse(raw), raw);
  ASSERT_EQ(models.size(), 5u);
  const std::pair<const char*, const char*> expected[] = {
      {"chatgpt-4o-latest", "2026-02-17"},  // as the server writes it
      {"gpt-4o", ""},                       //
      {"later", ""},                        // past the year 9999: no date
      {"o1-mini", "2025-10-27"},            // Unix seconds as the UTC date
      {"odd date", ""},                     //
  };
  // The order is part of the check: "o1-mini" precedes "odd date" because digits sort before
  // letters.
  for (std::size_t i = 0; i < models.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(models[i].id, expected[i].first);
    EXPECT_EQ(models[i].shutdown_date, expected[i].second);
  }
}

TEST(ModelsOf, AnAnswerWithoutDataIsRefused) {
  for (const std::string raw : {R"({"object": "list"})", R"({"data": {}})", "[1]"}) {
    SCOPED_TRACE(raw);
    try {
      api::models_of(nlohmann::json::parse(raw), raw);
      ADD_FAILURE() << "no failure";
    } catch (const curl::request_failed& e) {
      EXPECT_EQ(std::string(e.what()), "API returned json does not contain data. Json: " + raw);
    }
  }
}

}  // namespace
