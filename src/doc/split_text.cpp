#include "doc/split_text.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "console/term_exception.h"
#include "console/term_utf8.h"
#include "tokenizer/encoding.h"

namespace doc {
namespace {

// What the splitter needs to know of each ordinary cl100k_base token, by id:
// its length in bytes and whether its text ends a sentence.
struct TokenTable {
  std::vector<std::uint32_t> length;
  std::vector<bool> ends_sentence;
};

TokenTable build_token_table(const GptEncoding& encoding) {
  // The token's text ends with ".", "!", "?" or a line feed, then nothing but
  // blanks. A token that is not valid UTF-8 fails the match.
  static constexpr char kPattern[] = "^(?:.|\\n)*[.!?\\n] *$";
  int error = 0;
  PCRE2_SIZE offset = 0;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                    &error, &offset, nullptr),
      &pcre2_code_free);
  if (!code) throw std::runtime_error("The sentence-end pattern does not compile.");
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);

  TokenTable table;
  for (const auto& [bytes, id] : encoding.vocabulary()) {
    const auto index = static_cast<std::size_t>(id);
    if (index >= table.length.size()) {
      table.length.resize(index + 1, 0);
      table.ends_sentence.resize(index + 1, false);
    }
    table.length[index] = static_cast<std::uint32_t>(bytes.size());
    table.ends_sentence[index] = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(bytes.data()),
                                             bytes.size(), 0, 0, match.get(), nullptr) >= 0;
  }
  return table;
}

// Built once, on first use, and read by any thread afterwards. A failure to
// load the encoding is not kept, so the next call tries again.
const TokenTable& token_table(const GptEncoding& encoding) {
  static const TokenTable table = build_token_table(encoding);
  return table;
}

bool is_valid_utf8(std::string_view text) {
  try {
    Term::utf8_to_utf32(text);
    return true;
  } catch (const Term::Exception&) {
    return false;
  }
}

bool has_non_blank(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

// Every run of line feeds becomes one blank; whitespace is trimmed from both
// ends. Trimming first gives the same text, since the runs turn whitespace
// into whitespace, and leaves less to copy.
std::string normalize_text(std::string_view text) {
  static constexpr char kWhitespace[] = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);

  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      out.append(text.substr(start));
      break;
    }
    out.append(text.substr(start, feed - start));
    out.push_back(' ');
    start = text.find_first_not_of('\n', feed);
  }
  return out;
}

}  // namespace

std::vector<std::string> split_text(const std::string& text, std::uint32_t max_tokens_per_chunk,
                                    bool normalize) {
  std::vector<std::string> chunks;
  if (!has_non_blank(text) || max_tokens_per_chunk == 0) return chunks;
  if (!is_valid_utf8(text)) throw std::invalid_argument("Invalid UTF-8 encoding in text.[1]");

  const std::shared_ptr<GptEncoding> encoding = shared_encoding(CL100K_BASE);
  const std::vector<int> tokens = encoding->encode(text, {}, {"all"});
  const TokenTable& table = token_table(*encoding);
  const auto length_of = [&](std::size_t k) -> std::size_t {
    return table.length[static_cast<std::size_t>(tokens[k])];
  };

  // The tokens decode back to the text, so a chunk's decoding is the slice of
  // the text between its first and last byte, and the remaining tokens are an
  // index into the token list: nothing is copied but the chunks themselves.
  // Every chunk starts on a character boundary (the text does, and each chunk
  // ends on one), so the slice is valid UTF-8 exactly when it also ends on a
  // boundary: at the end of the text or before a byte that starts a character.
  const auto ends_on_boundary = [&](std::size_t end_byte) {
    return end_byte == text.size() || (static_cast<unsigned char>(text[end_byte]) & 0xC0) != 0x80;
  };

  std::size_t first = 0;       // first remaining token
  std::size_t first_byte = 0;  // its offset in the text
  while (first < tokens.size()) {
    std::size_t end = first + std::min<std::size_t>(tokens.size() - first, max_tokens_per_chunk);
    std::size_t end_byte = first_byte;
    for (std::size_t k = first; k < end; ++k) end_byte += length_of(k);

    // A character cut at the limit goes whole into this chunk.
    while (!ends_on_boundary(end_byte)) {
      if (end == tokens.size()) throw std::invalid_argument("Invalid UTF-8 encoding in text.[2]");
      end_byte += length_of(end);
      ++end;
    }

    // Prefer to end after the last sentence end, when that keeps at least half the limit.
    std::size_t cut = end;
    std::size_t cut_byte = end_byte;
    while (cut > first && !table.ends_sentence[static_cast<std::size_t>(tokens[cut - 1])]) {
      --cut;
      cut_byte -= length_of(cut);
    }
    if (cut > first && cut - first >= max_tokens_per_chunk / 2) {
      end = cut;
      end_byte = cut_byte;
    }

    const std::string_view chunk(text.data() + first_byte, end_byte - first_byte);
    if (has_non_blank(chunk)) {
      if (!normalize) {
        chunks.emplace_back(chunk);
      } else if (std::string normalized = normalize_text(chunk); !normalized.empty()) {
        // A chunk of line feeds and blanks has no text to embed.
        chunks.push_back(std::move(normalized));
      }
    }
    first = end;
    first_byte = end_byte;
  }
  return chunks;
}

}  // namespace doc
