/*
 * Converts between a date-time number and its calendar parts by way of a day count relative to
 * 1970-01-01. DaysFromCivil and CivilFromDays are inverses, and Epoch1899 shifts their count to
 * day 0 of the date-time value. Before that day the fraction still counts forward within its day,
 * a rule that decoding and encoding must share.
 */
#include "files/DateTimeParts.h"

#include <cmath>

#include "shared/Rtl.h"

namespace tfiles {

namespace {
constexpr int64_t MSecsPerDay = 86400000;

// Days from 0001-01-01 (day 1) to the given date, proleptic Gregorian.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day last. January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from March: 0 for March, 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t z, int &y, int &m, int &d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so gives year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const int64_t Epoch1899 = DaysFromCivil(1899, 12, 30);
}  // namespace

TDateTimeParts DecodeDateTimeParts(long double dateTime) {
  const int64_t total = Round(dateTime * static_cast<long double>(MSecsPerDay));
  const int64_t days = total / MSecsPerDay;  // truncates toward zero, as the original
  // For -1.25 days is -1 and the remainder -21600000, made positive: 06:00 on 29 December 1899.
  int64_t ms = total % MSecsPerDay;
  if (ms < 0) ms = -ms;
  TDateTimeParts p;
  CivilFromDays(Epoch1899 + days, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.MilliSecond = static_cast<int>(ms % 1000);
  return p;
}

double EncodeDateTimeParts(const TDateTimeParts &p) {
  const int64_t days = DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) - Epoch1899;
  const double frac = (p.Hour * 3600000.0 + p.Minute * 60000.0 + p.Second * 1000.0 + p.MilliSecond) / MSecsPerDay;
  return static_cast<double>(days) + (days >= 0 ? frac : -frac);
}

std::string PadDigits(int64_t value, int digits) {
  // The sign is not counted among the digits: -5 with two digits gives "-05". Longer numbers are
  // not cut.
  std::string s = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  if (value < 0) s.insert(0, 1, '-');
  return s;
}

}  // namespace tfiles
