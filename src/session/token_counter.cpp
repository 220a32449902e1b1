/*
 * Runs one round of the token counter: read a text, choose an encoding, encode, then show the
 * coloured tokens, their count and the time taken. The token numbers follow only on request. The
 * text keeps its own input history, apart from the two short answers. Failures that arrive as
 * standard exceptions are reported here, and the command still counts as handled.
 */
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/ask.h"
#include "console/line_editor.h"
#include "console/log.h"
#include "console/lower_case.h"
#include "session/command_handlers.h"
#include "session/token_display.h"
#include "tokenizer/encoding.h"

namespace Corvala::detail {

namespace {

// The steady clock never runs backwards, so a change of the system time cannot falsify a
// difference of two readings. The value itself is no time of day.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Falls back to CL100K_BASE for everything but "2" to "5": Enter, "1" and a mistyped "9" all give
// it, with no second question.
EncodingKind chosen_encoding(const std::string& answer) {
  if (answer == "2") return P50K_BASE;
  if (answer == "3") return P50K_EDIT;
  if (answer == "4") return R50K_BASE;
  if (answer == "5") return O200K_BASE;
  return CL100K_BASE;
}

void with_carriage_returns(std::string& text) {
  const std::string marker = carriage_return_marker;
  // Resumes one past the match because the whole marker has become a single character: in
  // "a<|\r|>b" the marker is found at 1, and the search goes on at 2, the "b".
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    text.replace(at, marker.size(), "\r");
  }
}

}  // namespace

CommandResult count_tokens(const CommandContext&) {
  // The counter's own input history, kept for the run.
  static std::vector<std::string> history;
  try {
    std::string text = line_editor::read("> ", history);
    // Must come before the encoding, or the marker's own characters would be counted as tokens.
    with_carriage_returns(text);

    Log::print("[" + Log::choice("1") + " = " + Log::choice("CL100K_BASE") + ", " + Log::choice("2") + " = " +
                   Log::choice("P50K_BASE") + ", " + Log::choice("3") + " = " + Log::choice("P50K_EDIT") +
                   ", " + Log::choice("4") + " = " + Log::choice("R50K_BASE") + ", " + Log::choice("5") +
                   " = " + Log::choice("O200K_BASE") + "]\nChoose the tokenizer(" + Log::choice("1") + "/" +
                   Log::choice("2") + "/" + Log::choice("3") + "/" + Log::choice("4") + "/" +
                   Log::choice("5") + "), press " + Log::key("Enter") + " directly to use " +
                   Log::choice("1") + ": ",
               false, true);
    const EncodingKind kind = chosen_encoding(util::read_line());

    // The measured span includes obtaining the encoding, not just the encoding of the text;
    // display is left out.
    const std::int64_t start = now_ms();
    const auto encoding = shared_encoding(kind);
    const std::vector<int> tokens = encoding->encode(text, {}, {"all"});
    const std::int64_t end = now_ms();

    p_show_token_texts(tokens, *encoding);
    std::cout << "Token count: " << tokens.size() << "\nTime used: " << (end - start) << "ms" << std::endl;

    Log::print("Please choose whether you want to show the token numbers or run the next cycle.\n(Input " +
                   Log::choice("y") + " to show the token numbers, " + Log::choice("n") +
                   " to run the next cycle, press " + Log::key("Enter") +
                   " directly to run the next cycle): ",
               false, true);
    if (util::lower_case(util::read_line()) == "y") {
      p_show_token_numbers(tokens);
      p_wait_for_enter();
    }
  } catch (const std::exception& e) {
    // Also reached when obtaining the encoding, encoding or display throws, not only input.
    Log::error(std::string("\nAn error occurred while getting input: ") + e.what());
    p_wait_for_enter();
  }
  return CommandResult::HANDLED;
}

}  // namespace Corvala::detail
