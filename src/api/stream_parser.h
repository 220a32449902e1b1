#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/stream_callback.h"

namespace api {

/// Turns the body of a streamed completion back into text pieces, piece of
/// body data by piece of body data, however the data was cut on the way.
///
/// The body is either an event stream ("data: {...}" lines, each event ended
/// by a blank line, the last one "data: [DONE]") or, when its first line is
/// no event-stream field, a plain JSON body (an error answer), which is
/// parsed whole when the transfer ends. Line ends may be LF or CR LF; comment
/// lines (beginning with ":") are skipped.
///
/// Each event's data goes to the callback as soon as its blank line arrives:
/// the text of "choices"[0] ("delta"/"content" for chat models, "text" for
/// completion models, the empty string when absent), or the whole value
/// serialised compactly when it has no "choices" array. Nothing after
/// "[DONE]" is looked at.
class StreamParser {
 public:
  StreamParser(bool chat, StreamCallback callback);

  /// Parses every event completed by this piece. Throws curl::request_failed
  /// "Error parsing JSON: ..." for an event that is not JSON (after parsing
  /// the other events of the piece); what the callback throws passes through.
  void feed(std::string_view piece);
  void feed(const std::vector<char>& piece) { feed(std::string_view(piece.data(), piece.size())); }

  /// Parses what is left once the transfer has ended: an event without its
  /// blank line, or a plain JSON body. Throws as feed does.
  void finish();

  /// True once "[DONE]" was seen.
  bool done() const { return done_; }

  /// The last "finish_reason" string of "choices"[0] seen so far ("stop",
  /// "length", ...), empty while none was.
  const std::string& finish_reason() const { return finish_reason_; }

 private:
  enum class Mode { Undecided, Events, Plain };

  void decide();
  void take_lines(bool at_end);
  void take_line(std::string_view line);
  void dispatch();
  void parse_data(std::string_view data);

  bool chat_;
  StreamCallback callback_;
  Mode mode_ = Mode::Undecided;
  bool done_ = false;
  std::string buffer_;
  std::size_t consumed_ = 0;
  std::string data_;
  bool has_data_ = false;
  std::string first_error_;
  std::string finish_reason_;
};

}  // namespace api
