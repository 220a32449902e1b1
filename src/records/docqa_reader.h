#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace doc {

class Document;

/// What a document Q&A file holds.
struct DocQAFile {
  std::vector<std::shared_ptr<Document>> documents;
  std::string initial;
};

/// Reads a document Q&A file's text without building a JSON value first; a
/// member given twice counts with its last value, as in the JSON library.
/// Throws the exception nlohmann::json::parse throws for text that is not JSON
/// (json::parse_error or json::out_of_range), a json::parse_error for nesting
/// deeper than the reader's bound, then std::invalid_argument, in this order:
/// "Argument documents is not an array.", "Argument initial is not a
/// string.", or the first failing chunk's error (see Document(json)).
DocQAFile read_docqa(std::string_view text);

}  // namespace doc
