#include "translator/join_chunks.h"

#include <stdexcept>
#include <string_view>

namespace translator {

namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

// Where a chunk's text lies in the source, its whitespace at both ends left
// out; a chunk of whitespace alone is an empty text at its start.
struct Span {
  std::size_t begin;
  std::size_t end;
};

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

}  // namespace

std::string join_chunks(const std::string& source, const std::vector<std::string>& chunks,
                        const std::vector<std::optional<std::string>>& translations) {
  if (translations.size() != chunks.size())
    throw std::invalid_argument("Translations and chunks must have the same size.");
  std::vector<Span> spans;
  spans.reserve(chunks.size());
  std::size_t at = 0;
  for (const std::string& chunk : chunks) {
    // The chunks are slices of the source in order; only chunks of blanks
    // were left out between them, so the next match is the slice itself.
    const std::size_t start = source.find(chunk, at);
    if (start == std::string::npos) throw std::invalid_argument("A chunk is not part of the source text.");
    at = start + chunk.size();
    const std::size_t first = chunk.find_first_not_of(kWhitespace);
    if (first == std::string::npos) {
      spans.push_back({start, start});
    } else {
      spans.push_back({start + first, start + chunk.find_last_not_of(kWhitespace) + 1});
    }
  }

  std::string joined;
  if (chunks.empty()) return joined;
  std::size_t previous_end = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    joined.append(source, previous_end, spans[i].begin - previous_end);
    if (translations[i])
      joined += trimmed(*translations[i]);
    else
      joined.append(source, spans[i].begin, spans[i].end - spans[i].begin);
    previous_end = spans[i].end;
  }
  joined.append(source, previous_end, std::string::npos);
  return joined;
}

}  // namespace translator
