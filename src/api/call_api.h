#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "curl/request.h"
#include "records/stream_callback.h"

namespace chat {
class Messages;
}

namespace api {

struct ModelInfo;

/// Sends one streamed completion request (chat endpoint for chat models,
/// completions endpoint otherwise) and hands every piece of the answer to
/// `stream_callback` as it arrives; an error answer reaches it as the compact
/// JSON of the whole object. Returns the answer's finish reason ("stop",
/// "length", ...; empty when the server gave none). Every failure, the body
/// that cannot be built included, is thrown as curl::request_failed.
std::string call_api(const std::string& full_initial, const chat::Messages& conversation,
                     const std::string& api_key, const std::string& model, const float& temperature,
                     const std::int32_t& max_tokens, const float& top_p, const float& frequency_penalty,
                     const float& presence_penalty,
                     const std::vector<std::pair<std::string, float>>& logit_bias,
                     const std::string& user_prefix, const std::string& bot_prefix,
                     const StreamCallback& stream_callback, const curl::ProgressCallback& progress_callback,
                     const std::string& api_base_url);

/// The same for a model that `info` describes.
std::string call_api(const std::string& full_initial, const chat::Messages& conversation,
                     const std::string& api_key, const std::string& model, const float& temperature,
                     const std::int32_t& max_tokens, const float& top_p, const float& frequency_penalty,
                     const float& presence_penalty,
                     const std::vector<std::pair<std::string, float>>& logit_bias,
                     const std::string& user_prefix, const std::string& bot_prefix,
                     const StreamCallback& stream_callback, const curl::ProgressCallback& progress_callback,
                     const std::string& api_base_url, const ModelInfo& info);

}  // namespace api
