#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace fth {

/// One element of the files listing.
struct FileRecord {
  std::string id;
  std::string filename;
  std::uint64_t bytes = 0;
  std::int64_t created_at = 0;  // seconds since 1970 UTC, fraction cut off
  std::string status;
};

/// Reads one listing element. Throws std::invalid_argument with the listing's
/// error line when it is not an object, lacks one of "id", "filename",
/// "bytes", "created_at", "status", or one of them has the wrong JSON type.
FileRecord to_file_record(const nlohmann::json& element);

/// A byte count in B, KB, MB or GB (powers of 1024) with two decimals,
/// e.g. 1536 gives "1.50KB".
std::string size_text(std::uint64_t bytes);

}  // namespace fth
