// Load and save of a saved chat of 10,000 answered exchanges, each with an
// input and a response embedding of 1536 floats (the program's own file, about
// 620 MB), beside the references measured in the same run:
// - simdjson parsing the same text held in memory (DOM and On-Demand), the
//   speed ceiling for a JSON load; the figure of the load is a ratio to it;
// - a direct writer of the same bytes, the ceiling for a save;
// - a plain read and a plain write of the file.
// The loads by nlohmann/json's value (the way the program loaded before) and
// by simdjson's On-Demand API building the same records show why the program
// reads with a reader made for the format.

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "file/file.h"
#include "file/mapped_text.h"
#include "records/exchange_history.h"
#include "records/float_codec.h"
#include "records/json_text.h"
#include "records/record_text.h"
#include "records/saved_chat_reader.h"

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

constexpr const char* kInitial = "You are a helpful assistant.\n";

// The program's writer.
std::string saved_chat_text(const chat::ExchangeHistory& history) {
  std::string text = "{\n  \"histories\": ";
  chat::append_history_json(text, history, 2);
  text += ",\n  \"initial\": ";
  util::append_json_string(text, kInitial);
  text += "\n}";
  return text;
}

// The program's writer before: the whole JSON value first, then its dump.
std::string saved_chat_text_by_value(const chat::ExchangeHistory& history) {
  nlohmann::json saved = nlohmann::json::object();
  saved["histories"] = history.to_json();
  saved["initial"] = kInitial;
  return saved.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The reference writer: the same bytes for this history (its texts need no
// escapes), appended piece by piece with nothing but the standard library.
std::string saved_chat_text_direct(const chat::ExchangeHistory& history) {
  std::string out = "{\n  \"histories\": [\n";
  bool first = true;
  for (const auto& e : history.items) {
    out += first ? "    {\n" : ",\n    {\n";
    first = false;
    out += "      \"input\": \"" + e->input() + "\",\n      \"input_embeddings\": [\n";
    const auto floats = [&](const std::vector<float>& values) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(values[i]);
        static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const unsigned b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF, b3 = bits >> 24;
        const char s[] = {'"', k[b0 >> 2], k[((b0 & 3) << 4) | (b1 >> 4)], k[((b1 & 15) << 2) | (b2 >> 6)],
                          k[b2 & 63], k[b3 >> 2], k[(b3 & 3) << 4], '=', '=', '"'};
        out += "        ";
        out.append(s, sizeof s);
        out += i + 1 < values.size() ? ",\n" : "\n";
      }
    };
    floats(e->input_embeddings());
    out += "      ],\n      \"response\": \"" + e->response() + "\",\n      \"response_embeddings\": [\n";
    floats(e->response_embeddings());
    out += "      ],\n      \"time_stamp\": " + std::to_string(e->time_stamp()) + "\n    }";
  }
  out += "\n  ],\n  \"initial\": \"You are a helpful assistant.\\n\"\n}";
  return out;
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

std::int64_t file_bytes() { return static_cast<std::int64_t>(std::filesystem::file_size(saved_file())); }

void BM_PlainRead(benchmark::State& state) {
  const auto& path = saved_file();
  const auto size = file_bytes();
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

void BM_ReadText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(file::read_text(saved_file()).size());
  state.SetBytesProcessed(state.iterations() * file_bytes());
}

// The loaders' read: the file's pages mapped, checked for CRs.
void BM_MappedText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(file::MappedText(saved_file()).text().size());
  state.SetBytesProcessed(state.iterations() * file_bytes());
}

