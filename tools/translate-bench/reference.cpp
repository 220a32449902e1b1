// translate-reference N C BASE_URL: the same work as translate-bench done by
// a minimal libcurl multi client (rounds of C streamed chat requests, the
// answers collected raw), the yardstick for translate-bench's figures.
// Prints reference_s=<seconds> as its last line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace {

// libcurl calls this for each piece of a response as it arrives, so one answer may grow over many
// calls. Returning anything but the full byte count would make libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: translate-reference N C BASE_URL  (BENCH_CHUNKS in the environment)\n";
    return 2;
  }
  const std::size_t count = std::stoul(argv[1]);
  const std::size_t connections = std::stoul(argv[2]);
  const std::string url = std::string(argv[3]) + "/v1/chat/completions";
  std::vector<std::string> chunks;
  std::ifstream in(std::getenv("BENCH_CHUNKS") ? std::getenv("BENCH_CHUNKS") : "");
  for (std::string line; chunks.size() < count && std::getline(in, line);) chunks.push_back(line);

  curl_global_init(CURL_GLOBAL_ALL);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Authorization: Bearer sk-bench");
  CURLM* multi = curl_multi_init();
  // Lets the multi handle keep a full round's connections open, so that the next round can reuse
  // them.
  curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(connections));

  const auto start = std::chrono::steady_clock::now();
  // A round starts only when the one before has ended: 10 chunks with 4 connections go out as 4, 4
  // and 2.
  for (std::size_t first = 0; first < chunks.size(); first += connections) {
    const std::size_t size = std::min(connections, chunks.size() - first);
    // Sized once and not resized in the round, because libcurl is given pointers into both;
    // CURLOPT_POSTFIELDS does not copy the body.
    std::vector<std::string> bodies(size);
    std::vector<std::string> answers(size);
    std::vector<CURL*> handles(size);
    for (std::size_t i = 0; i < size; ++i) {
      bodies[i] = nlohmann::json{{"model", "gpt-3.5-turbo"},
                                 {"stream", true},
                                 {"messages", {{{"role", "user"}, {"content", chunks[first + i]}}}}}
                      .dump();
      CURL* easy = curl_easy_init();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bodies[i].c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answers[i]);
      // Limits the whole transfer to 40 seconds, so a stalled answer cannot hold up its round for
      // good.
      curl_easy_setopt(easy, CURLOPT_TIMEOUT, 40L);
      curl_multi_add_handle(multi, easy);
      handles[i] = easy;
    }
    // Starts at 1 only to enter the loop. curl_multi_perform does not wait, so the poll sleeps
    // until there is activity, at most 1000 ms; running reaches 0 once every transfer has finished
    // or failed.
    for (int running = 1; running > 0;) {
      curl_multi_perform(multi, &running);
      if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Each handle leaves the multi handle before it is freed, as libcurl requires; the connections
    // stay with the multi handle.
    for (CURL* easy : handles) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  curl_multi_cleanup(multi);
  // The easy handles share this list without copying it, so it is freed only after the last of
  // them is gone.
  curl_slist_free_all(headers);
  curl_global_cleanup();
  std::printf("reference_s=%.3f\n", seconds);
  return 0;
}
