/*
 * Checks api::StreamParser, which takes a response body in pieces through feed, hands the text of
 * each event to a callback and deals with an unfinished rest in finish. Most tests go through
 * parse, which runs that whole sequence and returns the texts with a failure, if there was one, as
 * the last entry. The others drive the parser directly to see when a call happens and what an
 * exception from the callback does. The rule behind them is that the calls depend on the bytes
 * alone, not on how they were cut.
 */
#include "api/stream_parser.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "curl/request_failed.h"
#include "server/reply.h"

namespace {

// Every call the callback received, in order.
struct Calls {
  std::vector<std::string> texts;
  // The callback holds a pointer to this object, so the object must stay in place and outlive the
  // parser that was given the callback.
  api::StreamCallback callback() {
    return [this](const std::string& text) { texts.push_back(text); };
  }
};

// Feeds `pieces` one after another and then finishes; returns the calls, or
// the failure text after "!" when the parser threw.
std::vector<std::string> parse(const std::vector<std::string>& pieces, bool chat) {
  // Declared before the parser, so it is destroyed after it and the callback never points at a
  // dead object.
  Calls calls;
  api::StreamParser parser(chat, calls.callback());
  std::string failure;
  for (const std::string& piece : pieces) {
    // The try sits inside the loop so that pieces after a failing one are still fed; a test can
    // then see what the parser delivers after an error.
    try {
      parser.feed(piece);
    } catch (const curl::request_failed& error) {
      if (failure.empty()) failure = error.what();
    }
  }
  // finish runs even after a failed feed. It can fail by itself, as with a plain body that is not
  // JSON, but only the first failure text is kept.
  try {
    parser.finish();
  } catch (const curl::request_failed& error) {
    if (failure.empty()) failure = error.what();
  }
  // Added after all texts, so the position of this entry says nothing about when the failure
  // happened.
  if (!failure.empty()) calls.texts.push_back("!" + failure);
  return calls.texts;
}

const std::string kErrorBody = test::error_body(test::ApiError::InsufficientQuota);
// Parsing and dumping removes the whitespace and sorts the members, which is the form in which the
// parser passes on a whole JSON value.
const std::string kErrorCompact = nlohmann::json::parse(kErrorBody).dump();

TEST(StreamParser, WholePieces) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool chat;
    std::vector<std::string> calls;
  };
  // An empty text and no call at all are different results: an event whose first choice lacks
  // content gives {""}, while an empty choices array or a first choice that is no object gives {}.
  // Once the end marker has been read, even the broken event behind it must not cause a failure.
  // Some inputs lack the closing blank line, so their last event is only complete when finish is
  // called.
  const Case cases[] = {
      {"three events and the end in one piece",
       {test::chat_event("Hel") + test::chat_event("lo") + test::chat_event("!") + test::kDoneEvent},
       true,
       {"Hel", "lo", "!"}},
      {"completion events carry their text in choices[0].text",
       {test::completion_event(" Hi") + test::completion_event(" there") + test::kDoneEvent},
       false,
       {" Hi", " there"}},
      {"a piece holding only the end gives no call", {"data: [DONE]"}, true, {}},
      {"nothing after the end is looked at",
       {test::chat_event("a") + test::kDoneEvent + test::chat_event("b") + "data: {broken\n\n"},
       true,
       {"a"}},
      {"an event without content gives the empty text",
       {"data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"},
       true,
       {""}},
      {"a chat event read as a completion gives the empty text", {test::chat_event("x")}, false, {""}},
      {"an empty choices array is skipped",
       {"data: {\"choices\":[]}\n\ndata: {\"choices\":[1]}\n\n"},
       true,
       {}},
      {"an object without choices goes whole, compact",
       {"data: {\"error\": {\"message\": \"m\", \"type\": \"requests\"}}\n\n"},
       true,
       {"{\"error\":{\"message\":\"m\",\"type\":\"requests\"}}"}},
      {"choices that is no array: the whole value", {"data: {\"choices\":5}\n\n"}, true, {"{\"choices\":5}"}},
      {"a value that is not an object goes whole", {"data: [1, 2]\n\n"}, true, {"[1,2]"}},
      {"a plain JSON error body (no event stream) arrives whole", {kErrorBody}, true, {kErrorCompact}},
      {"CR LF line ends",
       {"data: {\"choices\":[{\"text\":\"a\"}]}\r\n\r\ndata: [DONE]\r\n\r\n"},
       false,
       {"a"}},
      {"comment lines are skipped",
       {": keep-alive\n\n" + test::chat_event("a") + ": ping\n\n" + test::chat_event("b")},
       true,
       {"a", "b"}},
      {"other fields are ignored", {"event: delta\nid: 7\n" + test::chat_event("a")}, true, {"a"}},
      {"spaces after data: are dropped", {"data:    {\"choices\":[{\"text\":\"t\"}]}\n\n"}, false, {"t"}},
      {"an event without its blank line is parsed at the end",
       {"data: {\"choices\":[{\"text\":\"last\"}]}"},
       false,
       {"last"}},
      {"an empty body gives nothing", {""}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.pieces, c.chat), c.calls);
  }
}

