/*
 * Ends the chat on request, after one question. Where a save is possible, the typed line serves as
 * both answer and file name, and the save runs inside the check of that answer, so a failed one
 * asks again. In document mode it only confirms. Both paths stop through the same helper, which
 * prints the farewell; cancelling returns HANDLED without it.
 */
#include <iostream>
#include <string>

#include "console/ask.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/lower_case.h"
#include "session/command_handlers.h"
#include "session/saved_chat.h"

namespace Corvala::detail {

namespace {

enum class StopAnswer { CANCEL, STOP };

CommandResult stopped() {
  Log::print_stop_line("Corvala Stopped.", true);
  return CommandResult::STOP;
}

CommandResult stop_without_saving() {
  Log::warning("The chat history cannot be saved in document Q&A mode.");
  std::cout << "Do you still want to stop the bot?\n" << std::flush;
  Log::print("(Input " + Log::choice("n") + " to cancel, press " + Log::key("Enter") + " to stop): ", false,
             true);
  // Only "n" or "N" cancels; "no" stops the bot just as Enter does.
  if (util::lower_case(util::read_line()) == "n") return CommandResult::HANDLED;
  return stopped();
}

}  // namespace

CommandResult stop_chat(const CommandContext& context) {
  if (context.document_mode) return stop_without_saving();

  const auto question = [] {
    Log::print("Do you want to save the chat history?\n(Input the filename to save, input " +
                   Log::choice("n") + " to cancel, press " + Log::key("Enter") + " to skip): ",
               false, true);
  };
  // The name goes to the save as typed: not lower-cased, no ending removed.
  const StopAnswer answer =
      util::ask_name(question, [](const std::string& line) -> util::Checked<StopAnswer> {
        // Tested before the save, so no chat can be saved under the name "n" or "N" here.
        if (util::lower_case(line) == "n") return StopAnswer::CANCEL;
        // The empty line is tested first, so Enter stops without calling the save with an empty
        // name.
        if (line.empty() || p_save_chat(line)) return StopAnswer::STOP;
        return util::Retry{"An error occurred while saving the chat history, please try again."};
      });
  return answer == StopAnswer::CANCEL ? CommandResult::HANDLED : stopped();
}

}  // namespace Corvala::detail
