#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/exchange_history.h"

namespace journal {

/// A chat as a journal's records leave it.
struct Replay {
  std::string initial;
  bool document_mode = false;
  chat::ExchangeHistory history;
  /// Whole records applied, the first (the chat's start) included.
  std::size_t records = 0;
  /// 1-based line of the first record that could not be used (cut off by the
  /// end of the program, damaged, or not applicable); it and everything after
  /// it are dropped. 0 when every line was used.
  std::size_t damaged_line = 0;
};

/// Replays the journal text `text` (journal/format.h). Never throws for bad
/// input: reading stops at the first record that is not whole. Without a
/// whole first record the result is an empty chat.
Replay replay(std::string_view text);

}  // namespace journal
