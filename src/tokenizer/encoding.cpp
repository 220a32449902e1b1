/*
 * Loads an encoding's ranks and pattern, turns text into token ids and joins ids back into bytes.
 * encode first rejects disallowed special tokens, then cuts the text at the allowed ones and hands
 * the stretches between them to a TextEncoder. There the text narrows in steps: bytes that are not
 * UTF-8 are set apart, ASCII runs are split directly, and only the surroundings of other
 * characters reach the pattern. The pieces must be merged in text order, because the core appends
 * their ids to one output vector.
 */
#include "tokenizer/encoding.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tokenizer/ascii_pieces.h"
#include "tokenizer/bpe_core.h"
#include "tokenizer/patterns.h"
#include "tokenizer/pcre_regex.h"
#include "tokenizer/piece_boundary.h"
#include "tokenizer/utf8_prefix.h"

namespace {

struct Parameters {
  const char* file;
  const char* pattern;
  // Has to cut ASCII text exactly where `pattern` would, since ASCII runs skip the pattern; change
  // the two together.
  AsciiSplit ascii;
  std::vector<std::pair<std::string, int>> special_tokens;
};

Parameters parameters(EncodingKind kind) {
  switch (kind) {
    case CL100K_BASE:
      return {"cl100k_base.tiktoken",
              cl100k_pattern,
              AsciiSplit::cl100k,
              {{"<|endoftext|>", 100257},
               {"<|fim_prefix|>", 100258},
               {"<|fim_middle|>", 100259},
               {"<|fim_suffix|>", 100260},
               {"<|endofprompt|>", 100276}}};
    case R50K_BASE:
      return {"r50k_base.tiktoken", r50k_pattern, AsciiSplit::r50k, {{"<|endoftext|>", 50256}}};
    case P50K_BASE:
      return {"p50k_base.tiktoken", r50k_pattern, AsciiSplit::r50k, {{"<|endoftext|>", 50256}}};
    case P50K_EDIT:
      return {"p50k_base.tiktoken",
              r50k_pattern,
              AsciiSplit::r50k,
              {{"<|endoftext|>", 50256},
               {"<|fim_prefix|>", 50281},
               {"<|fim_middle|>", 50282},
               {"<|fim_suffix|>", 50283}}};
    case O200K_BASE:
      return {"o200k_base.tiktoken",
              o200k_pattern,
              AsciiSplit::o200k,
              {{"<|endoftext|>", 199999}, {"<|endofprompt|>", 200018}}};
  }
  // Reached only by a value that is no enumerator, such as a cast 7; load itself has no range
  // check.
  throw std::runtime_error("Invalid argument to get_model_params");
}

std::string read_rank_file(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("Embedded resource '" + path.string() + "' not found.");
  std::string text;
  // Read whole when the size is known; the loop below still takes any rest.
  if (std::fseek(file.get(), 0, SEEK_END) == 0) {
    // ftell gives -1 on failure, which the test below treats like an empty file: the loop further
    // down then reads everything.
    const long size = std::ftell(file.get());
    std::rewind(file.get());
    if (size > 0) {
      text.resize(static_cast<std::size_t>(size));
      text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    }
  }
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  // fread returns 0 at the end and on failure alike; without this test a half-read file would pass
  // as a complete one.
  if (std::ferror(file.get())) throw std::runtime_error("Rank file '" + path.string() + "' cannot be read.");
  return text;
}

// The work of one encode call: the text's pieces merged onto `out`.
struct TextEncoder {
  PCRERegex::Matcher matcher;
  AsciiSplit ascii;
  const BytePairEncodingCore& core;
  // Lives for one encode call, so a long piece that repeats can reuse its ids, while concurrent
  // calls share no buffers.
  BytePairEncodingCore::Scratch scratch;
  std::vector<int>& out;

  void merge(const unsigned char* piece, std::size_t length) {
    core.encode_piece(piece, length, out, scratch);
  }

