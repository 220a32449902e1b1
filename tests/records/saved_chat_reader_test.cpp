// The saved-chat reader against the way the program read these files before:
// the JSON library's value of the whole text, then the records from it. Both
// must give the same outcome, refusals and their messages included.
#include "records/saved_chat_reader.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/reader_cases.h"
#include "common/tricky_records.h"
#include "records/exchange_history.h"

namespace {

// "parse: <library message>", "initial is not a string.", or the initial
// followed by "histories is not found.", "null", "refused: <message>" or
// "read <the history's JSON>".
std::string former_outcome(const std::string& text) {
  // Declared outside the try block so that the handler covers the parse alone; the checks below
  // need the value afterwards.
  nlohmann::json chat;
  try {
    // The whole text is parsed before any member is looked at, so a syntax error at the very end
    // still wins over a wrong initial or a bad exchange near the start.
    chat = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return std::string("parse: ") + e.what();
  }
  // The order of the three tests matters. On this non-const value, operator[] with a missing key
  // would insert a null member, and on an array it would throw, so is_object and contains have to
  // come first.
  if (!chat.is_object() || !chat.contains("initial") || !chat["initial"].is_string())
    return "initial is not a string.";
  // The separator keeps an empty initial visible: a file with "" and an empty history gives " |
  // read []".
  const std::string initial = chat["initial"].get<std::string>() + " | ";
  // Must precede the null test, because chat["histories"] would create a missing member as null
  // and the two outcomes would become one.
  if (!chat.contains("histories")) return initial + "histories is not found.";
  if (chat["histories"].is_null()) return initial + "null";
  try {
    // Writing the history out again puts it in one form, with sorted keys, no blanks and each
    // float as padded base64. Two histories that were spelled differently, such as 1 and "AACAPw",
    // then compare equal as strings.
    return initial + "read " + chat::ExchangeHistory(chat["histories"]).to_json().dump();
  } catch (const std::invalid_argument& e) {
    return initial + "refused: " + e.what();
  }
}

std::string outcome(const std::string& text) {
  // Turns the result of read_saved_chat into the same strings as former_outcome, letter for
  // letter, so that the two can be compared directly. Any change to a prefix or to the separator
  // has to be made in both functions.
  chat::SavedChatFile file;
  try {
    file = chat::read_saved_chat(text);
  } catch (const nlohmann::json::exception& e) {
    return std::string("parse: ") + e.what();
  }
  // Tested before the state of the histories: a file with a wrong initial gives this outcome even
  // if its history was refused too.
  if (!file.initial) return "initial is not a string.";
  const std::string initial = *file.initial + " | ";
  // Every state but read returns from inside the switch. There is no default, so a state added to
  // Histories needs its own case, or it would fall through to the use of file.history below.
  switch (file.histories) {
    case chat::SavedChatFile::Histories::missing:
      return initial + "histories is not found.";
    case chat::SavedChatFile::Histories::null:
      return initial + "null";
    case chat::SavedChatFile::Histories::refused:
      return initial + "refused: " + file.refusal;
    case chat::SavedChatFile::Histories::read:
      break;
  }
  // Only the read state arrives here, and the history is dereferenced without a further test.
  return initial + "read " + file.history->to_json().dump();
}

// The argument is pasted between the brackets as it is, so it may hold several exchanges separated
// by commas, or text that is not valid JSON at all.
std::string chat_with(const std::string& exchange) {
  return R"({"initial": "P", "histories": [)" + exchange + "]}";
}

// The smallest exchange that is accepted with a vector in it: one float, 1.0f, and no response.
const std::string kGood = R"({"input": "q", "input_embeddings": ["AACAPw=="], "time_stamp": 5})";

// Each row has a name, a file text and the outcome wanted. Rows for broken texts say just "parse",
// while both outcome functions add the library's message after that word. When a member is given
// twice the last one counts, so a first histories of [1], which is refused alone, must leave no
// trace once a second one, [], follows.
TEST(ReadSavedChat, GivesWhatTheFormerReaderGave) {
  // In the numbers row, -0 is an integer and loses its sign while -0.0 keeps it, 1e-46 is too
  // small for a float and becomes 0, and 18446744073709551615 rounds to 2^64 and so gives the same
  // text as the number after it. As a time stamp, that same value wraps to -1 in 64 signed bits.
  // Texts with a NUL byte are joined from std::string pieces because a plain literal would be cut
  // at the NUL when converted.
  const test::ReaderCase cases[] = {
      // The file as a whole.
      {"a good chat", chat_with(kGood), R"(P | read [{"input":"q","input_embeddings":["AACAPw=="],"time_stamp":5}])"},
      {"an empty history", R"({"histories": [], "initial": ""})", " | read []"},
      {"null histories", R"({"histories": null, "initial": "P"})", "P | null"},
      {"no histories", R"({"initial": "P"})", "P | histories is not found."},
      {"histories an object", R"({"initial": "P", "histories": {}})", "P | refused: Argument is not an array."},
      {"initial a number", R"({"initial": 5, "histories": []})", "initial is not a string."},
      {"an array", R"(["initial"])", "initial is not a string."},
      {"a byte order mark", "\xEF\xBB\xBF" R"({"initial": "P"})", "P | histories is not found."},
      {"a broken byte order mark", "\xEF\xBB" R"({"initial": "P"})", "parse"},
      {"the last of two members counts", R"({"initial": "A", "initial": 5, "histories": null})",
       "initial is not a string."},
      {"a refused history given again", R"({"initial": "P", "histories": [1], "histories": []})", "P | read []"},
      {"an escaped member name", R"({"\u0069nitial": "P\u00e9", "histories": null})", "P\xC3\xA9 | null"},
      {"unknown members of every kind",
       R"({"x": [1, {"a": [true, false, null]}, "s", -0.5e3], "initial": "P", "histories": null, "y": {}})",
       "P | null"},
      // Each check of an exchange, in order.
      {"an exchange not an object", chat_with("5"), "P | refused: Argument is not an object."},
      {"no input", chat_with(R"({"input_embeddings": [], "time_stamp": 5})"),
       "P | refused: Key input is not a string."},
      {"input embeddings a string", chat_with(R"({"input": "q", "input_embeddings": "x", "time_stamp": 5})"),
       "P | refused: Key input_embeddings is not an array."},
      {"a floating time stamp", chat_with(R"({"input": "q", "input_embeddings": [], "time_stamp": 1.5e12})"),
       "P | refused: Key time_stamp is not an integer."},
      {"time stamp checked before the elements",
       chat_with(R"({"input": "q", "input_embeddings": [true], "time_stamp": "5"})"),
       "P | refused: Key time_stamp is not an integer."},
      {"an element of another kind", chat_with(R"({"input": "q", "input_embeddings": [[1]], "time_stamp": 5})"),
       "P | refused: Key input_embeddings has an invalid element."},
      {"a short element", chat_with(R"({"input": "q", "input_embeddings": ["AAAA"], "time_stamp": 5})"),
       "P | refused: Base64 string has invalid length."},
      {"the first bad element counts",
       chat_with(R"({"input": "q", "input_embeddings": ["AAAA", null], "time_stamp": 5})"),
       "P | refused: Base64 string has invalid length."},
      {"a bad response vector",
       chat_with(R"({"input": "q", "input_embeddings": [], "time_stamp": 5, "response": "a", "response_embeddings": [{}]})"),
       "P | refused: Key response_embeddings has an invalid element."},
      {"a response that is no string hides its vector",
       chat_with(R"({"input": "q", "input_embeddings": [], "time_stamp": 5, "response": 7, "response_embeddings": [{}]})"),
       R"(P | read [{"input":"q","input_embeddings":[],"time_stamp":5}])"},
      {"a response vector that is no array",
       chat_with(R"({"input": "q", "input_embeddings": [], "time_stamp": 5, "response": "a", "response_embeddings": 1})"),
       R"(P | read [{"input":"q","input_embeddings":[],"response":"a","time_stamp":5}])"},
      {"a later exchange fails the history", chat_with(kGood + ", {}"), "P | refused: Key input is not a string."},
      // Elements and numbers as the JSON library types them.
      {"numbers of each kind",
       chat_with(R"({"input": "q", "input_embeddings": [1, -1, 0.5, -0, -0.0, 1e-46, 18446744073709551615, 18446744073709551616, -9223372036854775809], "time_stamp": 5})"),
       R"(P | read [{"input":"q","input_embeddings":["AACAPw==","AACAvw==","AAAAPw==","AAAAAA==","AAAAgA==","AAAAAA==","AACAXw==","AACAXw==","AAAA3w=="],"time_stamp":5}])"},
      {"strings the decoder stops in",
       chat_with(R"({"input": "q", "input_embeddings": ["AACAPw", "AACAPw==xyz", "\u0041ACAPw=="], "time_stamp": 5})"),
       R"(P | read [{"input":"q","input_embeddings":["AACAPw==","AACAPw==","AACAPw=="],"time_stamp":5}])"},
      {"an unsigned time stamp", chat_with(R"({"input": "q", "input_embeddings": [], "time_stamp": 18446744073709551615})"),
       R"(P | read [{"input":"q","input_embeddings":[],"time_stamp":-1}])"},
      {"escapes in a text",
       chat_with(R"({"input": "\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00", "input_embeddings": [], "time_stamp": -5})"),
       "P | read [{\"input\":\"\\\"\\\\/\\b\\f\\n\\r\\t\xC3\xA9\xF0\x9F\x98\x80\",\"input_embeddings\":[],\"time_stamp\":-5}]"},
      // Texts that are not JSON; the library's message wins over every other check.
      {"a lone high surrogate", chat_with(R"({"input": "\ud800", "input_embeddings": [], "time_stamp": 5})"), "parse"},
      {"a lone low surrogate", chat_with(R"({"input": "\udc00x", "input_embeddings": [], "time_stamp": 5})"), "parse"},
      {"a raw control character", chat_with("{\"input\": \"a\x01\", \"input_embeddings\": [], \"time_stamp\": 5}"), "parse"},
      {"ill-formed UTF-8", chat_with("{\"input\": \"a\xC0\xAF\", \"input_embeddings\": [], \"time_stamp\": 5}"), "parse"},
      {"a number too large", chat_with(R"({"input": "q", "input_embeddings": [1e400], "time_stamp": 5})"), "parse"},
      {"a bad exchange before a fault", R"({"initial": 5, "histories": [{"input": 1}] x)", "parse"},
      {"a trailing comma", R"({"initial": "P", "histories": [],})", "parse"},
      {"a trailing comment", R"({"initial": "P", "histories": []} // saved)", "parse"},
      {"a leading zero", chat_with(R"({"input": "q", "input_embeddings": [01], "time_stamp": 5})"), "parse"},
      {"a cut file", R"({"initial": "P", "histories": [{"input": "q")", "parse"},
      {"nothing", "", "parse"},
      {"blanks", " \n\t ", "parse"},
      {"a NUL byte ends the text", std::string(R"({"initial": "P"})") + '\0' + "anything", "P | histories is not found."},
      {"a NUL byte in a text", std::string(R"({"initial": "P)") + '\0' + "\"}", "parse"},
      {"a NUL byte before the value", std::string(1, '\0') + R"({"initial": "P"})", "parse"},
      {"a misspelt literal", R"({"initial": "P", "histories": nul})", "parse"},
  };
  // Both functions get the same texts, which ties the reader to the library's behaviour and not
  // only to the strings written in the table.
  test::expect_outcomes(cases, outcome, former_outcome);
}

TEST(ReadSavedChat, ReadsWhatTheWriterWroteBitForBit) {
  // Goes straight from writer to reader, without former_outcome: what is compared is the history
  // before and after.
  const chat::ExchangeHistory history = test::tricky_history();
  // The replace handler turns ill-formed UTF-8 into U+FFFD; the default one would throw on such a
  // text. The nested braces form an object because each inner list is a pair starting with a
  // string.
  const std::string text =
      nlohmann::json{{"histories", history.to_json()}, {"initial", "P"}}.dump(2, ' ', false,
                                                                            nlohmann::json::error_handler_t::replace);
  const auto file = chat::read_saved_chat(text);
  // Has to be fatal, since the next check dereferences the history.
  ASSERT_EQ(file.histories, chat::SavedChatFile::Histories::read);
  // The left side can use the strict default because the replacement was already made when the
  // text was written. The right side still holds the original bytes and needs the same handler to
  // match. Floats are compared through their base64 form, so equal strings mean equal bits, NaNs
  // included.
  EXPECT_EQ(file.history->to_json().dump(), history.to_json().dump(-1, ' ', false,
                                                                    nlohmann::json::error_handler_t::replace));
}

TEST(ReadSavedChat, NestingPastTheBoundIsAParseError) {
  // The brackets sit in the unknown member x, so the bound has to hold for values the reader only
  // skips. The text is otherwise a good file.
  const auto nested = [](std::size_t depth) {
    return R"({"initial": "P", "x": )" + std::string(depth, '[') + std::string(depth, ']') + R"(, "histories": null})";
  };
  // The object itself is the first level.
  EXPECT_EQ(outcome(nested(999)), "P | null");
  // With 1000 brackets the last one opens level 1001. The text before the first bracket is 22
  // bytes long, so the offending bracket is byte 22 + 1000 = 1022, counted from 1. Changing the
  // member names in nested changes this number.
  try {
    chat::read_saved_chat(nested(1000));
    ADD_FAILURE() << "no error";
  } catch (const nlohmann::json::parse_error& e) {
    EXPECT_STREQ(e.what(), "[json.exception.parse_error.101] parse error at byte 1022: nesting deeper than 1000 levels");
  }
  // Deep enough to overflow a reader that recursed.
  EXPECT_THROW(chat::read_saved_chat(nested(10'000'000)), nlohmann::json::parse_error);
}

}  // namespace
