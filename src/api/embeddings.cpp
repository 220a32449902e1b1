/*
 * Turns a batch of texts into embedding vectors with one POST, and accepts the answer only as a
 * whole. Texts are measured against the model's token limit before anything is sent; then the body
 * pieces are gathered into one string, parsed and checked level by level down to single numbers. A
 * mismatch throws, so a caller never receives a partial result.
 */
#include "api/embeddings.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "api/answer_limit.h"
#include "api/check_error.h"
#include "api/max_tokens_exceeded.h"
#include "api/models.h"
#include "api/url.h"
#include "console/excerpt.h"
#include "curl/one_shot.h"
#include "curl/request_failed.h"
#include "json/parse_json.h"

namespace emb {

namespace {

constexpr std::int32_t kTimeout = 10;

// The cap on the answer's size is worked out from the number of texts, since the answer carries a
// vector for each.
curl::RequestOptions answer_options(std::size_t inputs) {
  curl::RequestOptions options;
  options.max_body = api::embeddings_answer_limit(inputs);
  return options;
}

}  // namespace

std::vector<std::vector<float>> get_embeddings(const std::vector<std::string>& texts,
                                               const std::string& api_key, api::APIKeyStatus& status,
                                               const std::string& api_base_url,
                                               const curl::ProgressCallback& progress_callback,
                                               const std::string& model) {
  if (texts.empty()) throw std::invalid_argument("Texts cannot be empty.");
  const api::ModelInfo info = api::model_info(model);
  // Only the built-in rows are consulted here. A context of 0 means no known limit, so the texts
  // go out uncounted.
  if (info.context > 0) {
    const auto encoding = shared_encoding(info.encoding);
    for (const std::string& text : texts) {
      const std::size_t used = encoding->encode(text, {}, {"all"}).size();
      // Reaching the limit already counts as too long: with text-embedding-ada-002's 8190, a text
      // of 8189 tokens passes and one of 8190 throws. Each text is measured alone, not the batch's
      // sum.
      if (used >= info.context)
        throw util::max_tokens_exceeded("Max tokens exceeded in text: " + std::to_string(used) +
                                        " >= " + std::to_string(info.context));
    }
  }

  const std::vector<std::string> headers = {"Content-Type: application/json",
                                            "Authorization: Bearer " + api_key};
  const nlohmann::json body = {{"input", texts}, {"model", model}};
  std::string response;
  curl::post(
      api::endpoint_url(api_base_url, "/v1/embeddings"),
      [&response](const std::vector<char>& piece, void*) { response.append(piece.begin(), piece.end()); },
      body.dump(), headers, kTimeout, progress_callback, answer_options(texts.size()));

  const nlohmann::json parsed = util::parse_json_or_discarded(response);
  if (parsed.is_discarded())
    throw curl::request_failed("API returned string is not a valid json. String: " + util::excerpt(response));
  // This comes before the search for "data", since an error answer would otherwise be reported as
  // missing data. The exception text is empty because the service's message has already been
  // printed.
  if (api::check_error(parsed, status, true)) throw curl::request_failed("");

  const auto data = parsed.is_object() ? parsed.find("data") : parsed.end();
  // Evaluation stops at the first true test, so the iterator is dereferenced only once it is known
  // to point at a member.
  if (!parsed.is_object() || data == parsed.end() || !data->is_array())
    throw curl::request_failed("API returned json does not contain data. Json: " + util::excerpt(response));

  std::vector<std::vector<float>> result;
  result.reserve(data->size());
  for (const nlohmann::json& element : *data) {
    const auto embedding = element.is_object() ? element.find("embedding") : element.end();
    if (!element.is_object() || embedding == element.end() || !embedding->is_array())
      throw curl::request_failed("API returned json does not contain embedding. Json: " + util::excerpt(response));
    std::vector<float> vector;
    vector.reserve(embedding->size());
    for (const nlohmann::json& value : *embedding) {
      if (!value.is_number())
        throw curl::request_failed("Embeddings have non-numeric values. Json: " + util::excerpt(response));
      vector.push_back(value.get<float>());
    }
    result.push_back(std::move(vector));
  }
  if (result.size() != texts.size())
    throw curl::request_failed("API returned embeddings size does not match texts size. Embeddings size: " +
                               std::to_string(result.size()) +
                               " Texts size: " + std::to_string(texts.size()));
  return result;
}

}  // namespace emb