// The reference: simdjson's parse of the text held in memory.
void BM_SimdjsonDomParseInMemory(benchmark::State& state) {
  const simdjson::padded_string text(file::read_text(saved_file()));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    if (parser.parse(text).get(doc)) state.SkipWithError("simdjson refused the file");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The candidate reader: simdjson On-Demand building the same records.
std::shared_ptr<chat::ExchangeHistory> simdjson_history(simdjson::ondemand::parser& parser,
                                                        const simdjson::padded_string& text) {
  auto history = std::make_shared<chat::ExchangeHistory>();
  const auto floats = [](simdjson::ondemand::array array) {
    std::vector<float> values;
    for (auto element : array) values.push_back(decode_float(std::string_view(element.get_string())));
    return values;
  };
  auto doc = parser.iterate(text);
  for (auto field : doc.get_object()) {
    if (std::string_view(field.unescaped_key()) != "histories") continue;
    for (auto value : field.value().get_array()) {
      std::string input, response;
      std::vector<float> input_embeddings, response_embeddings;
      std::int64_t time_stamp = 0;
      for (auto member : value.get_object()) {
        const std::string_view key = member.unescaped_key();
        if (key == "input")
          input = std::string_view(member.value().get_string());
        else if (key == "response")
          response = std::string_view(member.value().get_string());
        else if (key == "time_stamp")
          time_stamp = member.value().get_int64();
        else if (key == "input_embeddings")
          input_embeddings = floats(member.value().get_array());
        else if (key == "response_embeddings")
          response_embeddings = floats(member.value().get_array());
      }
      auto exchange = std::make_shared<chat::Exchange>(std::move(input), std::move(input_embeddings), time_stamp);
      exchange->set_response(std::move(response));
      exchange->set_response_embeddings(std::move(response_embeddings));
      history->items.push_back(std::move(exchange));
    }
  }
  return history;
}

void BM_SimdjsonOnDemandLoadInMemory(benchmark::State& state) {
  const simdjson::padded_string text(file::read_text(saved_file()));
  simdjson::ondemand::parser parser;
  for (auto _ : state) benchmark::DoNotOptimize(simdjson_history(parser, text)->items.size());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The program's reader on the text held in memory, and the whole load from the file.
void BM_HistoryLoadInMemory(benchmark::State& state) {
  const std::string text = file::read_text(saved_file());
  for (auto _ : state) benchmark::DoNotOptimize(chat::read_saved_chat(text).history->items.size());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_HistoryLoad(benchmark::State& state) {
  for (auto _ : state) {
    const file::MappedText text(saved_file());
    const auto saved = chat::read_saved_chat(text.text());
    benchmark::DoNotOptimize(saved.history->items.size());
  }
  state.SetBytesProcessed(state.iterations() * file_bytes());
}

// The load before: nlohmann/json's value of the whole file, then the records from it.
void BM_HistoryLoadByValue(benchmark::State& state) {
  for (auto _ : state) {
    const nlohmann::json saved = nlohmann::json::parse(file::read_text(saved_file()));
    auto history = std::make_shared<chat::ExchangeHistory>(saved.at("histories"));
    benchmark::DoNotOptimize(history->items.size());
  }
  state.SetBytesProcessed(state.iterations() * file_bytes());
}

template <std::string (*Write)(const chat::ExchangeHistory&)>
void BM_Save(benchmark::State& state) {
  const chat::ExchangeHistory history = make_history();
  const auto path =
      std::filesystem::temp_directory_path() / ("corvala-bench-save-" + std::to_string(getpid()) + ".json");
  std::int64_t size = 0;
  for (auto _ : state) {
    const std::string text = Write(history);
    file::write_text(text, path);
    size = static_cast<std::int64_t>(text.size());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * size);
}

// The text alone, without the file.
template <std::string (*Write)(const chat::ExchangeHistory&)>
void BM_Text(benchmark::State& state) {
  const chat::ExchangeHistory history = make_history();
  std::int64_t size = 0;
  for (auto _ : state) {
    const std::string text = Write(history);
    size = static_cast<std::int64_t>(text.size());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void BM_PlainWrite(benchmark::State& state) {
  const std::string text = saved_chat_text(make_history());
  const auto path =
      std::filesystem::temp_directory_path() / ("corvala-bench-write-" + std::to_string(getpid()) + ".json");
  for (auto _ : state) file::write_text(text, path);
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MappedText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SimdjsonDomParseInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SimdjsonOnDemandLoadInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryLoadInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoryLoadByValue)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save<saved_chat_text_direct>)->Name("BM_SaveDirectReference")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save<saved_chat_text>)->Name("BM_HistorySave")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save<saved_chat_text_by_value>)->Name("BM_HistorySaveByValue")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Text<saved_chat_text_direct>)->Name("BM_TextDirectReference")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Text<saved_chat_text>)->Name("BM_HistoryText")->Unit(benchmark::kMillisecond)->Iterations(3);
