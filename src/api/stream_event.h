#pragma once

#include <string>
#include <string_view>

namespace api::detail {

/// What one streamed event's data says, found without building the JSON
/// document, for the shape that nearly every event has.
struct EventText {
  enum class Kind {
    Text,     // an object whose "choices" is an array with an object first: `text` is its answer text
    Nothing,  // an object whose "choices" is an empty array or has no object first
    Other,    // anything else, also data that is not JSON: the caller parses it whole
  };
  Kind kind = Kind::Other;
  std::string text;
  /// For Text: "choices"[0]["finish_reason"] when that is a string, else empty.
  std::string finish_reason;
};

/// Reads `data` (one event's data, whitespace trimmed) the way the JSON
/// library reads a document, keeping the last of repeated member names:
/// Text gives "choices"[0]["delta"]["content"] for a chat model, or
/// "choices"[0]["text"] for a completion model, when that is a string and
/// the empty string otherwise. Data nested deeper than the answer's shape
/// needs, numbers out of a double's range and data that does not parse give
/// Other, so that the whole-document parse decides about them.
EventText event_text(std::string_view data, bool chat);

}  // namespace api::detail
