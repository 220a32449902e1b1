#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace chat {

class ExchangeHistory;

/// What a saved-chat file holds, read straight from its text.
struct SavedChatFile {
  enum class Histories { missing, null, read, refused };

  /// Set when the text is an object whose "initial" is a string.
  std::optional<std::string> initial;
  Histories histories = Histories::missing;
  /// The history when it was read.
  std::shared_ptr<ExchangeHistory> history;
  /// When "histories" was refused: the message ExchangeHistory(json) gives.
  std::string refusal;
};

/// Reads a saved chat's text without building a JSON value first; a member
/// given twice counts with its last value, as in the JSON library. Throws the
/// exception nlohmann::json::parse throws for text that is not JSON
/// (json::parse_error or json::out_of_range), and a json::parse_error for
/// nesting deeper than the reader's bound.
SavedChatFile read_saved_chat(std::string_view text);

}  // namespace chat
