#pragma once

#include <filesystem>

/// Points the encoding cache at another folder of rank files and empties it,
/// so that tests can watch a missing or damaged file fail and a later request
/// succeed. An empty path goes back to the folder beside the executable. Call
/// it from the main thread while no other thread uses the cache.
void set_rank_folder_for_testing(const std::filesystem::path& folder);
