#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "curl/request.h"

namespace config {
class Config;
}

// The request pattern that every operation talking to the API follows:
// questions, a progress line, the request with the current key, and one error
// line when the transfer fails.
namespace fth::detail {

/// One question; its answer may be empty only when `empty_error` is empty. The answer to a
/// `file_name` question is asked again while it holds a control character (util::ask_name).
struct Question {
  std::string_view text;
  std::string_view empty_error;
  bool file_name = false;
};

/// Asks the questions in order (each written without a line end, answered by
/// one line). At the first required answer that is empty it prints that
/// question's error line and gives nullopt without asking further.
std::optional<std::vector<std::string>> ask_all(std::span<const Question> questions);

enum class Method { get, post, delete_ };

/// A multipart upload: the part "purpose" = "fine-tune", then the part "file".
struct Upload {
  std::vector<char> bytes;
  std::string file_name;
  std::string content_type;
};

struct Request {
  Method method = Method::get;
  std::string path;                // appended to the base URL as it stands
  std::string body{};              // sent with a POST
  bool json_body = false;          // puts "Content-Type: application/json" first
  std::optional<Upload> upload{};  // a POST of a multipart body instead of `body`
  std::size_t max_answer = curl::default_max_body;  // the most body bytes the answer may bring
};

struct Texts {
  std::string_view progress;  // information line printed before sending
  std::string_view failure;   // error line prefix for what() of a failed transfer
  bool progress_line_end = true;
};

/// Prints the progress line and sends the request to the configuration's base
/// URL with the current key (10 s timeout, never cancelled). Gives the whole
/// body, whatever it says; on a standard exception prints failure + what() and
/// gives nullopt.
std::optional<std::string> send(const config::Config& config, const Request& request, const Texts& texts);

/// The "data" array of a listing answer. Prints the error line and gives
/// nullopt when the body is not JSON or holds no such array.
std::optional<nlohmann::json> listing_data(const std::string& body);

/// The path segment for an identifier the user typed: every byte outside the
/// unreserved characters and ":" is percent-encoded (as are the dots of "."
/// and ".."), so an identifier can only name one object and never another
/// endpoint or a query.
std::string path_segment(std::string_view id);

/// An operation that asks, sends and shows the answer unchanged with its
/// completion line, whether the answer is a success or an error object.
struct Operation {
  std::vector<Question> questions;
  std::function<Request(const std::vector<std::string>& answers)> request;
  Texts texts;
  std::string_view completion;
};

void run(const config::Config& config, const Operation& operation);

}  // namespace fth::detail
