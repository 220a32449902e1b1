#pragma once

#include <vector>

#include "file/locked_append_file.h"

namespace journal {

/// The journals in the program folder whose process has ended (their lock is
/// free), each now locked by this process so that no other start recovers it
/// too; in the order of their names. Journals of chats still running are
/// left alone. A folder that cannot be listed gives what was found so far.
std::vector<file::LockedAppendFile> claim_orphans();

}  // namespace journal
