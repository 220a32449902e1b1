#pragma once

#include "journal/journal.h"

namespace Corvala {

/// The journal of the chat loop's chat (config::global_config's initial
/// prompt, documents and chat history), for the loop to keep up to date.
class ChatJournal {
 public:
  ChatJournal();

  /// Records the chat history as it stands; a failure is reported in two
  /// error lines, and the chat goes on (the next call writes what is missing).
  void keep_up();

  /// The chat ended with "/stop": the journal is removed.
  void end() noexcept { journal_.remove(); }

 private:
  journal::Journal journal_;
};

}  // namespace Corvala
