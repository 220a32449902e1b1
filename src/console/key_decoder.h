#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace line_editor::detail {

/// One decoded item and the number of bytes it took; `used` is 0 when the bytes end inside the
/// item and more may still arrive.
template <typename T>
struct Decoded {
  T value;
  std::size_t used;
};

/// The first character of `bytes` (UTF-8). A byte that cannot start a valid character (also a
/// lead byte whose character is cut off when `more_may_follow` is false) is given as its own
/// value, one byte used. Empty input gives {0, 0}.
Decoded<char32_t> decode_char(std::string_view bytes, bool more_may_follow);

/// The first key of `bytes` as a key code of console/key_codes.h. When the bytes could still
/// grow into a longer key (an escape sequence split across reads) and `more_may_follow` is true,
/// gives {key::none, 0}: read more, or decide with `more_may_follow` false once the rest did not
/// come in time. Empty input gives {key::none, 0}.
Decoded<std::int32_t> decode_key(std::string_view bytes, bool more_may_follow);

}  // namespace line_editor::detail
