#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "api/stream_parser.h"
#include "server/reply.h"

namespace {

// A recorded-looking chat stream of `events` events of a few words each.
std::string make_stream(int events) {
  std::string stream;
  for (int i = 0; i < events; ++i)
    stream += test::chat_event(" word" + std::to_string(i % 97) + ", and more");
  return stream + test::kDoneEvent;
}

constexpr int kEvents = 10000;

const std::string& stream() {
  static const std::string recorded = make_stream(kEvents);
  return recorded;
}

// What both must find: the characters of all the events' texts.
std::size_t expected_characters() {
  std::size_t characters = 0;
  for (int i = 0; i < kEvents; ++i) characters += (" word" + std::to_string(i % 97) + ", and more").size();
  return characters;
}

// The parser fed in pieces of the given size, as the transport hands them over.
void BM_StreamParser(benchmark::State& state) {
  const std::string& data = stream();
  const std::size_t piece = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::size_t characters = 0;
    api::StreamParser parser(true, [&](const std::string& text) { characters += text.size(); });
    for (std::size_t at = 0; at < data.size(); at += piece)
      parser.feed(std::string_view(data).substr(at, piece));
    parser.finish();
    if (characters != expected_characters()) state.SkipWithError("the parser lost text");
    benchmark::DoNotOptimize(characters);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_StreamParser)->Arg(1460)->Arg(16384)->Arg(1 << 24);

// Reference: only the JSON parsing of the same events, already cut out of the
// stream, and the same field look-up; what framing adds is the difference.
void BM_JsonOfTheSameEvents(benchmark::State& state) {
  const std::string& data = stream();
  std::vector<std::string_view> events;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t end = data.find("\n\n", at);
    events.push_back(std::string_view(data).substr(at + 6, end - at - 6));
    at = end + 2;
  }
  events.pop_back();  // [DONE]
  for (auto _ : state) {
    std::size_t characters = 0;
    for (std::string_view event : events)
      characters +=
          nlohmann::json::parse(event)["choices"][0]["delta"]["content"].get_ref<const std::string&>().size();
    if (characters != expected_characters()) state.SkipWithError("the reference lost text");
    benchmark::DoNotOptimize(characters);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_JsonOfTheSameEvents);

}  // namespace
