// One journal append of a chat's exchange (the previous answer's embeddings
// and the new exchange, each vector 1536 floats, written and flushed with
// fdatasync) in chats of 100 and 10,000 exchanges, beside the request that
// exchange makes first: the embeddings of the input and the previous answer
// from the local fake server. The journal lies in a folder beside this
// program, on the disk the program folder would be on.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "api/embeddings.h"
#include "file/file.h"
#include "file/program_folder_testing.h"
#include "journal/journal.h"
#include "records/exchange_history.h"
#include "server/api_server.h"
#include "server/embeddings.h"

namespace {

// Vectors as the local server gives them, so the floats have the spread of real ones.
std::shared_ptr<chat::Exchange> answered(int n) {
  const std::string input =
      "Question " + std::to_string(n) + ": what did we say about the weather and the trip last week?";
  auto exchange =
      std::make_shared<chat::Exchange>(input, test::base_embedding(input), 1690000000000LL + n * 60000LL);
  exchange->set_response(std::string(300, 'r') + " answer " + std::to_string(n));
  return exchange;
}

class ProgramFolder {
 public:
  ProgramFolder() : path_(file::executable_folder() / ("bench-journal-" + std::to_string(::getpid()))) {
    std::filesystem::create_directory(path_);
    file::testing::set_program_folder(path_);
  }
  ~ProgramFolder() {
    file::testing::set_program_folder(file::executable_folder());
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path path_;
};

void BM_JournalAppend(benchmark::State& state) {
  ProgramFolder folder;
  chat::ExchangeHistory history;
  for (int n = 0; n < state.range(0); ++n) {
    history.items.push_back(answered(n));
    history.items.back()->set_response_embeddings(test::base_embedding(history.items.back()->response()));
  }
  history.items.back()->set_response_embeddings({});
  journal::Journal journal("You are a helpful assistant.\n", false, {});
  journal.record(history);  // the chat so far, as when a resumed chat first changes

  // Prepared outside the loop, as the chat loop has them from the request.
  std::vector<std::vector<float>> answer_embeddings;
  std::vector<std::shared_ptr<chat::Exchange>> next;
  for (int n = 0; n < 2000; ++n) {
    answer_embeddings.push_back(test::base_embedding(history.items.back()->response() + std::to_string(n)));
    next.push_back(answered(static_cast<int>(state.range(0)) + n));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    if (i == next.size()) {
      state.SkipWithError("more iterations than prepared exchanges");
      break;
    }
    history.items.back()->set_response_embeddings(std::move(answer_embeddings[i]));
    history.items.push_back(next[i++]);
    journal.record(history);
  }
  journal.remove();
}
BENCHMARK(BM_JournalAppend)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_EmbeddingsRequest(benchmark::State& state) {
  test::ApiServer::Options options;
  options.keep_requests = false;
  test::ApiServer server(options);
  const std::vector<std::string> texts = {
      "Question 100: what did we say about the weather and the trip last week?",
      std::string(300, 'r') + " answer 99"};
  for (auto _ : state) {
    api::APIKeyStatus status = api::APIKeyStatus::VALID;
    benchmark::DoNotOptimize(emb::get_embeddings(texts, "sk-bench", status, server.base_url(), nullptr));
  }
}
BENCHMARK(BM_EmbeddingsRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
