/*
 * Writes exchanges, histories and document chunks as indented JSON straight into one string,
 * without a JSON tree in between. The public functions estimate the size and reserve it, then
 * append_array sets out the elements and a writer for each record fills in its keys. A value
 * starts where its caller stopped, and each level indents its own later lines by two more blanks.
 * Keys are written in alphabetical order, because the library's default object sorts them; a new
 * key has to go in its sorted place.
 */
#include "records/record_text.h"

#include <charconv>
#include <string_view>

#include "records/base64_float.h"
#include "records/document.h"
#include "records/exchange.h"
#include "records/exchange_history.h"
#include "records/json_text.h"

namespace {

// Bytes of one written float: its string, the separator, the line feed and
// the indentation, here for elements 8 deep.
constexpr std::size_t kFloatLine = 20;

// The key goes out unescaped, so it must hold no character that JSON escapes.
void append_key(std::string& out, std::size_t indent, std::string_view key) {
  out.append(indent, ' ');
  out.push_back('"');
  out.append(key);
  out.append("\": ");
}

void append_floats(std::string& out, const std::vector<float>& values, std::size_t indent) {
  if (values.empty()) {
    out.append("[]");
    return;
  }
  out.append("[\n");
  const std::size_t start = out.size();
  // The 12 are two quotes, eight Base64 characters, the comma and the line feed.
  const std::size_t line = indent + 2 + 12;
  // The last element has no comma or line feed, hence the 2 less: three floats at indent 6 take 3
  // * 20 - 2 = 58 bytes. An empty list has to return earlier, or this would cut into text already
  // written.
  out.resize(start + values.size() * line - 2);
  // Taken after the resize; nothing may grow `out` until the loop is done, as that could move the
  // buffer under the pointer.
  char* p = out.data() + start;
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t b = 0; b < indent + 2; ++b) *p++ = ' ';
    *p++ = '"';
    util::detail::encode_eight(values[i], p);
    p += 8;
    *p++ = '"';
    if (i + 1 < values.size()) {
      *p++ = ',';
      *p++ = '\n';
    }
  }
  out.push_back('\n');
  out.append(indent, ' ');
  out.push_back(']');
}

// An estimate, not a bound: escapes take more room than is counted, and the string then simply
// grows.
std::size_t exchange_size(const chat::Exchange& exchange) {
  return 200 + exchange.input().size() + exchange.response().size() +
         (exchange.input_embeddings().size() + exchange.response_embeddings().size()) * kFloatLine;
}

template <class Items, class Append>
void append_array(std::string& out, const Items& items, std::size_t indent, Append&& append_item) {
  if (items.empty()) {
    out.append("[]");
    return;
  }
  out.append("[\n");
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.append(",\n");
    first = false;
    out.append(indent + 2, ' ');
    // Items are pointers and are followed unchecked, so none may be null.
    append_item(*item);
  }
  out.push_back('\n');
  out.append(indent, ' ');
  out.push_back(']');
}

}  // namespace

namespace chat {

void append_exchange_json(std::string& out, const Exchange& exchange, std::size_t indent) {
  const std::size_t inner = indent + 2;
  out.append("{\n");
  append_key(out, inner, "input");
  util::append_json_string(out, exchange.input());
  out.append(",\n");
  append_key(out, inner, "input_embeddings");
  append_floats(out, exchange.input_embeddings(), inner);
  out.append(",\n");
  if (exchange.has_response()) {
    append_key(out, inner, "response");
    util::append_json_string(out, exchange.response());
    out.append(",\n");
    // Nested on purpose of the format: embeddings are written only beside a response, and the
    // saved chat reader drops them without one.
    if (exchange.has_response_embeddings()) {
      append_key(out, inner, "response_embeddings");
      append_floats(out, exchange.response_embeddings(), inner);
      out.append(",\n");
    }
  }
  append_key(out, inner, "time_stamp");
  // The longest 64-bit integer takes 20 characters, so to_chars has room; it writes no terminator,
  // hence the append by range.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, exchange.time_stamp()).ptr;
  out.append(digits, end);
  out.push_back('\n');
  out.append(indent, ' ');
  out.push_back('}');
}

void append_history_json(std::string& out, const ExchangeHistory& history, std::size_t indent) {
  // One allocation for the whole text, where growing by doubling would copy it
  // several times and hold two copies at the last step.
  std::size_t size = out.size();
  for (const auto& exchange : history.items) size += exchange_size(*exchange) + indent;
  out.reserve(size);
  append_array(out, history.items, indent,
               [&](const Exchange& exchange) { append_exchange_json(out, exchange, indent + 2); });
}

}  // namespace chat

namespace doc {

void append_documents_json(std::string& out, const std::vector<std::shared_ptr<Document>>& documents,
                           std::size_t indent) {
  std::size_t size = out.size();
  for (const auto& document : documents)
    size += 100 + indent + document->text().size() + document->embeddings().size() * kFloatLine;
  out.reserve(size);
  append_array(out, documents, indent, [&](const Document& document) {
    // The array puts each brace at indent + 2, so the keys stand two deeper: called with 2, braces
    // at 4 and keys at 6.
    const std::size_t inner = indent + 4;
    out.append("{\n");
    append_key(out, inner, "embeddings");
    append_floats(out, document.embeddings(), inner);
    out.append(",\n");
    append_key(out, inner, "text");
    util::append_json_string(out, document.text());
    out.push_back('\n');
    out.append(indent + 2, ' ');
    out.push_back('}');
  });
}

std::string docqa_text(const std::string& initial, const std::vector<std::shared_ptr<Document>>& documents) {
  std::string text = "{\n  \"documents\": ";
  append_documents_json(text, documents, 2);
  text += ",\n  \"initial\": ";
  util::append_json_string(text, initial);
  text += "\n}";
  return text;
}

}  // namespace doc
