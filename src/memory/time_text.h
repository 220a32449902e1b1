#pragma once

#include <cstdint>
#include <string>

namespace util {

/// The moment `ms` (milliseconds since 1970 UTC) in local time as
/// "UTC<offset> %Y-%m-%d %H:%M:%S", the offset as whole hours with a sign and,
/// when positive, ":" and the remaining minutes: "UTC+8 ...", "UTC+5:30 ...",
/// "UTC-5 ...", "UTC+0 ...". An offset of -3:30 shows as "UTC-3". When the
/// zone offset cannot be read, only the formatted time is given.
std::string time_text(std::int64_t ms);

}  // namespace util
