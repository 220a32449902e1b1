/*
 * Extracts the answer text and finish reason from one streamed event in a single parse, without
 * building a document. event_text runs a Reader over the data; the parser calls back for keys and
 * values, key() notes whether a name lies on the wanted path, and value() acts on that note for
 * the value that follows. The depth and the in_ flags tell where the parse stands, and result()
 * turns the collected state into an outcome once the parse has succeeded. A callback that returns
 * false stops the parse, which yields Other.
 */
#include "api/stream_event.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace api::detail {

namespace {

// Deeper data is rare in an event; leaving it to the whole-document parse
// keeps one rule for how deep a document may be.
constexpr int kMaxDepth = 64;

// Follows only the members on the path to the answer text; every other value
// is checked by the parser and skipped. A repeated member replaces what its
// earlier copy gave, as in the parsed document.
class Reader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Reader(bool chat) : chat_(chat) {}

  bool null() override { return value(Type::Scalar, nullptr); }
  bool boolean(bool) override { return value(Type::Scalar, nullptr); }
  bool number_integer(number_integer_t) override { return value(Type::Scalar, nullptr); }
  bool number_unsigned(number_unsigned_t) override { return value(Type::Scalar, nullptr); }
  bool number_float(number_float_t number, const string_t&) override {
    // An infinite number stops the parse, so the caller's whole-document parse decides about the
    // event.
    return std::isfinite(number) && value(Type::Scalar, nullptr);
  }
  bool string(string_t& text) override { return value(Type::String, &text); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Type::Object); }
  bool start_array(std::size_t) override { return open(Type::Array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  // depth_ counts the open containers: in {"choices":[{"delta":{"content":"Hi"}}]} the keys
  // choices, delta and content arrive at depths 1, 3 and 4, and the array's elements at depth 2.
  bool key(string_t& name) override {
    if (depth_ == 1) choices_key_ = name == "choices";
    if (depth_ == 3 && in_first_) {
      answer_key_ = name == (chat_ ? "delta" : "text");
      reason_key_ = name == "finish_reason";
    }
    if (depth_ == 4 && in_delta_) content_key_ = name == "content";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  EventText result() const {
    EventText event;
    if (!object_ || !choices_is_array_) return event;
    // A scalar in first place gives Nothing even if an object follows it, since only the first
    // element counts.
    if (!first_is_object_) {
      event.kind = EventText::Kind::Nothing;
      return event;
    }
    event.kind = EventText::Kind::Text;
    if (chat_ ? delta_is_object_ && content_ : answer_.has_value()) event.text = chat_ ? *content_ : *answer_;
    event.finish_reason = reason_.value_or(std::string());
    return event;
  }

 private:
  enum class Type { Scalar, String, Object, Array };

  bool open(Type type) {
    if (!value(type, nullptr)) return false;
    ++depth_;
    // The 64th nested container is accepted, the 65th stops the parse.
    return depth_ <= kMaxDepth;
  }

  bool close() {
    --depth_;
    // After the decrement, depth_ is that of the closed container's parent: back at 3, the delta
    // has ended, so a "content" in a later sibling object is ignored.
    if (depth_ == 1) in_choices_ = false;
    if (depth_ == 2) in_first_ = false;
    if (depth_ == 3) in_delta_ = false;
    return true;
  }

  // Called at the start of every value, before a container's depth is counted.
  bool value(Type type, std::string* text) {
    if (depth_ == 0) {
      // A root that is an array or a scalar stops the parse here.
      object_ = type == Type::Object;
      return object_;
    }
    if (depth_ == 1 && choices_key_) {
      choices_is_array_ = type == Type::Array;
      in_choices_ = choices_is_array_;
      elements_ = 0;
      first_is_object_ = false;
      delta_is_object_ = false;
      content_.reset();
      answer_.reset();
      reason_.reset();
    } else if (depth_ == 2 && in_choices_) {
      if (elements_++ == 0) {
        first_is_object_ = type == Type::Object;
        in_first_ = first_is_object_;
      }
    } else if (depth_ == 3 && in_first_ && answer_key_) {
      if (chat_) {
        delta_is_object_ = type == Type::Object;
        in_delta_ = delta_is_object_;
        // Without this reset, {"delta":{"content":"a"},"delta":{}} would still give "a".
        content_.reset();
      } else {
        answer_ = type == Type::String ? std::optional<std::string>(std::move(*text)) : std::nullopt;
      }
    } else if (depth_ == 3 && in_first_ && reason_key_) {
      reason_ = type == Type::String ? std::optional<std::string>(std::move(*text)) : std::nullopt;
    } else if (depth_ == 4 && in_delta_ && content_key_) {
      content_ = type == Type::String ? std::optional<std::string>(std::move(*text)) : std::nullopt;
    }
    return true;
  }

  bool chat_;
  int depth_ = 0;
  bool object_ = false;
  bool choices_key_ = false;
  bool answer_key_ = false;
  bool content_key_ = false;
  bool reason_key_ = false;
  bool choices_is_array_ = false;
  bool in_choices_ = false;
  std::size_t elements_ = 0;
  bool first_is_object_ = false;
  bool in_first_ = false;
  bool delta_is_object_ = false;
  bool in_delta_ = false;
  std::optional<std::string> content_;
  std::optional<std::string> answer_;
  std::optional<std::string> reason_;
};

}  // namespace

EventText event_text(std::string_view data, bool chat) {
  Reader reader(chat);
  // Also false for text after the document's end; the half-filled reader is then dropped for a
  // default EventText, whose kind is Other.
  if (!nlohmann::json::sax_parse(data.begin(), data.end(), &reader)) return {};
  return reader.result();
}

}  // namespace api::detail
