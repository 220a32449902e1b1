/*
 * Lets the user pick a model from the list that the server gives. choose_model fetches the list,
 * prints it numbered from 1 and asks until listed_choice accepts an answer. A choice that differs
 * from the current model goes into the configuration and is saved. A failed request or an empty
 * list ends the command as handled, so the chat goes on with the model it had.
 */
#include <exception>
#include <string>
#include <vector>

#include "api/check_error.h"
#include "api/key_status.h"
#include "api/model_list.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/ask.h"
#include "console/log.h"
#include "console/visible.h"
#include "session/command_handlers.h"

namespace Corvala::detail {

namespace {

// The listed model that `answer` names by its number or its id.
util::Checked<std::string> listed_choice(const std::vector<api::ListedModel>& models,
                                         const std::string& answer, const std::string& current) {
  // The current model is accepted here even when the list does not contain it.
  if (answer.empty()) return current;
  // The limit of nine digits keeps std::stoul from throwing, as 999999999 fits into 32 bits.
  if (answer.find_first_not_of("0123456789") == std::string::npos && answer.size() <= 9) {
    const std::size_t number = std::stoul(answer);
    // The printed numbers start at 1, so the answer 3 picks models[2]. A number outside the list,
    // such as 0, is still tried as an id below.
    if (number >= 1 && number <= models.size()) return models[number - 1].id;
  }
  for (const api::ListedModel& model : models) {
    if (model.id == answer) return model.id;
  }
  return util::Retry{"There is no model " + answer + " in the list, please try again."};
}

}  // namespace

CommandResult choose_model(const CommandContext&) {
  auto& config = config::global_config;
  Log::info("Getting the models of the server...");
  api::APIKeyStatus status = api::APIKeyStatus::VALID;
  std::vector<api::ListedModel> models;
  try {
    models = api::list_models(api::get_key(), config.api_base_url, status);
  } catch (const std::exception& e) {
    // An exception with an empty text prints no error line, but an unusable key is still removed.
    if (*e.what() != '\0') Log::error(std::string("Error when listing the models: ") + e.what());
    if (api::is_unusable(status)) p_remove_unusable_key();
    p_wait_for_enter();
    return CommandResult::HANDLED;
  }
  if (models.empty()) {
    Log::warning("The server lists no models.");
    p_wait_for_enter();
    return CommandResult::HANDLED;
  }

  for (std::size_t i = 0; i < models.size(); ++i) {
    std::string line = Log::choice(std::to_string(i + 1)) + ". " + Log::visible(models[i].id);
    if (!models[i].shutdown_date.empty())
      line += " (shuts down on " + Log::visible(models[i].shutdown_date) + ")";
    Log::print(line);
  }
  const std::string current = config.get_model();
  const std::string chosen = util::ask(
      [&] {
        Log::print("Choose a model by its number or name, press " + Log::key("Enter") + " to keep " +
                       Log::choice(current) + ": ",
                   false, true);
      },
      [&](const std::string& answer) { return listed_choice(models, answer, current); });
  // Keeping the current model writes no file. A new one is set before the save, and the
  // confirmation appears only when the save succeeds.
  if (chosen != current) {
    config.set_model(chosen);
    if (p_save_config()) Log::info("The model is now " + Log::visible(chosen) + ".");
  }
  p_wait_for_enter();
  return CommandResult::HANDLED;
}

}  // namespace Corvala::detail
