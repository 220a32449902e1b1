#include "doc/embed_chunks.h"

#include <iterator>

#include "api/embeddings.h"
#include "api/models.h"
#include "curl/request.h"

namespace doc {

std::vector<std::size_t> batch_ends(const std::vector<std::size_t>& token_counts) {
  std::vector<std::size_t> ends;
  std::size_t begin = 0;
  std::size_t tokens = 0;
  for (std::size_t i = 0; i < token_counts.size(); ++i) {
    const bool full = i - begin == max_inputs_per_request || tokens + token_counts[i] > max_tokens_per_request;
    if (full && i > begin) {
      ends.push_back(i);
      begin = i;
      tokens = 0;
    }
    tokens += token_counts[i];
  }
  if (begin < token_counts.size()) ends.push_back(token_counts.size());
  return ends;
}

std::vector<std::vector<float>> embed_chunks(const std::vector<std::string>& texts, const std::string& api_key,
                                             api::APIKeyStatus& status, const std::string& api_base_url,
                                             const BatchProgress& progress, const std::string& model) {
  const curl::ProgressCallback never_cancel = curl::default_progress();
  if (texts.size() <= 1)  // also no texts at all, which the request itself refuses
    return emb::get_embeddings(texts, api_key, status, api_base_url, never_cancel, model);

  std::vector<std::size_t> token_counts;
  token_counts.reserve(texts.size());
  for (const std::string& text : texts) token_counts.push_back(api::count_tokens(text, model));

  const std::vector<std::size_t> ends = batch_ends(token_counts);
  if (ends.size() == 1) return emb::get_embeddings(texts, api_key, status, api_base_url, never_cancel, model);

  std::vector<std::vector<float>> vectors;
  vectors.reserve(texts.size());
  std::size_t begin = 0;
  std::size_t done = 0;
  if (progress) progress(done, ends.size());
  for (const std::size_t end : ends) {
    const std::vector<std::string> batch(texts.begin() + static_cast<std::ptrdiff_t>(begin),
                                         texts.begin() + static_cast<std::ptrdiff_t>(end));
    auto batch_vectors = emb::get_embeddings(batch, api_key, status, api_base_url, never_cancel, model);
    vectors.insert(vectors.end(), std::make_move_iterator(batch_vectors.begin()),
                   std::make_move_iterator(batch_vectors.end()));
    begin = end;
    if (progress) progress(++done, ends.size());
  }
  return vectors;
}

}  // namespace doc
