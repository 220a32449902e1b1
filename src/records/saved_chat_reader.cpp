/*
 * Reads a saved chat in one pass from text to records. read_saved_chat walks the top-level object
 * and hands "histories" to Reader::history, which calls exchange for each object in the array. Two
 * kinds of fault are kept apart: bad JSON throws out of the cursor, while histories of the wrong
 * shape leave a message in refusal. Reading goes on after a refusal, so a syntax fault later in
 * the text still throws.
 */
#include "records/saved_chat_reader.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "records/exchange.h"
#include "records/exchange_history.h"
#include "records/float_array_reader.h"
#include "records/json_cursor.h"

namespace chat {
namespace {

using util::detail::FloatArrayField;
using util::detail::JsonCursor;

// The scratch strings and the buffer live here so that their storage is used again from one
// exchange to the next. Keys and values have separate scratch, so reading a value does not
// overwrite the key still in view.
struct Reader {
  JsonCursor cursor;
  std::string key_scratch;
  std::string value_scratch;
  std::vector<float> buffer;

  bool at_number() {
    const char c = cursor.peek();
    return c == '-' || (c >= '0' && c <= '9');
  }

  // The exchange object whose record is `depth` deep, or null with `refusal`
  // set to Exchange(json)'s message, the checks taken in its order.
  std::shared_ptr<Exchange> exchange(std::size_t depth, std::string& refusal) {
    // Keys may come in any order, so the fields are collected first and judged after the closing
    // brace.
    std::string input, response;
    bool input_is_string = false, response_is_string = false, time_stamp_is_integer = false;
    std::int64_t time_stamp = 0;
    FloatArrayField input_embeddings, response_embeddings;
    cursor.expect('{');
    if (!cursor.close_if('}')) {
      do {
        const std::string_view key = cursor.string(key_scratch);
        cursor.expect(':');
        if (key == "input") {
          // Set afresh each time the key appears, so the last of several counts, as in an object
          // the library builds.
          input_is_string = cursor.peek() == '"';
          if (input_is_string)
            input.assign(cursor.string(value_scratch));
          else
            cursor.skip_value(depth + 1);
        } else if (key == "response") {
          response_is_string = cursor.peek() == '"';
          if (response_is_string)
            response.assign(cursor.string(value_scratch));
          else
            cursor.skip_value(depth + 1);
        } else if (key == "time_stamp") {
          time_stamp_is_integer = false;
          if (at_number()) {
            const auto number = cursor.number();
            time_stamp_is_integer = number.is_integer();
            // A non-negative integer arrives in the unsigned member. For a number such as 1.5 the
            // value taken here means nothing, but the flag is false and the exchange is refused.
            time_stamp = number.kind == util::detail::JsonNumber::Kind::integer
                             ? number.integer
                             : static_cast<std::int64_t>(number.unsigned_integer);
          } else {
            cursor.skip_value(depth + 1);
          }
        } else if (key == "input_embeddings") {
          util::detail::read_float_array(cursor, depth, input_embeddings,
                                         "Key input_embeddings has an invalid element.", buffer);
        } else if (key == "response_embeddings") {
          util::detail::read_float_array(cursor, depth, response_embeddings,
                                         "Key response_embeddings has an invalid element.", buffer);
        } else {
          // The exchange object is one more container around the value: an exchange in "histories"
          // is read at depth 2, so its values are skipped at depth 3.
          cursor.skip_value(depth + 1);
        }
      } while (cursor.next_or_close('}'));
    }

    // The order decides which message is given when several keys are wrong. A missing input or
    // time_stamp leaves its flag false and is refused like one of the wrong type. A bad embedding
    // element is reported only after the type checks, and one in response_embeddings only when
    // there is a string response to go with it.
    if (!input_is_string)
      refusal = "Key input is not a string.";
    else if (!input_embeddings.is_array)
      refusal = "Key input_embeddings is not an array.";
    else if (!time_stamp_is_integer)
      refusal = "Key time_stamp is not an integer.";
    else if (!input_embeddings.error.empty())
      refusal = input_embeddings.error;
    else if (response_is_string && response_embeddings.is_array && !response_embeddings.error.empty())
      refusal = response_embeddings.error;
    if (!refusal.empty()) return nullptr;

    auto exchange = std::make_shared<Exchange>(std::move(input), std::move(input_embeddings.values), time_stamp);
    // A response that is not a string is no refusal: the exchange is kept without it, and its
    // embeddings are dropped.
    if (response_is_string) {
      exchange->set_response(std::move(response));
      if (response_embeddings.is_array) exchange->set_response_embeddings(std::move(response_embeddings.values));
    }
    return exchange;
  }

  // The value of "histories" (not null), read as ExchangeHistory(json) would.
  void history(std::size_t depth, SavedChatFile& file) {
    // Clears what an earlier "histories" key may have left. The state stays refused until the
    // whole array has been read without a refusal.
    file.history.reset();
    file.refusal.clear();
    file.histories = SavedChatFile::Histories::refused;
    if (cursor.peek() != '[') {
      cursor.skip_value(depth);
      file.refusal = "Argument is not an array.";
      return;
    }
    auto history = std::make_shared<ExchangeHistory>();
    cursor.expect('[');
    if (!cursor.close_if(']')) {
      do {
        // The first refusal stands; later elements are only skipped, which still checks their
        // syntax.
        if (!file.refusal.empty()) {
          cursor.skip_value(depth + 1);
        } else if (cursor.peek() != '{') {
          cursor.skip_value(depth + 1);
          file.refusal = "Argument is not an object.";
        } else if (auto exchange = this->exchange(depth + 1, file.refusal)) {
          history->items.push_back(std::move(exchange));
        }
        // No partial history: what was read goes as soon as one exchange fails.
        if (!file.refusal.empty()) history->items.clear();
      } while (cursor.next_or_close(']'));
    }
    if (!file.refusal.empty()) return;
    file.history = std::move(history);
    file.histories = SavedChatFile::Histories::read;
  }
};

}  // namespace

SavedChatFile read_saved_chat(std::string_view text) {
  Reader reader{JsonCursor(text), {}, {}, {}};
  JsonCursor& cursor = reader.cursor;
  SavedChatFile file;
  // Text that is valid JSON but no object gives an empty result; it is still read to its end, so
  // that bad JSON throws.
  if (cursor.peek() != '{') {
    cursor.skip_value(0);
    cursor.expect_end();
    return file;
  }
  cursor.expect('{');
  if (!cursor.close_if('}')) {
    do {
      const std::string_view key = cursor.string(reader.key_scratch);
      cursor.expect(':');
      if (key == "initial") {
        if (cursor.peek() == '"')
          file.initial.emplace(cursor.string(reader.value_scratch));
        else {
          // A later "initial" that is not a string also removes an earlier one that was.
          file.initial.reset();
          cursor.skip_value(1);
        }
      } else if (key == "histories") {
        // A null here is a state of its own, not a refusal, and it replaces the result of an
        // earlier "histories".
        if (cursor.null_if()) {
          file.histories = SavedChatFile::Histories::null;
          file.history.reset();
          file.refusal.clear();
        } else {
          reader.history(1, file);
        }
      } else {
        cursor.skip_value(1);
      }
    } while (cursor.next_or_close('}'));
  }
  // Without this, anything after the closing brace would go unnoticed.
  cursor.expect_end();
  return file;
}

}  // namespace chat
