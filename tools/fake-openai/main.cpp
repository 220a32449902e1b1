// A local stand-in for the OpenAI API on 127.0.0.1, so that Corvala can be
// tried without an account: set "api_base_url" in config.json to the address
// it prints, and any key to a key it accepts.

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "server/api_server.h"
#include "trial_config.h"

namespace {

// The defaults named in this text repeat the initial values in Settings, so a change to one needs
// the same change in the other.
constexpr const char* kUsage =
    "Usage: fake-openai [options]\n"
    "Answers like the OpenAI API on 127.0.0.1 until it gets Ctrl+C or SIGTERM.\n"
    "  --port N          listen on port N (default: a free port, printed at start)\n"
    "  --answer TEXT     the streamed answer of every completion request\n"
    "  --echo            answer with the last user message instead\n"
    "  --event-delay MS  wait MS milliseconds between streamed words (default 40)\n"
    "  --key KEY         accept only this key (repeat for several; default: any key)\n"
    "  --rate-limited KEY   answer every request with KEY by the service's rate-limit error\n"
    "  --out-of-quota KEY   answer every request with KEY by the service's used-up-quota error\n"
    "  --no-key          also answer requests that carry no key, as local servers do\n"
    "  --model NAME      serve only this model (repeat for several; default: OpenAI's models)\n"
    "  --embedding-length N  embeddings of N numbers (default 1536)\n"
    "  --threads N       serve at most N connections at once (default 600)\n"
    "  --quiet           do not print a line per request\n"
    "  --write-config FILE  write a complete config.json at FILE that points\n"
    "                    Corvala at this server (an existing file is left alone)\n"
    "  --help            show this text\n";

// What the command line asked for. An empty string or list means that the option was not given,
// and main then leaves the server's own behaviour in place.
struct Settings {
  // 0 means that no port was asked for. parse accepts 1 and above, so 0 cannot come from the
  // command line.
  int port = 0;
  std::string answer;
  bool echo = false;
  int event_delay = 40;
  std::vector<std::string> keys;
  std::vector<std::pair<std::string, test::ApiError>> key_errors;
  bool no_key = false;
  std::vector<std::string> models;
  int embedding_length = 1536;
  int threads = 600;
  bool quiet = false;
  std::string config_file;
};

// Accepts text that is a whole number from low to 1000000 and leaves value unchanged otherwise, so
// a default survives a bad argument.
bool to_int(const std::string& text, int low, int& value) {
  try {
    std::size_t used = 0;
    const long parsed = std::stol(text, &used);
    // std::stol stops at the first character that is not part of the number: for "12x" it returns
    // 12 with used at 2, and the size of 3 exposes the rest. The upper limit also makes the cast
    // to int lossless.
    if (used != text.size() || parsed < low || parsed > 1000000) return false;
    value = static_cast<int>(parsed);
    return true;
  } catch (const std::exception&) {
    // std::stol throws when the text has no number, as with an empty argument, and when the number
    // does not fit a long.
    return false;
  }
}

// Returns false (after saying why) when the arguments cannot be used.
bool parse(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // An option that needs a value but stands last matches none of the branches with has_value, so
    // it ends in the final else and is reported as incomplete.
    const bool has_value = i + 1 < argc;
    if (option == "--help") {
      std::cout << kUsage;
      // Ends the program right here, so arguments after --help are not looked at.
      std::exit(0);
    } else if (option == "--echo") {
      settings.echo = true;
    } else if (option == "--no-key") {
      settings.no_key = true;
    } else if (option == "--model" && has_value) {
      settings.models.push_back(argv[++i]);
    } else if (option == "--embedding-length" && has_value) {
      // The increment moves i onto the value, which the loop then skips and the error message
      // prints. The comma operator makes the return value false once the message is written.
      if (!to_int(argv[++i], 1, settings.embedding_length))
        return std::cerr << "Invalid embedding length: " << argv[i] << "\n", false;
    } else if (option == "--quiet") {
      settings.quiet = true;
    } else if (option == "--port" && has_value) {
      if (!to_int(argv[++i], 1, settings.port))
        return std::cerr << "Invalid port: " << argv[i] << "\n", false;
    } else if (option == "--event-delay" && has_value) {
      if (!to_int(argv[++i], 0, settings.event_delay))
        return std::cerr << "Invalid delay: " << argv[i] << "\n", false;
    } else if (option == "--threads" && has_value) {
      if (!to_int(argv[++i], 1, settings.threads))
        return std::cerr << "Invalid thread count: " << argv[i] << "\n", false;
    } else if (option == "--answer" && has_value) {
      settings.answer = argv[++i];
    } else if (option == "--key" && has_value) {
      // The next argument is taken as the value whatever it looks like, even if it begins with
      // dashes.
      settings.keys.push_back(argv[++i]);
    } else if (option == "--write-config" && has_value) {
      settings.config_file = argv[++i];
    } else if (option == "--rate-limited" && has_value) {
      settings.key_errors.emplace_back(argv[++i], test::ApiError::RateLimitRequests);
    } else if (option == "--out-of-quota" && has_value) {
      settings.key_errors.emplace_back(argv[++i], test::ApiError::InsufficientQuota);
    } else {
      std::cerr << "Unknown or incomplete option: " << option << "\n" << kUsage;
      return false;
    }
  }
  return true;
}

