#pragma once

#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace chat {
class Exchange;
}
namespace doc {
class Document;
}

namespace prompt {

/// A candidate is kept when its score is at least this (a NaN score never is).
inline constexpr double similarity_threshold = 0.8;

/// The cosine of the angle between two embeddings: the dot product of
/// single-precision products summed in double, over the square roots of the
/// double sums of squares; 0.0 when either sum of squares is 0.
/// Throws std::invalid_argument "Vectors for cosine similarity must be
/// non-empty and of the same size." when `candidate` is empty or the sizes differ.
double cosine_similarity(const std::vector<float>& candidate, const std::vector<float>& target);

/// Scores every exchange by its input embeddings (and, when `search_response`
/// is set, by its response embeddings when it has both a response and them,
/// taking the greater score) on oneTBB worker threads, and gives those scoring
/// at least similarity_threshold, unsorted and in no fixed order. The first
/// scoring error is rethrown as it is; there is no partial result.
std::vector<std::pair<std::shared_ptr<chat::Exchange>, double>> async_find_similar(
    const std::vector<float>& target, const std::vector<std::shared_ptr<chat::Exchange>>& exchanges,
    const bool& search_response);

/// The same for document chunks; each match carries the chunk's index in
/// `documents`.
std::vector<std::tuple<std::shared_ptr<doc::Document>, double, std::size_t>> async_find_similar(
    const std::vector<float>& target, const std::vector<std::shared_ptr<doc::Document>>& documents);

}  // namespace prompt
