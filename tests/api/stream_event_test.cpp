#include "api/stream_event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = api::detail::EventText::Kind;

TEST(StreamEvent, ReadsTheAnswerTextAsTheParsedDocumentHasIt) {
  const struct {
    const char* data;
    bool chat;
    Kind kind;
    const char* text;
  } cases[] = {
      // The service's event, chat and completion shape.
      {R"({"id":"c","choices":[{"index":0,"delta":{"content":" Bonjour"},"finish_reason":null}]})", true, Kind::Text,
       " Bonjour"},
      {R"({"choices":[{"text":" le monde","index":0}]})", false, Kind::Text, " le monde"},
      // Escapes are decoded, a surrogate pair to one character.
      {R"({"choices":[{"delta":{"content":"caf\u00e9 \ud83d\ude00 \"q\"\n"}}]})", true, Kind::Text,
       "caf\xc3\xa9 \xf0\x9f\x98\x80 \"q\"\n"},
      // No text, or text that is no string, gives the empty string.
      {R"({"choices":[{"delta":{"role":"assistant"}}]})", true, Kind::Text, ""},
      {R"({"choices":[{"delta":{"content":null}}]})", true, Kind::Text, ""},
      {R"({"choices":[{"delta":"content"}]})", true, Kind::Text, ""},
      {R"({"choices":[{"text":["a"]}]})", false, Kind::Text, ""},
      // A chat model does not read "text", nor a completion model "delta".
      {R"({"choices":[{"text":"t","delta":{"content":"d"}}]})", true, Kind::Text, "d"},
      {R"({"choices":[{"text":"t","delta":{"content":"d"}}]})", false, Kind::Text, "t"},
      // The last of repeated members counts, at every level.
      {R"({"choices":[{"delta":{"content":"first","content":"last"}}]})", true, Kind::Text, "last"},
      {R"({"choices":[{"delta":{"content":"a"},"delta":{"role":"x"}}]})", true, Kind::Text, ""},
      {R"({"choices":[{"delta":{"content":"a"}}],"choices":[]})", true, Kind::Nothing, ""},
      {R"({"choices":"none","choices":[{"delta":{"content":"b"}}]})", true, Kind::Text, "b"},
      // Only the first choice counts; members around it are skipped.
      {R"({"u":{"choices":[1]},"choices":[{"delta":{"x":[{"content":"no"}],"content":"yes"}},{"delta":{"content":"2"}}]})",
       true, Kind::Text, "yes"},
      // Nothing to say: an empty array, or a first choice that is no object.
      {R"({"choices":[]})", true, Kind::Nothing, ""},
      {R"({"choices":[7,{"delta":{"content":"x"}}]})", true, Kind::Nothing, ""},
      // Left to the whole-document parse: other shapes, data that does not
      // parse, a number no double holds, and deep nesting.
      {R"({"error":{"message":"m"}})", true, Kind::Other, ""},
      {R"({"choices":{"0":{}}})", true, Kind::Other, ""},
      {R"([{"choices":[]}])", true, Kind::Other, ""},
      {R"("text")", true, Kind::Other, ""},
      {R"({"choices":[{"delta":{"content":"x"}}]} trailing)", true, Kind::Other, ""},
      {R"({"choices":[{"delta":{"content":"\udc00"}}]})", true, Kind::Other, ""},
      {"{\"choices\":[{\"delta\":{\"content\":\"\xc3\x28\"}}]}", true, Kind::Other, ""},
      {R"({"choices":[{"delta":{"content":"x"}}],"n":1e999})", true, Kind::Other, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    const api::detail::EventText event = api::detail::event_text(c.data, c.chat);
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.text, c.text);
  }
  const std::string deep = R"({"choices":[{"delta":{"content":"x"}}],"deep":)" + std::string(100, '[') +
                           std::string(100, ']') + "}";
  EXPECT_EQ(api::detail::event_text(deep, true).kind, Kind::Other);
}

TEST(StreamEvent, ReadsTheFirstChoicesFinishReason) {
  const struct {
    const char* data;
    const char* reason;
  } cases[] = {
      {R"({"choices":[{"index":0,"delta":{},"finish_reason":"length"}]})", "length"},
      {R"({"choices":[{"delta":{"content":"a"},"finish_reason":null}]})", ""},
      {R"({"choices":[{"finish_reason":"stop","finish_reason":7}]})", ""},  // the last copy counts
      {R"({"choices":[{"delta":{"finish_reason":"x"}},{"finish_reason":"stop"}]})", ""},  // not the first choice's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    const api::detail::EventText event = api::detail::event_text(c.data, true);
    EXPECT_EQ(event.kind, Kind::Text);
    EXPECT_EQ(event.finish_reason, c.reason);
  }
}

}  // namespace
