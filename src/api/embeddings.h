#pragma once

#include <string>
#include <vector>

#include "api/key_status.h"
#include "curl/request.h"

namespace emb {

/// The embeddings model unless config.json names another.
inline constexpr const char* default_model = "text-embedding-ada-002";

/// One embedding vector per text, in the order of the answer's "data", from
/// one request to the embeddings endpoint with `model`.
/// Throws std::invalid_argument "Texts cannot be empty." for no texts,
/// util::max_tokens_exceeded for a text of the model's limit or more (no
/// request is sent then; a model outside the catalogue has no limit here),
/// and curl::request_failed for everything else: an error answer (after
/// printing the service's message) raises it with an empty text. `status` is
/// written only when an answer arrived and was JSON.
std::vector<std::vector<float>> get_embeddings(const std::vector<std::string>& texts,
                                               const std::string& api_key, api::APIKeyStatus& status,
                                               const std::string& api_base_url,
                                               const curl::ProgressCallback& progress_callback,
                                               const std::string& model = default_model);

}  // namespace emb
