// The exchange reader on any JSON value: it either refuses with one of its
// messages or gives an exchange whose written form reads back to the same
// exchange.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "records/exchange.h"

namespace {

bool same_floats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return 0;
  try {
    const chat::Exchange first(value);
    const nlohmann::json written = first.to_json();
    const chat::Exchange second(written);
    // What is written is what the next load gets, bit for bit.
    FUZZ_CHECK(second.input() == first.input(), "input changed");
    FUZZ_CHECK(second.time_stamp() == first.time_stamp(), "time stamp changed");
    FUZZ_CHECK(same_floats(second.input_embeddings(), first.input_embeddings()), "input embeddings changed");
    FUZZ_CHECK(second.response() == first.response(), "response changed");
    if (first.has_response())
      FUZZ_CHECK(same_floats(second.response_embeddings(), first.response_embeddings()),
                 "response embeddings changed");
    FUZZ_CHECK(second.to_json().dump() == written.dump(), "the written form is not stable");
    (void)written.dump(2);
  } catch (const std::invalid_argument& error) {
    const std::string message = error.what();
    FUZZ_CHECK(message == "Argument is not an object." || message == "Key input is not a string." ||
                   message == "Key input_embeddings is not an array." ||
                   message == "Key time_stamp is not an integer." ||
                   message == "Key input_embeddings has an invalid element." ||
                   message == "Key response_embeddings has an invalid element." ||
                   message == "Base64 string has invalid length.",
               "unexpected refusal message");
  }
  return 0;
}