  // Valid UTF-8 text, split by the Unicode pattern. Text between matches
  // (the patterns leave none) would be a piece of its own.
  void unicode(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    std::size_t begin, end;
    while (at < text.size() && matcher.find(text, at, begin, end)) {
      if (begin > at) merge(bytes + at, begin - at);
      // An empty match would not move on; step over one character.
      if (end == begin) end = begin + utf8_char_size(bytes + begin, text.size() - begin);
      merge(bytes + begin, end - begin);
      at = end;
    }
    if (at < text.size()) merge(bytes + at, text.size() - at);
  }

  void ascii_only(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = ascii_piece_end(ascii, bytes, at, text.size());
      merge(bytes + at, end - at);
      at = end;
    }
  }

  // Valid UTF-8 text. Runs of ASCII are split without the pattern, so a
  // character outside ASCII costs the pattern only the stretch between the
  // piece boundaries around it.
  void valid(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t other = at + ascii_prefix(bytes + at, text.size() - at);
      if (other == text.size()) {
        ascii_only(text.substr(at));
        return;
      }
      // In "go to café" the é starts at byte 9. If the nearest boundary before it is 5, ascii_only
      // gets bytes 0 to 4 and the pattern starts at 5. The walk may stop at `at`, which is the
      // start of the text or the end of the last stretch.
      std::size_t begin = other;
      while (begin > at && !is_piece_boundary(bytes, begin)) --begin;
      // Starting past `other` guarantees progress. The walk goes byte by byte, so
      // is_piece_boundary must refuse positions inside a multi-byte character, or the pattern
      // would get half a character.
      std::size_t end = other + 1;
      while (end < text.size() && !is_piece_boundary(bytes, end)) ++end;
      if (begin > at) ascii_only(text.substr(at, begin - at));
      unicode(text.substr(begin, end - begin));
      at = end;
    }
  }

  // Ordinary text: runs of valid UTF-8 are split into pieces; a run of bytes
  // that are not UTF-8 (which the pattern cannot look at) is merged as one piece.
  void ordinary(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
      bool ascii_text;
      // For the bytes a, FF, FE, b the prefix is 1 and "a" is split as text; at FF it is 0, so the
      // two stray bytes merge as one piece, and the loop resumes at b.
      const std::size_t length = valid_utf8_prefix(bytes + at, text.size() - at, ascii_text);
      if (length > 0) {
        if (ascii_text)
          ascii_only(text.substr(at, length));
        else
          valid(text.substr(at, length));
        at += length;
        continue;
      }
      std::size_t end = at + 1;
      while (end < text.size() && utf8_char_size(bytes + end, text.size() - end) == 0) ++end;
      merge(bytes + at, end - at);
      at = end;
    }
  }
};

}  // namespace

GptEncoding::Vocabulary::Vocabulary(const BytePairEncodingCore* core)
    : core_(core), size_(core->ranks().size()) {}

// index_ counts tokens and is not an id; ranks() translates it, so ids need not be contiguous. Not
// to be called on end() or on a default-built iterator, whose core_ is null.
GptEncoding::Vocabulary::iterator::value_type GptEncoding::Vocabulary::iterator::operator*() const {
  const std::uint32_t rank = core_->ranks()[index_];
  return {core_->token_bytes(rank), static_cast<int>(rank)};
}

GptEncoding::GptEncoding(EncodingKind kind, std::shared_ptr<const BytePairEncodingCore> core,
                         std::shared_ptr<const PCRERegex> pattern, AsciiSplit ascii,
                         std::vector<std::pair<std::string, int>> special_tokens)
    : kind_(kind),
      core_(std::move(core)),
      pattern_(std::move(pattern)),
      ascii_(ascii),
      special_tokens_(std::move(special_tokens)) {}

GptEncoding::~GptEncoding() = default;

std::shared_ptr<GptEncoding> GptEncoding::load(EncodingKind kind, const std::filesystem::path& folder) {
  Parameters p = parameters(kind);
  const std::filesystem::path path = folder / p.file;
  const std::string text = read_rank_file(path);
  auto core = std::make_shared<const BytePairEncodingCore>(text, path.string());
  auto pattern = std::make_shared<const PCRERegex>(pcre2_pattern(p.pattern));
  return std::shared_ptr<GptEncoding>(
      new GptEncoding(kind, std::move(core), std::move(pattern), p.ascii, std::move(p.special_tokens)));
}

