/*
 * Walks JSON text once with a single position and hands out strings, numbers and punctuation on
 * demand instead of building a tree. A caller looks ahead with peek, takes what it saw, and loops
 * over a container with close_if once and next_or_close after each element. Blanks are skipped
 * before a token, not after it, so expect_end has to come last to reject trailing text. A grammar
 * fault ends in fail, which has the library parse the text again and throw its own exception. The
 * text is viewed, not copied, and must outlive the cursor and the views taken from it.
 */
#include "records/json_cursor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "records/base64_float.h"
#include "records/json_text.h"

namespace util::detail {
namespace {

// Builds nothing; the parser calls parse_error with the exception it would
// throw, of its own type, and that is thrown as it is.
struct Validator {
  // The events answer true because false would stop sax_parse quietly, and a fault further on
  // would not be thrown.
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(nlohmann::json::number_integer_t) { return true; }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }
};

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which unescape has checked. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// Integers go straight to float; by way of double a large one could be rounded twice.
float JsonNumber::to_float() const {
  switch (kind) {
    case Kind::integer:
      return static_cast<float>(integer);
    case Kind::unsigned_integer:
      return static_cast<float>(unsigned_integer);
    case Kind::floating:
      break;
  }
  return static_cast<float>(floating);
}

JsonCursor::JsonCursor(std::string_view text) : whole_(text), text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

// The second parse starts at the first byte, so the exception names the first fault in the text
// whatever pos_ says; pos_ only enters the fallback below.
void JsonCursor::fail() const {
  Validator validator;
  nlohmann::json::sax_parse(whole_.begin(), whole_.end(), &validator);
  // Not reached while this reader and the library agree on the grammar.
  throw nlohmann::json::parse_error::create(101, pos_ + 1, "syntax error", nullptr);
}

void JsonCursor::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  // The library takes a NUL byte where a token should start for the end of
  // the input, and ignores what follows it.
  if (pos_ < text_.size() && text_[pos_] == '\0') text_ = text_.substr(0, pos_);
}

char JsonCursor::peek() {
  skip_blanks();
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

void JsonCursor::expect(char c) {
  // The size test matters for a `c` of '\0', which peek also returns at the end; without it the
  // position would step past the text.
  if (peek() != c || pos_ == text_.size()) fail();
  ++pos_;
}

bool JsonCursor::close_if(char close) {
  if (peek() != close || pos_ == text_.size()) return false;
  ++pos_;
  return true;
}

// After true the caller must read another element or key. That is how the trailing comma in [1,]
// fails: the next read meets ']' where a value should start.
bool JsonCursor::next_or_close(char close) {
  const char c = peek();
  if (pos_ == text_.size()) fail();
  ++pos_;
  if (c == ',') return true;
  if (c == close) return false;
  --pos_;
  fail();
}

void JsonCursor::expect_end() {
  skip_blanks();
  if (pos_ != text_.size()) fail();
}

std::size_t JsonCursor::utf8_sequence_end(std::size_t at) const {
  const std::ptrdiff_t length = utf8_sequence_length(text_, at);
  if (length < 0) fail();
  return at + static_cast<std::size_t>(length);
}

// The first backslash ends the plain scan: what came before it goes into scratch, and unescape
// carries on from the backslash itself. Callers must use the returned view, since scratch is left
// alone when there is no escape, and must not reuse scratch while they hold the view.
std::string_view JsonCursor::string(std::string& scratch) {
  expect('"');
  const std::size_t start = pos_;
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    // The post-increment ends the view before the closing quote and leaves the position after it.
    if (c == '"') return text_.substr(start, pos_++ - start);
    if (c == '\\') {
      scratch.assign(text_.substr(start, pos_ - start));
      unescape(scratch);
      return scratch;
    }
    if (c < 0x20) fail();
    pos_ = c < 0x80 ? pos_ + 1 : utf8_sequence_end(pos_);
  }
  fail();
}

void JsonCursor::unescape(std::string& out) {
  const auto four_hex = [&]() -> std::uint32_t {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = pos_ < text_.size() ? hex_value(text_[pos_]) : -1;
      if (digit < 0) fail();
      value = (value << 4) | static_cast<std::uint32_t>(digit);
      ++pos_;
    }
    return value;
  };
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return;
    }
    if (c < 0x20) fail();
    if (c >= 0x80) {
      const std::size_t end = utf8_sequence_end(pos_);
      out.append(text_.substr(pos_, end - pos_));
      pos_ = end;
      continue;
    }
    ++pos_;
    if (c != '\\') {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A backslash at the very end of the text gives '\0', which the default case refuses.
    const char escape = pos_ < text_.size() ? text_[pos_++] : '\0';
    switch (escape) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        std::uint32_t cp = four_hex();
        // A low surrogate with no high one before it stands for no character.
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // A high surrogate must be followed by an escaped low one.
          if (text_.substr(pos_, 2) != "\\u") fail();
          pos_ += 2;
          const std::uint32_t low = four_hex();
          if (low < 0xDC00 || low > 0xDFFF) fail();
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        fail();
    }
  }
  fail();
}