std::string last_user_message(const test::RecordedRequest& request) {
  // With exceptions turned off, a body that is not JSON gives a discarded value. That is not an
  // object, so both branches are skipped and the result is empty.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_object() && body.contains("messages") && body["messages"].is_array()) {
    // Walks from the end, so that later messages of other roles are passed over and the newest
    // user text is found.
    for (auto it = body["messages"].rbegin(); it != body["messages"].rend(); ++it)
      if (it->is_object() && it->value("role", "") == "user" && (*it)["content"].is_string())
        return (*it)["content"];
  }
  if (body.is_object() && body.contains("prompt") && body["prompt"].is_string()) {
    // The last "Me: " line of a completion prompt.
    const std::string prompt = body["prompt"];
    // The line feed is part of the search text, so "Me: " in the middle of a line does not count.
    const std::size_t at = prompt.rfind("\nMe: ");
    if (at != std::string::npos) {
      // Starts behind the line feed that was just matched. For "\nMe: Hi\nBot:" at is 0 and end is
      // 7; the marker is 5 long, so 7 - 0 - 5 leaves the two characters "Hi". Without a later line
      // feed the rest of the prompt is taken.
      const std::size_t end = prompt.find('\n', at + 1);
      return prompt.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  // Unusable arguments give exit code 2, failures after that give 1.
  if (!parse(argc, argv, settings)) return 2;
  // Asked before the server starts, so a refused config file ends the program before a port is
  // opened.
  if (!settings.config_file.empty() && !trial_config_allowed(settings.config_file)) return 1;

  // Block the stop signals before the server starts its threads, so that they
  // reach the sigwait below only.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  test::ApiServer::Options options;
  options.port = settings.port;
  options.threads = settings.threads;
  // Nothing in this program reads old requests back, and it may run for a long time.
  options.keep_requests = false;
  try {
    test::ApiServer server(options);
    server.set_event_delay(std::chrono::milliseconds(settings.event_delay));
    // --echo takes precedence over --answer when both are given. With neither, the server keeps
    // its built-in answer.
    if (settings.echo)
      server.set_answer_function(
          [](const test::RecordedRequest& request) { return "You said: " + last_user_message(request); });
    else if (!settings.answer.empty())
      server.set_answer(settings.answer);
    // An empty list is not passed on, because without --key any key is to be accepted.
    if (!settings.keys.empty()) server.set_valid_keys(settings.keys);
    for (const auto& [key, error] : settings.key_errors) server.set_key_error(key, error);
    server.set_key_required(!settings.no_key);
    // Without --model the server keeps the list of models it starts with.
    if (!settings.models.empty()) {
      std::vector<test::ServedModel> models;
      for (const std::string& name : settings.models) models.push_back(test::chat_model(name, "local"));
      server.set_models(std::move(models));
    }
    server.embeddings().set_length(static_cast<std::size_t>(settings.embedding_length));
    if (!settings.quiet)
      server.set_observer([](const test::RecordedRequest& request) {
        // std::endl flushes, so each request shows at once even when the output goes to a pipe or
        // a file.
        std::cout << request.method << " " << request.path << std::endl;
      });

    // Written only now because the address contains the port, which may have been chosen when the
    // server started. Without --key any key works, so a placeholder goes into the file.
    if (!settings.config_file.empty() &&
        !write_trial_config(settings.config_file, server.base_url(),
                            settings.keys.empty() ? "sk-local" : settings.keys.front()))
      return 1;
    std::cout << "Fake OpenAI API listening on " << server.base_url() << std::endl;
    int received = 0;
    // The main thread sleeps here while the server's threads answer. When a stop signal arrives,
    // control leaves the try block, which destroys the server before the program returns 0.
    sigwait(&stop_signals, &received);
    std::cout << "Stopping." << std::endl;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