TEST(StreamParser, BrokenEventFailsAfterTheOthersAreDelivered) {
  // The broken event shares its piece with "b", so the parser has to go on within that piece as
  // well as with the next one.
  const std::vector<std::string> calls = parse(
      {test::chat_event("a"), "data: {not json\n\n" + test::chat_event("b"), test::chat_event("c")}, true);
  // ASSERT, because the lines below index up to calls[3].
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "a");
  EXPECT_EQ(calls[1], "b");
  EXPECT_EQ(calls[2], "c");
  // The parser's own prefix is followed by the text from nlohmann::json. In "{not json" the n
  // could begin "null", and the o in column 3 rules that out.
  EXPECT_EQ(
      calls[3],
      "!Error parsing JSON: [json.exception.parse_error.101] parse error at line 1, column 3: syntax error "
      "while parsing object key - invalid literal; last read: '{no'; expected string literal");
}

TEST(StreamParser, NonJsonPlainBodyFails) {
  // No line here is an event field, so the body is treated as one JSON document and fails. The
  // single entry shows that no part of the page reached the callback as text.
  const std::vector<std::string> calls = parse({"<html><body>Bad gateway</body></html>\n"}, true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("!Error parsing JSON: [json.exception.parse_error.101]", 0), 0u) << calls[0];
}

TEST(StreamParser, EachEventArrivesAsSoonAsItsBlankLine) {
  Calls calls;
  api::StreamParser parser(true, calls.callback());
  const std::string event = test::chat_event("now");
  // Holds back only the last byte, the newline that completes the blank line. The JSON is already
  // complete by then, yet nothing may be delivered.
  parser.feed(event.substr(0, event.size() - 1));
  EXPECT_TRUE(calls.texts.empty());
  parser.feed(event.substr(event.size() - 1));
  EXPECT_EQ(calls.texts, (std::vector<std::string>{"now"}));
  parser.feed(test::kDoneEvent);
  // The end marker alone sets this; finish has not been called.
  EXPECT_TRUE(parser.done());
}

// TCP may cut the stream anywhere; every cut must give the same calls as the whole.
TEST(StreamParser, SplittingAtEveryPositionGivesTheSameCalls) {
  struct Case {
    const char* name;
    std::string stream;
    bool chat;
  };
  // The cuts fall inside multi-byte characters, between CR and LF and within the field name. In
  // the last case the stream opens with "data" and no colon, so after a cut there the parser
  // cannot yet tell which kind of line it has.
  const Case cases[] = {
      {"chat stream with multi-byte text",
       ": keep-alive\n\n" + test::chat_event("Grüß") + test::chat_event(" dich, ") +
           test::chat_event("世界") + test::kDoneEvent,
       true},
      {"completion stream with CR LF line ends",
       "data: {\"choices\":[{\"text\":\" one\"}]}\r\n\r\ndata: {\"choices\":[{\"text\":\" two\"}]}\r\n\r\n"
       "data: [DONE]\r\n\r\n",
       false},
      {"plain JSON error body", kErrorBody, true},
      {"a first field without a value, CR LF", "data\r\n\r\n" + test::chat_event("x") + test::kDoneEvent, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> whole = parse({c.stream}, c.chat);
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(whole.empty());
    // Starts at 1 and stops before the size, so neither half is empty.
    for (std::size_t cut = 1; cut < c.stream.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_EQ(parse({c.stream.substr(0, cut), c.stream.substr(cut)}, c.chat), whole);
    }
    std::vector<std::string> bytes;
    // Builds a string of one char per byte, the finest split possible; state has to survive across
    // many feeds, not just two.
    for (char ch : c.stream) bytes.emplace_back(1, ch);
    EXPECT_EQ(parse(bytes, c.chat), whole);
  }
}

TEST(StreamParser, CallbackExceptionPassesThroughAndParsingGoesOn) {
  std::vector<std::string> seen;
  api::StreamParser parser(true, [&](const std::string& text) {
    // Records the text before throwing, so "b" counts as seen although its call failed.
    seen.push_back(text);
    if (text == "b") throw std::invalid_argument("callback refused");
  });
  // "c" follows "b" in the same piece and must not be lost when the exception leaves feed.
  EXPECT_THROW(parser.feed(test::chat_event("a") + test::chat_event("b") + test::chat_event("c")),
               std::invalid_argument);
  parser.feed(test::chat_event("d"));
  // Must not throw: the exception was already passed on once by feed and is not raised again at
  // the end.
  parser.finish();
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // more macro arguments.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
