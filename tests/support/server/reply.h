#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// One write of a reply's body, sent after waiting `delay`.
struct Write {
  std::string bytes;
  std::chrono::milliseconds delay{0};
};

/// The error answers of the service, in the shapes it sends today.
enum class ApiError {
  InvalidKey,          // code "invalid_api_key", status 401
  AccountDeactivated,  // code "account_deactivated", status 401
  InsufficientQuota,   // type and code "insufficient_quota", status 429
  RateLimitRequests,   // type "requests", code "rate_limit_exceeded", status 429
  RateLimitTokens,     // type "tokens", code "rate_limit_exceeded", status 429
  UnknownCode,         // code "model_not_found", type "invalid_request_error", status 404
  UnknownType,         // type "server_error", code null, status 500
  MessageOnly,         // an error object holding only a message, status 500
  StatusFalse,         // {"status": false, "response": ...}, status 200
  InvalidKeyDiscord,   // a "discord" member and a "VEVAR: Your API KEY is INVALID" message, status 401
};

/// The body of an error answer (pretty-printed with a final line feed, as the
/// service sends it) and its HTTP status.
std::string error_body(ApiError error);
int error_status(ApiError error);

/// One server-sent event carrying a piece of answer text, in the shape of the
/// chat endpoint ("delta"/"content") or of the completions endpoint ("text").
std::string chat_event(const std::string& text);
std::string completion_event(const std::string& text);
inline const std::string kDoneEvent = "data: [DONE]\n\n";

/// A scripted answer: status, content type and the body as a list of writes,
/// with the faults a test may ask for.
struct Reply {
  int status = 200;
  std::string content_type = "application/json";
  /// Further header lines, such as a redirect's Location.
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<Write> writes;
  /// Waited before the status line is sent.
  std::chrono::milliseconds header_delay{0};
  /// Waited after the last write, before the body is ended.
  std::chrono::milliseconds final_delay{0};
  /// Close the connection after the last write without ending the body.
  bool drop = false;

  /// A whole body in one write (sent with a Content-Length unless faults are added).
  static Reply json(std::string body, int status = 200);
  static Reply error(ApiError error);
  /// A 302 to `location`.
  static Reply redirect(const std::string& location);
  /// An event stream: one write per piece (chat or completion shape), then "[DONE]".
  static Reply stream(const std::vector<std::string>& pieces, bool chat);
  /// An event stream made of the given raw writes.
  static Reply raw_stream(std::vector<std::string> writes);

  /// Every write but the first waits `delay` first.
  Reply& paced(std::chrono::milliseconds delay);
  /// All writes joined into one.
  Reply& in_one_write();
  /// The whole body re-cut at these byte offsets (ascending), each new write
  /// after the first waiting `delay`.
  Reply& cut_at(const std::vector<std::size_t>& offsets, std::chrono::milliseconds delay);
  /// Only the first `count` writes are sent, then the connection is closed.
  Reply& drop_after(std::size_t count);
  /// Nothing is sent for `delay` after the writes (the body stays open).
  Reply& stall(std::chrono::milliseconds delay);

  /// The whole body as one string.
  std::string body() const;
  /// Whether the reply needs chunked, paced sending.
  bool streamed() const;
};

}  // namespace test
