#include "api/stream_parser.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "api/stream_event.h"
#include "console/excerpt.h"
#include "curl/request_failed.h"
#include "json/parse_json.h"

namespace api {

namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";
constexpr std::string_view kDone = "[DONE]";

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

// The field names of the event-stream format; a body whose first line is none
// of these (nor a comment) is no event stream.
bool is_field_line(std::string_view line) {
  if (!line.empty() && line.front() == ':') return true;
  for (std::string_view name : {"data", "event", "id", "retry"}) {
    if (line.substr(0, name.size()) != name) continue;
    if (line.size() == name.size() || line[name.size()] == ':') return true;
  }
  return false;
}

// Whether an unfinished first line may still turn into a field line: it is
// the start of a field name and its colon, or a name alone followed by CR,
// which the LF of a CR LF would end.
bool may_become_field_line(std::string_view prefix) {
  for (std::string_view name : {"data", "event", "id", "retry"}) {
    if (prefix.size() <= name.size() && name.substr(0, prefix.size()) == prefix) return true;
    if (prefix.size() == name.size() + 1 && prefix.starts_with(name) && prefix.back() == '\r') return true;
  }
  return false;
}

}  // namespace

StreamParser::StreamParser(bool chat, StreamCallback callback)
    : chat_(chat), callback_(std::move(callback)) {}

void StreamParser::feed(std::string_view piece) {
  if (done_) return;
  buffer_.append(piece);
  if (mode_ == Mode::Undecided) decide();
  if (mode_ == Mode::Events) take_lines(false);
  if (!first_error_.empty()) throw curl::request_failed(std::exchange(first_error_, std::string()));
}

void StreamParser::finish() {
  if (done_) return;
  if (mode_ == Mode::Undecided) {
    decide();
    if (mode_ == Mode::Undecided) mode_ = Mode::Plain;
  }
  if (mode_ == Mode::Events) {
    take_lines(true);
    dispatch();
  } else {
    const std::string rest = std::move(buffer_);
    buffer_.clear();
    consumed_ = 0;
    parse_data(std::string_view(rest));
  }
  if (!first_error_.empty()) throw curl::request_failed(std::exchange(first_error_, std::string()));
}

void StreamParser::decide() {
  // Blank lines before the first field say nothing either way.
  const std::size_t start = buffer_.find_first_not_of("\r\n");
  if (start == std::string::npos) return;
  const std::size_t end = buffer_.find('\n', start);
  std::string_view first = std::string_view(buffer_).substr(start);
  if (end == std::string::npos) {
    if (!is_field_line(first) || first.find(':') == std::string_view::npos) {
      if (may_become_field_line(first)) return;
      mode_ = Mode::Plain;
      return;
    }
  } else {
    first = first.substr(0, end - start);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  }
  mode_ = is_field_line(first) ? Mode::Events : Mode::Plain;
}

void StreamParser::take_lines(bool at_end) {
  while (!done_) {
    const std::size_t end = buffer_.find('\n', consumed_);
    if (end == std::string::npos) break;
    std::string_view line(buffer_.data() + consumed_, end - consumed_);
    consumed_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take_line(line);
  }
  if (at_end && !done_ && consumed_ < buffer_.size()) {
    std::string_view line(buffer_.data() + consumed_, buffer_.size() - consumed_);
    consumed_ = buffer_.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take_line(line);
  }
  // Drop what was parsed once it is the larger part, so the buffer stays small
  // without moving the tail on every piece.
  if (done_) {
    buffer_.clear();
    consumed_ = 0;
  } else if (consumed_ > 0 && consumed_ * 2 >= buffer_.size()) {
    buffer_.erase(0, consumed_);
    consumed_ = 0;
  }
}

void StreamParser::take_line(std::string_view line) {
  if (line.empty()) {
    dispatch();
    return;
  }
  if (line.front() == ':') return;
  constexpr std::string_view kData = "data";
  if (line.substr(0, kData.size()) != kData) return;
  std::string_view value = line.substr(kData.size());
  if (!value.empty() && value.front() != ':') return;
  if (!value.empty()) value.remove_prefix(1);
  if (has_data_) data_ += '\n';
  data_.append(value);
  has_data_ = true;
}

void StreamParser::dispatch() {
  if (!has_data_) return;
  const std::string data = std::move(data_);
  data_.clear();
  has_data_ = false;
  parse_data(data);
}

void StreamParser::parse_data(std::string_view raw) {
  const std::string_view data = trim(raw);
  if (data.empty()) return;
  if (data == kDone) {
    done_ = true;
    return;
  }
  // Nearly every event has the answer's shape; it is read without building the document.
  const detail::EventText event = detail::event_text(data, chat_);
  if (event.kind == detail::EventText::Kind::Nothing) return;
  if (event.kind == detail::EventText::Kind::Text) {
    if (!event.finish_reason.empty()) finish_reason_ = event.finish_reason;
    if (callback_) callback_(event.text);
    return;
  }
  nlohmann::json value;
  try {
    value = util::parse_json(data);
  } catch (const nlohmann::json::exception& error) {
    // A parse error, or a number too large for a double (out_of_range).
    if (first_error_.empty()) first_error_ = "Error parsing JSON: " + util::excerpt(error.what());
    return;
  }
  if (value.is_object()) {
    const auto choices = value.find("choices");
    if (choices != value.end() && choices->is_array()) {
      if (choices->empty() || !(*choices)[0].is_object()) return;
      const nlohmann::json& choice = (*choices)[0];
      const auto reason = choice.find("finish_reason");
      if (reason != choice.end() && reason->is_string() && !reason->get_ref<const std::string&>().empty())
        finish_reason_ = reason->get<std::string>();
      std::string text;
      if (chat_) {
        const auto delta = choice.find("delta");
        if (delta != choice.end() && delta->is_object()) {
          const auto content = delta->find("content");
          if (content != delta->end() && content->is_string()) text = content->get<std::string>();
        }
      } else {
        const auto found = choice.find("text");
        if (found != choice.end() && found->is_string()) text = found->get<std::string>();
      }
      if (callback_) callback_(text);
      return;
    }
  }
  if (callback_) callback_(value.dump());
}

}  // namespace api
