// The chunk reader on any JSON value: a chunk read back from its written form
// equals the chunk, text and floats bit for bit; a document (an array) is read
// whole or not at all.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "records/document.h"

namespace {

void check_same(const doc::Document& a, const doc::Document& b) {
  FUZZ_CHECK(a.text() == b.text(), "text changed");
  // Comparing bytes lets a NaN equal itself and tells -0.0 from 0.0, which == on floats would not.
  // The size test comes first so that memcmp stays within both arrays, and the empty test keeps a
  // possibly null data() away from it.
  FUZZ_CHECK(a.embeddings().size() == b.embeddings().size() &&
                 (a.embeddings().empty() || std::memcmp(a.embeddings().data(), b.embeddings().data(),
                                                        a.embeddings().size() * sizeof(float)) == 0),
             "embeddings changed");
}

// Holds the full list of accepted refusals, compared as exact text: rewording a message in the
// reader stops the run until the list follows.
void check_message(const std::string& message) {
  FUZZ_CHECK(
      message == "Argument must be a json object." ||
          message == "Argument must contain 'text' and 'embeddings' fields." ||
          message == "Argument must contain 'text' and 'embeddings' fields of type string and array." ||
          message == "Base64 string has invalid length." ||
          message == "Argument must contain 'embeddings' field of type string or number." ||
          message == "Argument j must be a json array.",
      "unexpected refusal message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // With exceptions turned off, malformed text gives a discarded value, which is skipped: only
  // well-formed JSON reaches the readers.
  const nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return 0;
  try {
    if (value.is_array()) {
      const auto documents = doc::documents_from_json(value);
      FUZZ_CHECK(documents.size() == value.size(), "chunks lost or added");
      const auto again = doc::documents_from_json(doc::documents_to_json(documents));
      FUZZ_CHECK(again.size() == documents.size(), "chunks lost on the way through the file");
      // The size check above makes index i valid in both lists.
      for (std::size_t i = 0; i < documents.size(); ++i) check_same(*documents[i], *again[i]);
    } else {
      // Everything but an array lands here, scalars and null included, so the constructor meets
      // values that are not objects too.
      const doc::Document first(value);
      const doc::Document second(first.to_json());
      check_same(first, second);
      (void)first.to_json().dump(2);
    }
  } catch (const std::invalid_argument& error) {
    check_message(error.what());
  }
  return 0;
}
