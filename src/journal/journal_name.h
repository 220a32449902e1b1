#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

// Journals lie in the program folder as "journal-<pid>.jsonl", or
// "journal-<pid>-<n>.jsonl" when a journal of an earlier process with the same
// id is still waiting to be recovered.
namespace journal::detail {

/// The name of the `attempt`th candidate (from 1) for the process `pid`.
std::string journal_name(pid_t pid, int attempt);

/// Whether a file name is one that journal_name gives.
bool is_journal_name(std::string_view name);

}  // namespace journal::detail
