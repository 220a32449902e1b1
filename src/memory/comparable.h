#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace chat {
class ExchangeHistory;
}
namespace doc {
class Document;
}

namespace prompt {

/// What the similarity search may compare with a target of `length` floats:
/// embeddings made by another embeddings model have another length and are
/// left out, counted in `left_out`.
template <class Entries>
struct Comparable {
  Entries entries;
  std::size_t left_out = 0;
};

/// `history` with its older exchanges (all but the newest
/// `max_short_memory_length`) kept only when their input embeddings have
/// `length` floats; a kept exchange whose response embeddings have another
/// length is kept without them. The newest exchanges stay as they are, so
/// the search's candidates are the comparable older ones.
Comparable<std::shared_ptr<chat::ExchangeHistory>> comparable_history(const chat::ExchangeHistory& history,
                                                                      std::size_t length,
                                                                      std::uint32_t max_short_memory_length);

/// The chunks of `documents` whose embeddings have `length` floats, in order.
Comparable<std::vector<std::shared_ptr<doc::Document>>> comparable_documents(
    const std::vector<std::shared_ptr<doc::Document>>& documents, std::size_t length);

}  // namespace prompt
