// Load and save of a saved chat of 10,000 answered exchanges, each with an
// input and a response embedding of 1536 floats, beside a plain read of the
// same file.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "file/file.h"
#include "records/exchange_history.h"

namespace {

constexpr int kExchanges = 10000;
constexpr int kDimensions = 1536;

std::vector<float> embedding(std::mt19937& rng) {
  std::normal_distribution<float> dist(0.0f, 0.025f);
  std::vector<float> values(kDimensions);
  for (float& v : values) v = dist(rng);
  return values;
}

chat::ExchangeHistory make_history() {
  std::mt19937 rng(42);
  chat::ExchangeHistory history;
  for (int i = 0; i < kExchanges; ++i) {
    auto exchange = std::make_shared<chat::Exchange>(
        "Question " + std::to_string(i) + ": what did we say about the weather and the trip last week?",
        embedding(rng), 1690000000000LL + i * 60000LL);
    exchange->set_response(std::string(300, 'r') + " answer " + std::to_string(i));
    exchange->set_response_embeddings(embedding(rng));
    history.items.push_back(std::move(exchange));
  }
  return history;
}

std::string saved_chat_text(const chat::ExchangeHistory& history) {
  nlohmann::json saved = nlohmann::json::object();
  saved["histories"] = history.to_json();
  saved["initial"] = "You are a helpful assistant.\n";
  return saved.dump(2, ' ', false);
}

// The file is written on first use, in the temporary folder, and removed at exit.
class SavedFile {
 public:
  ~SavedFile() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& get() {
    if (path_.empty()) {
      auto p = std::filesystem::temp_directory_path() /
               ("corvala-bench-history-" + std::to_string(getpid()) + ".json");
      file::write_text(saved_chat_text(make_history()), p);
      path_ = p;
    }
    return path_;
  }

 private:
  std::filesystem::path path_;
};

SavedFile saved;

const std::filesystem::path& saved_file() { return saved.get(); }

void BM_PlainRead(benchmark::State& state) {
  const auto& path = saved_file();
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    std::string text(static_cast<std::size_t>(size), '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}

void BM_HistoryLoad(benchmark::State& state) {
  const auto& path = saved_file();
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    const nlohmann::json saved = nlohmann::json::parse(file::read_text(path));
    auto history = std::make_shared<chat::ExchangeHistory>(saved.at("histories"));
    benchmark::DoNotOptimize(history->items.size());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

// The two halves of a load: the JSON library's parse of the text, and the
// records built from the parsed value.
void BM_JsonParseOnly(benchmark::State& state) {
  const std::string text = file::read_text(saved_file());
  for (auto _ : state) {
    const nlohmann::json saved = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(saved.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_HistoryFromJson(benchmark::State& state) {
  const std::string text = file::read_text(saved_file());
  const nlohmann::json saved = nlohmann::json::parse(text);
  for (auto _ : state) {
    chat::ExchangeHistory history(saved.at("histories"));
    benchmark::DoNotOptimize(history.items.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The records' part of a save: the JSON value of the history, not yet text.
void BM_HistoryToJson(benchmark::State& state) {
  const chat::ExchangeHistory history = make_history();
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(saved_file()));
  for (auto _ : state) {
    const nlohmann::json j = history.to_json();
    benchmark::DoNotOptimize(j.size());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void BM_HistorySave(benchmark::State& state) {
  const chat::ExchangeHistory history = make_history();
  const auto path =
      std::filesystem::temp_directory_path() / ("corvala-bench-save-" + std::to_string(getpid()) + ".json");
  std::int64_t size = 0;
  for (auto _ : state) {
    const std::string text = saved_chat_text(history);
    file::write_text(text, path);
    size = static_cast<std::int64_t>(text.size());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * size);
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryFromJson)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryToJson)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistorySave)->Unit(benchmark::kMillisecond)->Iterations(3);
