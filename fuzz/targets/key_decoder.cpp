// The line editor's key decoder on byte streams that arrive in random pieces.
// Every call makes progress or asks for more, and keys decided while more
// bytes might follow are the keys of the whole stream.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/key_decoder.h"
#include "fuzz_check.h"

namespace {

using line_editor::detail::decode_key;

struct Key {
  std::int32_t code;
  std::size_t used;
  bool operator==(const Key&) const = default;
};

// Decodes what is complete in `buffer`; with `at_end` the rest too.
void drain(std::string& buffer, bool at_end, std::vector<Key>& keys) {
  while (!buffer.empty()) {
    const auto decoded = decode_key(buffer, !at_end);
    FUZZ_CHECK(decoded.used <= buffer.size(), "used more bytes than given");
    if (decoded.used == 0) {
      FUZZ_CHECK(!at_end, "no progress on the last bytes");
      FUZZ_CHECK(decoded.value == line_editor::key::none, "asked for more with a key");
      return;
    }
    FUZZ_CHECK(decoded.value >= line_editor::key::unknown, "a code below the unknown marker");
    keys.push_back({decoded.value, decoded.used});
    buffer.erase(0, decoded.used);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> pieces;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 12);
  for (std::size_t i = 0; i < count; ++i) pieces.push_back(input.ConsumeIntegralInRange<std::size_t>(0, 16));
  const std::string stream = input.ConsumeRemainingBytesAsString();

  std::vector<Key> whole;
  std::string rest = stream;
  drain(rest, true, whole);

  std::vector<Key> split;
  std::string buffer;
  std::size_t offset = 0;
  for (std::size_t length : pieces) {
    const std::size_t n = std::min(length, stream.size() - offset);
    buffer.append(stream, offset, n);
    offset += n;
    drain(buffer, false, split);
  }
  buffer.append(stream, offset);
  drain(buffer, true, split);
  FUZZ_CHECK(whole == split, "the pieces changed the keys");
  return 0;
}
