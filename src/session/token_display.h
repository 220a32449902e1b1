#pragma once

#include <vector>

class GptEncoding;

namespace Corvala {

/// How a carriage return is typed into the token counter and shown by it.
inline constexpr const char* carriage_return_marker = "<|\\r|>";

/// Shows each token's text on a background of its own colour (five colours
/// in turn) in black: a token that is not valid UTF-8 on its own as U+FFFD, a
/// carriage return as the marker, a line feed as a blank before a real line
/// break. Framed by "Text:" and dashed lines.
void p_show_token_texts(const std::vector<int>& tokens, const GptEncoding& encoding);

/// Shows the token ids in decimal on the same background colours, each
/// followed by a blank. Framed by "Token numbers:" and dashed lines.
void p_show_token_numbers(const std::vector<int>& tokens);

}  // namespace Corvala
