/*
 * Decides whether the command line asks only for a printed answer. The text is returned, not
 * printed, so the caller does the output and ends the program.
 */
#include "app/arguments.h"

#include <string_view>

#include "file/file.h"

namespace Corvala {

namespace {

std::string usage() {
  return "Usage: corvala [--help | --version]\n"
         "\n"
         "Corvala is an interactive console chat client for the OpenAI API. Started\n"
         "without arguments in a terminal, it shows its start menu: a chat from an\n"
         "initial prompt, a saved chat, a document Q&A, the translator or the fine-tune\n"
         "helper. It keeps config.json and all its folders beside the executable, in\n"
         "  " +
         file::program_folder().string() +
         "\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}

}  // namespace

std::optional<std::string> argument_answer(int argc, const char* const* argv) {
  // argv[0] is the program itself, so 2 means exactly one argument; "--help --version" makes 3 and
  // gives nullopt.
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help") return usage();
  if (argument == "--version") return std::string("Corvala ") + CORVALA_VERSION + "\n";
  return std::nullopt;
}

}  // namespace Corvala
