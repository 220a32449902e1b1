#include "api/embeddings.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "api/answer_limit.h"
#include "api/check_error.h"
#include "api/max_tokens_exceeded.h"
#include "api/models.h"
#include "console/excerpt.h"
#include "curl/one_shot.h"
#include "curl/request_failed.h"
#include "json/parse_json.h"

namespace emb {

namespace {

constexpr const char* kModel = "text-embedding-ada-002";
constexpr std::int32_t kTimeout = 10;

curl::RequestOptions answer_options(std::size_t inputs) {
  curl::RequestOptions options;
  options.max_body = api::embeddings_answer_limit(inputs);
  return options;
}

}  // namespace

std::vector<std::vector<float>> get_embeddings(const std::vector<std::string>& texts,
                                               const std::string& api_key, api::APIKeyStatus& status,
                                               const std::string& api_base_url,
                                               const curl::ProgressCallback& progress_callback) {
  if (texts.empty()) throw std::invalid_argument("Texts cannot be empty.");
  const std::uint32_t limit = api::get_max_tokens(kModel);
  for (const std::string& text : texts) {
    const std::size_t used = api::count_tokens(text, kModel);
    if (used >= limit)
      throw util::max_tokens_exceeded("Max tokens exceeded in text: " + std::to_string(used) +
                                      " >= " + std::to_string(limit));
  }

  const std::vector<std::string> headers = {"Content-Type: application/json",
                                            "Authorization: Bearer " + api_key};
  const nlohmann::json body = {{"input", texts}, {"model", kModel}};
  std::string response;
  curl::post(
      api_base_url + "/v1/embeddings",
      [&response](const std::vector<char>& piece, void*) { response.append(piece.begin(), piece.end()); },
      body.dump(), headers, kTimeout, progress_callback, answer_options(texts.size()));

  const nlohmann::json parsed = util::parse_json_or_discarded(response);
  if (parsed.is_discarded())
    throw curl::request_failed("API returned string is not a valid json. String: " + util::excerpt(response));
  if (api::check_error(parsed, status, true)) throw curl::request_failed("");

  const auto data = parsed.is_object() ? parsed.find("data") : parsed.end();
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
