/*
 * Shows a token list in the console, either as text or as ids, with a coloured background marking
 * where each token begins and ends. Both views take the colour from the token's position, so a
 * token has the same colour in each. They set the black foreground once, change only the
 * background per token, and finish through the same closing step.
 */
#include "session/token_display.h"

#include <array>
#include <cstddef>
#include <iostream>

#include "console/log.h"
#include "console/term_color.h"
#include "console/term_exception.h"
#include "console/term_utf8.h"
#include "tokenizer/encoding.h"

namespace Corvala {

namespace {

constexpr std::array<Term::Color, 5> token_colors{{
    {204, 191, 238},
    {190, 237, 198},
    {246, 217, 171},
    {244, 174, 177},
    {164, 220, 243},
}};

constexpr Term::Color token_foreground{0, 0, 0};

const char* const replacement_character = "\xEF\xBF\xBD";

// The colours repeat by position: tokens 0, 5 and 10 share the first one.
std::string token_background(std::size_t index) {
  return Term::bg_color(token_colors[index % token_colors.size()]);
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // Skips the inserted text. The line feed replacement itself contains a line feed, so searching
  // from `at` again would never end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The conversion is run only for its exception; its result is dropped.
bool is_valid_utf8(const std::string& text) {
  try {
    Term::utf8_to_utf32(text);
    return true;
  } catch (const Term::Exception&) {
    return false;
  }
}

void end_display() {
  Log::print("", true, true);
  std::cout << "----------\n" << std::flush;
}

}  // namespace

void p_show_token_texts(const std::vector<int>& tokens, const GptEncoding& encoding) {
  std::cout << "Text:\n----------\n" << std::flush;
  Log::print(Term::fg_color(token_foreground), false, false);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string text = encoding.decode({tokens[i]});
    // A token may hold just part of a multi-byte character. The whole token text is replaced, so a
    // character split over two tokens shows as two U+FFFD.
    if (!is_valid_utf8(text)) text = replacement_character;
    const std::string background = token_background(i);
    Log::print(background, false, false);
    replace_all(text, "\r", carriage_return_marker);
    // The default background before the break keeps the colour from filling the rest of the line.
    replace_all(text, "\n", " " + Term::bg_color(Term::Color::Name::Default) + "\n" + background);
    Log::print(text, false, false);
  }
  end_display();
}

void p_show_token_numbers(const std::vector<int>& tokens) {
  std::cout << "Token numbers:\n----------\n" << std::flush;
  Log::print(Term::fg_color(token_foreground), false, false);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // The background is reset before the blank, so the gaps between ids stay uncoloured.
    Log::print(
        token_background(i) + std::to_string(tokens[i]) + Term::bg_color(Term::Color::Name::Default) + " ",
        false, false);
  }
  end_display();
}

}  // namespace Corvala
