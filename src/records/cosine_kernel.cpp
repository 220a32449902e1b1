#include "records/cosine_kernel.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace prompt::detail {
namespace {

// Double sums are not associative, so the compiler keeps a plain loop strictly
// sequential and scalar. Both kernels add into several independent partial
// sums instead; each product is still rounded to single precision before it
// is widened, and each square is exact in double.

DotAndSquares dot_and_squares_portable(const float* a, const float* b, std::size_t n) {
  double dot[4] = {};
  double squares[4] = {};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      const float product = a[i + k] * b[i + k];
      dot[k] += static_cast<double>(product);
      squares[k] += static_cast<double>(a[i + k]) * static_cast<double>(a[i + k]);
    }
  }
  for (; i < n; ++i) {
    const float product = a[i] * b[i];
    dot[0] += static_cast<double>(product);
    squares[0] += static_cast<double>(a[i]) * static_cast<double>(a[i]);
  }
  return {(dot[0] + dot[1]) + (dot[2] + dot[3]), (squares[0] + squares[1]) + (squares[2] + squares[3])};
}

double sum_of_squares_portable(const float* a, std::size_t n) {
  double squares[4] = {};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (std::size_t k = 0; k < 4; ++k)
      squares[k] += static_cast<double>(a[i + k]) * static_cast<double>(a[i + k]);
  for (; i < n; ++i) squares[0] += static_cast<double>(a[i]) * static_cast<double>(a[i]);
  return (squares[0] + squares[1]) + (squares[2] + squares[3]);
}

void dot_products_portable(const float* const* candidates, const float* const*, const float* target,
                           std::size_t n, double* dots) {
  for (std::size_t row = 0; row < rows_per_pass; ++row)
    dots[row] = dot_and_squares_portable(candidates[row], target, n).dot;
}

#if defined(__x86_64__)
#define CORVALA_HAVE_AVX2_KERNEL 1

[[gnu::target("avx2,fma")]] double horizontal_sum(__m256d v) {
  const __m128d pairs = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
  return _mm_cvtsd_f64(_mm_add_sd(pairs, _mm_unpackhi_pd(pairs, pairs)));
}

// 16 elements per step: two 8-float products, widened in four halves into
// four dot accumulators, and the candidate widened the same way for four
// square accumulators, so that no add waits on the one before it.
[[gnu::target("avx2,fma")]] DotAndSquares dot_and_squares_avx2(const float* a, const float* b,
                                                               std::size_t n) {
  __m256d dot0 = _mm256_setzero_pd(), dot1 = dot0, dot2 = dot0, dot3 = dot0;
  __m256d sq0 = dot0, sq1 = dot0, sq2 = dot0, sq3 = dot0;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    // The hardware prefetcher stops at page ends and starts late on each new
    // vector; asking 2 KiB ahead keeps the next lines coming (a prefetch
    // past the end of the vector is harmless).
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(a + i) + 2048), _MM_HINT_T0);
    const __m256 x0 = _mm256_loadu_ps(a + i);
    const __m256 x1 = _mm256_loadu_ps(a + i + 8);
    const __m256 p0 = _mm256_mul_ps(x0, _mm256_loadu_ps(b + i));
    const __m256 p1 = _mm256_mul_ps(x1, _mm256_loadu_ps(b + i + 8));
    dot0 = _mm256_add_pd(dot0, _mm256_cvtps_pd(_mm256_castps256_ps128(p0)));
    dot1 = _mm256_add_pd(dot1, _mm256_cvtps_pd(_mm256_extractf128_ps(p0, 1)));
    dot2 = _mm256_add_pd(dot2, _mm256_cvtps_pd(_mm256_castps256_ps128(p1)));
    dot3 = _mm256_add_pd(dot3, _mm256_cvtps_pd(_mm256_extractf128_ps(p1, 1)));
    const __m256d w0 = _mm256_cvtps_pd(_mm256_castps256_ps128(x0));
    const __m256d w1 = _mm256_cvtps_pd(_mm256_extractf128_ps(x0, 1));
    const __m256d w2 = _mm256_cvtps_pd(_mm256_castps256_ps128(x1));
    const __m256d w3 = _mm256_cvtps_pd(_mm256_extractf128_ps(x1, 1));
    sq0 = _mm256_fmadd_pd(w0, w0, sq0);
    sq1 = _mm256_fmadd_pd(w1, w1, sq1);
    sq2 = _mm256_fmadd_pd(w2, w2, sq2);
    sq3 = _mm256_fmadd_pd(w3, w3, sq3);
  }
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(a + i);
    const __m128 p = _mm_mul_ps(x, _mm_loadu_ps(b + i));
    dot0 = _mm256_add_pd(dot0, _mm256_cvtps_pd(p));
    const __m256d w = _mm256_cvtps_pd(x);
    sq0 = _mm256_fmadd_pd(w, w, sq0);
  }
  double dot = horizontal_sum(_mm256_add_pd(_mm256_add_pd(dot0, dot1), _mm256_add_pd(dot2, dot3)));
  double squares = horizontal_sum(_mm256_add_pd(_mm256_add_pd(sq0, sq1), _mm256_add_pd(sq2, sq3)));
  for (; i < n; ++i) {
    const float product = a[i] * b[i];
    dot += static_cast<double>(product);
    squares += static_cast<double>(a[i]) * static_cast<double>(a[i]);
  }
  return {dot, squares};
}

