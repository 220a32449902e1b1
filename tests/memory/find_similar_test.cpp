/*
 * Checks the similarity search over exchanges and documents: which candidates reach the threshold,
 * with what score, and what happens when a vector cannot be scored. Matches come back in no fixed
 * order, so the tests sort them or look them up before comparing. Small hand-made vectors pin down
 * the rules, lists of thousands show that results and errors survive the spreading over workers,
 * and a pseudo-random set is compared with cosine_similarity called on one pair at a time.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "memory/similarity.h"
#include "records/document.h"
#include "records/exchange.h"

namespace {

using ExchangePtr = std::shared_ptr<chat::Exchange>;

// The defaults make an exchange without an answer. The time stamp is 0 throughout, as no
// expectation here depends on it.
ExchangePtr exchange(std::string input, std::vector<float> input_embeddings, std::string response = "",
                     std::vector<float> response_embeddings = {}) {
  auto e = std::make_shared<chat::Exchange>(std::move(input), std::move(input_embeddings), 0);
  e->set_response(std::move(response));
  e->set_response_embeddings(std::move(response_embeddings));
  return e;
}

// The matches as (input, score), sorted by input, since the search gives no order.
std::vector<std::pair<std::string, double>> by_input(
    const std::vector<std::pair<ExchangePtr, double>>& matches) {
  std::vector<std::pair<std::string, double>> result;
  for (const auto& [e, score] : matches) result.emplace_back(e->input(), score);
  // Names are compared as text, so "10" comes before "2". That does no harm, since the order only
  // has to be the same for both sides of a comparison.
  std::sort(result.begin(), result.end());
  return result;
}

// With this target a candidate's score is its first element divided by its length: {4, 3} gives 4
// / 5 = 0.8.
const std::vector<float> kTarget = {1, 0};

TEST(FindSimilarExchanges, EmptyListGivesNoMatches) {
  EXPECT_TRUE(prompt::async_find_similar(kTarget, std::vector<ExchangePtr>{}, true).empty());
}

TEST(FindSimilarExchanges, KeepsScoresFromThresholdUp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ExchangePtr> exchanges = {
      exchange("identical", {1, 0}),     // 1.0
      exchange("threshold", {4, 3}),     // exactly 0.8
      exchange("below", {0.79f, 0.6f}),  // 0.796...
      exchange("orthogonal", {0, 1}),    // 0.0
      exchange("opposite", {-1, 0}),     // -1.0
      exchange("zero", {0, 0}),          // 0.0
      exchange("nan", {nan, 1}),         // NaN is never a match
  };
  const auto matches = by_input(prompt::async_find_similar(kTarget, exchanges, false));
  // Ends the test on a wrong count, because the lines below index both matches.
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].first, "identical");
  EXPECT_DOUBLE_EQ(matches[0].second, 1.0);
  EXPECT_EQ(matches[1].first, "threshold");
  // Compared exactly: a score a rounding step below 0.8 would have been dropped.
  EXPECT_EQ(matches[1].second, 0.8);
}

TEST(FindSimilarExchanges, ResponsesCountOnlyWhenAskedAndPresent) {
  struct Case {
    const char* name;
    ExchangePtr candidate;
    bool search_response;
    std::vector<std::pair<std::string, double>> expected;
  };
  const Case cases[] = {
      // A better response lifts the score when responses are searched...
      {"response better, searched", exchange("a", {0, 1}, "answer", {4, 3}), true, {{"a", 0.8}}},
      // ...and is ignored otherwise.
      {"response better, not searched", exchange("a", {0, 1}, "answer", {4, 3}), false, {}},
      // A worse response never lowers the input's score.
      {"response worse", exchange("a", {1, 0}, "answer", {0, 1}), true, {{"a", 1.0}}},
      // Response embeddings without a response text are not looked at.
      {"embeddings without response", exchange("a", {0, 1}, "", {1, 0}), true, {}},
      // Not searched, the response embeddings are not even checked for their size.
      {"response of another size, not searched",
       exchange("a", {1, 0}, "answer", {1, 0, 0}),
       false,
       {{"a", 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The score is the larger of the input's and the searched response's: {0, 1} gives 0, {4, 3}
    // gives 0.8, so 0.8 is reported. An empty list means no match.
    EXPECT_EQ(by_input(prompt::async_find_similar(kTarget, {c.candidate}, c.search_response)), c.expected);
  }
}

// Many candidates, so that the loop is spread over workers.
std::vector<ExchangePtr> many_exchanges(std::size_t n) {
  std::vector<ExchangePtr> exchanges;
  for (std::size_t i = 0; i < n; ++i) {
    // Candidate i points i thousandths of a radian away from kTarget, and its response half as
    // far. With 4000 candidates the angle stays below 4 rad; near 5.64 rad the cosine would climb
    // back to 0.8, and a longer list would upset the counts expected below.
    const float angle = static_cast<float>(i) * 0.001f;
    exchanges.push_back(exchange(std::to_string(i), {std::cos(angle), std::sin(angle)}, "r",
                                 {std::cos(angle / 2), std::sin(angle / 2)}));
  }
  return exchanges;
}

TEST(FindSimilarExchanges, ScoringErrorFailsTheWholeSearch) {
  struct Case {
    const char* name;
    ExchangePtr bad;
    bool search_response;
  };
  const Case cases[] = {
      {"input of another size", exchange("bad", {1, 0, 0}), false},
      {"no input embeddings", exchange("bad", {}), false},
      {"response of another size", exchange("bad", {1, 0}, "answer", {1}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exchanges = many_exchanges(4000);
    // Placed in the middle, with 2000 valid candidates on either side, so the error arises while
    // there is plenty of other work. It has to reach the caller with its type and message, and no
    // partial result is returned.
    exchanges.insert(exchanges.begin() + 2000, c.bad);
    try {
      prompt::async_find_similar(kTarget, exchanges, c.search_response);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Vectors for cosine similarity must be non-empty and of the same size.");
    }
  }
}

TEST(FindSimilarExchanges, RepeatedSearchesFindTheSameSet) {
  const auto exchanges = many_exchanges(4000);
  // cos(angle) >= 0.8 up to an angle of 0.6435 rad: the 644 candidates 0..643;
  // with the responses at half the angle, the 1288 candidates 0..1287.
  const auto first = by_input(prompt::async_find_similar(kTarget, exchanges, false));
  EXPECT_EQ(first.size(), 644u);
  const auto with_responses = by_input(prompt::async_find_similar(kTarget, exchanges, true));
  EXPECT_EQ(with_responses.size(), 1288u);
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    // Scores are compared exactly as well as names, so how the work is divided must not alter even
    // the last bit.
    EXPECT_EQ(by_input(prompt::async_find_similar(kTarget, exchanges, false)), first);
    EXPECT_EQ(by_input(prompt::async_find_similar(kTarget, exchanges, true)), with_responses);
  }
}

// Embedding-sized vectors, some near the target and most not, with responses
// on some of them: every candidate's score, however the candidates fall into
// the search's passes, equals the cosine of its better vector computed alone.
TEST(FindSimilarExchanges, ScoresAgreeWithTheCosineOfEachCandidateAlone) {
  // A fixed seed gives the same vectors on each run.
  std::uint32_t state = 12345;
  // Each call advances the shared state, with the multiplication wrapping at 32 bits. The upper 24
  // bits fit a float exactly, and the result lies from -0.5 up to, but not including, 0.5.
  const auto next_value = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
  };
  // Adds noise to each element of the given vector. Starting from zeros, the result is noise alone
  // and has no relation to the target.
  const auto vector_near = [&](const std::vector<float>& to, float noise) {
    std::vector<float> v(to.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = to[i] + noise * next_value();
    return v;
  };
  std::vector<float> target(1536);
  for (float& x : target) x = next_value();
  const std::vector<float> zeros(target.size(), 0.0f);
  std::vector<ExchangePtr> exchanges;
  for (std::size_t i = 0; i < 1003; ++i) {  // not a multiple of the passes' width
    const std::string name = std::to_string(i);
    // Noise of 0.6 leaves a cosine of about 1 / sqrt(1 + 0.36) = 0.86, above the threshold, while
    // pure noise scores close to 0.
    auto input = vector_near(i % 3 == 0 ? target : zeros, i % 3 == 0 ? 0.6f : 1.0f);
    // With noise of 0.3 the response scores about 0.96. Candidate 4 therefore matches by its
    // response alone, candidate 3 by its input alone, and candidate 12 by both, with the response
    // ahead.
    if (i % 4 == 0)
      exchanges.push_back(exchange(name, std::move(input), "answer", vector_near(target, 0.3f)));
    else
      exchanges.push_back(exchange(name, std::move(input)));
  }
  const auto matches = prompt::async_find_similar(target, exchanges, true);
  std::size_t expected_count = 0;
  for (const auto& e : exchanges) {
    double score = prompt::cosine_similarity(e->input_embeddings(), target);
    if (e->has_response_embeddings())
      score = std::max(score, prompt::cosine_similarity(e->response_embeddings(), target));
    if (score >= prompt::similarity_threshold) ++expected_count;
    // Looks for the same object, not for an equal name.
    const auto match = std::find_if(matches.begin(), matches.end(), [&](const auto& m) { return m.first == e; });
    SCOPED_TRACE(e->input());
    // Checks both directions: no match may be missing, and none may be there that the single
    // scores do not support.
    ASSERT_EQ(match != matches.end(), score >= prompt::similarity_threshold);
    if (match != matches.end()) {
      // A small tolerance, as the search may add up its sums in another order than the single
      // call.
      EXPECT_NEAR(match->second, score, 1e-12);
    }
  }
  // The lookup above stops at the first hit, so this count is what reveals a candidate reported
  // twice.
  EXPECT_EQ(matches.size(), expected_count);
  EXPECT_GT(expected_count, 300u);  // both kinds of hit are there
}

TEST(FindSimilarDocuments, GivesEachMatchWithItsIndex) {
  std::vector<std::shared_ptr<doc::Document>> documents;
  for (int i = 0; i < 3000; ++i) {
    // Every third chunk points the target's way.
    const std::vector<float> v = i % 3 == 0 ? std::vector<float>{2, 0} : std::vector<float>{0, 1};
    documents.push_back(std::make_shared<doc::Document>("chunk " + std::to_string(i), v));
  }
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    auto matches = prompt::async_find_similar(kTarget, documents);
    // Indices 0, 3, 6 and so on up to 2997 make 1000 matches.
    ASSERT_EQ(matches.size(), 1000u);
    // The third element of a match is the document's position in the list that was searched, which
    // gives the matches a fixed order here.
    std::sort(matches.begin(), matches.end(),
              [](const auto& a, const auto& b) { return std::get<2>(a) < std::get<2>(b); });
    for (std::size_t k = 0; k < matches.size(); ++k) {
      const auto& [document, score, index] = matches[k];
      // Sorted, match k must be document 3 * k. A gap or a duplicate would shift the matches after
      // it.
      ASSERT_EQ(index, 3 * k);
      // The index and the pointer have to name the same document, or a caller using the index
      // would pick the wrong one.
      EXPECT_EQ(document, documents[index]);
      EXPECT_DOUBLE_EQ(score, 1.0);
    }
  }
}

TEST(FindSimilarDocuments, EmptyAndFailingSearches) {
  EXPECT_TRUE(prompt::async_find_similar(kTarget, std::vector<std::shared_ptr<doc::Document>>{}).empty());

  // All 1000 entries share one document. The assignment below swaps the pointer at 700 and leaves
  // the others as they are.
  std::vector<std::shared_ptr<doc::Document>> documents(
      1000, std::make_shared<doc::Document>("fine", std::vector<float>{1, 0}));
  // Three elements against the target's two. The search itself refuses this, as it does for
  // exchanges, and does not skip the entry.
  documents[700] = std::make_shared<doc::Document>("from another model", std::vector<float>{1, 0, 0});
  try {
    prompt::async_find_similar(kTarget, documents);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Vectors for cosine similarity must be non-empty and of the same size.");
  }
}

}  // namespace
