// One event's data read without building the document: whenever the reader
// answers for itself (Text or Nothing) it agrees with the parsed document,
// and it never answers for data that does not parse.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/stream_event.h"
#include "fuzz_check.h"

namespace {

using Kind = api::detail::EventText::Kind;

// What the whole-document parse makes of a value: the same rules as the
// stream parser's own, written out on the document.
api::detail::EventText from_document(const nlohmann::json& value, bool chat) {
  api::detail::EventText event;
  if (!value.is_object()) return event;
  const auto choices = value.find("choices");
  if (choices == value.end() || !choices->is_array()) return event;
  if (choices->empty() || !(*choices)[0].is_object()) {
    event.kind = Kind::Nothing;
    return event;
  }
  event.kind = Kind::Text;
  const nlohmann::json& first = (*choices)[0];
  const auto reason = first.find("finish_reason");
  if (reason != first.end() && reason->is_string()) event.finish_reason = reason->get<std::string>();
  const auto answer = first.find(chat ? "delta" : "text");
  if (answer == first.end()) return event;
  if (!chat) {
    if (answer->is_string()) event.text = answer->get<std::string>();
    return event;
  }
  if (!answer->is_object()) return event;
  const auto content = answer->find("content");
  if (content != answer->end() && content->is_string()) event.text = content->get<std::string>();
  return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool chat = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const api::detail::EventText event = api::detail::event_text(text, chat);
  if (event.kind == Kind::Other) return 0;

  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    FUZZ_CHECK(false, "the reader answered for data that does not parse");
  }
  const api::detail::EventText expected = from_document(value, chat);
  FUZZ_CHECK(event.kind == expected.kind, "the reader and the document disagree on the kind");
  FUZZ_CHECK(event.text == expected.text, "the reader and the document disagree on the text");
  FUZZ_CHECK(event.finish_reason == expected.finish_reason,
             "the reader and the document disagree on the finish reason");
  return 0;
}
