#pragma once

#include <string>

namespace chat {
class ExchangeHistory;
}

namespace Corvala {

/// The text of a saved-chat file: {"histories": history, "initial": initial}
/// with two-blank indentation, members in name order and UTF-8 unescaped.
/// Bytes that are not valid UTF-8 are written as U+FFFD, so any chat can be
/// saved.
std::string saved_chat_text(const std::string& initial, const chat::ExchangeHistory& history);

/// The saved chat that a name typed at the resume question means: `typed`
/// without one trailing ".json", unless no such chat exists but one named
/// `typed` itself does ("mychat.json" opens "mychat.json.json", the file that
/// saving under that name made).
std::string saved_chat_name(const std::string& typed);

/// Loads saved chat "<saved folder>/<name>.json" (`name` without its
/// extension): its "initial" becomes the current initial prompt, and its
/// "histories" (unless null) the chat history. Returns false after printing
/// what went wrong. A failure after "initial" was taken (no "histories", a bad
/// exchange) leaves the new initial prompt in place and the history unchanged.
bool p_load_saved(const std::string& name);

/// Writes the current initial prompt and chat history to
/// "<saved folder>/<name>.json", `name` taken as it stands. Returns false after
/// printing the two-line error report when the file cannot be written.
bool p_save_chat(const std::string& name);

}  // namespace Corvala
