/*
 * Joins JSON arrays from the fine-tune folder into one array and saves it there under a new name.
 * The source names are read first, then each file is loaded, checked and appended to an array in
 * memory. The target name is asked for only after all of them have succeeded. A name typed twice
 * is loaded twice, so its elements appear twice in the result.
 */
#include "fth/merge.h"

#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/globals.h"
#include "console/ask.h"
#include "console/file_names.h"
#include "console/line_editor.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "fth/folders.h"
#include "fth/json_name.h"
#include "fth/merge_names.h"
#include "json/parse_json.h"

namespace fth {
namespace {

// The names typed for earlier merges, recalled with Up; kept for the run only.
std::vector<std::string>& merge_history() {
  // Built on the first call and returned by reference, so later merges get the same list.
  static std::vector<std::string> history;
  return history;
}

// Appends the elements of one converted source; false after printing why it cannot.
bool append_source(const std::filesystem::path& path, nlohmann::json& merged) {
  Log::info("Loading converted source from file: " + Log::quoted_path(path));
  const auto text = util::read_text_reported(path, "Error reading file: ");
  if (!text) return false;
  nlohmann::json source;
  try {
    source = util::parse_json(*text);
  } catch (const nlohmann::json::exception& e) {
    Log::error(std::string("Error parsing converted source: ") + e.what());
    return false;
  }
  if (!source.is_array()) {
    Log::error("Error parsing converted source: Converted source is not an array.");
    return false;
  }
  // Elements are moved over in file order. Their own shape is not checked, so an array of any
  // values is accepted.
  for (auto& element : source) merged.push_back(std::move(element));
  return true;
}

}  // namespace

void merge() {
  std::cout << "Please enter the filenames you want to merge(Note: Separate each filename with newline).\n"
            << std::flush;
  const std::string text = line_editor::read("> ", merge_history());
  auto merged = nlohmann::json::array();
  for (const auto& name : detail::split_names(text)) {
    // An empty name, from empty input or an outer line feed, becomes ".json" and is looked up like
    // any other.
    if (!append_source(finetune_folder / with_json_extension(name), merged)) return;
  }

  const std::string name = util::ask_name("Please enter the filename you want to save as: ");
  if (name.empty()) {
    Log::error("Error: Filename cannot be empty.");
    return;
  }
  // The typed name is used as it stands: "all.json" becomes "all.json.json".
  const auto path = finetune_folder / (name + json_extension);
  Log::info("Writing merged converted source to file: " + Log::quoted_path(path));
  if (!util::write_text_reported(merged.dump(2), path, "Error writing merged converted source file: "))
    return;
  Log::info("Merging completed.");
}

}  // namespace fth
