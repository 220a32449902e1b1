#pragma once

#include <cstddef>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "records/exchange.h"
#include "records/memory_adaptor.h"

namespace chat {

/// The exchanges of one chat, oldest first (the list is `items`).
class ExchangeHistory : public db::MemoryAdaptor<Exchange> {
 public:
  ExchangeHistory() = default;

  /// Reads a JSON array of exchange objects. Throws std::invalid_argument
  /// "Argument is not an array." or the first failing exchange's error; no
  /// partial history results.
  explicit ExchangeHistory(const nlohmann::json& j);

  using db::MemoryAdaptor<Exchange>::operator=;

  /// Each input with the user role (1) and, when answered, the response with the
  /// assistant role (2), oldest first.
  Messages to_messages() const override;

  /// The JSON array of the exchanges' objects in order.
  nlohmann::json to_json() const override;

  /// A new history holding the newest `n` exchanges in order, sharing them;
  /// all of them when `n` is at least the size.
  std::shared_ptr<ExchangeHistory> last(std::size_t n) const;
};

}  // namespace chat
