/*
 * Takes the program from its banner to the chat loop. pre_settings first prepares what the modes
 * rely on, in a fixed order: configuration, folders, default prompt, API key, journals. It then
 * matches the user's answer against a table that pairs answers with functions and runs the one
 * found. The bool from that function decides the rest: true leads into the chat loop, false ends
 * the start menu. The steps and modes share config::global_config, so loading it has to come
 * first.
 */
#include "app/start_menu.h"

#include <csignal>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "api/key_check.h"
#include "app/banner.h"
#include "app/globals.h"
#include "app/sigint_handler.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/ask.h"
#include "console/existing_names.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/lower_case.h"
#include "console/visible.h"
#include "doc/create_docqa.h"
#include "file/file.h"
#include "file/temporary_files.h"
#include "fth/menu.h"
#include "session/chat_loop.h"
#include "session/journal_recovery.h"
#include "session/prompt_files.h"
#include "session/saved_chat.h"
#include "translator/run_translator.h"

namespace Corvala {

namespace {

// Assembled from the Log calls on first use, then reused.
const std::string& menu_text() {
  static const std::string text =
      "Please choose whether you want to load the initial prompt,\nload the saved chat history, "
      "load the saved document Q&A,\ncreate a new document Q&A, enter fine tune helper,\n"
      "or translate texts.\n(Input " +
      Log::choice("i") + " for initial, " + Log::choice("s") + " for saved, " + Log::choice("d") +
      " for load doc Q&A,\n " + Log::choice("c") + " for create new doc Q&A, " + Log::choice("f") +
      " for fine tune helper, " + Log::choice("t") + " for translator,\n or press " + Log::key("Enter") +
      " directly to use initial): ";
  return text;
}

// Turns an exception from loading into an error line and false, on which pre_settings returns
// without showing the menu.
bool load_configuration() {
  try {
    config::global_config.load(Log::print_config_load_msg);
  } catch (const std::exception& e) {
    Log::error("Error loading config file: " + Log::visible(e.what()));
    return false;
  }
  return true;
}

// Needs the loaded configuration, which names the three folders. An exception from creating them
// ends the start menu like a failed load.
bool create_folders() {
  const config::Config& config = config::global_config;
  Log::info("Creating folders...");
  try {
    const std::vector<std::filesystem::path> created =
        file::create_directories(std::vector<std::filesystem::path>{
            config.initial_prompt_folder, config.saved_chat_folder, config.document_qa_folder});
    for (const std::filesystem::path& folder : created)
      Log::info("Created folder: " + Log::quoted_path(folder));
  } catch (const std::exception& e) {
    Log::error(std::string("Error creating folders: ") + e.what());
    return false;
  }
  Log::info("Creating folders completed.");
  return true;
}

// Asks only when loading left no key. set_key makes the entered key the whole list, and the save
// comes after it so that the configuration is written with the key already set.
void ensure_api_key() {
  if (api::has_key()) return;
  api::set_key(
      api::ask_for_key(config::global_config.api_base_url, config::global_config.embedding_model_name()));
  p_save_config();
}

// Each mode answers whether the chat loop is to start afterwards.
bool initial_prompt_mode() {
  const auto question = [] {
    Log::print("Please enter the initial prompt's filename you want to load.\n(Press " + Log::key("Enter") +
                   " to use default): ",
               false);
  };
  const std::string name = util::without_ending(util::ask_name(question), prompt_extension);
  // An empty name short-circuits: nothing is loaded here and the chat starts with what
  // p_default_prompt set up earlier.
  if (name.empty() || p_load_prompt(name)) return true;
  util::show_existing_names(config::global_config.initial_prompt_folder, name, prompt_extension, "prompt files");
  return false;
}

bool saved_chat_mode() {
  const std::string name = saved_chat_name(util::ask_name(
      [] { Log::print("Please enter the saved chat history's filename you want to load: ", false); }));
  // A failed load lists the existing names and returns false, so the menu ends rather than asking
  // for another name.
  if (p_load_saved(name)) return true;
  util::show_existing_names(config::global_config.saved_chat_folder, name, json_extension, "saved chats");
  return false;
}

bool saved_docqa_mode() {
  const auto question = [] { Log::print("Please enter the document Q&A's filename you want to load: ", false); };
  const std::string name = util::without_ending(util::ask_name(question), json_extension);
  try {
    // This load reports failure by throwing, unlike the prompt and saved chat loads, which return
    // false; the catch brings it to the same outcome.
    config::global_config.load_docQA(name, Log::print_document_msg);
  } catch (const std::exception& e) {
    Log::error(std::string("Error loading document Q&A file: ") + e.what());
    util::show_existing_names(config::global_config.document_qa_folder, name, json_extension,
                              "document Q&A files");
    return false;
  }
  return true;
}

// The helper is a complete task of its own, so no chat follows, however it ends.
bool fine_tune_mode() {
  fth::menu(config::global_config);
  return false;
}

bool translator_mode() {
  translator::run_translator(config::global_config);
  return false;
}

// The answer is compared with lower-cased input, so an entry containing a capital would never
// match.
struct Mode {
  const char* answer;
  bool (*run)();
};

// The empty answer is what pressing Enter gives, hence two entries for the initial prompt.
// p_create_docQA stands here directly, so its own result decides whether the chat starts.
const Mode modes[] = {
    {"", initial_prompt_mode}, {"i", initial_prompt_mode}, {"s", saved_chat_mode}, {"d", saved_docqa_mode},
    {"c", p_create_docQA},     {"f", fine_tune_mode},      {"t", translator_mode},
};

const Mode& choose_mode() {
  // The pointer refers to an entry of the modes table, which lives as long as the program, so
  // returning a reference to it is sound.
  return *util::ask([] { Log::print(menu_text(), false); },
                    [](const std::string& line) -> util::Checked<const Mode*> {
                      const std::string answer = util::lower_case(line);
                      for (const Mode& mode : modes)
                        if (answer == mode.answer) return &mode;
                      return util::Retry{"Invalid input, please try again."};
                    });
}

}  // namespace

void pre_settings() {
  Log::print_gradient(banner(), {{255, 15, 125}, {125, 40, 255}}, true);
  Log::print("\n\n", false);
  // What a save cut short by a crash or a kill left behind; done before anything is saved.
  file::remove_stale_temporaries();

  // Evaluated left to right and stopped at the first failure: folders are not created from a
  // configuration that failed to load.
  if (!load_configuration() || !create_folders() || !p_default_prompt()) return;
  // Comes after loading because the key question uses the configured base URL and embedding model.
  ensure_api_key();
  recover_journals();

  if (!choose_mode().run()) return;

  // From here on Ctrl+C cancels a running request instead of ending the program.
  std::signal(SIGINT, sigint_handler);
  start_loop();
}

}  // namespace Corvala
