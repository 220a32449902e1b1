// The document Q&A reader against the way the program read these files
// before: the JSON library's value of the whole text, then the chunks from it.
#include "records/docqa_reader.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/reader_cases.h"
#include "common/tricky_records.h"
#include "records/document.h"
#include "records/record_text.h"

namespace {

// "parse: <library message>", "refused: <message>" or the initial and the chunks' JSON.
std::string former_outcome(const std::string& text) {
  try {
    // The whole text is parsed before any member is looked at, so a syntax fault anywhere wins
    // over a refusal.
    const nlohmann::json j = nlohmann::json::parse(text);
    const auto documents = j.find("documents");
    // The order of the conditions matters: the iterator may be dereferenced only once it is known
    // not to be the end.
    if (!j.is_object() || documents == j.end() || !documents->is_array())
      throw std::invalid_argument("Argument documents is not an array.");
    // The initial prompt is checked before any chunk is converted, so a missing one is reported
    // even when the chunks are bad too.
    const auto initial = j.find("initial");
    if (initial == j.end() || !initial->is_string())
      throw std::invalid_argument("Argument initial is not a string.");
    // Writing the chunks back as JSON gives one string to compare, with each embedding value in
    // its encoded form.
    return initial->get<std::string>() + " | " + doc::documents_to_json(doc::documents_from_json(*documents)).dump();
  } catch (const nlohmann::json::exception& e) {
    return std::string("parse: ") + e.what();
  } catch (const std::invalid_argument& e) {
    return std::string("refused: ") + e.what();
  }
}

// The labels and the layout must stay the same as in former_outcome, since the two results are
// compared as strings.
std::string outcome(const std::string& text) {
  try {
    const doc::DocQAFile file = doc::read_docqa(text);
    return file.initial + " | " + doc::documents_to_json(file.documents).dump();
  } catch (const nlohmann::json::exception& e) {
    return std::string("parse: ") + e.what();
  } catch (const std::invalid_argument& e) {
    return std::string("refused: ") + e.what();
  }
}

// The argument goes between the brackets as it is, so it may hold several elements, such as a good
// chunk followed by 1, or something that is no chunk at all.
std::string docqa_with(const std::string& chunk) { return R"({"initial": "P", "documents": [)" + chunk + "]}"; }

TEST(ReadDocQA, GivesWhatTheFormerReaderGave) {
  // Several cases carry two faults to fix which one is reported: {"documents": [5]} lacks the
  // initial prompt and has a bad chunk, and the initial prompt is named. In the duplicate case the
  // first "documents" holds a bad chunk, but the later empty array replaces it, so the file is
  // accepted. Numbers among the embeddings are taken as well as strings, so 0.5 and 2 come out
  // encoded like the element before them.
  const test::ReaderCase cases[] = {
      {"a good file", docqa_with(R"({"text": "t", "embeddings": ["AACAPw==", 0.5, 2]})"),
       R"(P | [{"embeddings":["AACAPw==","AAAAPw==","AAAAQA=="],"text":"t"}])"},
      {"no chunks", R"({"documents": [], "initial": ""})", " | []"},
      {"documents an object, no initial", R"({"documents": {}})", "refused: Argument documents is not an array."},
      {"no documents", R"({"initial": "x"})", "refused: Argument documents is not an array."},
      {"a top-level array", R"([1, 2])", "refused: Argument documents is not an array."},
      {"initial a number", R"({"documents": [], "initial": 3})", "refused: Argument initial is not a string."},
      {"initial checked before the chunks", R"({"documents": [5]})", "refused: Argument initial is not a string."},
      {"the last of two members counts", R"({"documents": [5], "initial": "P", "documents": []})", "P | []"},
      {"a chunk not an object", docqa_with("[]"), "refused: Argument must be a json object."},
      {"no text", docqa_with(R"({"embeddings": []})"),
       "refused: Argument must contain 'text' and 'embeddings' fields."},
      {"no embeddings", docqa_with(R"({"text": 1})"),
       "refused: Argument must contain 'text' and 'embeddings' fields."},
      {"text a number", docqa_with(R"({"text": 1, "embeddings": []})"),
       "refused: Argument must contain 'text' and 'embeddings' fields of type string and array."},
      {"embeddings a string", docqa_with(R"({"text": "t", "embeddings": "e"})"),
       "refused: Argument must contain 'text' and 'embeddings' fields of type string and array."},
      {"a short element", docqa_with(R"({"text": "t", "embeddings": ["AAAAAAAA"]})"),
       "refused: Base64 string has invalid length."},
      {"an element of another kind", docqa_with(R"({"text": "t", "embeddings": [false]})"),
       "refused: Argument must contain 'embeddings' field of type string or number."},
      {"a later chunk fails the file", docqa_with(R"({"text": "t", "embeddings": []}, 1)"),
       "refused: Argument must be a json object."},
      {"a fault after a refusal", R"({"documents": {}, "initial": 3)", "parse"},
      {"a trailing comment", R"({"documents": [], "initial": "P"} /* */)", "parse"},
      {"a number too large", docqa_with(R"({"text": "t", "embeddings": [-1e999]})"), "parse"},
  };
  test::expect_outcomes(cases, outcome, former_outcome);
}

TEST(ReadDocQA, ReadsWhatTheWriterWroteBitForBit) {
  const auto documents = test::tricky_documents();
  const std::string text = doc::docqa_text("P", documents);
  const auto file = doc::read_docqa(text);
  // Comparing the encoded embeddings tells values apart that == would treat as equal, such as 0
  // and -0. The side made from the original chunks needs the replace handler, because a plain
  // dump() throws on text that is not valid UTF-8; the chunks read back are dumped strictly, so
  // invalid text in them would fail the test.
  EXPECT_EQ(doc::documents_to_json(file.documents).dump(),
            doc::documents_to_json(documents).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST(ReadDocQA, NestingPastTheBoundIsAParseError) {
  const std::string text = R"({"documents": [], "initial": "P", "x": )" + std::string(5000, '[') + "]}";
  EXPECT_THROW(doc::read_docqa(text), nlohmann::json::parse_error);
}

}  // namespace
