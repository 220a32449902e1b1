// The tokenizer on any text: decode(encode(x)) == x, with special tokens
// refused as the callers ask or taken as their ids when allowed; and the
// splitter of ASCII text cuts the text's ASCII form as the pattern does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz_check.h"
#include "tokenizer/ascii_pieces.h"
#include "tokenizer/encoding.h"
#include "tokenizer/patterns.h"
#include "tokenizer/pcre_regex.h"

namespace {

// Cuts the text twice in step, once with the compiled pattern and once with ascii_piece_end, and
// demands the same end for each piece. Both start from the same offset every time, so the first
// differing piece stops the run.
void check_ascii_pieces(EncodingKind kind, std::string text) {
  // Clearing the top bit turns any byte into ASCII without changing the length: 0xC3 becomes 0x43,
  // the letter C.
  for (char& c : text) c = static_cast<char>(c & 0x7F);
  const AsciiSplit split = kind == CL100K_BASE  ? AsciiSplit::cl100k
                           : kind == O200K_BASE ? AsciiSplit::o200k
                                                : AsciiSplit::r50k;
  // Static, so each pattern is compiled once and reused by later inputs.
  static const PCRERegex cl100k(pcre2_pattern(cl100k_pattern));
  static const PCRERegex o200k(pcre2_pattern(o200k_pattern));
  static const PCRERegex r50k(pcre2_pattern(r50k_pattern));
  PCRERegex::Matcher matcher(split == AsciiSplit::cl100k  ? cl100k
                             : split == AsciiSplit::o200k ? o200k
                                                          : r50k);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0, begin, end;
  while (at < text.size()) {
    // begin and end are read only once find has returned true; begin == at rules out a match that
    // skipped bytes.
    FUZZ_CHECK(matcher.find(text, at, begin, end) && begin == at, "the pattern left text between pieces");
    FUZZ_CHECK(ascii_piece_end(split, bytes, at, text.size()) == end,
               "an ASCII piece differs from the pattern's");
    at = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the encoding and is not part of the text: 7 % 5 gives kind 2.
  const auto kind = static_cast<EncodingKind>(data[0] % 5);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::shared_ptr<GptEncoding> encoding = shared_encoding(kind);

  // Decides which outcome is right below: encode must throw if any special token occurs in the
  // text, and must not throw otherwise.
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

  // Outside the try on purpose of the check: with all special tokens allowed no refusal is
  // expected, so an exception here ends the run as a failure.
  const std::vector<int> with_special = encoding->encode(text, {"all"}, {});
  FUZZ_CHECK(encoding->decode(with_special) == text, "decode(encode(x)) != x with special tokens allowed");
  check_ascii_pieces(kind, text);
  return 0;
}
