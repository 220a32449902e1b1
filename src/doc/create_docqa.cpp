#include "doc/create_docqa.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "api/key_status.h"
#include "app/globals.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/ask.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/number_answer.h"
#include "console/reported_files.h"
#include "console/term_tty.h"
#include "console/utf8_repair.h"
#include "console/visible.h"
#include "doc/embed_chunks.h"
#include "doc/split_text.h"
#include "records/document.h"
#include "records/record_text.h"

namespace Corvala {

namespace {

const char* const embedding_line = "Getting embeddings for each chunk...";

// Rewrites the embeddings line with the batches done so far; on a terminal
// only, where the carriage return takes the cursor back.
void show_batches(std::size_t done, std::size_t total) {
  if (!Term::is_stdout_tty()) return;
  Log::info("\r" + std::string(embedding_line) + " " + std::to_string(done) + "/" + std::to_string(total) +
                " batches",
            false);
}

// A question whose default is taken by pressing Enter.
auto choice_question(const std::string& before, const std::string& after) {
  return [before, after] { Log::print(before + Log::key("Enter") + after, false); };
}

}  // namespace

bool p_create_docQA() {
  config::Config& config = config::global_config;

  const std::string name = util::without_ending(
      util::ask_name("Please enter the filename of the document .txt file you want to convert: ",
                     util::not_empty("The filename cannot be empty, please try again.")),
      prompt_extension);
  const std::filesystem::path document_path =
      std::filesystem::path(config.document_qa_folder) / (name + prompt_extension);

  auto text = util::read_text_reported(document_path, "Error reading document .txt file: ");
  if (!text) return false;

  const std::int32_t chunk_size =
      util::ask("Please enter the maximum number of tokens per chunk.\n(It's recommended to be around 300): ",
                util::positive_count(
                    "The maximum number of tokens per chunk must be greater than 0, please try again."));

  Log::info("Splitting document .txt file into chunks...");
  std::vector<std::string> chunks;
  try {
    chunks = doc::split_text(*text, static_cast<std::uint32_t>(chunk_size), true);
  } catch (const std::exception& e) {
    Log::path_error("Error splitting document .txt file: ", document_path, e.what());
    return false;
  }
  text.reset();

  Log::info(embedding_line, false);
  std::vector<std::vector<float>> embeddings;
  api::APIKeyStatus status = api::APIKeyStatus::VALID;
  try {
    embeddings = doc::embed_chunks(chunks, api::get_key(), status, config.api_base_url, show_batches,
                                   config.embedding_model_name());
    Log::print("");
  } catch (const std::exception& e) {
    if (*e.what() != '\0') Log::error("\nError when getting embeddings: " + Log::visible(e.what()));
    if (api::is_unusable(status)) p_remove_unusable_key();
    return false;
  }

  auto documents = doc::make_documents(std::move(chunks), std::move(embeddings));

  const std::string initial = util::ask_name(
      choice_question(
          "Please enter the initial prompt's filename you want to use for this document Q&A.\n(Press ",
          " to use default): "),
      [&](const std::string& line) -> util::Checked<std::string> {
        const std::string prompt_name =
            line.empty() ? config.default_prompt_name : util::without_ending(line, prompt_extension);
        auto prompt = util::read_text_reported(
            std::filesystem::path(config.initial_prompt_folder) / (prompt_name + prompt_extension),
            "Error reading initial prompt file: ");
        if (!prompt) return util::Retry{"An error occurred when reading the prompt file, please try again."};
        if (util::repair_utf8(*prompt))
          util::warn_replaced_bytes(std::filesystem::path(config.initial_prompt_folder) /
                                    (prompt_name + prompt_extension));
        return std::move(*prompt);
      });

  // Texts that are not valid UTF-8 (a prompt file in a legacy encoding) are
  // written with U+FFFD in place of the bad bytes rather than losing the
  // embeddings that were just paid for.
  const std::string serialized = doc::docqa_text(initial, documents);
  documents.clear();

  const std::string save_name = util::ask_name(
      choice_question("Please enter the filename you want to save the document Q&A as.\n(Press ",
                      " to use the same name as the original file): "),
      [&](const std::string& line) -> util::Checked<std::string> {
        const std::string chosen = line.empty() ? name : util::without_ending(line, json_extension);
        const std::filesystem::path path =
            std::filesystem::path(config.document_qa_folder) / (chosen + json_extension);
        if (!util::write_text_reported(serialized, path, "Error saving document Q&A file: "))
          return util::Retry{"An error occurred when saving the document Q&A file, please try again."};
        Log::info("Document Q&A file saved successfully: " + Log::quoted_path(path));
        return chosen;
      });

  try {
    config.load_docQA(save_name, Log::print_document_msg);
  } catch (const std::exception& e) {
    Log::error(std::string("Error loading document Q&A file: ") + e.what());
    return false;
  }
  return true;
}

}  // namespace Corvala
