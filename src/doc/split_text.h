#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace doc {

/// Cuts `text` into chunks of at most `max_tokens_per_chunk` cl100k_base
/// tokens, ending a chunk after its last sentence-ending token when that lies
/// in its second half, and never inside a UTF-8 character (a chunk grows past
/// the limit to finish one). Chunks of blanks only are dropped. With
/// `normalize`, every run of line feeds becomes one blank and whitespace is
/// trimmed from both ends; chunks left empty by that are dropped.
/// An empty or all-blank text, or a limit of 0, gives no chunks.
/// Throws std::invalid_argument "Invalid UTF-8 encoding in text.[1]" when the
/// text is not valid UTF-8, the encoder's "Disallowed special token found: "
/// error for special-token text, and the encoding's error when its rank file
/// is missing.
std::vector<std::string> split_text(const std::string& text, std::uint32_t max_tokens_per_chunk,
                                    bool normalize);

}  // namespace doc