// Checks the grammar by hand first, because from_chars and strtod accept forms JSON forbids, then
// converts exactly the bytes that were scanned.
JsonNumber JsonCursor::number() {
  skip_blanks();
  const std::size_t start = pos_;
  const auto digits = [&] {
    const std::size_t first = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    if (pos_ == first) fail();
  };
  const bool negative = pos_ < text_.size() && text_[pos_] == '-';
  if (negative) ++pos_;
  // A leading zero stands alone: in 01 the number ends after the 0, and the 1 left over fails as
  // the next token.
  if (pos_ < text_.size() && text_[pos_] == '0')
    ++pos_;
  else
    digits();
  bool integral = true;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    digits();
    integral = false;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    digits();
    integral = false;
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + pos_;
  JsonNumber number;
  if (integral) {
    // An integer too large for its type is read as a double, as the library does.
    if (negative) {
      number.kind = JsonNumber::Kind::integer;
      if (std::from_chars(first, last, number.integer).ec == std::errc()) return number;
    } else {
      number.kind = JsonNumber::Kind::unsigned_integer;
      if (std::from_chars(first, last, number.unsigned_integer).ec == std::errc()) return number;
    }
  }
  number.kind = JsonNumber::Kind::floating;
  // strtod needs a terminated string, which a stretch of the text is not, hence the copy.
  const std::string token(first, last);
  number.floating = std::strtod(token.c_str(), nullptr);
  // A number such as 1e400 overflows to infinity, which the library refuses too.
  if (!std::isfinite(number.floating)) {
    pos_ = start;
    fail();
  }
  return number;
}

// Skips no blanks itself, so callers peek first.
void JsonCursor::literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) fail();
  pos_ += word.size();
}

// Another word starting with 'n' fails here instead of returning false, since no other JSON value
// starts that way.
bool JsonCursor::null_if() {
  if (peek() != 'n') return false;
  literal("null");
  return true;
}

void JsonCursor::skip_scalar() {
  switch (peek()) {
    case '"':
      string(scratch_);
      return;
    case 't':
      literal("true");
      return;
    case 'f':
      literal("false");
      return;
    case 'n':
      literal("null");
      return;
    default:
      if (pos_ == text_.size() || (text_[pos_] != '-' && !is_digit(text_[pos_]))) fail();
      number();
  }
}

void JsonCursor::skip_value(std::size_t depth) {
  // Iterative, so that the stack stays flat however deep the value goes.
  closers_.clear();
  bool opened = false;
  for (;;) {
    const char c = peek();
    if (pos_ < text_.size() && (c == '[' || c == '{')) {
      // The container about to open counts as well: from depth 0 the 1000th nested '[' passes and
      // the 1001st throws.
      if (depth + closers_.size() + 1 > kMaxJsonDepth)
        throw nlohmann::json::parse_error::create(
            101, pos_ + 1, "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
      ++pos_;
      closers_.push_back(c == '[' ? ']' : '}');
      opened = true;
    } else {
      skip_scalar();
      opened = false;
    }
    for (;;) {
      if (closers_.empty()) return;
      const char close = closers_.back();
      // Only a container just opened may close without an element; later a ',' or the closer is
      // required. In {"a":[]} the '[' is closed by close_if, then next_or_close takes the '}' and
      // the stack is empty.
      const bool more = opened ? !close_if(close) : next_or_close(close);
      opened = false;
      if (more) {
        if (close == '}') {
          string(scratch_);
          expect(':');
        }
        break;
      }
      // The closed container was itself an element of the one around it, so the loop goes on to
      // look for that one's ',' or closer.
      closers_.pop_back();
    }
  }
}

bool JsonCursor::plain_base64_float(float& value) {
  skip_blanks();
  // Two quotes and eight characters make ten bytes; the test also keeps the reads of p[0] to p[9]
  // inside the text. On false only blanks have been passed, so the caller can still read the
  // element the general way.
  if (text_.size() - pos_ < 10) return false;
  const char* p = text_.data() + pos_;
  if (p[0] != '"' || p[7] != '=' || p[8] != '=' || p[9] != '"' || !decode_six(p + 1, value)) return false;
  pos_ += 10;
  return true;
}

}  // namespace util::detail
