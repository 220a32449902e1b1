#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace util {

/// Reads one line from standard input, without its line feed (nothing else is trimmed).
/// At end of input (or when standard input fails) it writes a line end and ends the program with
/// status 0; the terminal modes are restored by the exit-time handler of the terminal kit.
/// Every dialogue question reads its answer through this function, so no question loops forever
/// on a closed input.
std::string read_line();

/// Like read_line, but gives nullopt at end of input instead of ending the program, for a loop
/// that has its own way out (the fine-tune menu leaves as its quit command does).
std::optional<std::string> read_line_or_end();

/// Like read_line, with the echo of typed characters off for that one line (line editing kept),
/// and a line end written afterwards since the Enter is not echoed either. The echo comes back
/// on every way out, at end of input and on Ctrl+C too. For secrets such as an API key.
/// `question` is written (as it stands) once the echo is off, so that keys typed as soon as it
/// shows are not echoed either.
std::string read_hidden_line(const std::string& question = "");

/// Writes `question` to standard output as it stands (no colour, no line end), flushes, and reads
/// the answer with read_line.
std::string ask_line(const std::string& question);

/// What a check gives when it refuses an answer: `warning`, when not empty, is printed with
/// Log::warning before the question is asked again. A check that prints its own lines (for
/// example a two-line file error report) leaves it empty.
struct Retry {
  std::string warning;
};

/// The result of a check: the accepted value, or Retry.
template <typename T>
using Checked = std::variant<T, Retry>;

namespace detail {
void print_retry(const Retry& retry);
void print_question(const std::string& question);

template <typename R>
struct checked_value;
template <typename T>
struct checked_value<std::variant<T, Retry>> {
  using type = T;
};

// Shows the question and reads the answer; a hidden answer has the echo turned
// off before the question appears.
std::string ask_once(const std::function<void()>& question, bool hidden);

template <typename Question, typename Check>
auto ask_with(bool hidden, Question& question, Check& check) ->
    typename checked_value<std::invoke_result_t<Check&, const std::string&>>::type {
  const std::function<void()> show = [&question] {
    if constexpr (std::is_invocable_v<Question&>) {
      question();
    } else {
      print_question(question);
    }
  };
  for (;;) {
    auto result = check(ask_once(show, hidden));
    if (result.index() == 0) return std::get<0>(std::move(result));
    print_retry(std::get<1>(result));
  }
}
}  // namespace detail

/// Ask, check, ask again: shows the question (`question` is a plain string written as it stands,
/// or a function that prints it, e.g. with Log::print), reads a line with read_line and hands it to
/// `check`, a function from const std::string& to Checked<T>. Returns the first accepted value.
/// Exceptions from `check` pass to the caller. At end of input the program ends (read_line).
///
///   int n = util::ask("Count: ", [](const std::string& line) -> util::Checked<int> {
///     if (line.empty()) return util::Retry{"The input cannot be empty, please try again."};
///     return std::stoi(line);
///   });
template <typename Question, typename Check>
auto ask(Question&& question, Check&& check) ->
    typename detail::checked_value<std::invoke_result_t<Check&, const std::string&>>::type {
  return detail::ask_with(false, question, check);
}

/// The check of a question that takes any answer but an empty line, which is
/// asked again with `warning`.
inline auto not_empty(std::string warning) {
  return [warning = std::move(warning)](const std::string& line) -> Checked<std::string> {
    if (line.empty()) return Retry{warning};
    return line;
  };
}

/// util::ask with the answer read as read_hidden_line reads it (not echoed; the echo is off
/// before the question shows), for secrets.
template <typename Question, typename Check>
auto ask_hidden(Question&& question, Check&& check) ->
    typename detail::checked_value<std::invoke_result_t<Check&, const std::string&>>::type {
  return detail::ask_with(true, question, check);
}

}  // namespace util
