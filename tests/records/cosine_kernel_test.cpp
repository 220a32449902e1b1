#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/cosine_kernel.h"

namespace {

using prompt::detail::available_kernels;

const std::size_t kLengths[] = {
    0,     // nothing to add
    3,     // the scalar remainder alone
    4,     // one short step
    15,    // short steps and a remainder
    16,    // one full step of the widest kernel
    17,    // a full step and a remainder
    31,    // a full step, short steps and a remainder
    1536,  // the embedding size
    1539,  // past it
};

TEST(CosineKernel, PortableKernelIsAlwaysThere) {
  ASSERT_FALSE(available_kernels().empty());
  EXPECT_STREQ(available_kernels().front().name, "portable");
}

// With integer elements every partial sum is exact, whatever the order of
// the additions, so each kernel must give the closed forms exactly.
TEST(CosineKernel, ExactSumsOfIntegers) {
  for (const auto& kernel : available_kernels()) {
    for (std::size_t n : kLengths) {
      SCOPED_TRACE(std::string(kernel.name) + ", n = " + std::to_string(n));
      std::vector<float> a(n);
      std::vector<float> b(n);
      for (std::size_t i = 0; i < n; ++i) {
        a[i] = static_cast<float>(i + 1);
        b[i] = i % 2 == 0 ? 1.0f : -2.0f;
      }
      const double m = static_cast<double>(n);
      const double odd = std::floor(m / 2);  // elements with b = -2
      // Sum of i+1 over even i minus twice the sum over odd i.
      const double dot = (m - odd) * (m - odd) - 2 * odd * (odd + 1);
      const auto sums = kernel.dot_and_squares(a.data(), b.data(), n);
      EXPECT_EQ(sums.dot, dot);
      EXPECT_EQ(sums.candidate_squares, m * (m + 1) * (2 * m + 1) / 6);
      EXPECT_EQ(kernel.sum_of_squares(b.data(), n), (m - odd) + 4 * odd);
    }
  }
}

// x = 1 + 2^-12: each product x * x rounds in single precision to 1 + 2^-11,
// while the square in double keeps its 2^-24; both sums stay exact.
TEST(CosineKernel, ProductsInSinglePrecisionSquaresInDouble) {
  const float x = 1.0f + std::ldexp(1.0f, -12);
  for (const auto& kernel : available_kernels()) {
    for (std::size_t n : kLengths) {
      SCOPED_TRACE(std::string(kernel.name) + ", n = " + std::to_string(n));
      const std::vector<float> v(n, x);
      const double m = static_cast<double>(n);
      const auto sums = kernel.dot_and_squares(v.data(), v.data(), n);
      EXPECT_EQ(sums.dot, m * (1 + std::ldexp(1.0, -11)));
      EXPECT_EQ(sums.candidate_squares, m * (1 + std::ldexp(1.0, -11) + std::ldexp(1.0, -24)));
      EXPECT_EQ(kernel.sum_of_squares(v.data(), n), sums.candidate_squares);
    }
  }
}

// Four rows that differ in sign pattern and scale, against one target: each
// dot product is a sum of integers, exact in any order, so every kernel must
// give the closed form for each row and lose no row to another.
TEST(CosineKernel, DotProductsOfFourRowsAreEachExact) {
  constexpr std::size_t rows = prompt::detail::rows_per_pass;
  for (const auto& kernel : available_kernels()) {
    for (std::size_t n : kLengths) {
      SCOPED_TRACE(std::string(kernel.name) + ", n = " + std::to_string(n));
      std::vector<std::vector<float>> candidates(2 * rows, std::vector<float>(n));
      std::vector<float> target(n);
      for (std::size_t i = 0; i < n; ++i) {
        target[i] = static_cast<float>(i % 7) - 3;
        for (std::size_t row = 0; row < 2 * rows; ++row)
          candidates[row][i] = static_cast<float>((row + 1) * (i % 5)) - static_cast<float>(row);
      }
      const float* current[rows];
      const float* next[rows];
      for (std::size_t row = 0; row < rows; ++row) {
        current[row] = candidates[row].data();
        next[row] = candidates[rows + row].data();
      }
      double dots[rows];
      kernel.dot_products(current, next, target.data(), n, dots);
      for (std::size_t row = 0; row < rows; ++row) {
        double expected = 0;
        for (std::size_t i = 0; i < n; ++i)
          expected += static_cast<double>(candidates[row][i]) * static_cast<double>(target[i]);
        EXPECT_EQ(dots[row], expected) << "row " << row;
      }
    }
  }
}

}  // namespace
