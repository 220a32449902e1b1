/*
 * Carries out the steps that API operations share. run asks the questions, builds the request from
 * the answers, hands it to send and prints the body that comes back; a step that yields nothing
 * ends it after an error line. send can also be used on its own, with listing_data taking the
 * array out of its answer. Standard exceptions from building or sending a request are caught here
 * and become an error line and an early return.
 */
#include "fth/request.h"

#include <exception>

#include "api/url.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "console/ask.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/visible.h"
#include "curl/one_shot.h"
#include "fth/api_response.h"
#include "json/parse_json.h"

namespace fth::detail {
namespace {

constexpr std::int32_t kTimeoutSeconds = 10;

// The key is fetched anew for each request and not kept between them.
std::vector<std::string> header_lines(const Request& request) {
  std::vector<std::string> lines;
  if (request.json_body) lines.emplace_back("Content-Type: application/json");
  lines.push_back("Authorization: Bearer " + api::get_key());
  // libcurl labels any other POST body as a form; an empty value keeps the
  // request free of a content type, as a body that is not a form should be.
  if (request.method == Method::post && !request.json_body && !request.upload)
    lines.emplace_back("Content-Type:");
  return lines;
}

// Appends to response piece by piece during the transfer. After an exception it may hold part of a
// body, which send throws away.
void perform(const std::string& url, const Request& request, std::string& response) {
  const auto collect = [&response](const std::vector<char>& piece, void*) {
    response.append(piece.begin(), piece.end());
  };
  auto headers = header_lines(request);
  curl::RequestOptions options;
  options.max_body = request.max_answer;
  const curl::ProgressCallback never_cancel = curl::default_progress();
  switch (request.method) {
    case Method::get:
      curl::get(url, collect, std::move(headers), kTimeoutSeconds, never_cancel, std::move(options));
      return;
    case Method::delete_:
      curl::delete_(url, collect, std::move(headers), kTimeoutSeconds, never_cancel, std::move(options));
      return;
    case Method::post:
      // An upload takes precedence: when it is set, body is not sent.
      if (request.upload) {
        const auto& upload = *request.upload;
        curl::post_mime(url, collect, "purpose", "fine-tune", "file", upload.bytes, upload.file_name,
                        upload.content_type, std::move(headers), kTimeoutSeconds, never_cancel, std::move(options));
      } else {
        curl::post(url, collect, request.body, std::move(headers), kTimeoutSeconds, never_cancel,
                   std::move(options));
      }
      return;
  }
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == ':';
}

}  // namespace

std::optional<std::vector<std::string>> ask_all(std::span<const Question> questions) {
  std::vector<std::string> answers;
  for (const auto& question : questions) {
    const std::string text(question.text);
    answers.push_back(question.file_name ? util::ask_name(text) : util::ask_line(text));
    // Accepted empty answers stay in the list, so there is one entry per question and request
    // functions can index by position.
    if (answers.back().empty() && !question.empty_error.empty()) {
      Log::error(std::string(question.empty_error));
      return std::nullopt;
    }
  }
  return answers;
}

std::optional<std::string> send(const config::Config& config, const Request& request, const Texts& texts) {
  Log::info(std::string(texts.progress), texts.progress_line_end);
  std::string response;
  try {
    perform(api::endpoint_url(config.api_base_url, request.path), request, response);
  } catch (const std::exception& e) {
    Log::error(std::string(texts.failure) + Log::visible(e.what()));
    return std::nullopt;
  }
  return response;
}

std::string path_segment(std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Dots are normally kept, but a segment of just "." or ".." would count as a step in the path,
  // so ".." is sent as "%2E%2E".
  const bool dots_only = id == "." || id == "..";
  std::string segment;
  for (const char ch : id) {
    // char may be signed; without the cast a byte above 0x7F could give a negative index into
    // kHex. The high four bits come first, so a slash, 0x2F, becomes "%2F".
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c) && !(dots_only && c == '.')) {
      segment += ch;
    } else {
      segment += '%';
      segment += kHex[c >> 4];
      segment += kHex[c & 0xF];
    }
  }
  return segment;
}

void run(const config::Config& config, const Operation& operation) {
  const auto answers = ask_all(operation.questions);
  if (!answers) return;
  Request request;
  try {
    request = operation.request(*answers);
  } catch (const std::exception& e) {
    // A body that cannot be built (text that is not UTF-8) is reported like a failed transfer.
    Log::error(std::string(operation.texts.failure) + e.what());
    return;
  }
  const auto body = send(config, request, operation.texts);
  if (!body) return;
  print_api_response(*body);
  Log::info(std::string(operation.completion));
}

std::optional<nlohmann::json> listing_data(const std::string& body) {
  nlohmann::json answer;
  try {
    answer = util::parse_json(body);
  } catch (const nlohmann::json::exception& e) {
    Log::error("Error parsing API response: " + Log::visible(e.what()));
    return std::nullopt;
  }
  // The order of the checks matters: the non-const operator[] would add a missing "data" key to an
  // object and throws when the answer is an array.
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) {
    Log::error("Error: API response's data field is not an array.");
    return std::nullopt;
  }
  return std::move(answer["data"]);
}

}  // namespace fth::detail
