#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace util {

/// How much of an outside body an error line quotes.
inline constexpr std::size_t excerpt_length = 1024;

/// `body` as an error line quotes it: whole when it holds at most
/// excerpt_length bytes, else its first excerpt_length bytes (fewer when that
/// would cut a UTF-8 character) followed by "... (N bytes in all)".
std::string excerpt(std::string_view body);

}  // namespace util
