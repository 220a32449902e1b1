// api::check_error on any parsed JSON: it never throws, always sets a status,
// and its result agrees with the status it set.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "api/check_error.h"
#include "fuzz_check.h"
#include "json/parse_json.h"
#include "tty_stdout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The error lines are printed through Log, which insists on a terminal.
  fuzz::attach_terminal();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool show_message = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const nlohmann::json response = util::parse_json_or_discarded(text);
  if (response.is_discarded()) return 0;

  // Start from a status that check_error must overwrite either way.
  api::APIKeyStatus status = api::APIKeyStatus::EMPTY;
  const bool error = api::check_error(response, status, show_message);
  // The shapes that count as error answers, independently of how they are classified.
  bool expected = false;
  if (response.is_object()) {
    const auto found = response.find("error");
    const auto flag = response.find("status");
    expected = (found != response.end() && found->is_object()) ||
               (flag != response.end() && flag->is_boolean() && !flag->get<bool>());
  }
  FUZZ_CHECK(error == expected, "the answer's shape and the result disagree");
  if (!error) {
    FUZZ_CHECK(status == api::APIKeyStatus::VALID, "no error found but the status is not VALID");
  } else {
    FUZZ_CHECK(status != api::APIKeyStatus::VALID && status != api::APIKeyStatus::EMPTY,
               "an error answer classified as VALID or EMPTY");
    FUZZ_CHECK(response.is_object(), "an error answer that is not an object");
  }
  return 0;
}
