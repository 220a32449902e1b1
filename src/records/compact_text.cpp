/*
 * Writes an exchange as one-line JSON straight into the caller's string, without building a JSON
 * tree. The keys are written in alphabetical order, the order in which nlohmann/json dumps its
 * default objects, so a new key must go in its sorted place.
 */
#include "records/compact_text.h"

#include <charconv>

#include "records/base64_float.h"
#include "records/exchange.h"
#include "records/json_text.h"

void append_floats_compact(std::string& out, const std::vector<float>& values) {
  // "[", then 11 bytes a float ("xxxxxxxx" and a comma), the last comma
  // becoming "]".
  const std::size_t start = out.size();
  // Two floats take 1 + 22 = 23 bytes, the last comma's place serving for the bracket; an empty
  // array has no comma to replace, hence the extra byte for "[]".
  out.resize(start + 1 + values.size() * 11 + (values.empty() ? 1 : 0));
  char* p = out.data() + start;
  *p++ = '[';
  for (const float value : values) {
    *p++ = '"';
    util::detail::encode_eight(value, p);
    p += 8;
    *p++ = '"';
    *p++ = ',';
  }
  out.back() = ']';
}

namespace chat {

void append_exchange_compact(std::string& out, const Exchange& exchange) {
  out.append("{\"input\":");
  util::append_json_string(out, exchange.input());
  out.append(",\"input_embeddings\":");
  append_floats_compact(out, exchange.input_embeddings());
  if (exchange.has_response()) {
    out.append(",\"response\":");
    util::append_json_string(out, exchange.response());
    if (exchange.has_response_embeddings()) {
      out.append(",\"response_embeddings\":");
      append_floats_compact(out, exchange.response_embeddings());
    }
  }
  out.append(",\"time_stamp\":");
  // A 64-bit integer needs at most 20 characters; to_chars writes no terminator, so the end
  // pointer bounds the append.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, exchange.time_stamp()).ptr;
  out.append(digits, end);
  out.push_back('}');
}

}  // namespace chat
