#pragma once

#include <cstddef>

namespace file {

/// Removes the temporary files that saves of an earlier run of this program left behind in the
/// program folder and in the folders directly inside it: ".<name>.tmp-<pid>-<number>" whose
/// process is gone (or is this process, which has saved nothing yet when this runs at the start).
/// Gives how many were removed; a folder that cannot be read is passed over.
std::size_t remove_stale_temporaries();

}  // namespace file
