/*
 * Turns an initial prompt and a message list into either a JSON array with roles or one text with
 * speaker prefixes. Both paths rebuild the header from the two prefixes and match it literally:
 * the chat path cuts it out, the completion path makes sure it leads. A change to the header's
 * wording therefore affects both.
 */
#include "memory/prompt.h"

#include <boost/format.hpp>
#include <nlohmann/json.hpp>

#include "memory/conversation_text.h"
#include "records/messages.h"

namespace prompt {

std::string conversation_header(const std::string& user_prefix, const std::string& bot_prefix) {
  return (boost::format("The following conversation is set to:\n"
                        "%1%: is the prefix of the user, texts start with it are the user input\n"
                        "%2%: is the prefix of your response, texts start with it are your response\n") %
          user_prefix % bot_prefix)
      .str();
}

nlohmann::json to_chat_messages(const std::string& full_initial, const chat::Messages& messages,
                                const std::string& model, const std::string& user_prefix,
                                const std::string& bot_prefix) {
  // Chat models get the speakers as roles, so the header that names the
  // prefixes would only confuse them.
  std::string initial = full_initial;
  const std::string header = conversation_header(user_prefix, bot_prefix);
  // Searches the whole text and removes one occurrence; a header built with other prefixes does
  // not match and stays in.
  if (const auto at = initial.find(header); at != std::string::npos) initial.erase(at, header.size());

  nlohmann::json result = nlohmann::json::array();
  // Pushed even when the text is empty, so the array has at least one element.
  result.push_back({{"role", model.starts_with("gpt-3.5") ? "user" : "system"}, {"content", initial}});
  for (const auto& [content, role] : messages) {
    const char* name = role == chat::role::system      ? "system"
                       : role == chat::role::assistant ? "assistant"
                                                       : "user";
    result.push_back({{"role", name}, {"content", content}});
  }
  return result;
}

std::string to_completion_prompt(const std::string& full_initial, const chat::Messages& messages,
                                 const std::string& user_prefix, const std::string& bot_prefix) {
  const std::string header = conversation_header(user_prefix, bot_prefix);
  // Only a header at the very start counts; with one further in, another is still put in front.
  const std::string initial = full_initial.starts_with(header) ? full_initial : header + full_initial;
  return messages_to_text(initial, messages, user_prefix, bot_prefix, false, false) + "\n" + bot_prefix + ":";
}

}  // namespace prompt
