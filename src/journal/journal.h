#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file/locked_append_file.h"

namespace chat {
class Exchange;
class ExchangeHistory;
}  // namespace chat

namespace journal {

/// The journal of one running chat: a file in the program folder that holds
/// the chat as it stands, so that a chat ended by a kill, a closed terminal or
/// a crash can be recovered at the next start (journal/recovery). The file is
/// created at the first change of the history and locked while this object
/// lives; each later change appends only its own records (journal/format.h).
class Journal {
 public:
  /// A journal for the chat that starts from `initial` and the exchanges of
  /// `start` (a resumed saved chat); nothing is written until they change.
  Journal(std::string initial, bool document_mode, const chat::ExchangeHistory& start);

  /// Brings the journal up to `history` and flushes it to disk: the exchanges
  /// added since the last call, the response embeddings given to the newest
  /// one, and what "/undo" and "/reset" removed. Assumes, as the chat loop
  /// does, that only the newest exchanges change. Throws file::file_error;
  /// then the file holds what it held before and the next call writes again
  /// everything that is missing.
  void record(const chat::ExchangeHistory& history);

  /// The clean end of the chat: the file is removed. The destructor alone
  /// leaves it for recovery.
  void remove() noexcept;

  /// The file's path relative to the program folder; empty before it exists.
  std::filesystem::path path() const;

 private:
  struct Written {
    std::shared_ptr<const chat::Exchange> exchange;  // kept alive so its address is not reused
    bool response_embedded;
  };

  std::string initial_;
  bool document_mode_;
  std::vector<Written> written_;  // the history as the file has it, oldest first
  std::optional<file::LockedAppendFile> file_;
};

}  // namespace journal
