/*
 * Runs the translator's dialogue from the file name to the saved result. The text is split before
 * the connection count is asked for, translate() gives one optional text per chunk, and
 * join_chunks() sets these back into the whitespace of the source. A failure to read, split or
 * translate is logged and ends the run, while a failed save asks for another name, so a finished
 * translation is not lost.
 */
#include "translator/run_translator.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "config/config.h"
#include "console/ask.h"
#include "console/file_names.h"
#include "console/line_editor.h"
#include "console/log.h"
#include "console/number_answer.h"
#include "console/reported_files.h"
#include "doc/split_text.h"
#include "translator/join_chunks.h"
#include "translator/translate.h"

namespace translator {

void run_translator(const config::Config& config) {
  // The folder and the instructions' history stay as they were at the first
  // run of the mode, for the rest of the program.
  static const std::filesystem::path folder = config.document_qa_folder;
  static std::vector<std::string> instruction_history;

  // The ending is taken off here and added again for the path, so it may be typed or left out, and
  // `name` stays bare for the default output name.
  const std::string name = util::without_ending(
      util::ask_name("Please enter the filename of the text file you want to translate: ",
                     util::not_empty("The filename cannot be empty, please try again.")),
      prompt_extension);
  const std::filesystem::path source = folder / (name + prompt_extension);
  const auto text = util::read_text_reported(source, "Error reading text file: ");
  if (!text) return;

  const std::string language =
      util::ask("Please enter the target language: ",
                util::not_empty("The target language cannot be empty, please try again."));
  Log::print("Please enter the additional instructions(Leave empty if there's none).");
  const std::string instructions = line_editor::read("> ", instruction_history);

  // The check admits only counts above 0, so the cast to an unsigned type below cannot wrap.
  const std::int32_t chunk_size = util::ask(
      "Please enter the maximum number of tokens per chunk.\n(It's recommended to be around 1500): ",
      util::positive_count(
          "The maximum number of tokens per chunk must be greater than 0, please try again."));
  Log::info("Splitting file into chunks...");
  std::vector<std::string> chunks;
  try {
    // `false` turns normalising off. join_chunks() finds the chunks again by exact search in the
    // same text and throws when one is not there.
    chunks = doc::split_text(*text, static_cast<std::uint32_t>(chunk_size), false);
  } catch (const std::exception& e) {
    Log::path_error("Error splitting text file: ", source, e.what());
    return;
  }

  const std::int32_t connections = util::ask(
      "Please enter the maximum number of connections.\n(It's recommended to be around 500): ",
      util::positive_count("The maximum number of connections must be greater than 0, please try again."));
  Log::info("Translating...");
  std::string translated;
  try {
    const Translation translation =
        translate(chunks, language, instructions, static_cast<std::uint32_t>(connections), config);
    // A reason in `stopped` does not mean that nothing was translated. With 3 of 10 chunks
    // missing, the warning is logged and the run goes on to save the mixed text; with 10 of 10 it
    // returns.
    if (!translation.stopped.empty()) {
      Log::path_error("Error translating text file: ", source, translation.stopped);
      const auto untranslated = static_cast<std::size_t>(
          std::count(translation.chunks.begin(), translation.chunks.end(), std::nullopt));
      // With nothing translated there is nothing worth saving.
      if (untranslated == chunks.size()) return;
      Log::warning(std::to_string(untranslated) + " of " + std::to_string(chunks.size()) +
                   " chunks are not translated and keep their original text.");
    }
    translated = join_chunks(*text, chunks, translation.chunks);
  } catch (const std::exception& e) {
    Log::path_error("Error translating text file: ", source, e.what());
    return;
  }

  // The check of the answer does the saving itself, so a name that cannot be written leads to a
  // new question while `translated` is still in memory.
  const std::filesystem::path output = util::ask_name(
      [] {
        Log::print("Please enter the filename you want to save the translated text as.\n(Press " +
                       Log::key("Enter") + " to use original_name_target_language.txt): ",
                   false);
      },
      [&](const std::string& line) -> util::Checked<std::filesystem::path> {
        // For the file "notes" and the language "French", an empty answer gives "notes_French"
        // plus the ending.
        const std::string output_name = line.empty()
                                            ? name + "_" + language + prompt_extension
                                            : util::without_ending(line, prompt_extension) + prompt_extension;
        const std::filesystem::path path = folder / output_name;
        if (!util::write_text_reported(translated, path, "Error saving translated text: "))
          return util::Retry{"An error occurred when saving the translated text, please try again."};
        return path;
      });
  Log::info("Translated text saved successfully: " + Log::quoted_path(output));
  Log::info("Translator finished.");
}

}  // namespace translator
