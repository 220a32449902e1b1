/*
 * Turns one element of the files listing into a FileRecord and formats byte counts for display.
 * to_file_record checks the shape first, then the types, and copies values only after both have
 * passed, so a caller gets a complete record or an exception. seconds_of handles created_at, which
 * may arrive as any kind of JSON number.
 */
#include "fth/file_record.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace fth {
namespace {

// The listing shows created_at in milliseconds; larger values would overflow.
constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1000;

const char* const kWrongType =
    "Error: API response's data field contains element with non-string id, filename, non-unsigned integer "
    "bytes, non-number created_at or non-string status.";

// Gives false both for a non-number and for a value out of range, so either one ends in
// kWrongType.
bool seconds_of(const nlohmann::json& value, std::int64_t& seconds) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(kMaxSeconds)) return false;
    seconds = static_cast<std::int64_t>(v);
    return true;
  }
  // The parser stores non-negative integers as unsigned, which the branch above takes; what
  // arrives here is negative, so only the lower bound is tested.
  if (value.is_number_integer()) {
    seconds = value.get<std::int64_t>();
    return seconds >= -kMaxSeconds;
  }
  if (value.is_number_float()) {
    // Cuts toward zero: 1.9 gives 1 and -1.9 gives -1.
    const double v = std::trunc(value.get<double>());
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // before the cast.
    if (!(v >= -static_cast<double>(kMaxSeconds) && v <= static_cast<double>(kMaxSeconds))) return false;
    seconds = static_cast<std::int64_t>(v);
    return true;
  }
  return false;
}

}  // namespace

FileRecord to_file_record(const nlohmann::json& element) {
  if (!element.is_object())
    throw std::invalid_argument("Error: API response's data field contains non-object element.");
  // Tested before at(), which would throw the library's own exception instead. A member that is
  // present but null passes here and fails the type check below.
  for (const char* member : {"id", "filename", "bytes", "created_at", "status"}) {
    if (!element.contains(member))
      throw std::invalid_argument(
          "Error: API response's data field contains element without id, filename, bytes, created_at or "
          "status.");
  }
  const auto& id = element.at("id");
  const auto& filename = element.at("filename");
  const auto& bytes = element.at("bytes");
  const auto& status = element.at("status");
  FileRecord record;
  // A negative size or one written as 12.0 is not unsigned and is refused.
  if (!id.is_string() || !filename.is_string() || !bytes.is_number_unsigned() || !status.is_string() ||
      !seconds_of(element.at("created_at"), record.created_at))
    throw std::invalid_argument(kWrongType);
  record.id = id.get<std::string>();
  record.filename = filename.get<std::string>();
  record.bytes = bytes.get<std::uint64_t>();
  record.status = status.get<std::string>();
  return record;
}

std::string size_text(std::uint64_t bytes) {
  static constexpr struct {
    double limit;
    double divisor;
    const char* unit;
  } kUnits[] = {
      {1024.0, 1.0, "B"},
      {1048576.0, 1024.0, "KB"},
      {1073741824.0, 1048576.0, "MB"},
  };
  const double v = static_cast<double>(bytes);
  double value = v / 1073741824.0;
  const char* unit = "GB";
  for (const auto& u : kUnits) {
    // The limits rise, so the first match is the largest fitting unit: 1048576 is not below the KB
    // limit and gives "1.00MB", while 1048575 still gives "1024.00KB" by rounding.
    if (v < u.limit) {
      value = v / u.divisor;
      unit = u.unit;
      break;
    }
  }
  // to_chars keeps the decimal point a "." whatever the locale says.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr) + unit;
}

}  // namespace fth
