/*
 * Reads one array of floats, given as Base64 strings or numbers, straight from the JSON text. A
 * bad element is noted in the field, not thrown, and reading goes on to the closing bracket.
 */
#include "records/float_array_reader.h"

#include <stdexcept>
#include <string_view>

#include "records/float_codec.h"
#include "records/json_cursor.h"

namespace util::detail {

void read_float_array(JsonCursor& cursor, std::size_t depth, FloatArrayField& field,
                      const char* invalid_element_message, std::vector<float>& buffer) {
  field.present = true;
  field.error.clear();
  field.values.clear();
  if (cursor.peek() != '[') {
    field.is_array = false;
    cursor.skip_value(depth + 1);
    return;
  }
  field.is_array = true;
  cursor.expect('[');
  // Collected in the buffer, then copied, so that each record's vector is
  // exactly as long as its array.
  buffer.clear();
  std::string scratch;
  if (!cursor.close_if(']')) {
    do {
      float value = 0;
      if (cursor.plain_base64_float(value)) {
        buffer.push_back(value);
        // In a do-while this jumps to the condition, so the separator is still consumed.
        continue;
      }
      const char next = cursor.peek();
      if (next == '"') {
        const std::string_view text = cursor.string(scratch);
        // Later strings are read but not decoded, which keeps the first error.
        if (!field.error.empty()) continue;
        try {
          buffer.push_back(decode_float(text));
        } catch (const std::invalid_argument& e) {
          field.error = e.what();
        }
      } else if (next == '-' || (next >= '0' && next <= '9')) {
        buffer.push_back(cursor.number().to_float());
      } else {
        cursor.skip_value(depth + 2);
        if (field.error.empty()) field.error = invalid_element_message;
      }
    } while (cursor.next_or_close(']'));
  }
  // Runs even after an error, with the bad elements missing, so callers must test `error` before
  // using the values.
  field.values.assign(buffer.begin(), buffer.end());
}

}  // namespace util::detail
