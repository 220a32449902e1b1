/*
 * Runs one streamed completion from request to finish reason. The model's description selects the
 * endpoint and the parser's mode, the body is built and its answer budget sets the size limit, and
 * each piece that curl::post receives goes straight into the StreamParser, which serves the
 * caller's callback. Once the transfer is over the parser is finished and asked for the reason.
 * Standard exceptions raised on the way leave as curl::request_failed.
 */
#include "api/call_api.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

#include "api/answer_limit.h"
#include "api/models.h"
#include "api/request_body.h"
#include "api/stream_parser.h"
#include "api/url.h"
#include "curl/one_shot.h"
#include "curl/request_failed.h"

namespace api {

namespace {

constexpr std::int32_t kTimeout = 40;

}  // namespace

std::string call_api(const std::string& full_initial, const chat::Messages& conversation,
                     const std::string& api_key, const std::string& model, const float& temperature,
                     const std::int32_t& max_tokens, const float& top_p, const float& frequency_penalty,
                     const float& presence_penalty,
                     const std::vector<std::pair<std::string, float>>& logit_bias,
                     const std::string& user_prefix, const std::string& bot_prefix,
                     const StreamCallback& stream_callback, const curl::ProgressCallback& progress_callback,
                     const std::string& api_base_url) {
  return call_api(full_initial, conversation, api_key, model, temperature, max_tokens, top_p,
                  frequency_penalty, presence_penalty, logit_bias, user_prefix, bot_prefix, stream_callback,
                  progress_callback, api_base_url, model_info(model));
}

std::string call_api(const std::string& full_initial, const chat::Messages& conversation,
                     const std::string& api_key, const std::string& model, const float& temperature,
                     const std::int32_t& max_tokens, const float& top_p, const float& frequency_penalty,
                     const float& presence_penalty,
                     const std::vector<std::pair<std::string, float>>& logit_bias,
                     const std::string& user_prefix, const std::string& bot_prefix,
                     const StreamCallback& stream_callback, const curl::ProgressCallback& progress_callback,
                     const std::string& api_base_url, const ModelInfo& info) {
  // One flag sets both the URL and the parser's mode, which have to agree because the two
  // endpoints put the answer's text in different members.
  const bool chat = info.endpoint == Endpoint::chat;
  const std::string url = endpoint_url(api_base_url, chat ? "/v1/chat/completions" : "/v1/completions");
  const std::vector<std::string> headers = {"Content-Type: application/json",
                                            "Authorization: Bearer " + api_key};
  try {
    const nlohmann::json body =
        make_request_body(full_initial, conversation, model, info, temperature, max_tokens, top_p,
                          frequency_penalty, presence_penalty, logit_bias, user_prefix, bot_prefix);
    curl::RequestOptions options;
    // The budget is taken from the finished body, not from max_tokens. A budget of 1000 allows
    // 1000 * 2048 + 1048576 = 3096576 bytes.
    options.max_body = streamed_answer_limit(answer_budget(body));
    StreamParser parser(chat, stream_callback);
    // The lambda holds the parser by reference, so the parser has to outlive the transfer.
    curl::post(
        url, [&parser](const std::vector<char>& piece, void*) { parser.feed(piece); }, body.dump(), headers,
        kTimeout, progress_callback, std::move(options));
    // Parses what is still buffered, such as a last line without its line end, so it has to run
    // before the finish reason is read.
    parser.finish();
    return parser.finish_reason();
  } catch (const curl::request_failed&) {
    // Caught first so that it passes on as the same object; the handler below carries over only
    // the message text.
    throw;
  } catch (const std::exception& error) {
    throw curl::request_failed(error.what());
  }
}

}  // namespace api
