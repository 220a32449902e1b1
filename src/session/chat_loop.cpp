#include "session/chat_loop.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/check_error.h"
#include "api/embeddings.h"
#include "api/key_status.h"
#include "app/globals.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "config/config_dialogue.h"
#include "console/line_editor.h"
#include "console/log.h"
#include "console/term_escape.h"
#include "console/term_model.h"
#include "console/term_tty.h"
#include "console/visible.h"
#include "json/parse_json.h"
#include "memory/print_conversation.h"
#include "records/completion.h"
#include "records/exchange_history.h"
#include "session/answer_notes.h"
#include "session/answer_text.h"
#include "session/chat_journal.h"
#include "session/commands.h"
#include "session/debug_block.h"
#include "session/stream_callback.h"

namespace Corvala {

namespace {

void redraw() {
  const auto& config = config::global_config;
  // The cursor home, the screen and the scroll-back cleared: what "cls" does on a Windows console.
  std::cout << Term::clear_screen() << "\x1b[3J" << std::flush;
  prompt::print_conversation(config.initial_prompt, *config.chat_history, user_prefix, bot_prefix,
                             config.max_display_length, config.is_chat(), config.space_between_exchanges);
}

// Ctrl+C while typing ends the input as the stop command.
bool stop_on_ctrl_c(Term::Model& model) {
  model.lines = {"/stop"};
  model.cursor_col = 1;
  model.cursor_row = 1;
  return true;
}

// While a request runs, typed keys are neither echoed into the output nor taken by anything:
// they wait in the terminal, and the line editor takes them as the start of the next input.
// Ctrl+C still raises SIGINT, which cancels the request.
Term::Guard quiet_terminal() { return Term::Guard(false, false, false); }

// Steps of one cycle; each returns false when the cycle has ended in an error
// that it has reported.

// Embeds the input and appends it to the history as a new, unanswered exchange.
bool append_embedded_input(const std::string& input, chat::ExchangeHistory& history) {
  const auto& config = config::global_config;
  Log::info("Getting embeddings and finding similar chat exchanges for the input...", false);

  std::vector<std::string> texts{input};
  // An answer is embedded together with the input that follows it, so an answer
  // whose request failed is embedded with the next input that gets through.
  const bool embed_previous_answer = config.search_response && !config.documents && !history.items.empty() &&
                                     history.items.back()->has_response() &&
                                     !history.items.back()->has_response_embeddings();
  if (embed_previous_answer) texts.push_back(history.items.back()->response());

  sigint_flag.exchange(false);
  api::APIKeyStatus status = api::APIKeyStatus::VALID;
  std::vector<std::vector<float>> vectors;
  try {
    const Term::Guard typing_ahead = quiet_terminal();
    vectors = emb::get_embeddings(texts, api::get_key(), status, config.api_base_url, cancel_on_sigint,
                                  config.embedding_model_name());
  } catch (const std::exception& e) {
    if (*e.what() != '\0') Log::error("\nError when getting embeddings: " + Log::visible(e.what()));
    if (api::is_unusable(status)) p_remove_unusable_key();
    p_wait_for_enter();
    return false;
  }

  if (embed_previous_answer) history.items.back()->set_response_embeddings(std::move(vectors[1]));
  history.items.push_back(
      std::make_shared<chat::Exchange>(input, std::move(vectors[0]), chat::current_time_stamp()));
  return true;
}

// Sends the request with the references of the memory, streaming the answer
// onto the screen and into `answer`, its finish reason into `finish_reason`.
bool stream_answer(std::string& answer, std::string& finish_reason) {
  const auto& config = config::global_config;
  answer.clear();
  sigint_flag.exchange(false);
  try {
    chat::Completion completion = config.to_completion();
    completion.set_user_prefix(user_prefix);
    completion.set_bot_prefix(bot_prefix);
    completion.build_initial();
    if (config.debug_reference) show_debug_block(completion.full_initial(), config.is_chat());
    warn_other_length_entries(completion.other_length_entries(),
                              config.chat_history->items.back()->input_embeddings().size(), config.is_chat());
    completion.set_stream_callback(collect_answer(answer));
    completion.set_progress_callback(cancel_on_sigint);
    {
      const Term::Guard typing_ahead = quiet_terminal();
      finish_reason = completion.send();
    }
    Log::print("", false, true);
  } catch (const std::exception& e) {
    Log::error("\nError when calling API: " + Log::visible(e.what()));
    p_wait_for_enter();
    return false;
  }
  return true;
}

// True when the collected answer is an error answer of the service, which is
// then reported as such (and its key dropped when it is unusable).
bool report_error_answer(const std::string& answer) {
  const auto value = util::parse_json_or_discarded(answer);
  if (value.is_discarded()) return false;
  api::APIKeyStatus status = api::APIKeyStatus::VALID;
  if (!api::check_error(value, status, true)) return false;
  hint_unknown_model(value);
  if (api::is_unusable(status)) p_remove_unusable_key();
  p_wait_for_enter();
  return true;
}

}  // namespace

void start_loop() {
  auto& config = config::global_config;
  ChatJournal journal;
  for (;;) {
    redraw();
    journal.keep_up();

    std::string input;
    try {
      input = line_editor::read(user_prefix + ": ", config.input_history, stop_on_ctrl_c);
    } catch (const std::exception& e) {
      Log::error(std::string("\nAn error occurred while getting input: ") + e.what());
      p_wait_for_enter();
      continue;
    }

    const auto history = config.chat_history;
    switch (p_handle_command(input, config.initial_prompt, history, user_prefix, bot_prefix,
                             config.max_display_length, config.space_between_exchanges,
                             config.documents != nullptr)) {
      case CommandResult::HANDLED:
        continue;
      case CommandResult::STOP:
        journal.end();
        return;
      case CommandResult::NOT_A_COMMAND:
        break;
    }

    if (!append_embedded_input(input, *history)) continue;
    redraw();

    std::string answer;
    std::string finish_reason;
    const bool answered = stream_answer(answer, finish_reason) && !report_error_answer(answer);
    std::string stored = answered ? stored_answer(std::move(answer), config.is_chat()) : std::string();
    if (!answered || !keep_answer(stored, finish_reason)) {
      // The exchange added for this input goes again, answered or not.
      history->items.pop_back();
      continue;
    }
    history->items.back()->set_response(std::move(stored));
  }
}

}  // namespace Corvala
