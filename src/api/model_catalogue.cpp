#include <algorithm>
#include <string_view>
#include <vector>

#include "api/models.h"

namespace api {
namespace {

struct Row {
  std::string_view prefix;
  ModelInfo info;
  // Set for a row that matches by the end of the name as well.
  std::string_view suffix = {};
};

constexpr ModelInfo chat(std::uint32_t context, std::uint32_t max_output,
                         EncodingKind encoding = O200K_BASE) {
  return {.context = context, .max_output = max_output, .encoding = encoding};
}

constexpr ModelInfo reasoning(std::uint32_t context, std::uint32_t max_output) {
  return {.context = context, .max_output = max_output, .reasoning = true};
}

constexpr ModelInfo completions(std::uint32_t context, EncodingKind encoding, std::uint32_t max_output = 0) {
  return {
      .context = context, .max_output = max_output, .encoding = encoding, .endpoint = Endpoint::completions};
}

// Looked up by the first row whose prefix begins the name, so the more
// specific prefixes come first and dated names find their family.
//
// The rows of today's models come first: they hold the context window and the
// largest answer that the npm package gpt-tokenizer@4.1.2 publishes
// (models.gen.ts) and the encodings of tiktoken@1.0.22's model table, which
// gives o200k_base to every model after gpt-4-turbo. Where the package gives
// no context (babbage-002, davinci-002) the largest answer stands for it; the
// embedding models, for which it gives neither, take text-embedding-ada-002's
// limit. gpt-3.5-turbo-instruct is listed there with the chat endpoint, but
// the service serves it on the completions endpoint only.
//
// The older rows after them keep the limits they always had, which leave one
// token of the published window unused.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"", chat(128000, 16384), "-chat-latest"},
      {"chat-latest", chat(400000, 128000)},
      {"chatgpt-4o-latest", chat(128000, 16384)},
      {"gpt-4o-2024-05-13", chat(128000, 4096)},
      {"gpt-4o", chat(128000, 16384)},
      {"gpt-4.1", chat(1047576, 32768)},
      {"gpt-4.5", chat(128000, 16384)},
      {"gpt-4-turbo", chat(128000, 4096, CL100K_BASE)},
      {"gpt-4-1106", chat(128000, 4096, CL100K_BASE)},
      {"gpt-4-0125", chat(128000, 4096, CL100K_BASE)},
      {"gpt-3.5-turbo-instruct", completions(4096, CL100K_BASE, 4096)},
      {"gpt-5.4-mini", reasoning(400000, 128000)},
      {"gpt-5.4-nano", reasoning(400000, 128000)},
      {"gpt-5.4", reasoning(1050000, 128000)},
      {"gpt-5.5", reasoning(1050000, 128000)},
      {"gpt-5.6-cyber", reasoning(400000, 128000)},
      {"gpt-5.6", reasoning(1050000, 128000)},
      {"gpt-5", reasoning(400000, 128000)},
      {"o1-mini", reasoning(128000, 65536)},
      {"o1-preview", reasoning(128000, 32768)},
      {"o1", reasoning(200000, 100000)},
      {"o3-mini", reasoning(200000, 100000)},
      {"o3", reasoning(200000, 100000)},
      {"o4-mini", reasoning(200000, 100000)},
      {"babbage-002", completions(16384, CL100K_BASE, 16384)},
      {"davinci-002", completions(16384, CL100K_BASE, 16384)},
      {"text-embedding-3-", completions(8190, CL100K_BASE)},

      {"gpt-4-32k", chat(32767, 0, CL100K_BASE)},
      {"gpt-4", chat(8191, 0, CL100K_BASE)},
      {"gpt-3.5-turbo-16k", chat(16383, 0, CL100K_BASE)},
      {"gpt-3.5-turbo", chat(4095, 0, CL100K_BASE)},
      // No model of the service has these names; they are refused as they always were.
      {"gpt-3.5", {.encoding = CL100K_BASE, .refused = true}},
      {"gpt-3", {.encoding = CL100K_BASE, .endpoint = Endpoint::completions, .refused = true}},
      {"text-davinci-003", completions(4095, P50K_BASE)},
      {"text-davinci-002", completions(4095, P50K_BASE)},
      {"text-davinci-001", completions(2047, R50K_BASE)},
      {"text-curie-001", completions(2047, R50K_BASE)},
      {"text-babbage-001", completions(2047, R50K_BASE)},
      {"text-ada-001", completions(2047, R50K_BASE)},
      {"davinci", completions(2047, R50K_BASE)},
      {"curie", completions(2047, R50K_BASE)},
      {"babbage", completions(2047, R50K_BASE)},
      {"ada", completions(2047, R50K_BASE)},
      {"code-davinci-00", completions(8000, P50K_BASE)},
      {"code-cushman-00", completions(2047, P50K_BASE)},
      {"text-davinci-edit-001", completions(2047, P50K_EDIT)},
      {"code-davinci-edit-001", completions(2047, P50K_EDIT)},
      {"text-embedding-ada-002", completions(8190, CL100K_BASE)},
      {"text-similarity-", completions(2045, R50K_BASE)},
      {"text-search-", completions(2045, R50K_BASE)},
      {"code-search-", completions(2045, R50K_BASE)},
  };
  return table;
}

}  // namespace

std::string_view base_model(std::string_view model) {
  constexpr std::string_view kFineTuned = "ft:";
  if (!model.starts_with(kFineTuned)) return model;
  const std::string_view rest = model.substr(kFineTuned.size());
  return rest.substr(0, rest.find(':'));
}

ModelInfo model_info(const std::string& model, const ModelRows& custom) {
  const std::string_view name = base_model(model);
  const std::pair<std::string, ModelInfo>* best = nullptr;
  for (const auto& entry : custom) {
    if (name.starts_with(entry.first) && (best == nullptr || entry.first.size() > best->first.size()))
      best = &entry;
  }
  if (best != nullptr) return best->second;
  for (const Row& row : rows()) {
    if (name.starts_with(row.prefix) && name.ends_with(row.suffix) &&
        name.size() >= row.prefix.size() + row.suffix.size())
      return row.info;
  }
  return {};
}

}  // namespace api
