#pragma once

#include <cstddef>
#include <cstdint>

namespace api {

/// The most body bytes a streamed completion may bring for an answer budget
/// of `max_tokens`: each token arrives in an event of its own, and the
/// service's events (identifiers, model name, filter results) run to a few
/// hundred bytes, so each token is allowed two kilobytes, plus a megabyte.
constexpr std::size_t streamed_answer_limit(std::uint32_t max_tokens) {
  return std::size_t{max_tokens} * 2048 + (std::size_t{1} << 20);
}

/// The most body bytes an embeddings answer may bring for `inputs` texts:
/// 64 KiB per vector of 1536 numbers written as JSON, plus a megabyte.
constexpr std::size_t embeddings_answer_limit(std::size_t inputs) {
  return inputs * (std::size_t{64} << 10) + (std::size_t{1} << 20);
}

}  // namespace api
