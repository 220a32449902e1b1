#pragma once

#include <cstddef>
#include <vector>

namespace prompt::detail {

struct DotAndSquares {
  double dot;                // sum of the single-precision products, each widened to double
  double candidate_squares;  // sum of the candidate's elements squared in double
};

/// Both sums over `n` elements of `candidate` and `target`, on the widest
/// vector unit the processor has. The sums may be added in another order than
/// element by element, which changes them only within double rounding.
DotAndSquares dot_and_squares(const float* candidate, const float* target, std::size_t n);

/// The sum of the elements of `values` squared in double.
double sum_of_squares(const float* values, std::size_t n);
inline double sum_of_squares(const std::vector<float>& values) {
  return sum_of_squares(values.data(), values.size());
}

/// How many candidates dot_products scores in one pass over the target.
inline constexpr std::size_t rows_per_pass = 4;

/// The dot products of `rows_per_pass` candidates of `n` elements each with
/// `target`, summed like DotAndSquares::dot. Reading the target once for all
/// of them halves the loads per product; `next` names the candidates of the
/// following pass, whose first lines are fetched while this pass ends (the
/// candidates are separate allocations, so the hardware cannot guess them).
/// A `next` entry may repeat a current one; none may be null.
void dot_products(const float* const* candidates, const float* const* next, const float* target,
                  std::size_t n, double* dots);

/// One implementation of the two sums above.
struct Kernel {
  const char* name;
  DotAndSquares (*dot_and_squares)(const float* candidate, const float* target, std::size_t n);
  double (*sum_of_squares)(const float* values, std::size_t n);
  void (*dot_products)(const float* const* candidates, const float* const* next, const float* target,
                       std::size_t n, double* dots);
};

/// The kernels this processor can run, the portable one first and the one
/// the two functions above use last; open so that each can be tested.
const std::vector<Kernel>& available_kernels();

/// Throws the cosine's std::invalid_argument unless `candidate` is non-empty
/// and as long as `target`.
void check_cosine_arguments(const std::vector<float>& candidate, const std::vector<float>& target);

/// The cosine from its sums; 0.0 when either sum of squares is 0.
double cosine_from_sums(const DotAndSquares& sums, double target_squares);

/// The cosine of `candidate` against a target whose sum of squares is already
/// known, as a search computes it once for all candidates.
double cosine_with_target(const std::vector<float>& candidate, const std::vector<float>& target,
                          double target_squares);

}  // namespace prompt::detail
