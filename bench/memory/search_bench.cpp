// The exchange search against the machine's memory read bandwidth, both
// measured here at the same thread counts. The exchanges come from saved
// chats read by the program's own loader, so that their texts and vectors lie
// in memory as in a resumed chat: every input and, for half of them, a
// response of 200 to 2000 bytes, each beside its 1536-float vector. Every
// search reads each input vector and each response vector; the GB/s counters
// count those bytes, and "of_bandwidth" is the search's GB/s over the plain
// read's GB/s at the same thread count.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_reduce.h>

#include "memory/similarity.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "records/saved_chat_reader.h"
#include "session/saved_chat.h"

namespace {

constexpr std::size_t kDimensions = 1536;
constexpr std::size_t kMaxExchanges = 200'000;
// Exchanges per saved chat: the pool is read in pieces of this size, which
// keeps the files small while each piece is laid out by the loader.
constexpr std::size_t kExchangesPerFile = 2'000;

struct Random {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::vector<float> vector() {
    std::vector<float> v(kDimensions);
    for (float& x : v) x = static_cast<float>(static_cast<std::int64_t>(next() >> 40) - (1 << 23)) / (1 << 23);
    return v;
  }
  std::string text() { return std::string(200 + next() % 1801, 'a' + static_cast<char>(next() % 26)); }
};

struct Pool {
  std::vector<std::shared_ptr<chat::Exchange>> exchanges;
  std::vector<float> target;
};

// The exchanges of a saved chat's text, read as resuming the chat reads them.
std::shared_ptr<chat::ExchangeHistory> read_saved_chat(const std::string& text) {
  auto saved = chat::read_saved_chat(text);
  if (!saved.history) throw std::runtime_error("the reader refused the benchmark's saved chat");
  return saved.history;
}

// Written as saved chats and read back piece by piece; every other exchange
// has a response with its embeddings.
const Pool& pool() {
  static const Pool p = [] {
    Pool p;
    Random random;
    p.target = random.vector();
    p.exchanges.reserve(kMaxExchanges);
    while (p.exchanges.size() < kMaxExchanges) {
      std::string text;
      {
        chat::ExchangeHistory history;
        for (std::size_t i = 0; i < kExchangesPerFile; ++i) {
          auto e = std::make_shared<chat::Exchange>(random.text(), random.vector(),
                                                    static_cast<std::int64_t>(p.exchanges.size() + i));
          if (i % 2 == 0) {
            e->set_response(random.text());
            e->set_response_embeddings(random.vector());
          }
          history.items.push_back(std::move(e));
        }
        text = Corvala::saved_chat_text("bench", history);
      }
      const auto loaded = read_saved_chat(text);
      for (auto& e : loaded->items) p.exchanges.push_back(std::move(e));
    }
    return p;
  }();
  return p;
}

int thread_count(std::int64_t arg) {
  return arg == 0 ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))
                  : static_cast<int>(arg);
}

// Sums a large buffer on `threads` workers; the sum keeps the reads from
// being optimised away.
std::uint64_t read_all(const std::vector<std::uint64_t>& buffer) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, buffer.size(), 1 << 14), std::uint64_t{0},
      [&](const tbb::blocked_range<std::size_t>& r, std::uint64_t sum) {
        std::uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        std::size_t i = r.begin();
        for (; i + 4 <= r.end(); i += 4) {
          s0 += buffer[i];
          s1 += buffer[i + 1];
          s2 += buffer[i + 2];
          s3 += buffer[i + 3];
        }
        for (; i < r.end(); ++i) s0 += buffer[i];
        return sum + s0 + s1 + s2 + s3;
      },
      [](std::uint64_t a, std::uint64_t b) { return a + b; });
}

// 1 GiB, far beyond any cache.
const std::vector<std::uint64_t>& read_buffer() {
  static const std::vector<std::uint64_t> buffer = [] {
    std::vector<std::uint64_t> b((std::size_t{1} << 30) / sizeof(std::uint64_t));
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = i * 2654435761u;
    return b;
  }();
  return buffer;
}

// The best of a few timed passes, in GB/s. Taken right before each search
// benchmark, so that both figures of a row see the same machine load.
double read_bandwidth(int threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
  const auto& buffer = read_buffer();
  double best = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read_all(buffer));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::max(best, static_cast<double>(buffer.size() * sizeof(std::uint64_t)) / elapsed.count() / 1e9);
  }
  return best;
}

void MemoryRead(benchmark::State& state) {
  const int threads = thread_count(state.range(0));
  const auto& buffer = read_buffer();
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
  for (auto _ : state) benchmark::DoNotOptimize(read_all(buffer));
  const double bytes = static_cast<double>(buffer.size() * sizeof(std::uint64_t));
  state.counters["threads"] = threads;
  state.counters["GB/s"] = benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

void ExchangeSearch(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const int threads = thread_count(state.range(1));
  const Pool& p = pool();
  const std::vector<std::shared_ptr<chat::Exchange>> candidates(p.exchanges.begin(), p.exchanges.begin() + n);
  std::size_t vectors = 0;
  for (const auto& e : candidates) vectors += 1 + (e->has_response_embeddings() ? 1 : 0);
  const double bytes = static_cast<double>(vectors * kDimensions * sizeof(float));
  const double bandwidth = read_bandwidth(threads);

  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
  const bool search_response = true;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    benchmark::DoNotOptimize(prompt::async_find_similar(p.target, candidates, search_response));
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  state.counters["threads"] = threads;
  state.counters["GB/s"] = benchmark::Counter(bytes / 1e9, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["read_GB/s"] = bandwidth;
  // Rate counters are divided by the time only after this function returns,
  // so the ratio is worked out from our own wall time of the same loop.
  const double search_rate = bytes * static_cast<double>(state.iterations()) / elapsed.count() / 1e9;
  state.counters["of_bandwidth"] = search_rate / bandwidth;
}

}  // namespace

BENCHMARK(MemoryRead)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ExchangeSearch)
    ->ArgNames({"exchanges", "threads"})
    ->ArgsProduct({{10'000, 100'000, 200'000}, {1, 2, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
