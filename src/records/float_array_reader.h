#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace util::detail {

class JsonCursor;

/// A record's float array field as the record reader found it.
struct FloatArrayField {
  bool present = false;
  bool is_array = false;
  std::vector<float> values;
  /// decode_floats' error for the first bad element, empty when there is none.
  std::string error;
};

/// Reads the value of a float array field at the cursor into `field`,
/// replacing what an earlier key of the same name gave. `depth` is the
/// nesting of the record object holding the field. An element that is neither
/// a string nor a number sets `invalid_element_message` as the error, a string
/// of the wrong length decode_float's message; the array is read to its end
/// either way. `buffer` is working space that callers keep between arrays.
void read_float_array(JsonCursor& cursor, std::size_t depth, FloatArrayField& field,
                      const char* invalid_element_message, std::vector<float>& buffer);

}  // namespace util::detail
