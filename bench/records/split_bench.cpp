// doc::split_text on 10 MB of prose at 300 tokens per chunk, beside plain
// cl100k_base encoding of the same text.

#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "doc/split_text.h"
#include "tokenizer/encoding.h"

namespace {

// Sentences of common words with the punctuation and paragraphs of prose.
const std::string& prose() {
  // The lambda runs once, on the first call, so both benchmarks work on the same string. The fixed
  // seed makes the text repeat from run to run with the same standard library.
  static const std::string text = [] {
    const char* kWords[] = {"the",      "of",      "and",     "a",      "to",      "in",     "is",
                            "you",      "that",    "it",      "he",     "was",     "for",    "on",
                            "are",      "as",      "with",    "his",    "they",    "at",     "be",
                            "this",     "have",    "from",    "river",  "morning", "quiet",  "remember",
                            "window",   "letters", "harbour", "winter", "strange", "garden", "voices",
                            "mountain", "journey", "silver",  "answer", "village"};
    std::mt19937 rng(3);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> length(6, 24);
    std::string out;
    // The loop overshoots 10,000,000 bytes by less than one sentence of at most 24 short words, so
    // the 100,000 spare bytes mean the string is not reallocated.
    out.reserve(10'100'000);
    int sentence = 0;
    while (out.size() < 10'000'000) {
      const int n = length(rng);
      std::string s = kWords[word(rng)];
      s[0] = static_cast<char>(s[0] - 'a' + 'A');
      // The comma goes before words 9 and 18 counted from zero, so a 20-word sentence has two.
      for (int i = 1; i < n; ++i) s += (i % 9 == 0 ? ", " : " ") + std::string(kWords[word(rng)]);
      out += s;
      ++sentence;
      // The test for 11 comes first: sentence 77 divides by both 11 and 7 and ends its paragraph
      // with "?".
      out += sentence % 11 == 0 ? "?\n\n" : sentence % 7 == 0 ? "!" : ".";
      if (sentence % 11 != 0) out += ' ';
    }
    return out;
  }();
  return text;
}

void BM_EncodeProse(benchmark::State& state) {
  // Fetched before the loop, so building the encoding and the text is not timed.
  const auto encoding = shared_encoding(CL100K_BASE);
  const std::string& text = prose();
  std::size_t tokens = 0;
  for (auto _ : state) tokens = encoding->encode(text, {}, {"all"}).size();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["tokens"] = static_cast<double>(tokens);
}

void BM_SplitProse(benchmark::State& state) {
  const std::string& text = prose();
  doc::split_text("warm up.", 300, true);  // the shared encoding and the sentence-end set
  std::size_t chunks = 0;
  // The argument 1 or 0 registered below becomes the third parameter.
  for (auto _ : state) chunks = doc::split_text(text, 300, state.range(0) != 0).size();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["chunks"] = static_cast<double>(chunks);
}

}  // namespace

BENCHMARK(BM_EncodeProse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SplitProse)->Arg(1)->Arg(0)->ArgName("normalize")->Unit(benchmark::kMillisecond)->Iterations(5);
