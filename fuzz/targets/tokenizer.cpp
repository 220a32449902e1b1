// The tokenizer on any text: decode(encode(x)) == x, with special tokens
// refused as the callers ask or taken as their ids when allowed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz_check.h"
#include "tokenizer/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<EncodingKind>(data[0] % 5);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::shared_ptr<GptEncoding> encoding = shared_encoding(kind);

  bool has_special = false;
  for (const auto& [special, id] : encoding->special_tokens())
    if (text.find(special) != std::string::npos) has_special = true;

  try {
    const std::vector<int> tokens = encoding->encode(text);
    FUZZ_CHECK(!has_special, "a special token passed as ordinary text");
    FUZZ_CHECK(tokens.size() <= text.size(), "more tokens than bytes");
    FUZZ_CHECK(encoding->decode(tokens) == text, "decode(encode(x)) != x");
    for (int id : tokens) FUZZ_CHECK(id >= 0, "negative token id");
  } catch (const std::invalid_argument& error) {
    FUZZ_CHECK(has_special, "refused a text without special tokens");
    FUZZ_CHECK(std::string(error.what()).rfind("Disallowed special token found: ", 0) == 0,
               "unexpected message");
  }

  const std::vector<int> with_special = encoding->encode(text, {"all"}, {});
  FUZZ_CHECK(encoding->decode(with_special) == text, "decode(encode(x)) != x with special tokens allowed");
  return 0;
}
