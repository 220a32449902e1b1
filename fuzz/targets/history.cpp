// The history reader on any JSON value: all or nothing, and a history read
// from its own written form is the same history.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "records/exchange_history.h"
#include "records/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return 0;
  try {
    const chat::ExchangeHistory first(value);
    FUZZ_CHECK(value.is_array() && first.items.size() == value.size(), "exchanges lost or added");
    const nlohmann::json written = first.to_json();
    const chat::ExchangeHistory second(written);
    FUZZ_CHECK(second.items.size() == first.items.size(), "exchanges lost on the way through the file");
    FUZZ_CHECK(second.to_json().dump() == written.dump(), "the written form is not stable");
    const chat::Messages messages = first.to_messages();
    FUZZ_CHECK(messages.size() >= first.items.size(), "an input is missing from the messages");
  } catch (const std::invalid_argument& error) {
    FUZZ_CHECK(std::string(error.what()) != "", "refusal without a message");
  }
  return 0;
}
