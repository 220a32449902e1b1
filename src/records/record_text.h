#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace chat {

class Exchange;
class ExchangeHistory;

/// Appends the exchange's object as the files have it, byte for byte what
/// nlohmann/json's dump(2) writes for to_json() (UTF-8 unescaped, ill-formed
/// UTF-8 as U+FFFD) when the object stands `indent` blanks deep: the opening
/// brace is not indented (it follows whatever the caller wrote), every later
/// line is. A saved chat's exchanges stand 4 deep.
void append_exchange_json(std::string& out, const Exchange& exchange, std::size_t indent);

/// Appends the history's array the same way ("[]" when empty).
void append_history_json(std::string& out, const ExchangeHistory& history, std::size_t indent);

}  // namespace chat

namespace doc {

class Document;

/// Appends the chunks' array the same way ("[]" when empty).
void append_documents_json(std::string& out, const std::vector<std::shared_ptr<Document>>& documents,
                           std::size_t indent);

/// The text of a document Q&A file: {"documents": documents, "initial":
/// initial}, as dump(2) writes it.
std::string docqa_text(const std::string& initial, const std::vector<std::shared_ptr<Document>>& documents);

}  // namespace doc
