/*
 * Runs a read-and-dispatch loop over a table of command words. Each turn prints the prompt, reads
 * one line, lower-cases it and looks it up; the matching function runs to its end before the
 * prompt appears again. The quit word is compared before the table is searched, so it has no row
 * there. Both ways out of the loop, the quit word and the end of input, lead to the same stop
 * line.
 */
#include "fth/menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/ask.h"
#include "console/log.h"
#include "console/lower_case.h"
#include "fth/convert.h"
#include "fth/files.h"
#include "fth/fine_tunes.h"
#include "fth/merge.h"
#include "fth/upload.h"

namespace fth {
namespace {

// Every row holds a plain function pointer that takes the configuration. convert and merge take no
// argument, so captureless lambdas adapt them.
struct Command {
  // Has to be lower case, because the typed line is lower-cased before it is compared.
  std::string_view word;
  void (*run)(const config::Config&);
};

constexpr std::string_view kQuit = "q";

// "ub" is not offered in the prompt but works like the others.
constexpr Command kCommands[] = {
    {"c", [](const config::Config&) { convert(); }},
    {"u", upload},
    {"ub", upload_binary},
    {"v", view},
    {"d", delete_},
    {"dl", download},
    {"m", [](const config::Config&) { merge(); }},
    {"cf", create_fine_tune},
    {"lf", list_fine_tunes},
    {"rf", retrieve_fine_tune},
    {"cn", cancel_fine_tune},
    {"dm", delete_model},
};

std::string menu_prompt() {
  return "Please choose whether you want to convert source, upload file,\nview files, delete files, download "
         "file, merge files,\ncreate a new fine tune task, list fine tune tasks,\nretrieve a fine tune task, "
         "cancel a fine tune task,\nor delete a fine tuned model.\n(Input " +
         Log::choice("c") + " for convert, " + Log::choice("u") + " for upload, " + Log::choice("v") +
         " for view,\n " + Log::choice("d") + " for delete, " + Log::choice("dl") + " for download, " +
         Log::choice("m") + " for merge,\n " + Log::choice("cf") + " for create fine tune, " +
         Log::choice("lf") + " for list fine tunes,\n " + Log::choice("rf") + " for retrieve fine tune, " +
         Log::choice("cn") + " for cancel fine tune,\n " + Log::choice("dm") + " for delete model, " +
         Log::choice(std::string(kQuit)) + " for quit): ";
}

// The menu's answer, lower-cased; nullopt at the end of input, which ends the
// helper like "q" instead of the whole program.
std::optional<std::string> read_command() {
  auto line = util::read_line_or_end();
  if (line) *line = util::lower_case(std::move(*line));
  return line;
}

}  // namespace

void menu(const config::Config& config) {
  for (;;) {
    Log::print(menu_prompt(), false, true);
    const auto line = read_command();
    if (!line) {
      // No Enter ended the question's line.
      Log::print("");
      break;
    }
    if (*line == kQuit) break;
    // The whole line must equal a word, so "dl" does not select "d", and an empty line matches no
    // row.
    const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const Command& c) { return c.word == *line; });
    if (command == std::end(kCommands)) {
      Log::warning("Invalid input, please try again.");
      continue;
    }
    command->run(config);
  }
  Log::print_stop_line("Fine tune helper stopped.");
}

}  // namespace fth
