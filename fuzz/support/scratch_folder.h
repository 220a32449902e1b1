#pragma once

#include <filesystem>
#include <string>

namespace fuzz {

/// Makes a new folder "<prefix>XXXXXX" in memory-backed storage (/dev/shm,
/// else /tmp), removed when the process exits. Its name has the same length
/// in every run, so that a seeded run takes the same paths on any machine.
std::filesystem::path scratch_folder(const std::string& prefix);

}  // namespace fuzz
