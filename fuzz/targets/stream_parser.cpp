// The event-stream parser fed in random pieces: however the body is cut, the
// same texts reach the callback in the same order, and the first failure is
// the same one.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/stream_parser.h"
#include "curl/request_failed.h"
#include "fuzz_check.h"

namespace {

struct Outcome {
  std::vector<std::string> texts;
  std::string first_error;
  bool done = false;
};

void note(Outcome& outcome, const curl::request_failed& error) {
  if (outcome.first_error.empty()) outcome.first_error = error.what();
  FUZZ_CHECK(std::string(error.what()).rfind("Error parsing JSON: ", 0) == 0, "unexpected failure text");
}

Outcome parse(bool chat, const std::string& body, const std::vector<std::size_t>& cuts) {
  Outcome outcome;
  api::StreamParser parser(chat, [&](const std::string& text) { outcome.texts.push_back(text); });
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    try {
      parser.feed(std::string_view(body).substr(start, cut - start));
    } catch (const curl::request_failed& error) {
      note(outcome, error);
    }
    start = cut;
  }
  try {
    parser.feed(std::string_view(body).substr(start));
  } catch (const curl::request_failed& error) {
    note(outcome, error);
  }
  // The end of the transfer, also after a failed piece: what is left over
  // (a last line without its line end, a plain body) is parsed now.
  try {
    parser.finish();
  } catch (const curl::request_failed& error) {
    note(outcome, error);
  }
  outcome.done = parser.done();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool chat = input.ConsumeBool();
  const std::size_t cut_count = input.ConsumeIntegralInRange<std::size_t>(0, 16);
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < cut_count; ++i) offsets.push_back(input.ConsumeIntegral<std::uint16_t>());
  const std::string body = input.ConsumeRemainingBytesAsString();

  std::vector<std::size_t> cuts;
  std::size_t last = 0;
  for (std::size_t offset : offsets) {
    // Cuts in order, each at or after the previous one; empty pieces are allowed.
    last = std::min(body.size(), last + offset % (body.size() + 1));
    cuts.push_back(last);
  }

  const Outcome whole = parse(chat, body, {});
  const Outcome pieces = parse(chat, body, cuts);
  FUZZ_CHECK(whole.texts == pieces.texts, "the cut changed the texts");
  FUZZ_CHECK(whole.first_error == pieces.first_error, "the cut changed the failure");
  FUZZ_CHECK(whole.done == pieces.done, "the cut changed the end of the stream");
  return 0;
}
