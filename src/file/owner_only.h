#pragma once

#include <filesystem>

namespace file {

/// Takes the group's and others' permissions away from the file at the resolved path, keeping the
/// owner's read and write bits (a file of mode 0644 becomes 0600). True when the file is readable
/// by its owner alone afterwards (also when it already was); false when its permissions cannot be
/// changed (the process is not its owner) or it cannot be examined.
bool narrow_to_owner(const std::filesystem::path& p);

}  // namespace file
