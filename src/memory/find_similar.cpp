#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/concurrent_vector.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include "memory/cosine_kernel.h"
#include "memory/similarity.h"
#include "records/document.h"
#include "records/exchange.h"

namespace prompt {
namespace {

// Scores every candidate on oneTBB's workers and collects the matches. `score`
// gives the candidate's score; `make_match` its entry in the result. An
// exception thrown by a worker cancels the loop and is rethrown here, so the
// caller gets that error and never a partial result.
template <class Match, class Candidates, class Score, class MakeMatch>
std::vector<Match> find_matches(const Candidates& candidates, Score score, MakeMatch make_match) {
  if (candidates.empty()) return {};
  tbb::concurrent_vector<Match> matches;
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, candidates.size(), 1),
      [&](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
          const double s = score(*candidates[i]);
          if (s >= similarity_threshold) matches.push_back(make_match(candidates[i], s, i));
        }
      },
      tbb::auto_partitioner());
  return std::vector<Match>(matches.begin(), matches.end());
}

}  // namespace

std::vector<std::pair<std::shared_ptr<chat::Exchange>, double>> async_find_similar(
    const std::vector<float>& target, const std::vector<std::shared_ptr<chat::Exchange>>& exchanges,
    const bool& search_response) {
  using Match = std::pair<std::shared_ptr<chat::Exchange>, double>;
  const double target_squares = detail::sum_of_squares(target.data(), target.size());
  return find_matches<Match>(
      exchanges,
      [&](const chat::Exchange& exchange) {
        double score = detail::cosine_with_target(exchange.input_embeddings(), target, target_squares);
        if (search_response && exchange.has_response() && exchange.has_response_embeddings()) {
          const double response_score =
              detail::cosine_with_target(exchange.response_embeddings(), target, target_squares);
          if (response_score > score) score = response_score;
        }
        return score;
      },
      [](const std::shared_ptr<chat::Exchange>& exchange, double score, std::size_t) {
        return Match(exchange, score);
      });
}

std::vector<std::tuple<std::shared_ptr<doc::Document>, double, std::size_t>> async_find_similar(
    const std::vector<float>& target, const std::vector<std::shared_ptr<doc::Document>>& documents) {
  using Match = std::tuple<std::shared_ptr<doc::Document>, double, std::size_t>;
  const double target_squares = detail::sum_of_squares(target.data(), target.size());
  return find_matches<Match>(
      documents,
      [&](const doc::Document& document) {
        return detail::cosine_with_target(document.embeddings(), target, target_squares);
      },
      [](const std::shared_ptr<doc::Document>& document, double score, std::size_t index) {
        return Match(document, score, index);
      });
}

}  // namespace prompt
