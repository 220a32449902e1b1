#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace util::detail {

/// Containers nested deeper than this fail as a parse error, whatever holds them.
inline constexpr std::size_t kMaxJsonDepth = 1000;

/// A JSON number as nlohmann/json types it: a negative integer that fits is
/// signed, a non-negative one that fits unsigned, anything else a double.
struct JsonNumber {
  enum class Kind { integer, unsigned_integer, floating };
  Kind kind = Kind::integer;
  std::int64_t integer = 0;
  std::uint64_t unsigned_integer = 0;
  double floating = 0;

  bool is_integer() const { return kind != Kind::floating; }
  /// The value as a record's float, converted from its own type as the JSON
  /// library's get<> would.
  float to_float() const;
};

/// A pull reader over JSON text that accepts exactly the texts nlohmann/json's
/// parser accepts (strict grammar, UTF-8 checked, one leading byte order mark
/// skipped, a NUL byte between tokens taken for the end). On the first fault
/// it throws the exception nlohmann::json::parse throws for the same text
/// (json::parse_error or json::out_of_range), so the messages are the
/// library's; containers deeper than kMaxJsonDepth throw a
/// json::parse_error of their own. The reader builds nothing, so the records
/// built on it cost only what they keep.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text);

  /// Skips blanks and gives the next byte without taking it ('\0' at the end).
  char peek();
  /// Takes `c` after blanks, or fails.
  void expect(char c);
  /// Takes `close` when it comes next: an empty container.
  bool close_if(char close);
  /// After a container's element: true when a ',' follows, false when `close`
  /// does (taken); fails on anything else.
  bool next_or_close(char close);
  /// Fails unless only blanks are left.
  void expect_end();

  /// The string that starts here. Without escapes it is a view of the text;
  /// with them it is unescaped into `scratch` and the view shows that.
  std::string_view string(std::string& scratch);
  JsonNumber number();
  /// Takes "null" when it comes next.
  bool null_if();
  /// Reads past one value of any kind whose enclosing containers are `depth` deep.
  void skip_value(std::size_t depth);

  /// The fast path of a float array's element: a string of six Base64
  /// characters and "==", the form the program writes. Takes it and gives its
  /// float, or takes nothing and returns false.
  bool plain_base64_float(float& value);

  [[noreturn]] void fail() const;

 private:
  void skip_blanks();
  void literal(std::string_view word);
  void skip_scalar();
  std::size_t utf8_sequence_end(std::size_t at) const;
  void unescape(std::string& out);

  std::string_view whole_;
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string scratch_;
  std::vector<char> closers_;
};

}  // namespace util::detail
