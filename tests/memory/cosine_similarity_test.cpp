#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory/similarity.h"

namespace {

using prompt::cosine_similarity;

TEST(CosineSimilarity, ScoresOfSmallVectors) {
  struct Case {
    const char* name;
    std::vector<float> candidate;
    std::vector<float> target;
    double expected;
  };
  const Case cases[] = {
      {"identical", {1, 2, 3}, {1, 2, 3}, 1.0},
      {"same direction, longer", {2, 4, 6}, {1, 2, 3}, 1.0},
      {"orthogonal", {1, 0}, {0, 1}, 0.0},
      {"opposite", {1, 2, 3}, {-1, -2, -3}, -1.0},
      {"one element, opposite signs", {-5}, {3}, -1.0},
      {"zero candidate", {0, 0, 0}, {1, 2, 3}, 0.0},
      {"zero target", {1, 2, 3}, {0, 0, 0}, 0.0},
      {"both zero", {0, 0}, {0, 0}, 0.0},
      {"3-4-5 triangle", {4, 3}, {1, 0}, 0.8},
      {"3-4-5 triangle, other leg", {3, 4}, {1, 0}, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(cosine_similarity(c.candidate, c.target), c.expected);
  }
}

TEST(CosineSimilarity, FourFifthsIsExactlyTheThreshold) {
  // 4 / (5 * 1) is the double nearest to 0.8, which a search must keep.
  EXPECT_EQ(cosine_similarity({4, 3}, {1, 0}), prompt::similarity_threshold);
}

// Integers make every sum exact, so the score has a closed form; the lengths
// cover the vector kernel's steps and each kind of remainder.
TEST(CosineSimilarity, LongVectorsMatchTheClosedForm) {
  const std::size_t lengths[] = {
      1,    3, 4, 5, 15, 16, 17, 31, 33,  // below, at and past each step of the kernel
      1536,                               // the embedding size of the service
      1537,                               // one more than that
  };
  for (std::size_t n : lengths) {
    SCOPED_TRACE(n);
    std::vector<float> candidate(n);
    for (std::size_t i = 0; i < n; ++i) candidate[i] = static_cast<float>(i + 1);
    const std::vector<float> target(n, 1.0f);
    const double m = static_cast<double>(n);
    const double dot = m * (m + 1) / 2;
    const double squares = m * (m + 1) * (2 * m + 1) / 6;
    EXPECT_NEAR(cosine_similarity(candidate, target), dot / std::sqrt(squares * m), 1e-14);
  }
}

// x = 1 + 2^-12: x * x is 1 + 2^-11 + 2^-24 exactly, which single precision
// rounds to 1 + 2^-11, while the square widened to double keeps it. So a vector
// scored against itself stays just below 1, at any length.
TEST(CosineSimilarity, ProductsAreRoundedToSinglePrecisionSquaresAreNot) {
  const float x = 1.0f + std::ldexp(1.0f, -12);
  const double expected = (1 + std::ldexp(1.0, -11)) / (1 + std::ldexp(1.0, -11) + std::ldexp(1.0, -24));
  const std::size_t lengths[] = {
      1,     // the scalar remainder alone
      16,    // one full step of the kernel
      1536,  // the embedding size
      1539,  // full steps and a remainder
  };
  for (std::size_t n : lengths) {
    SCOPED_TRACE(n);
    const std::vector<float> v(n, x);
    const double score = cosine_similarity(v, v);
    EXPECT_NEAR(score, expected, 1e-15);
    EXPECT_LT(score, 1.0 - 5e-8);
  }
}

TEST(CosineSimilarity, NotANumberPropagates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(cosine_similarity({nan, 1}, {1, 1})));
  EXPECT_TRUE(std::isnan(cosine_similarity({inf, 1}, {1, 1})));
}

TEST(CosineSimilarity, RejectsEmptyAndMismatchedVectors) {
  struct Case {
    const char* name;
    std::vector<float> candidate;
    std::vector<float> target;
  };
  const Case cases[] = {
      {"both empty", {}, {}},
      {"empty candidate", {}, {1, 2}},
      {"empty target", {1, 2}, {}},
      {"candidate shorter", {1, 2}, {1, 2, 3}},
      {"candidate longer", {1, 2, 3, 4}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      cosine_similarity(c.candidate, c.target);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Vectors for cosine similarity must be non-empty and of the same size.");
    }
  }
}

}  // namespace
