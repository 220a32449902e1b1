#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/model_info.h"
#include "records/stream_callback.h"

namespace chat {
class ExchangeHistory;
}
namespace doc {
class Document;
}
namespace curl {
/// Download total, downloaded, upload total, uploaded; non-zero aborts the transfer.
using ProgressCallback = std::function<int(std::int64_t, std::int64_t, std::int64_t, std::int64_t)>;
}  // namespace curl

namespace chat {

/// The public API base URL, the default of a new completion.
inline constexpr const char* default_api_base_url = "https://api.openai.com";

/// All parameters of one completion request, with the defaults of a new chat.
class Completion {
 public:
  using Documents = std::vector<std::shared_ptr<doc::Document>>;
  using LogitBias = std::vector<std::pair<std::string, float>>;

  Completion();
  virtual ~Completion();

  /// Fills `full_initial` from `initial` with the current time and the best
  /// references among older exchanges, or among the documents when there are
  /// any. Throws std::invalid_argument "Field chat_history is empty." when the
  /// history is empty, and passes the search's errors through.
  void build_initial();

  /// Sends the request for the newest `max_short_memory_length` exchanges and
  /// streams the answer into the stream callback. Returns the answer's finish
  /// reason (empty when the server gave none). Throws curl::request_failed.
  std::string send() const;

  /// The model's row as set (by Config::to_completion); unset, the sender looks it up.
  const std::optional<api::ModelInfo>& model_info() const { return model_info_; }
  /// Embeddings of older entries whose length differs from the newest input's,
  /// which build_initial left out of the search.
  std::size_t other_length_entries() const { return other_length_entries_; }

  const std::string& api_base_url() const { return api_base_url_; }
  const std::string& api_key() const { return api_key_; }
  const std::string& model() const { return model_; }
  const std::string& initial() const { return initial_; }
  const std::string& full_initial() const { return full_initial_; }
  const std::shared_ptr<ExchangeHistory>& chat_history() const { return chat_history_; }
  float temperature() const { return temperature_; }
  float top_p() const { return top_p_; }
  std::int32_t max_tokens() const { return max_tokens_; }
  float presence_penalty() const { return presence_penalty_; }
  float frequency_penalty() const { return frequency_penalty_; }
  const LogitBias& logit_bias() const { return logit_bias_; }
  std::uint32_t max_short_memory_length() const { return max_short_memory_length_; }
  std::uint32_t max_reference_length() const { return max_reference_length_; }
  /// Null outside document Q&A.
  const std::shared_ptr<Documents>& documents() const { return documents_; }
  bool search_response() const { return search_response_; }
  const std::string& user_prefix() const { return user_prefix_; }
  const std::string& bot_prefix() const { return bot_prefix_; }
  const api::StreamCallback& stream_callback() const { return stream_callback_; }
  const curl::ProgressCallback& progress_callback() const { return progress_callback_; }

  void set_api_base_url(std::string url) { api_base_url_ = std::move(url); }
  void set_api_key(std::string key) { api_key_ = std::move(key); }
  void set_model(std::string model) { model_ = std::move(model); }
  void set_model_info(api::ModelInfo info) { model_info_ = info; }
  /// Sets both `initial` and `full_initial`.
  void set_initial(const std::string& initial) {
    initial_ = initial;
    full_initial_ = initial;
  }
  void set_full_initial(std::string full_initial) { full_initial_ = std::move(full_initial); }
  void set_chat_history(std::shared_ptr<ExchangeHistory> history) { chat_history_ = std::move(history); }
  void set_temperature(float temperature) { temperature_ = temperature; }
  void set_top_p(float top_p) { top_p_ = top_p; }
  void set_max_tokens(std::int32_t max_tokens) { max_tokens_ = max_tokens; }
  void set_presence_penalty(float penalty) { presence_penalty_ = penalty; }
  void set_frequency_penalty(float penalty) { frequency_penalty_ = penalty; }
  void set_logit_bias(LogitBias logit_bias) { logit_bias_ = std::move(logit_bias); }
  void set_max_short_memory_length(std::uint32_t length) { max_short_memory_length_ = length; }
  void set_max_reference_length(std::uint32_t length) { max_reference_length_ = length; }
  void set_documents(std::shared_ptr<Documents> documents) { documents_ = std::move(documents); }
  void set_search_response(bool search_response) { search_response_ = search_response; }
  void set_user_prefix(std::string prefix) { user_prefix_ = std::move(prefix); }
  void set_bot_prefix(std::string prefix) { bot_prefix_ = std::move(prefix); }
  void set_stream_callback(api::StreamCallback callback) { stream_callback_ = std::move(callback); }
  void set_progress_callback(curl::ProgressCallback callback) { progress_callback_ = std::move(callback); }

 private:
  std::string api_base_url_ = default_api_base_url;
  std::string api_key_;
  std::string model_ = "gpt-3.5-turbo";
  std::optional<api::ModelInfo> model_info_;
  std::size_t other_length_entries_ = 0;
  std::string initial_;
  std::string full_initial_;
  std::shared_ptr<ExchangeHistory> chat_history_;
  float temperature_ = 1.0f;
  float top_p_ = 1.0f;
  std::int32_t max_tokens_ = 500;
  float presence_penalty_ = 0.6f;
  float frequency_penalty_ = 0.0f;
  LogitBias logit_bias_;
  std::uint32_t max_short_memory_length_ = 4;
  std::uint32_t max_reference_length_ = 4;
  std::shared_ptr<Documents> documents_;
  bool search_response_ = true;
  std::string user_prefix_ = "Me";
  std::string bot_prefix_ = "You";
  api::StreamCallback stream_callback_ = [](const std::string&) {};
  curl::ProgressCallback progress_callback_ = [](std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
    return 0;
  };
};

}  // namespace chat
