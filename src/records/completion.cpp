/*
 * Gives each new completion its own default-constructed history, so the pointer starts non-null.
 */
#include "records/completion.h"

#include "records/exchange_history.h"

namespace chat {

Completion::Completion() : chat_history_(std::make_shared<ExchangeHistory>()) {}

Completion::~Completion() = default;

}  // namespace chat
