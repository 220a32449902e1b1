/*
 * Filters the entries of a similarity search by the length of their embeddings and counts what it
 * leaves out. Kept entries are shared with the source through their pointers, except an exchange
 * that has to lose its response embeddings.
 */
#include "memory/comparable.h"

#include "records/document.h"
#include "records/exchange.h"
#include "records/exchange_history.h"

namespace prompt {

Comparable<std::shared_ptr<chat::ExchangeHistory>> comparable_history(const chat::ExchangeHistory& history,
                                                                      std::size_t length,
                                                                      std::uint32_t max_short_memory_length) {
  Comparable<std::shared_ptr<chat::ExchangeHistory>> result{std::make_shared<chat::ExchangeHistory>()};
  auto& kept = result.entries->items;
  const std::size_t size = history.items.size();
  // Compared before subtracting because unsigned values would wrap. Ten exchanges with a limit of
  // 4 give 6, so indexes 0 to 5 are checked; three with a limit of 5 give 0.
  const std::size_t older = size > max_short_memory_length ? size - max_short_memory_length : 0;
  std::size_t i = 0;
  for (const auto& exchange : history.items) {
    if (i++ >= older) {
      kept.push_back(exchange);
    } else if (exchange->input_embeddings().size() != length) {
      ++result.left_out;
    } else if (exchange->has_response_embeddings() && exchange->response_embeddings().size() != length) {
      // The original is shared with the caller's history and must keep its response embeddings, so
      // only a copy loses them.
      auto copy = std::make_shared<chat::Exchange>(*exchange);
      copy->set_response_embeddings({});
      kept.push_back(std::move(copy));
      ++result.left_out;
    } else {
      kept.push_back(exchange);
    }
  }
  return result;
}

Comparable<std::vector<std::shared_ptr<doc::Document>>> comparable_documents(
    const std::vector<std::shared_ptr<doc::Document>>& documents, std::size_t length) {
  Comparable<std::vector<std::shared_ptr<doc::Document>>> result;
  for (const auto& document : documents) {
    if (document->embeddings().size() == length)
      result.entries.push_back(document);
    else
      ++result.left_out;
  }
  return result;
}

}  // namespace prompt
