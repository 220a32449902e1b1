#pragma once

#include <string>

#include "api/embeddings.h"
#include "api/key_status.h"

namespace api {

/// Sends one small embeddings request with `api_key` to find out whether it
/// works; prints "Checking API key..." first, and a line for a failed request
/// or an answer that is not JSON. An empty key gives EMPTY without a request.
APIKeyStatus check_key(const std::string& api_key, const std::string& api_base_url,
                       const std::string& embedding_model = emb::default_model);

/// Asks for an API key (typed without echo) until one checks as VALID, and
/// returns it as typed. Ends the program at end of input, like every question.
std::string ask_for_key(const std::string& api_base_url,
                        const std::string& embedding_model = emb::default_model);

}  // namespace api
