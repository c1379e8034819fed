// Calendar parts of a date-time value (days since 30 December 1899, the time
// of day in the fraction), taken the way the original run time takes them.
#pragma once

#include <cstdint>
#include <string>

namespace tfiles {

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// The value rounded to whole milliseconds first, so that 23:59:59.9996 is
// the next day's midnight.
TDateTimeParts DecodeDateTimeParts(long double dateTime);
double EncodeDateTimeParts(const TDateTimeParts &p);

std::string PadDigits(int64_t value, int digits);

}  // namespace tfiles
