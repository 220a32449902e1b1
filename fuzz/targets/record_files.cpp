// The saved-chat and document Q&A readers against the way the program read
// these files before (the JSON library's value, then the records from it): the
// same records or the same refusal with the same message for any text, short
// of the nesting bound, which only the new readers have. What was read is
// written back byte for byte as the library wrote it, and so is any text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "records/docqa_reader.h"
#include "records/document.h"
#include "records/exchange_history.h"
#include "records/json_text.h"
#include "records/record_text.h"
#include "records/saved_chat_reader.h"

namespace {

// The reference form: indented by two, non-ASCII text left unescaped, and invalid UTF-8 replaced
// by U+FFFD where the default handler would throw.
std::string library_dump(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The nesting bound is recognised by its wording alone, so this phrase must match the readers'
// message; otherwise deeply nested input would be reported as a difference.
bool too_deep(const nlohmann::json::exception& e) {
  return std::string(e.what()).find("nesting deeper than") != std::string::npos;
}

// Parses the text both ways and compares stage by stage: the parse error, then initial, then the
// state of histories, then the exchanges. Each stage returns early once nothing is left to
// compare.
void check_saved_chat(const std::string& text) {
  // An empty string means that no error occurred, so one comparison covers both "accepted by both"
  // and "refused with the same message".
  std::string former, now;
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    former = e.what();
  }
  chat::SavedChatFile file;
  try {
    file = chat::read_saved_chat(text);
  } catch (const nlohmann::json::exception& e) {
    // Has to return before the comparison, as the library has no such bound and may have accepted
    // the text.
    if (too_deep(e)) return;
    now = e.what();
  }
  FUZZ_CHECK(now == former, "a parse error differs from the library's");
  if (!former.empty()) return;

  // contains must run before operator[], which on this non-const value would insert a null member
  // for an absent key.
  const bool has_initial = value.is_object() && value.contains("initial") && value["initial"].is_string();
  FUZZ_CHECK(has_initial == file.initial.has_value(), "initial taken differently");
  if (!has_initial) return;
  FUZZ_CHECK(*file.initial == value["initial"].get<std::string>(), "initial read differently");
  // Tested before the null case for the same reason: value["histories"] on an absent key would
  // create a null and make missing look like null.
  if (!value.contains("histories")) {
    FUZZ_CHECK(file.histories == chat::SavedChatFile::Histories::missing, "missing histories not seen");
    return;
  }
  if (value["histories"].is_null()) {
    FUZZ_CHECK(file.histories == chat::SavedChatFile::Histories::null, "null histories not seen");
    return;
  }
  try {
    // Throws invalid_argument when the library's way refuses the history. The checks after it
    // therefore run only for an accepted one, and the handler below demands that the new reader
    // refused it too.
    const chat::ExchangeHistory history(value["histories"]);
    FUZZ_CHECK(file.histories == chat::SavedChatFile::Histories::read, "a history the library reads is refused");
    FUZZ_CHECK(file.history->to_json().dump() == history.to_json().dump(), "a history read differently");
    std::string written;
    chat::append_history_json(written, *file.history, 2);
    // The whole history is compared as a parsed value, so its layout does not count here; the loop
    // below compares each exchange byte for byte.
    FUZZ_CHECK(nlohmann::json::parse(written) == history.to_json(), "a history written differently");
    for (const auto& exchange : file.history->items) {
      written.clear();
      chat::append_exchange_json(written, *exchange, 0);
      FUZZ_CHECK(written == library_dump(exchange->to_json()), "an exchange written differently");
    }
  } catch (const std::invalid_argument& e) {
    FUZZ_CHECK(file.histories == chat::SavedChatFile::Histories::refused, "a history the library refuses is read");
    FUZZ_CHECK(file.refusal == e.what(), "a history refused with another message");
  }
}

// Builds the expected outcome first, either a message in former or a value in former_value, then
// holds the new reader to it.
void check_docqa(const std::string& text) {
  std::string former, now;
  nlohmann::json former_value;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    const auto documents = j.find("documents");
    // The order of these tests decides which message wins when several things are wrong: documents
    // that is no array comes before a bad initial, and a bad initial before a bad chunk, since the
    // chunks are read last.
    if (!j.is_object() || documents == j.end() || !documents->is_array())
      throw std::invalid_argument("Argument documents is not an array.");
    const auto initial = j.find("initial");
    if (initial == j.end() || !initial->is_string()) throw std::invalid_argument("Argument initial is not a string.");
    // Rebuilding the value from the records drops members the records do not keep. The library's
    // default objects sort their keys, so "documents" is written before "initial", and docqa_text
    // must produce that order.
    former_value = {{"documents", doc::documents_to_json(doc::documents_from_json(*documents))}, {"initial", *initial}};
  } catch (const std::exception& e) {
    // Catches parse errors and refusals alike, as both derive from std::exception.
    former = e.what();
  }
  try {
    const doc::DocQAFile file = doc::read_docqa(text);
    const std::string written = doc::docqa_text(file.initial, file.documents);
    // Reached only when the new reader accepted the text, so any message from the library's way is
    // a disagreement.
    FUZZ_CHECK(former.empty(), "a file the library refuses is read");
    FUZZ_CHECK(written == library_dump(former_value), "a document Q&A read or written differently");
  } catch (const nlohmann::json::exception& e) {
    if (too_deep(e)) return;
    now = e.what();
    FUZZ_CHECK(now == former, "a parse error differs from the library's");
  } catch (const std::invalid_argument& e) {
    // If the library's way accepted the file, former is empty and this comparison fails, as it
    // should for a refusal only one side makes.
    now = e.what();
    FUZZ_CHECK(now == former, "a document Q&A refused with another message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_saved_chat(text);
  check_docqa(text);
  std::string written;
  // The input is used as raw bytes here, whether or not it is JSON, so quotes, control characters
  // and broken UTF-8 all reach the string writer.
  util::append_json_string(written, text);
  FUZZ_CHECK(written == library_dump(text), "a text written differently");
  return 0;
}
