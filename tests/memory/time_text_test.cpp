#include <cstdint>

#include <gtest/gtest.h>

#include "memory/time_text.h"
#include "time_zone.h"

namespace {

using TimeText = test::TimeZoneTest;

TEST_F(TimeText, OffsetAndLocalTime) {
  struct Case {
    const char* zone;  // POSIX form: the offset is west of Greenwich
    std::int64_t ms;
    const char* expected;
  };
  const Case cases[] = {
      {"CST-8", 0, "UTC+8 1970-01-01 08:00:00"},             // whole hours east
      {"IST-5:30", 0, "UTC+5:30 1970-01-01 05:30:00"},       // half an hour east
      {"NPT-5:45", 0, "UTC+5:45 1970-01-01 05:45:00"},       // three quarters east
      {"EST5", 0, "UTC-5 1969-12-31 19:00:00"},              // whole hours west
      {"NST3:30", 0, "UTC-3 1969-12-31 20:30:00"},           // -210 minutes: remainder not shown
      {"XXT0:45", 0, "UTC+0 1969-12-31 23:15:00"},           // -45 minutes: no whole hours, no rest
      {"UTC0", 1700000000123, "UTC+0 2023-11-14 22:13:20"},  // milliseconds cut off
      {"UTC0", 1999, "UTC+0 1970-01-01 00:00:01"},           // truncated, not rounded
      {"UTC0", -1500, "UTC+0 1969-12-31 23:59:59"},          // truncated toward zero
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1688212800000, "UTC+2 2023-07-01 14:00:00"},  // summer time
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1704110400000, "UTC+1 2024-01-01 13:00:00"},  // winter time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    use(c.zone);
    EXPECT_EQ(util::time_text(c.ms), c.expected);
  }
}

}  // namespace
