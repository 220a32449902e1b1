#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/concurrent_vector.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include "records/cosine_kernel.h"
#include "memory/similarity.h"
#include "records/document.h"
#include "records/exchange.h"

namespace prompt {
namespace {

constexpr std::size_t kCandidatesAhead = 8;

// One vector to score: its elements, its sum of squares kept beside it, and
// the candidate it belongs to (an exchange has one or two).
struct Row {
  const float* data;
  double squares;
  std::size_t candidate;
};

// The cosine of every row with the target, scored `rows_per_pass` at a time;
// a short last pass repeats its last row.
std::vector<double> score_rows(const std::vector<Row>& rows, const std::vector<float>& target,
                               double target_squares) {
  constexpr std::size_t width = detail::rows_per_pass;
  std::vector<double> scores(rows.size());
  const auto row_data = [&](std::size_t k) { return rows[std::min(k, rows.size() - 1)].data; };
  for (std::size_t first = 0; first < rows.size(); first += width) {
    const float* current[width];
    const float* next[width];
    for (std::size_t k = 0; k < width; ++k) {
      current[k] = row_data(first + k);
      next[k] = row_data(first + width + k);
    }
    double dots[width];
    detail::dot_products(current, next, target.data(), target.size(), dots);
    for (std::size_t k = 0; k < width && first + k < rows.size(); ++k)
      scores[first + k] = detail::cosine_from_sums({dots[k], rows[first + k].squares}, target_squares);
  }
  return scores;
}

// Scores every candidate on oneTBB's workers and collects the matches.
// `add_rows` appends a candidate's rows (and throws for a vector that cannot
// be compared); a candidate scores the greatest of its rows, taken in order.
// An exception thrown by a worker cancels the loop and is rethrown here, so
// the caller gets that error and never a partial result.
template <class Match, class Candidates, class AddRows, class MakeMatch>
std::vector<Match> find_matches(const Candidates& candidates, const std::vector<float>& target,
                                AddRows add_rows, MakeMatch make_match) {
  if (candidates.empty()) return {};
  const double target_squares = detail::sum_of_squares(target.data(), target.size());
  tbb::concurrent_vector<Match> matches;
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, candidates.size(), 1),
      [&](const tbb::blocked_range<std::size_t>& range) {
        std::vector<Row> rows;
        rows.reserve(2 * range.size());
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
          // Each candidate is an allocation of its own; asking for the ones
          // a few places on hides the wait for their first line.
          if (i + kCandidatesAhead < range.end())
            __builtin_prefetch(candidates[i + kCandidatesAhead].get());
          add_rows(*candidates[i], i, rows);
        }
        const std::vector<double> scores = score_rows(rows, target, target_squares);
        for (std::size_t k = 0; k < rows.size();) {
          const std::size_t candidate = rows[k].candidate;
          double score = scores[k++];
          for (; k < rows.size() && rows[k].candidate == candidate; ++k)
            if (scores[k] > score) score = scores[k];
          if (score >= similarity_threshold) matches.push_back(make_match(candidates[candidate], score, candidate));
        }
      },
      tbb::auto_partitioner());
  return std::vector<Match>(matches.begin(), matches.end());
}

void add_row(const std::vector<float>& vector, double squares, const std::vector<float>& target,
             std::size_t candidate, std::vector<Row>& rows) {
  detail::check_cosine_arguments(vector, target);
  rows.push_back({vector.data(), squares, candidate});
}

}  // namespace

std::vector<std::pair<std::shared_ptr<chat::Exchange>, double>> async_find_similar(
    const std::vector<float>& target, const std::vector<std::shared_ptr<chat::Exchange>>& exchanges,
    const bool& search_response) {
  using Match = std::pair<std::shared_ptr<chat::Exchange>, double>;
  return find_matches<Match>(
      exchanges, target,
      [&](const chat::Exchange& exchange, std::size_t i, std::vector<Row>& rows) {
        add_row(exchange.input_embeddings(), exchange.input_squares(), target, i, rows);
        if (search_response && exchange.has_response() && exchange.has_response_embeddings())
          add_row(exchange.response_embeddings(), exchange.response_squares(), target, i, rows);
      },
      [](const std::shared_ptr<chat::Exchange>& exchange, double score, std::size_t) {
        return Match(exchange, score);
      });
}

std::vector<std::tuple<std::shared_ptr<doc::Document>, double, std::size_t>> async_find_similar(
    const std::vector<float>& target, const std::vector<std::shared_ptr<doc::Document>>& documents) {
  using Match = std::tuple<std::shared_ptr<doc::Document>, double, std::size_t>;
  return find_matches<Match>(
      documents, target,
      [&](const doc::Document& document, std::size_t i, std::vector<Row>& rows) {
        add_row(document.embeddings(), document.squares(), target, i, rows);
      },
      [](const std::shared_ptr<doc::Document>& document, double score, std::size_t index) {
        return Match(document, score, index);
      });
}

}  // namespace prompt
