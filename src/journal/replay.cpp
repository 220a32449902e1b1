/*
 * Rebuilds a chat from the text of its journal. replay cuts the text into lines, has read_line
 * check each, and gives the first record to start_chat and the later ones to apply, which changes
 * the history step by step. The first unusable record ends the replay, because those after it
 * build on the state it would have left.
 */
#include "journal/replay.h"

#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "journal/format.h"
#include "records/float_codec.h"

namespace journal {
namespace {

bool start_chat(const nlohmann::json& record, Replay& chat) {
  const auto type = record.find("type");
  const auto version = record.find("version");
  const auto initial = record.find("initial");
  const auto document = record.find("document");
  // Each absence test stands before the read of its value, since an end iterator must not be
  // dereferenced.
  if (type == record.end() || *type != "chat" || version == record.end() || *version != detail::kVersion ||
      initial == record.end() || !initial->is_string() || document == record.end() || !document->is_boolean())
    return false;
  // Nothing is stored until all four members have passed, so a refused first record leaves the
  // chat empty.
  chat.initial = initial->get<std::string>();
  chat.document_mode = document->get<bool>();
  return true;
}

// Applies one record after the first; false when it is not one the writer makes
// or does not fit the chat as it stands.
bool apply(const nlohmann::json& record, chat::ExchangeHistory& history) {
  const auto type = record.find("type");
  if (type == record.end() || !type->is_string()) return false;
  auto& items = history.items;
  try {
    if (*type == "exchange") {
      const auto exchange = record.find("exchange");
      if (exchange == record.end()) return false;
      // The exchange is fully built before it is added, so a record that throws here leaves the
      // history as it was.
      items.push_back(std::make_shared<chat::Exchange>(*exchange));
    } else if (*type == "response_embeddings") {
      const auto embeddings = record.find("embeddings");
      if (items.empty() || !items.back()->has_response() || embeddings == record.end() ||
          !embeddings->is_array())
        return false;
      items.back()->set_response_embeddings(
          decode_floats(*embeddings, "Key embeddings has an invalid element."));
    } else if (*type == "undo") {
      // An undo with nothing left to remove counts as applied.
      if (!items.empty()) items.pop_back();
    } else if (*type == "reset") {
      items.clear();
    } else {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

Replay replay(std::string_view text) {
  Replay chat;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    // A last line without its line feed was cut off while it was written.
    const auto record = end == std::string_view::npos ? std::nullopt : detail::read_line(text.substr(0, end));
    const bool used =
        record && (chat.records == 0 ? start_chat(*record, chat) : apply(*record, chat.history));
    if (!used) {
      // If the third line is cut off after two good ones, records is 2 and damaged_line is 3.
      chat.damaged_line = line_number;
      return chat;
    }
    ++chat.records;
    // A used line had its line feed, so end is a real position here and not npos.
    text.remove_prefix(end + 1);
  }
  return chat;
}

}  // namespace journal
