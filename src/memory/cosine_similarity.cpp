/*
 * Scores a single pair of vectors, working out the target's sum of squares on each call.
 */
#include "records/cosine_kernel.h"
#include "memory/similarity.h"

namespace prompt {

double cosine_similarity(const std::vector<float>& candidate, const std::vector<float>& target) {
  return detail::cosine_with_target(candidate, target, detail::sum_of_squares(target.data(), target.size()));
}

}  // namespace prompt
