/*
 * Parses the text in one pass with a cursor and builds each Document directly from it. read_docqa
 * handles the root object, Reader::documents the array and Reader::chunk one record. Wrong content
 * is not thrown where it is found: its message waits in `refusal` while the rest of the text is
 * read, so a syntax error further on takes precedence. Only after the end of the text does
 * read_docqa throw for content.
 */
#include "records/docqa_reader.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "records/document.h"
#include "records/float_array_reader.h"
#include "records/json_cursor.h"

namespace doc {
namespace {

using util::detail::FloatArrayField;
using util::detail::JsonCursor;

struct Reader {
  JsonCursor cursor;
  std::string key_scratch;
  std::string value_scratch;
  std::vector<float> buffer;

  // The chunk object whose record is `depth` deep, or null with `refusal` set
  // to Document(json)'s message, the checks taken in its order.
  std::shared_ptr<Document> chunk(std::size_t depth, std::string& refusal) {
    // Members may come in any order and repeat, so these only record what was seen last. With
    // "text" given first as a string and then as 5, `text` keeps the old string but text_is_string
    // is false and the chunk is refused.
    bool text_present = false, text_is_string = false;
    std::string text;
    FloatArrayField embeddings;
    cursor.expect('{');
    if (!cursor.close_if('}')) {
      do {
        const std::string_view key = cursor.string(key_scratch);
        cursor.expect(':');
        if (key == "text") {
          text_present = true;
          text_is_string = cursor.peek() == '"';
          if (text_is_string)
            text.assign(cursor.string(value_scratch));
          else
            cursor.skip_value(depth + 1);
        } else if (key == "embeddings") {
          util::detail::read_float_array(cursor, depth, embeddings,
                                         "Argument must contain 'embeddings' field of type string or number.",
                                         buffer);
        } else {
          cursor.skip_value(depth + 1);
        }
      } while (cursor.next_or_close('}'));
    }
    // Judged only once the object is closed: {"text": 5} gets the message about missing fields,
    // not the one about types.
    if (!text_present || !embeddings.present)
      refusal = "Argument must contain 'text' and 'embeddings' fields.";
    else if (!text_is_string || !embeddings.is_array)
      refusal = "Argument must contain 'text' and 'embeddings' fields of type string and array.";
    else if (!embeddings.error.empty())
      refusal = embeddings.error;
    if (!refusal.empty()) return nullptr;
    return std::make_shared<Document>(std::move(text), std::move(embeddings.values));
  }

  // The "documents" array, read as documents_from_json would.
  void documents(std::size_t depth, std::vector<std::shared_ptr<Document>>& out, std::string& refusal) {
    cursor.expect('[');
    if (cursor.close_if(']')) return;
    do {
      if (!refusal.empty()) {
        // After the first refusal the elements are still read, for their syntax alone, and the
        // first message stands.
        cursor.skip_value(depth + 1);
      } else if (cursor.peek() != '{') {
        cursor.skip_value(depth + 1);
        refusal = "Argument must be a json object.";
      } else if (auto document = chunk(depth + 1, refusal)) {
        out.push_back(std::move(document));
      }
      // A refused array yields no documents, not even those built before the bad chunk.
      if (!refusal.empty()) out.clear();
    } while (cursor.next_or_close(']'));
  }
};

}  // namespace

DocQAFile read_docqa(std::string_view text) {
  Reader reader{JsonCursor(text), {}, {}, {}};
  JsonCursor& cursor = reader.cursor;
  DocQAFile file;
  bool documents_are_array = false;
  std::string refusal;
  std::optional<std::string> initial;
  if (cursor.peek() != '{') {
    // Still read through, so that malformed text is reported as such; valid text then fails the
    // array check below.
    cursor.skip_value(0);
  } else {
    cursor.expect('{');
    if (!cursor.close_if('}')) {
      do {
        const std::string_view key = cursor.string(reader.key_scratch);
        cursor.expect(':');
        if (key == "documents") {
          // A repeated "documents" starts over, dropping both the chunks and the refusal of the
          // earlier one.
          file.documents.clear();
          refusal.clear();
          documents_are_array = cursor.peek() == '[';
          if (documents_are_array)
            reader.documents(1, file.documents, refusal);
          else
            cursor.skip_value(1);
        } else if (key == "initial") {
          if (cursor.peek() == '"') {
            initial.emplace(cursor.string(reader.value_scratch));
          } else {
            // A later value that is no string cancels an earlier string.
            initial.reset();
            cursor.skip_value(1);
          }
        } else {
          cursor.skip_value(1);
        }
      } while (cursor.next_or_close('}'));
    }
  }
  cursor.expect_end();
  if (!documents_are_array) throw std::invalid_argument("Argument documents is not an array.");
  if (!initial) throw std::invalid_argument("Argument initial is not a string.");
  if (!refusal.empty()) throw std::invalid_argument(refusal);
  file.initial = std::move(*initial);
  return file;
}

}  // namespace doc
