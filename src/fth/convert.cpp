/*
 * Runs the conversion dialogue from the first question to the written file. The file name comes
 * first and the source is read at once, so an unreadable file ends the run before the type and
 * layout are asked for. The answers then go to convert_source, and its result is dumped to a
 * string before anything is written. Each failing step returns early.
 */
#include "fth/convert.h"

#include <exception>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/globals.h"
#include "console/ask.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/lower_case.h"
#include "console/reported_files.h"
#include "fth/folders.h"
#include "fth/source_type.h"

namespace fth {
namespace {

// The chat layout frames each prompt with the conversation's speaker labels.
std::string user_label() { return user_prefix + ": "; }
std::string bot_label() { return bot_prefix + ":"; }

std::string ask_source_type() {
  std::cout << "Please enter the source type.\n(" << std::flush;
  std::string names;
  // Relies on the SourceType values running from 0 without gaps, with UNKNOWN as the last.
  for (int type = 0; type < static_cast<int>(SourceType::UNKNOWN); ++type) {
    names += Log::choice(source_type_name(static_cast<SourceType>(type)));
  }
  Log::print(names + "): ", false, true);
  return util::read_line();
}

bool ask_chat_layout() {
  const std::string answer = util::ask_line("Do you want to use the chat format(" + user_label() + "and " +
                                            bot_label() + ")? (y/n): ");
  // Only "n" in either case picks the plain layout; other answers, even "no", pick the chat
  // layout.
  return util::lower_case(answer) != "n";
}

}  // namespace

void convert() {
  if (!ensure_folder(finetune_folder)) return;
  // With the ending taken off, "talk" and "talk.json" both read talk.json and write
  // talk_converted.json.
  const std::string stem = util::without_ending(
      util::ask_name("Please enter the source's filename you want to load: "), json_extension);
  const auto source_path = finetune_folder / (stem + json_extension);
  Log::info("Loading source from file: " + Log::quoted_path(source_path));
  const auto source = util::read_text_reported(source_path, "Error reading source file: ");
  if (!source) return;

  const std::string type = ask_source_type();
  const bool chat = ask_chat_layout();
  Log::info("Converting source...");
  const std::string prefix = chat ? user_label() : "";
  // With the speakers U and B, the prefix is "U: " and the suffix is a line break and "B:".
  const std::string suffix = chat ? "\n" + bot_label() : "";
  std::string converted;
  try {
    // dump belongs inside the try as well, since it throws on text that is not valid UTF-8.
    converted = convert_source(*source, to_source_type(type), prefix, suffix).dump(2);
  } catch (const std::exception& e) {
    Log::error(std::string("Error converting source: ") + e.what());
    return;
  }

  const auto output_path = finetune_folder / (stem + "_converted" + json_extension);
  Log::info("Writing converted source to file: " + Log::quoted_path(output_path));
  if (!util::write_text_reported(converted, output_path, "Error writing converted source file: ")) return;
  Log::info("Conversion completed.");
}

}  // namespace fth
