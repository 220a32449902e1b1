// Encode throughput on one thread (bytes per second) and the cold
// construction time of each encoding. tools/golden/bench.js measures the
// reference package on exactly the same texts.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "tokenizer/encoding.h"

namespace {

constexpr std::size_t kTextSize = 1 << 20;

// Whole copies of a sample file until the text reaches a mebibyte.
std::string sample(const std::string& name) {
  std::ifstream in(std::string(CORVALA_BENCH_TEXTS) + "/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string one = buffer.str();
  // A file that is missing or empty gives an empty string. Without this return the loop below
  // would add nothing for ever; Encode reports the empty text as an error.
  if (one.empty()) return one;
  std::string text;
  while (text.size() < kTextSize) text += one;
  return text;
}

// Letters and nothing else: one piece for every pattern, the merge's worst
// case. The same generator as the reference's benchmark.
std::string no_blanks(std::size_t size) {
  std::string text;
  std::uint32_t x = 12345;
  while (text.size() < size) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on every
    // platform. The seed and constants must match the reference's generator, or the two would
    // encode different texts.
    x = x * 1103515245u + 12345u;
    // Takes the upper 16 bits, since the low bits of such a generator repeat with short periods.
    // The first step gives x = 3,554,416,254, whose upper half is 54,236, a multiple of 26, so the
    // text begins with 'a'.
    text += static_cast<char>('a' + (x >> 16) % 26);
  }
  return text;
}

// The ASCII prose with one "é" in its middle, which only the run around it
// should pay for.
std::string with_one_stray(std::string text) {
  // The middle is counted in bytes, which cannot split a character as long as the text is ASCII.
  // An empty text stays empty, so a missing sample is still noticed.
  if (!text.empty()) text.insert(text.size() / 2, "\xC3\xA9");
  return text;
}

// Digits only: pieces of three for cl100k_base and o200k_base, one piece for
// the others.
std::string digit_run(std::size_t size) {
  std::string text = no_blanks(size);
  // 'a' to 'j' become 0 to 9, 'k' starts again at 0 and 'z' gives 5, so 0 to 5 come up more often
  // than 6 to 9.
  for (char& c : text) c = static_cast<char>('0' + (c - 'a') % 10);
  return text;
}

// The first call builds every text, whichever name it asks for; later calls only choose.
// `prose_stray` is made from `prose` and must stay below it. The name "no_blanks" has no test of
// its own and reaches the last return, as a misspelt name would.
const std::string& text_of(const std::string& name) {
  static const std::string prose = sample("prose.txt");
  static const std::string prose_stray = with_one_stray(prose);
  static const std::string code = sample("code.txt");
  static const std::string multilingual = sample("multilingual.txt");
  static const std::string letters = no_blanks(kTextSize);
  static const std::string letters_100k = no_blanks(100 << 10);
  static const std::string digits = digit_run(kTextSize);
  if (name == "prose") return prose;
  if (name == "prose_stray") return prose_stray;
  if (name == "code") return code;
  if (name == "multilingual") return multilingual;
  if (name == "no_blanks_100k") return letters_100k;
  if (name == "digit_run") return digits;
  return letters;
}

void Encode(benchmark::State& state, EncodingKind kind, const std::string& name) {
  const std::string& text = text_of(name);
  if (text.empty()) {
    state.SkipWithError("sample text is missing");
    return;
  }
  // The encoding is obtained before the loop, so its construction stays out of the throughput;
  // Construct measures that separately.
  const auto encoding = shared_encoding(kind);
  std::size_t tokens = 0;
  for (auto _ : state) {
    const std::vector<int> ids = encoding->encode(text, {}, {"all"});
    tokens = ids.size();
    // Keeps the compiler from dropping the encoding work as unused.
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["tokens"] = static_cast<double>(tokens);
}

void Construct(benchmark::State& state, EncodingKind kind) {
  for (auto _ : state) {
    // Calls get_encoding in each iteration instead of using shared_encoding, which would hide the
    // cost being measured.
    auto encoding = GptEncoding::get_encoding(kind);
    benchmark::DoNotOptimize(encoding.get());
  }
}

}  // namespace

// The second argument is only the label, shown as "Encode/cl100k_prose". The last one is the name
// that text_of looks up, so the two must be kept in step by hand.
BENCHMARK_CAPTURE(Encode, cl100k_prose, CL100K_BASE, "prose")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, cl100k_prose_stray, CL100K_BASE, "prose_stray")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, cl100k_code, CL100K_BASE, "code")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, cl100k_multilingual, CL100K_BASE, "multilingual")->Unit(benchmark::kMillisecond);
// The 100 KiB text is the beginning of the 1 MiB one, as both start from the same seed. Comparing
// their throughput shows how the merge scales with the length of a piece.
BENCHMARK_CAPTURE(Encode, cl100k_no_blanks_100k, CL100K_BASE, "no_blanks_100k")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, cl100k_no_blanks, CL100K_BASE, "no_blanks")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, cl100k_digit_run, CL100K_BASE, "digit_run")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_prose, O200K_BASE, "prose")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_prose_stray, O200K_BASE, "prose_stray")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_code, O200K_BASE, "code")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_multilingual, O200K_BASE, "multilingual")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_no_blanks_100k, O200K_BASE, "no_blanks_100k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_no_blanks, O200K_BASE, "no_blanks")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, o200k_digit_run, O200K_BASE, "digit_run")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, r50k_prose, R50K_BASE, "prose")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, r50k_prose_stray, R50K_BASE, "prose_stray")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, r50k_code, R50K_BASE, "code")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, r50k_multilingual, R50K_BASE, "multilingual")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, r50k_no_blanks_100k, R50K_BASE, "no_blanks_100k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, r50k_no_blanks, R50K_BASE, "no_blanks")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Construct, cl100k_base, CL100K_BASE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Construct, o200k_base, O200K_BASE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Construct, p50k_base, P50K_BASE)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Construct, p50k_edit, P50K_EDIT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Construct, r50k_base, R50K_BASE)->Unit(benchmark::kMillisecond);
