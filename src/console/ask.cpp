#include "console/ask.h"

#include <cstdlib>
#include <iostream>

#include "console/log.h"
#include "console/term_tty.h"

namespace util {

std::optional<std::string> read_line_or_end() {
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  return line;
}

std::string read_line() {
  std::optional<std::string> line = read_line_or_end();
  if (!line) {
    // Nobody is left to answer: asking again would loop forever. The line end
    // leaves the shell's prompt on a line of its own.
    std::cout << '\n' << std::flush;
    std::exit(0);
  }
  return *std::move(line);
}

std::string read_hidden_line(const std::string& question) {
  return detail::ask_once([&question] { detail::print_question(question); }, true);
}

std::string ask_line(const std::string& question) {
  detail::print_question(question);
  return read_line();
}

namespace detail {

void print_retry(const Retry& retry) {
  if (!retry.warning.empty()) Log::warning(retry.warning);
}

void print_question(const std::string& question) { std::cout << question << std::flush; }

std::string ask_once(const std::function<void()>& question, bool hidden) {
  if (!hidden) {
    question();
    return read_line();
  }
  std::string line;
  {
    Term::NoEchoGuard quiet;
    question();
    line = read_line();
  }
  // The Enter was not echoed either.
  std::cout << '\n' << std::flush;
  return line;
}

}  // namespace detail
}  // namespace util
