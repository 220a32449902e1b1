#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace chat {
class Messages;
}

namespace prompt {

/// The text that tells a completion model who speaks with which prefix.
std::string conversation_header(const std::string& user_prefix, const std::string& bot_prefix);

/// The "messages" array of a chat request: `full_initial` without its first
/// conversation header as the first message (role "user" for models whose
/// name starts with "gpt-3.5", "system" for others), then one message per
/// entry of `messages`.
nlohmann::json to_chat_messages(const std::string& full_initial, const chat::Messages& messages,
                                const std::string& model, const std::string& user_prefix,
                                const std::string& bot_prefix);

/// The "prompt" text of a completion request: the conversation header (unless
/// `full_initial` already starts with it), `full_initial`, the conversation
/// and a last line "\n" + bot prefix + ":" for the answer to follow.
std::string to_completion_prompt(const std::string& full_initial, const chat::Messages& messages,
                                 const std::string& user_prefix, const std::string& bot_prefix);

}  // namespace prompt
