/*
 * Extends an initial prompt with the current time and a quoted block of the older exchanges or
 * document chunks most similar to a target embedding. Both builders take the same path: add the
 * time, search, cut the matches to the best by score, sort those back into reading order, then
 * quote them. With a zero limit or no match they stop early, and the result still carries the time
 * line.
 */
#include "memory/references.h"

#include <algorithm>
#include <iterator>

#include "memory/similarity.h"
#include "memory/time_text.h"
#include "records/document.h"
#include "records/exchange.h"
#include "records/exchange_history.h"

namespace prompt {
namespace {

// Keeps the `limit` best-scoring matches. Scores that tie at the cut may go
// either way.
template <class Match, class ScoreOf>
void keep_best(std::vector<Match>& matches, std::uint32_t limit, ScoreOf score_of) {
  // Ascending order puts the weakest matches in front, where the erase takes them: scores 0.95,
  // 0.81, 0.88 with a limit of 2 become 0.81, 0.88, 0.95 and lose 0.81.
  std::sort(matches.begin(), matches.end(),
            [&](const Match& a, const Match& b) { return score_of(a) < score_of(b); });
  if (matches.size() > limit) matches.erase(matches.begin(), matches.end() - limit);
}

// Needs a block that starts with the two-character separator. Callers ensure this by returning
// early when nothing matched, as a non-zero limit then leaves at least one entry.
std::string quote_block(const std::string& text, const std::string& title, std::string block) {
  block.erase(0, 2);  // the "\n\n" in front of the first entry
  return text + "\n" + title + "\n\"\"\"\n" + block + "\n\"\"\"\n";
}

}  // namespace

std::string append_time(const std::string& text) {
  return text + "\nCurrent time: " + util::time_text(chat::current_time_stamp()) + "\n";
}

std::string with_exchange_references(const std::string& initial, const std::vector<float>& target,
                                     const chat::ExchangeHistory& history, bool search_response,
                                     std::uint32_t max_reference_length,
                                     std::uint32_t max_short_memory_length, const std::string& user_prefix,
                                     const std::string& bot_prefix) {
  std::string text = append_time(initial);
  if (max_reference_length == 0) return text;

  // The newest exchanges are sent as the conversation itself, so they are no candidates.
  const std::size_t size = history.items.size();
  // With 10 exchanges and a short memory of 4, the first 6 are candidates. The comparison keeps
  // the unsigned subtraction from wrapping when the history is shorter than the short memory.
  const std::size_t count = size > max_short_memory_length ? size - max_short_memory_length : 0;
  const std::vector<std::shared_ptr<chat::Exchange>> candidates(
      history.items.begin(), std::next(history.items.begin(), static_cast<std::ptrdiff_t>(count)));
  auto matches = async_find_similar(target, candidates, search_response);
  if (matches.empty()) return text;

  using Match = std::pair<std::shared_ptr<chat::Exchange>, double>;
  keep_best(matches, max_reference_length, [](const Match& m) { return m.second; });
  // The cut left the matches in score order; sorting by time makes the quoted exchanges read as a
  // conversation.
  std::sort(matches.begin(), matches.end(),
            [](const Match& a, const Match& b) { return a.first->time_stamp() < b.first->time_stamp(); });

  std::string block;
  for (const auto& [exchange, score] : matches) {
    block += "\n\n" + util::time_text(exchange->time_stamp()) + "\n" + user_prefix + ": " + exchange->input();
    // An unanswered exchange is quoted with its input alone.
    if (exchange->has_response()) block += "\n" + bot_prefix + ": " + exchange->response();
  }
  return quote_block(text, "Chat exchanges for reference:", std::move(block));
}

std::string with_document_references(const std::string& initial, const std::vector<float>& target,
                                     const std::vector<std::shared_ptr<doc::Document>>& documents,
                                     std::uint32_t max_reference_length) {
  std::string text = append_time(initial);
  if (max_reference_length == 0) return text;

  auto matches = async_find_similar(target, documents);
  if (matches.empty()) return text;

  using Match = std::tuple<std::shared_ptr<doc::Document>, double, std::size_t>;
  keep_best(matches, max_reference_length, [](const Match& m) { return std::get<1>(m); });
  std::sort(matches.begin(), matches.end(),
            [](const Match& a, const Match& b) { return std::get<2>(a) < std::get<2>(b); });

  std::string block;
  std::size_t number = 0;
  // Numbers count the quoted snippets, not the chunks: if chunks 7 and 2 are kept, chunk 2 becomes
  // snippet 1 and chunk 7 snippet 2.
  for (const auto& match : matches)
    block += "\n\nDocument snippet " + std::to_string(++number) + ": \"" + std::get<0>(match)->text() + "\"";
  return quote_block(text, "Documents for reference:", std::move(block));
}

}  // namespace prompt