[[gnu::target("avx2,fma")]] double sum_of_squares_avx2(const float* a, std::size_t n) {
  __m256d sq0 = _mm256_setzero_pd(), sq1 = sq0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 x = _mm256_loadu_ps(a + i);
    const __m256d w0 = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
    const __m256d w1 = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
    sq0 = _mm256_fmadd_pd(w0, w0, sq0);
    sq1 = _mm256_fmadd_pd(w1, w1, sq1);
  }
  double squares = horizontal_sum(_mm256_add_pd(sq0, sq1));
  for (; i < n; ++i) squares += static_cast<double>(a[i]) * static_cast<double>(a[i]);
  return squares;
}

// A cache line ahead of where each row is read, 2 KiB on: far enough for the
// line to arrive in time, and carried on into the row of the next pass once
// this one ends.
constexpr std::size_t kPrefetchAhead = 2048 / sizeof(float);

// 16 elements of four rows per step against one load of the target: each
// row's products are widened in two halves into two accumulators of its own.
[[gnu::target("avx2,fma")]] void dot_products_avx2(const float* const* c, const float* const* next,
                                                   const float* target, std::size_t n, double* dots) {
  __m256d lo[rows_per_pass];
  __m256d hi[rows_per_pass];
  for (std::size_t row = 0; row < rows_per_pass; ++row) lo[row] = hi[row] = _mm256_setzero_pd();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const std::size_t ahead = i + kPrefetchAhead;
    for (std::size_t row = 0; row < rows_per_pass; ++row) {
      const float* line = ahead < n ? c[row] + ahead : next[row] + (ahead - n);
      _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
    }
    const __m256 t0 = _mm256_loadu_ps(target + i);
    const __m256 t1 = _mm256_loadu_ps(target + i + 8);
    for (std::size_t row = 0; row < rows_per_pass; ++row) {
      const __m256 p0 = _mm256_mul_ps(_mm256_loadu_ps(c[row] + i), t0);
      const __m256 p1 = _mm256_mul_ps(_mm256_loadu_ps(c[row] + i + 8), t1);
      lo[row] = _mm256_add_pd(lo[row], _mm256_cvtps_pd(_mm256_castps256_ps128(p0)));
      hi[row] = _mm256_add_pd(hi[row], _mm256_cvtps_pd(_mm256_extractf128_ps(p0, 1)));
      lo[row] = _mm256_add_pd(lo[row], _mm256_cvtps_pd(_mm256_castps256_ps128(p1)));
      hi[row] = _mm256_add_pd(hi[row], _mm256_cvtps_pd(_mm256_extractf128_ps(p1, 1)));
    }
  }
  for (std::size_t row = 0; row < rows_per_pass; ++row) {
    double dot = horizontal_sum(_mm256_add_pd(lo[row], hi[row]));
    for (std::size_t k = i; k < n; ++k) {
      const float product = c[row][k] * target[k];
      dot += static_cast<double>(product);
    }
    dots[row] = dot;
  }
}

bool has_avx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
#endif

}  // namespace

const std::vector<Kernel>& available_kernels() {
  static const std::vector<Kernel> kernels = [] {
    std::vector<Kernel> k = {
        {"portable", dot_and_squares_portable, sum_of_squares_portable, dot_products_portable}};
#ifdef CORVALA_HAVE_AVX2_KERNEL
    if (has_avx2()) k.push_back({"avx2", dot_and_squares_avx2, sum_of_squares_avx2, dot_products_avx2});
#endif
    return k;
  }();
  return kernels;
}

DotAndSquares dot_and_squares(const float* candidate, const float* target, std::size_t n) {
  return available_kernels().back().dot_and_squares(candidate, target, n);
}

double sum_of_squares(const float* values, std::size_t n) {
  return available_kernels().back().sum_of_squares(values, n);
}

void dot_products(const float* const* candidates, const float* const* next, const float* target,
                  std::size_t n, double* dots) {
  available_kernels().back().dot_products(candidates, next, target, n, dots);
}

void check_cosine_arguments(const std::vector<float>& candidate, const std::vector<float>& target) {
  if (candidate.empty() || candidate.size() != target.size())
    throw std::invalid_argument("Vectors for cosine similarity must be non-empty and of the same size.");
}

double cosine_from_sums(const DotAndSquares& sums, double target_squares) {
  if (sums.candidate_squares == 0.0 || target_squares == 0.0) return 0.0;
  return sums.dot / (std::sqrt(sums.candidate_squares) * std::sqrt(target_squares));
}

double cosine_with_target(const std::vector<float>& candidate, const std::vector<float>& target,
                          double target_squares) {
  check_cosine_arguments(candidate, target);
  return cosine_from_sums(dot_and_squares(candidate.data(), target.data(), candidate.size()), target_squares);
}

}  // namespace prompt::detail
