#pragma once

namespace Corvala {

/// At start, before the menu: every journal left by a chat whose program
/// ended without "/stop" becomes an ordinary saved chat
/// "<saved folder>/recovered-YYYY-MM-DD_HH-MM-SS.json" (the local time of the
/// recovery), is reported in one line that says how to resume it, and is then
/// removed. A journal whose last record was cut off is recovered without it,
/// after a warning line. A journal that cannot be read or saved is reported
/// and kept for the next start; one that holds no exchange is removed.
/// Journals of programs still running are left alone.
void recover_journals();

}  // namespace Corvala
