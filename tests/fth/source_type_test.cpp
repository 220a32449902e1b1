/*
 * Checks that names and source types map to each other strictly, and that conversion judges the
 * type before it parses any text.
 */
#include "fth/source_type.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

TEST(SourceType, OnlyTheExactNameIsKnown) {
  const struct {
    const char* text;
    fth::SourceType type;
  } cases[] = {
      {"NKPR_SCN", fth::SourceType::NKPR_SCN},  // exact
      {"nkpr_scn", fth::SourceType::UNKNOWN},   // case matters
      {" NKPR_SCN", fth::SourceType::UNKNOWN},  // not trimmed
      {"NKPR_SCN ", fth::SourceType::UNKNOWN},  // not trimmed
      {"", fth::SourceType::UNKNOWN},           // empty answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fth::to_source_type(c.text), c.type);
  }
  EXPECT_EQ(fth::source_type_name(fth::SourceType::NKPR_SCN), "NKPR_SCN");
  EXPECT_EQ(fth::source_type_name(fth::SourceType::UNKNOWN), "UNKNOWN");
}

TEST(SourceType, ConvertSourceRefusesUnknownTypeBeforeReadingTheText) {
  try {
    // The text is not JSON, so parsing it first would end in a different error than the one
    // expected below.
    fth::convert_source("not even JSON", fth::SourceType::UNKNOWN, "", "");
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown source type: UNKNOWN");
  }
  // For this first and only text the prompt is just the two given marks with nothing between them,
  // and the completion gains a leading blank.
  EXPECT_EQ(fth::convert_source(R"({"scenes":[{"texts":[[1,"t",[0,["A","Hi"]]]]}]})",
                                fth::SourceType::NKPR_SCN, "<", ">")
                .dump(),
            R"([{"completion":" Hi","prompt":"<>"}])");
}

}  // namespace
