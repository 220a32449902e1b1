// doc::split_text on arbitrary bytes with random limits. Without
// normalisation the chunks are the text itself, in order, less only the
// chunks of blanks that were dropped; every chunk is valid UTF-8 and never
// blank.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/term_exception.h"
#include "console/term_utf8.h"
#include "doc/split_text.h"
#include "fuzz_check.h"

namespace {

bool blanks_only(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool is_utf8(const std::string& s) {
  try {
    Term::utf8_to_utf32(s);
    return true;
  } catch (const Term::Exception&) {
    return false;
  }
}

// The chunks must be found in the text in order, with nothing but blanks
// between them and after the last one.
void check_covers(const std::string& text, const std::vector<std::string>& chunks) {
  std::size_t pos = 0;
  for (const std::string& chunk : chunks) {
    std::size_t at = pos;
    while (text.compare(at, chunk.size(), chunk) != 0) {
      FUZZ_CHECK(at < text.size() && text[at] == ' ', "a chunk is not the next piece of the text");
      ++at;
    }
    pos = at + chunk.size();
  }
  FUZZ_CHECK(blanks_only(std::string_view(text).substr(pos)), "the end of the text is lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool normalize = input.ConsumeBool();
  const auto limit = input.ConsumeIntegralInRange<std::uint32_t>(0, 64);
  const std::string text = input.ConsumeRemainingBytesAsString();

  std::vector<std::string> chunks;
  try {
    chunks = doc::split_text(text, limit, normalize);
  } catch (const std::invalid_argument& error) {
    const std::string message = error.what();
    if (message == "Invalid UTF-8 encoding in text.[1]") {
      FUZZ_CHECK(!is_utf8(text), "valid UTF-8 was refused");
      return 0;
    }
    FUZZ_CHECK(message.rfind("Disallowed special token found: ", 0) == 0, "unexpected refusal");
    FUZZ_CHECK(text.find("<|") != std::string::npos, "a special token that is not in the text");
    return 0;
  }
  if (limit == 0 || blanks_only(text)) FUZZ_CHECK(chunks.empty(), "chunks from nothing");
  if (!chunks.empty()) FUZZ_CHECK(is_utf8(text), "invalid UTF-8 was split");
  for (const std::string& chunk : chunks) {
    FUZZ_CHECK(!blanks_only(chunk), "a blank chunk was kept");
    FUZZ_CHECK(is_utf8(chunk), "a chunk cut a character");
    if (normalize) {
      FUZZ_CHECK(chunk.find('\n') == std::string::npos, "a line feed survived normalisation");
      FUZZ_CHECK(std::string(" \t\v\f\r").find(chunk.front()) == std::string::npos &&
                     std::string(" \t\v\f\r").find(chunk.back()) == std::string::npos,
                 "normalisation left white space at an end");
    }
  }
  if (!normalize && limit > 0) check_covers(text, chunks);
  return 0;
}
