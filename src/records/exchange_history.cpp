/*
 * Converts a chat's list of exchanges from and to JSON, flattens it into messages and cuts windows
 * from its newest end. Order is kept throughout.
 */
#include "records/exchange_history.h"

#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "records/messages.h"

namespace chat {

ExchangeHistory::ExchangeHistory(const nlohmann::json& j) {
  if (!j.is_array()) throw std::invalid_argument("Argument is not an array.");
  for (const auto& element : j) items.push_back(std::make_shared<Exchange>(element));
}

Messages ExchangeHistory::to_messages() const {
  Messages messages;
  for (const auto& exchange : items) {
    messages.append(exchange->input(), role::user);
    if (exchange->has_response()) messages.append(exchange->response(), role::assistant);
  }
  return messages;
}

nlohmann::json ExchangeHistory::to_json() const {
  nlohmann::json array = nlohmann::json::array();
  auto& elements = array.get_ref<nlohmann::json::array_t&>();
  elements.reserve(items.size());
  for (const auto& exchange : items) elements.push_back(exchange->to_json());
  return array;
}

std::shared_ptr<ExchangeHistory> ExchangeHistory::last(std::size_t n) const {
  auto window = std::make_shared<ExchangeHistory>();
  auto first = items.begin();
  // With 5 items and n = 2 the window starts at index 3. The test also keeps the unsigned
  // subtraction from wrapping when n exceeds the size.
  if (n < items.size()) std::advance(first, static_cast<std::ptrdiff_t>(items.size() - n));
  // Copies pointers only, so a response set later shows in both histories.
  window->items.assign(first, items.end());
  return window;
}

}  // namespace chat
