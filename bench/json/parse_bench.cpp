#include <cstdint>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "json/parse_json.h"

// The depth-bounded parse of outside JSON against the library's plain parse it
// wraps, on the largest answer the chat parses on every cycle: an embeddings
// answer for two texts, 1536 floats each, as the service writes them.
namespace {

std::string embeddings_answer() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-0.1f, 0.1f);
  nlohmann::json data = nlohmann::json::array();
  for (int index = 0; index < 2; ++index) {
    nlohmann::json embedding = nlohmann::json::array();
    for (int i = 0; i < 1536; ++i) embedding.push_back(value(random));
    data.push_back({{"object", "embedding"}, {"index", index}, {"embedding", embedding}});
  }
  const nlohmann::json answer = {{"object", "list"},
                                 {"data", data},
                                 {"model", "text-embedding-ada-002-v2"},
                                 {"usage", {{"prompt_tokens", 8}, {"total_tokens", 8}}}};
  return answer.dump(2);
}

void BM_LibraryParse(benchmark::State& state) {
  const std::string text = embeddings_answer();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_BoundedParse(benchmark::State& state) {
  const std::string text = embeddings_answer();
  for (auto _ : state) benchmark::DoNotOptimize(util::parse_json_or_discarded(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_LibraryParse);
BENCHMARK(BM_BoundedParse);
