/*
 * Pins down how doc::Document and its list helpers read, check and write their JSON form. Tables
 * of JSON texts go through the constructor and are compared by value, or by the exact message of
 * the std::invalid_argument it raises. The remaining tests check the written text, the pairing
 * done by make_documents and its size check, and a full trip through documents_to_json and
 * documents_from_json in which every float must keep its bits.
 */
#include "records/document.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(Document, ReadsChunkRecords) {
  const struct {
    const char* text;
    const char* chunk_text;
    std::vector<float> embeddings;
  } kCases[] = {
      {R"({"text":"t","embeddings":["AACAPw=="]})", "t", {1.0f}},  // the written form
      {R"({"embeddings":[1,0.5,"AAAgwA",-2],"text":"mix"})",
       "mix",
       {1.0f, 0.5f, -2.5f, -2.0f}},                          // numbers and strings
      {R"({"text":"","embeddings":[],"extra":5})", "", {}},  // other keys are ignored
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const doc::Document document(json::parse(c.text));
    EXPECT_EQ(document.text(), c.chunk_text);
    EXPECT_EQ(document.embeddings(), c.embeddings);
    double squares = 0;  // kept for the similarity search
    // Each float is widened before the multiplication, so the products are formed in double. The
    // mixed row gives 1 + 0.25 + 6.25 + 4 = 11.5, which is exact, so plain equality is enough.
    for (float x : c.embeddings) squares += static_cast<double>(x) * static_cast<double>(x);
    EXPECT_EQ(document.squares(), squares);
  }
}

// The messages fix the order of the checks: an object first, then both fields present, then their
// types, and the elements last. {"embeddings":[5]} therefore fails for its missing text.
TEST(Document, RejectsBadRecordsInCheckOrder) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {R"("text")", "Argument must be a json object."},                                    // a string
      {R"([])", "Argument must be a json object."},                                        // an array
      {R"({"text":"a"})", "Argument must contain 'text' and 'embeddings' fields."},        // no embeddings
      {R"({"embeddings":[5]})", "Argument must contain 'text' and 'embeddings' fields."},  // no text
      {R"({"text":5,"embeddings":[]})",                                                    // text is a number
       "Argument must contain 'text' and 'embeddings' fields of type string and array."},
      {R"({"text":"a","embeddings":"AACAPw=="})",  // not an array
       "Argument must contain 'text' and 'embeddings' fields of type string and array."},
      {R"({"text":"a","embeddings":[1,"AACAPwAA"]})",
       "Base64 string has invalid length."},      // eight characters
      {R"({"text":"a","embeddings":[1,false]})",  // a boolean
       "Argument must contain 'embeddings' field of type string or number."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    try {
      doc::Document document(json::parse(c.text));
      // Reached only if the constructor returned. The failure is non-fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Document, WritesEmbeddingsBeforeText) {
  EXPECT_EQ(doc::Document("t\xc3\xa9", {1.0f, -2.5f}).to_json().dump(),
            "{\"embeddings\":[\"AACAPw==\",\"AAAgwA==\"],\"text\":\"t\xc3\xa9\"}");
}

TEST(MakeDocuments, PairsTextsWithVectors) {
  const auto documents = doc::make_documents({"a", "b"}, {{1.0f}, {2.0f, 3.0f}});
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0]->text(), "a");
  EXPECT_EQ(documents[0]->embeddings(), std::vector<float>{1.0f});
  EXPECT_EQ(documents[1]->text(), "b");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(documents[1]->embeddings(), (std::vector<float>{2.0f, 3.0f}));

  try {
    doc::make_documents({"a", "b"}, {{1.0f}});
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Texts and embeddings must have the same size.");
  }
}

TEST(DocumentsFromJson, RejectsAnythingButAnArray) {
  try {
    // The object would be a valid document on its own; it is refused only because no array
    // surrounds it.
    doc::documents_from_json(json::parse(R"({"text":"a","embeddings":[]})"));
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Argument j must be a json array.");
  }
  // An element's own error passes through.
  try {
    doc::documents_from_json(json::parse(R"([{"text":"a","embeddings":[]}, 3])"));
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Argument must be a json object.");
  }
}

TEST(DocumentsToJson, RoundTripsBitForBit) {
  // A quiet NaN with a payload, negative zero, the smallest subnormal, the lowest finite value and
  // the float nearest to one third.
  const std::uint32_t kBits[] = {0x7FC00001, 0x80000000, 0x00000001, 0xFF7FFFFF, 0x3EAAAAAB};
  std::vector<float> values;
  for (std::uint32_t bits : kBits) values.push_back(std::bit_cast<float>(bits));
  const auto documents = doc::make_documents({"first", "second"}, {values, {}});

  const json j = doc::documents_to_json(documents);
  EXPECT_EQ(j.size(), 2u);
  const auto loaded = doc::documents_from_json(json::parse(j.dump(2)));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->text(), "first");
  EXPECT_EQ(loaded[1]->text(), "second");
  ASSERT_EQ(loaded[0]->embeddings().size(), values.size());
  // Compared as integers because a NaN differs from itself and -0.0f equals 0.0f, so a float
  // comparison would fail on the first and miss a lost sign on the second.
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded[0]->embeddings()[i]), kBits[i]);
  EXPECT_TRUE(loaded[1]->embeddings().empty());
  EXPECT_EQ(doc::documents_to_json({}).dump(), "[]");
}

}  // namespace
