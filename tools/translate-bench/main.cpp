// translate-bench N C BASE_URL: translates the first N lines of the file named
// by BENCH_CHUNKS (one chunk per line) with C connections against BASE_URL,
// writes the joined translations to BENCH_OUT and prints, as its last line,
// translate_s=<seconds from the first request to the last answer>.
// BENCH_MODEL names the model (default gpt-3.5-turbo).
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "api/models.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "tokenizer/encoding.h"
#include "translator/translate.h"

namespace {

int usage() {
  std::cerr << "usage: translate-bench N C BASE_URL  (BENCH_CHUNKS, BENCH_OUT, BENCH_MODEL in the environment)\n";
  return 2;
}

const char* env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// The scheduler reports its progress on the terminal. Run without one, the
// tool gives itself a pseudo-terminal and copies what is written there to
// its own standard output.
class OwnTerminal {
 public:
  OwnTerminal() {
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    out_ = ::dup(STDOUT_FILENO);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    master_ = master;
    copier_ = std::thread([master, out = out_] {
      char buffer[4096];
      for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        if (::write(out, buffer, static_cast<std::size_t>(n)) < 0) break;
    });
  }
  ~OwnTerminal() {
    if (master_ < 0) return;
    std::cout.flush();
    ::dup2(out_, STDOUT_FILENO);  // closes the last writer of the pty's slave side
    ::close(STDIN_FILENO);
    copier_.join();
    ::close(master_);
  }
  OwnTerminal(const OwnTerminal&) = delete;
  OwnTerminal& operator=(const OwnTerminal&) = delete;

 private:
  int master_ = -1;
  int out_ = -1;
  std::thread copier_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  std::size_t count = 0;
  std::uint32_t connections = 0;
  try {
    count = std::stoul(argv[1]);
    connections = static_cast<std::uint32_t>(std::stoul(argv[2]));
  } catch (const std::exception&) {
    return usage();
  }
  if (connections == 0) return usage();

  std::vector<std::string> chunks;
  {
    std::ifstream in(env_or("BENCH_CHUNKS", ""));
    if (!in) {
      std::cerr << "translate-bench: cannot read the file named by BENCH_CHUNKS\n";
      return 1;
    }
    for (std::string line; chunks.size() < count && std::getline(in, line);) chunks.push_back(line);
  }

  curl_global_init(CURL_GLOBAL_ALL);
  config::Config& config = config::global_config;
  config.api_base_url = argv[3];
  config.set_model(env_or("BENCH_MODEL", "gpt-3.5-turbo"));
  api::set_key("sk-bench");

  double seconds = 0;
  std::string joined;
  try {
    OwnTerminal terminal;
    // The clock runs from the first request on: the rank file is read before.
    shared_encoding(api::get_encoding(config.get_model()));
    const auto start = std::chrono::steady_clock::now();
    const translator::Translation translated = translator::translate(chunks, "French", "", connections, config);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!translated.stopped.empty()) throw std::runtime_error(translated.stopped);
    for (const auto& t : translated.chunks) joined += *t + ' ';
    if (!joined.empty()) joined.pop_back();
  } catch (const std::exception& e) {
    std::cerr << "translate-bench: " << e.what() << '\n';
    return 1;
  }
  if (const char* out = std::getenv("BENCH_OUT")) std::ofstream(out, std::ios::binary) << joined;
  std::printf("translate_s=%.3f\n", seconds);
  return 0;
}
