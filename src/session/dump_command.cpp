/*
 * Writes the chat history to a text file in the dump folder. It asks for the number of exchanges
 * and then for a file name before it touches the disk. Creating the folder and writing the file
 * each catch their own file_error, report it and end the command as handled, so the chat goes on.
 */
#include <exception>
#include <filesystem>
#include <string>

#include "console/ask.h"
#include "console/file_names.h"
#include "console/log.h"
#include "file/file.h"
#include "memory/conversation_text.h"
#include "session/command_handlers.h"

namespace Corvala::detail {

namespace {

const std::filesystem::path dump_folder = "dump";

// The wait lets the error be read before the loop's next redraw clears the screen.
void report(const std::string& action, const file::file_error& e) {
  Log::path_error(action, e.path(), e.what());
  p_wait_for_enter();
}

}  // namespace

util::Checked<std::uint32_t> parse_dump_count(const std::string& line, std::uint32_t default_count) {
  if (line.empty()) return default_count;
  int count = 0;
  try {
    // std::stoi skips leading blanks and stops at the first character that is no digit, so "12abc"
    // gives 12. It throws for "abc" and for values beyond int, and the question is then asked
    // again.
    count = std::stoi(line);
  } catch (const std::exception&) {
    return util::Retry{"The input is not a valid number, please try again."};
  }
  // This has to come before the cast: -1 would turn into 4294967295 as an unsigned count.
  if (count <= 0)
    return util::Retry{"The maximum number of exchanges must be greater than 0, please try again."};
  return static_cast<std::uint32_t>(count);
}

CommandResult dump_chat(const CommandContext& context) {
  const std::uint32_t count = util::ask(
      [] {
        Log::print("Please input the maximum number of exchanges to dump.\n(Press " + Log::key("Enter") +
                       " directly to use the max_display_length value): ",
                   false, true);
      },
      [&](const std::string& line) { return parse_dump_count(line, context.max_display_length); });

  // The ending is taken off because it is added again below, so "talk" and "talk.txt" both lead to
  // dump/talk.txt.
  const std::string name =
      util::without_ending(util::ask_name("Please enter the filename to dump the chat history to: ",
                                          util::not_empty("The filename cannot be empty, please try again.")),
                           ".txt");

  try {
    if (file::create_directories(dump_folder)) Log::info("Created folder: " + Log::quoted_path(dump_folder));
  } catch (const file::file_error& e) {
    report("Failed to create folder: ", e);
    return CommandResult::HANDLED;
  }

  const auto path = dump_folder / (name + ".txt");
  const std::string text =
      prompt::history_to_text(context.initial, context.history, context.user_name, context.bot_name, count,
                              false, context.space_between_exchanges);
  try {
    file::write_text(text, path);
  } catch (const file::file_error& e) {
    report("Failed to write file: ", e);
    return CommandResult::HANDLED;
  }
  Log::print("Successfully dumped the chat history to " + Log::quoted_path(path) + ".", true, true);
  p_wait_for_enter();
  return CommandResult::HANDLED;
}

}  // namespace Corvala::detail
