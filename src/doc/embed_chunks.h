#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "api/key_status.h"

namespace doc {

/// What the embeddings endpoint accepts in one request.
inline constexpr std::size_t max_inputs_per_request = 2048;
inline constexpr std::size_t max_tokens_per_request = 300000;

/// Cuts the texts, in order, into consecutive batches of at most
/// `max_inputs_per_request` texts whose token counts (`token_counts[i]` for
/// text i) add up to at most `max_tokens_per_request`; a single text above the
/// token bound makes a batch of its own (the service then refuses it). Gives
/// the end index of each batch.
std::vector<std::size_t> batch_ends(const std::vector<std::size_t>& token_counts);

/// Told how many batches are done out of how many.
using BatchProgress = std::function<void(std::size_t done, std::size_t total)>;

/// The embedding vectors of `texts`, in order: one request when the texts fit
/// into one, otherwise one request per batch. The first failing request ends
/// the call with its error (see emb::get_embeddings); `status` is that of the
/// last answer. With more than one batch, `progress` (when set) is called with
/// 0 before the first request and after each answered one.
std::vector<std::vector<float>> embed_chunks(const std::vector<std::string>& texts, const std::string& api_key,
                                             api::APIKeyStatus& status, const std::string& api_base_url,
                                             const BatchProgress& progress = {},
                                             const std::string& model = "text-embedding-ada-002");

}  // namespace doc
