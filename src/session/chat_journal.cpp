/*
 * Ties one journal to the global configuration's chat; the chat loop calls keep_up in each cycle
 * before it reads the next input.
 */
#include "session/chat_journal.h"

#include "config/config.h"
#include "console/log.h"
#include "file/file.h"
#include "records/exchange_history.h"

namespace Corvala {

// The configuration's chat_history must already be set, since it is dereferenced here.
ChatJournal::ChatJournal()
    : journal_(config::global_config.initial_prompt, config::global_config.documents != nullptr,
               *config::global_config.chat_history) {}

void ChatJournal::keep_up() {
  try {
    journal_.record(*config::global_config.chat_history);
  } catch (const file::file_error& e) {
    Log::path_error("Error writing the chat journal: ", e.path(), e.what());
  }
}

}  // namespace Corvala
