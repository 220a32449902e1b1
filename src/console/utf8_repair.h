#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace util {

/// Whether every byte of `text` belongs to valid UTF-8.
bool is_utf8(std::string_view text);

/// Replaces each byte of `text` that does not belong to valid UTF-8 by U+FFFD (a byte of a
/// legacy encoding such as Latin-1's 0xE9 becomes one U+FFFD); true when there was such a byte.
bool repair_utf8(std::string& text);

/// The warning line for a file whose text held bytes that are not UTF-8, which were replaced by
/// U+FFFD when it was read or written: "Bytes that are not UTF-8 were replaced by U+FFFD: " and
/// the quoted path.
void warn_replaced_bytes(const std::filesystem::path& path);

}  // namespace util
