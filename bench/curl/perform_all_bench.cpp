/*
 * Measures how long a batch of streamed chat requests takes through curl::Transfers and sets it
 * beside the time one request needs alone. A forked child answers over loopback with paced event
 * streams; the parent times single requests first, then sends the batch in rounds, each request
 * feeding its bytes to its own parser. After a round the errors and text lengths are checked, so
 * lost answers show in the counters next to the times. The first call of server() forks the child,
 * before any request is sent.
 */
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/stream_parser.h"
#include "curl/perform_all.h"
#include "curl/request.h"
#include "server/api_server.h"

namespace {

using namespace std::chrono_literals;

constexpr int kEvents = 20;
constexpr auto kEventGap = 5ms;

// The fake server runs in a child process, so that the client's CPU time and
// memory (getrusage of this process) are the client's alone. The child ends
// when the pipe to it closes.
class ServerProcess {
 public:
  ServerProcess() {
    int port_pipe[2], life_pipe[2];
    if (::pipe(port_pipe) != 0 || ::pipe(life_pipe) != 0) std::abort();
    pid_ = ::fork();
    // The child must drop its copy of the life pipe's write end, or its own read there would never
    // reach end of file.
    if (pid_ == 0) {
      ::close(port_pipe[0]);
      ::close(life_pipe[1]);
      serve(port_pipe[1], life_pipe[0]);
    }
    ::close(port_pipe[1]);
    ::close(life_pipe[0]);
    life_ = life_pipe[1];
    // Blocks until the child has sent its port. The parent's write end is closed by now, so a
    // child that dies early causes an abort here, not a hang.
    if (::read(port_pipe[0], &port_, sizeof port_) != sizeof port_) std::abort();
    ::close(port_pipe[0]);
  }
  // The close has to come first: the child leaves its read loop at end of file, and waitpid would
  // otherwise block for ever.
  ~ServerProcess() {
    ::close(life_);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/chat/completions"; }

 private:
  [[noreturn]] static void serve(int port_out, int life_in) {
    {
      test::ApiServer::Options options;
      options.threads = 640;
      options.keep_alive = std::chrono::seconds(10);
      options.keep_requests = false;
      test::ApiServer server(options);
      server.set_handler("/v1/chat/completions", [](const test::RecordedRequest&) {
        std::vector<std::string> pieces;
        for (int i = 0; i < kEvents; ++i) pieces.push_back(" token" + std::to_string(i));
        return std::move(test::Reply::stream(pieces, true).paced(kEventGap));
      });
      const int port = server.port();
      if (::write(port_out, &port, sizeof port) != sizeof port) std::_Exit(1);
      char ignored;
      while (::read(life_in, &ignored, 1) > 0) {
      }
    }
    // _Exit skips the exit handlers and static destructors copied from the parent by fork. It
    // would skip the server's destructor too, so the block above ends first.
    std::_Exit(0);
  }

  pid_t pid_ = -1;
  int life_ = -1;
  int port_ = 0;
};

ServerProcess& server() {
  static ServerProcess process;
  return process;
}

const std::string kBody =
    "{\"frequency_penalty\":0.0,\"max_tokens\":500,\"messages\":[{\"content\":\"Translate the "
    "text.\",\"role\":"
    "\"system\"},{\"content\":\"A chunk of text to "
    "translate.\",\"role\":\"user\"}],\"model\":\"gpt-3.5-turbo\","
    "\"presence_penalty\":0.0,\"stream\":true,\"temperature\":0.0,\"top_p\":1.0}";

// One streamed request with its parser, as the translator makes them.
struct Streamed {
  // Both callbacks capture this, so a Streamed must stay at one address while its request can run;
  // the unique_ptr in a round keeps it there when the vector grows.
  std::string text;
  api::StreamParser parser{true, [this](const std::string& piece) { text += piece; }};
  std::shared_ptr<curl::RequestObject> request;
  explicit Streamed(const std::string& url)
      : request(std::make_shared<curl::RequestObject>(curl::RequestObject::post(
            url, [this](const std::vector<char>& piece, void*) { parser.feed(piece); }, kBody,
            {"Content-Type: application/json", "Authorization: Bearer sk-bench"}, 40))) {}
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A high-water mark, in KiB on Linux: it never falls, so a later run's rss_before already includes
// the peak of earlier runs.
double peak_rss_mib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The time of one request alone: the lower bound of a round.
double single_request_seconds(const std::string& url) {
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    Streamed one(url);
    const auto start = std::chrono::steady_clock::now();
    one.request->perform();
    times.push_back(seconds_since(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_PerformAllStreamed(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  const int at_once = static_cast<int>(state.range(1));
  const std::string url = server().url();
  const double single = single_request_seconds(url);
  // Rounded up, so a partly filled last round counts in full: 1000 requests at 500 give 1499 / 500
  // = 2.
  const int rounds = (total + at_once - 1) / at_once;
  const double rss_before = peak_rss_mib();

  double wall = 0, cpu = 0;
  int failures = 0, short_answers = 0;
  for (auto _ : state) {
    const double cpu_start = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    // As the translator runs its rounds: one multi handle, connections kept.
    curl::Transfers transfers;
    for (int done = 0; done < total; done += at_once) {
      std::vector<std::unique_ptr<Streamed>> round;
      std::vector<std::shared_ptr<curl::RequestObject>> requests;
      for (int i = done; i < std::min(total, done + at_once); ++i) {
        round.push_back(std::make_unique<Streamed>(url));
        requests.push_back(round.back()->request);
      }
      transfers.perform_all(requests);
      for (auto& streamed : round) {
        // Caught per request, so one failure is counted and the rest of the round is still
        // checked.
        try {
          streamed->request->rethrow_if_failed();
          streamed->parser.finish();
          // A full answer has 150 characters (ten pieces of 7 and ten of 8); below 120 it counts
          // as short.
          short_answers += streamed->text.size() < static_cast<std::size_t>(kEvents) * 6;
        } catch (const std::exception&) {
          ++failures;
        }
      }
    }
    wall += seconds_since(start);
    cpu += cpu_seconds() - cpu_start;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["one_request_s"] = single;
  state.counters["ideal_s"] = rounds * single;
  state.counters["wall_s"] = wall / iterations;
  // With one request at 0.1 s and two rounds, a wall time of 0.3 s gives 1.5.
  state.counters["wall_over_ideal"] = wall / iterations / (rounds * single);
  state.counters["client_cpu_s"] = cpu / iterations;
  state.counters["peak_rss_MiB"] = peak_rss_mib();
  state.counters["rss_before_MiB"] = rss_before;
  // Failures and short answers are sums over all iterations, unlike the averaged times.
  state.counters["failures"] = failures;
  state.counters["short_answers"] = short_answers;
}
BENCHMARK(BM_PerformAllStreamed)
    ->Args({1000, 500})
    ->Args({1000, 100})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
