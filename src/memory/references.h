#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chat {
class ExchangeHistory;
}
namespace doc {
class Document;
}

namespace prompt {

/// `text` + "\nCurrent time: " + util::time_text(now) + "\n".
std::string append_time(const std::string& text);

/// The full initial prompt of a chat: `initial` with the current-time line and,
/// when older exchanges than the newest `max_short_memory_length` match
/// `target`, a "Chat exchanges for reference:" block quoting the best
/// `max_reference_length` of them, oldest first. A `max_reference_length` of 0
/// runs no search. Errors of the search pass through.
std::string with_exchange_references(const std::string& initial, const std::vector<float>& target,
                                     const chat::ExchangeHistory& history, bool search_response,
                                     std::uint32_t max_reference_length,
                                     std::uint32_t max_short_memory_length, const std::string& user_prefix,
                                     const std::string& bot_prefix);

/// The full initial prompt of a document Q&A: `initial` with the current-time
/// line and, when chunks match `target`, a "Documents for reference:" block
/// quoting the best `max_reference_length` of them in document order.
std::string with_document_references(const std::string& initial, const std::vector<float>& target,
                                     const std::vector<std::shared_ptr<doc::Document>>& documents,
                                     std::uint32_t max_reference_length);

}  // namespace prompt