std::shared_ptr<GptEncoding> GptEncoding::get_encoding(EncodingKind kind) {
  return load(kind, rank_folder());
}

std::vector<int> GptEncoding::encode(const std::string& text,
                                     const std::unordered_set<std::string>& allowed_special,
                                     const std::unordered_set<std::string>& disallowed_special) const {
  const bool allow_all = allowed_special.count("all") > 0;
  std::vector<const std::pair<std::string, int>*> allowed;
  std::vector<std::string_view> disallowed;
  // Being allowed shields a token from a blanket "all", beside which other disallowed names are
  // ignored. Without "all" the loop below adds each non-empty name as given, even one that is also
  // allowed or is no special token here.
  for (const auto& token : special_tokens_) {
    if (allow_all || allowed_special.count(token.first) > 0)
      allowed.push_back(&token);
    else if (disallowed_special.count("all") > 0)
      disallowed.push_back(token.first);
  }
  if (disallowed_special.count("all") == 0) {
    for (const auto& token : disallowed_special) {
      if (!token.empty()) disallowed.push_back(token);
    }
  }
  std::size_t first = std::string::npos;
  std::string_view found;
  for (std::string_view token : disallowed) {
    const std::size_t at = text.find(token);
    // npos is the largest size_t, so a first hit beats it and a miss never does. Ties go to the
    // longer token: of "ab" and "abc", both at 3, "abc" is reported, whatever the order of the
    // set.
    if (at < first || (at == first && at != std::string::npos && token.size() > found.size())) {
      first = at;
      found = token;
    }
  }
  if (first != std::string::npos)
    throw std::invalid_argument("Disallowed special token found: " + std::string(found));

  std::vector<int> out;
  out.reserve(text.size() / 4 + 4);
  TextEncoder encoder{PCRERegex::Matcher(*pattern_), ascii_, *core_, {}, out};
  const std::string_view all(text);
  // The next place of each allowed special token at or after `at`.
  std::vector<std::size_t> next(allowed.size());
  for (std::size_t k = 0; k < allowed.size(); ++k) next[k] = all.find(allowed[k]->first);
  std::size_t at = 0;
  for (;;) {
    std::size_t k_best = allowed.size();
    for (std::size_t k = 0; k < allowed.size(); ++k) {
      // Searched again only once the remembered place lies behind `at`; a token not found stays
      // npos and costs no further search.
      if (next[k] != std::string::npos && next[k] < at) next[k] = all.find(allowed[k]->first, at);
      if (next[k] != std::string::npos && (k_best == allowed.size() || next[k] < next[k_best])) k_best = k;
    }
    const std::size_t stop = k_best == allowed.size() ? all.size() : next[k_best];
    // With r50k, "a<|endoftext|>b" and the token allowed, "a" is encoded, 50256 follows, `at`
    // becomes 1 + 13 = 14, the next search finds nothing, and "b" is encoded as the rest.
    encoder.ordinary(all.substr(at, stop - at));
    if (k_best == allowed.size()) break;
    out.push_back(allowed[k_best]->second);
    at = stop + allowed[k_best]->first.size();
  }
  return out;
}

std::string GptEncoding::decode(const std::vector<int>& tokens) const {
  std::string out;
  out.reserve(tokens.size() * 4);
  for (int id : tokens) {
    const std::string_view bytes =
        id >= 0 ? core_->token_bytes(static_cast<std::uint32_t>(id)) : std::string_view();
    // No bytes means no ordinary token, so the id is looked up among the special ones. Negative
    // ids arrive here without the cast, which would turn -1 into 4294967295.
    if (!bytes.empty()) {
      out.append(bytes);
      continue;
    }
    const std::pair<std::string, int>* special = nullptr;
    for (const auto& token : special_tokens_) {
      if (token.second == id) special = &token;
    }
    if (special == nullptr) throw std::invalid_argument("Invalid token for decoding: " + std::to_string(id));
    out.append(special->first);
  }
  return out;
}

// Hands out a plain pointer to the core, so the vocabulary and its iterators must not outlive the
// encoding.
GptEncoding::Vocabulary GptEncoding::vocabulary() const { return Vocabulary(core_.get()); }
