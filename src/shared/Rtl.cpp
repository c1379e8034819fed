/*
 * Converts numbers, dates and times to text and back, independently of the C locale. The Try
 * functions report bad input by their result and leave the output alone, and the ones that throw
 * are built on them. A date is a count of days from 30 December 1899 with the time as its
 * fraction; SplitDateTime turns it into a whole day and milliseconds, which the decoding functions
 * and DayOfWeek share. FormatDateTime walks a pattern over those parts and takes names and
 * separators from the format settings.
 */
#include "shared/Rtl.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <stdexcept>

// Writes the shortest form of 15 digits: trailing zeros go, and fixed notation is used for
// exponents -5 to 14. So 0.00001 stays as it is, while 1e15 becomes "1E15".
std::string FloatToStr(Extended value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // 15 significant digits in scientific form give the digits and the exponent.
  char buf[64];
  // 14 digits behind the point and one before it make the 15.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t ePos = sci.find('e');
  int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += '.' + digits.substr(1);
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0.";
    // 0.00125 has the digits "125" and exponent -3, so two zeros follow "0.".
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    // 1200 has the digits "12" and exponent 3, so four integer digits are due and two zeros are
    // added. 12.5 has more digits than its two integer places and takes the other branch.
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits);
      out += '.';
      out += digits.substr(intDigits);
    }
  }
  return out;
}

// Conversions other than f and e, in either case, use the general form. The precision is held to 0
// to 60, which keeps the text within the buffer, and width only pads with blanks on the left and
// never cuts.
std::string FormatFloat(Extended value, char conversion, int precision, int width) {
  // to_chars with a precision writes what printf writes in the C locale.
  const bool upper = conversion == 'E' || conversion == 'G';
  const std::chars_format form = conversion == 'f' || conversion == 'F' ? std::chars_format::fixed
                                 : conversion == 'e' || conversion == 'E' ? std::chars_format::scientific
                                                                          : std::chars_format::general;
  char buf[5120];  // the longest fixed text of a long double with 60 decimals
  const auto res = std::to_chars(buf, buf + sizeof buf, value, form, std::clamp(precision, 0, 60));
  std::string out(buf, res.ec == std::errc() ? res.ptr : buf);
  if (upper)
    for (char &c : out) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (width > static_cast<int>(out.size())) out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

// At least one digit must stand before or after the point, so "5." and ".5" pass and "." does not;
// an exponent letter needs digits too, so "1e" fails.
bool IsFloatText(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissaDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

bool TryStrToFloat(std::string_view text, Extended &value) {
  // Check the shape first: from_chars would also take "inf", "nan" and hex.
  if (!IsFloatText(text)) return false;
  std::string_view s = TrimBlanks(text);
  // from_chars takes a minus but no plus. The shape check has made sure that s is not empty.
  if (s.front() == '+') s.remove_prefix(1);
  Extended v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a number we can hold.
    const std::size_t e = s.find_first_of("eE");
    // The sign of the exponent tells the two cases apart: "1e-9999" becomes 0, "1e9999" is
    // refused. Something does follow the 'e', since the shape check demands digits there.
    const bool tiny = e != std::string_view::npos && s[e + 1] == '-';
    if (!tiny) return false;
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    return false;
  }
  value = v;
  return true;
}

// A tab comes out as "\x09". Backslashes are not escaped, so the result is for display and cannot
// be turned back with certainty; bytes from 0x80 pass unchanged.
std::string EscapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 would be negative and count as below 0x20 without this
    // cast.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else
      out += c;
  }
  return out;
}

// Keeps printable UTF-8 and writes control characters and broken sequences as "\xNN". The limit
// counts input bytes, and an escaped byte takes four in the result.
std::string EscapeFileText(std::string_view text, std::size_t maxBytes) {
  // The cut may fall inside a character; its leading bytes then lack their continuation and come
  // out escaped.
  text = text.substr(0, maxBytes);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  auto escape = [&](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  auto cont = [&](std::size_t i) { return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // 0xC0 and 0xC1 could only start overlong forms, and lead bytes above 0xF4 lie beyond
    // U+10FFFF.
    bool ok = len > 0 && (len == 1 || b >= 0xC2) && b <= 0xF4;
    for (std::size_t k = 1; ok && k < len; ++k) ok = cont(i + k);
    // C0 and DEL as one byte, C1 as U+0080..U+009F.
    if (ok && len == 1 && (b < 0x20 || b == 0x7F)) ok = false;
    if (ok && len == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) ok = false;
    if (!ok) {
      escape(b);
      // Only one byte is passed over, so the next one is judged afresh. For C2 85 the lead is
      // escaped first, then 85 as a stray continuation byte.
      ++i;
      continue;
    }
    out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

Extended StrToFloat(std::string_view text) {
  Extended v = 0;
  if (!TryStrToFloat(text, v))
    throw EConvertError("'" + EscapeFileText(text) + "' is not a valid floating point value");
  return v;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToInt(std::string_view text, int32_t &value) {
  std::string_view s = TrimBlanks(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    // Without this test "+-5" would be read as -5 once the plus is gone.
    if (!s.empty() && s.front() == '-') return false;
  }
  if (s.empty()) return false;
  int32_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // Refuses numbers beyond 32 bits as well as text with anything left over, such as "12a".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  value = v;
  return true;
}

int32_t StrToIntDef(std::string_view text, int32_t def) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : def;
}

// Only the ASCII letters are folded; other bytes, including those of UTF-8 letters, must be equal.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Rounds half up on the decimal digits rather than on the binary value. decimals is held to 0 to
// 18, and infinities and nan are left to FloatToStr.
std::string FloatToStrFixed(Extended value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (!std::isfinite(value)) return FloatToStr(value);
  bool negative = std::signbit(value);
  Extended m = negative ? -value : value;
  std::string digits = "0";
  int exponent = 0;  // value = 0.d1d2... * 10^(exponent + 1)
  if (m != 0) {
    char buf[64];
    // 17 digits behind the point give 18 in all, the most that the code below takes from the
    // value.
    auto res = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::scientific, 17);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t ePos = sci.find('e');
    exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    digits.clear();
    for (char c : sci.substr(0, ePos))
      if (c != '.') digits += c;
  }
  // From 10^18 on the integer part has more digits than were taken, so the shorter form is used
  // instead.
  if (exponent >= 18) return FloatToStr(value);
  if (m == 0) exponent = 0;
  // Digits as a fixed decimal string: integer part and `decimals` decimals.
  const int keep = exponent + 1 + decimals;  // significant digits kept
  std::string kept;
  if (keep > 0) {
    kept = digits.substr(0, static_cast<std::size_t>(std::min<int>(keep, 18)));
    // Places beyond the digits at hand are filled with zeros, which also covers the single digit
    // of zero.
    kept.append(static_cast<std::size_t>(keep) - kept.size(), '0');
    if (keep < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5') {
      // The carry runs left through the nines. For 0.996 with 2 decimals keep is 2 and kept is
      // "99"; the next digit rounds it up, both nines turn to 0 and a 1 goes in front, so "100"
      // becomes "1.00".
      int i = keep - 1;
      while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0)
        ++kept[static_cast<std::size_t>(i)];
      else
        kept.insert(kept.begin(), '1');
    }
  } else if (keep == 0 && m != 0 && digits[0] >= '5') {
    // The first digit is the one just behind the last place shown: 0.006 with 2 decimals has
    // exponent -3 and keep 0, and rounds up to "0.01". With a negative keep the value is too small
    // to round up and shows as zero.
    kept = "1";
  }
  // Pad on the left so that there is at least one integer digit.
  if (kept.size() < static_cast<std::size_t>(decimals) + 1)
    kept.insert(0, static_cast<std::size_t>(decimals) + 1 - kept.size(), '0');
  std::string out;
  const std::size_t intLen = kept.size() - static_cast<std::size_t>(decimals);
  out = kept.substr(0, intLen);
  if (decimals > 0) out += '.' + kept.substr(intLen);
  // A value that rounds to zero loses its minus: -0.001 with 2 decimals is "0.00".
  if (negative && kept.find_first_not_of('0') != std::string::npos) out.insert(0, "-");
  return out;
}

// ---- Date and time ----------------------------------------------------------

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
constexpr int kDateDelta = 693594;  // days from 1 January 0001 to 30 December 1899

const int kDaysInMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                 {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Day number counted from 1 January 0001 as day 1, and milliseconds in the day.
void SplitDateTime(TDateTime dt, int64_t &day, int64_t &msec) {
  // Rounding the whole value to milliseconds before splitting lets a time just short of midnight
  // carry into the next day. For negative values the fraction still counts forward within the day:
  // -1.25 is 29 December 1899, 06:00.
  const int64_t total = static_cast<int64_t>(std::nearbyint(std::fabs(dt) * kMSecsPerDay));
  day = (dt < 0 ? -(total / kMSecsPerDay) : total / kMSecsPerDay) + kDateDelta;
  msec = total % kMSecsPerDay;
}

void DayToYmd(int64_t day, int &year, int &month, int &dayOfMonth) {
  // Days before 1 January 0001 give zeros for all three parts, and callers that index by month
  // must allow for that.
  if (day <= 0) {
    year = month = dayOfMonth = 0;
    return;
  }
  int64_t t = day - 1;
  int64_t y = 1;
  // The lengths in days of 400, 100 and 4 years of the Gregorian calendar. Each step takes out the
  // whole periods and leaves the rest in t.
  const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
  y += (t / d400) * 400;
  t %= d400;
  int64_t i = t / d100;
  if (i == 4) i = 3;  // the last day of a 400-year cycle
  y += i * 100;
  t -= i * d100;
  y += (t / d4) * 4;
  t %= d4;
  i = t / 365;
  // The last day of a leap year is day 1460 of its four years, and 1460 / 365 would give a fifth
  // year.
  if (i == 4) i = 3;
  y += i;
  t -= i * 365;
  year = static_cast<int>(y);
  const int *dim = kDaysInMonth[IsLeapYear(year) ? 1 : 0];
  int m = 0;
  while (t >= dim[m]) t -= dim[m++];
  month = m + 1;
  dayOfMonth = static_cast<int>(t) + 1;
}

}  // namespace

// One set for the whole program, built on the first call; a change to it affects each later
// FormatDateTime call that is given no settings.
TFormatSettings &FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(int year, int month, int day, TDateTime &date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const int *dim = kDaysInMonth[IsLeapYear(year) ? 1 : 0];
  if (day < 1 || day > dim[month - 1]) return false;
  // From here day is the day of the year, so the range check has to come before.
  for (int m = 0; m < month - 1; ++m) day += dim[m];
  const int64_t i = year - 1;
  // Whole years before this one, their leap days, and the day of the year. For 30 December 1899
  // that is 692770 + 474 - 18 + 4 + 364 = 693594, and taking off kDateDelta leaves 0.
  date = static_cast<TDateTime>(i * 365 + i / 4 - i / 100 + i / 400 + day - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999)
    return false;
  // The sum stays below 86400000 and fits an int; 12:00 gives 43200000, which is 0.5 of a day.
  time = static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) /
         static_cast<TDateTime>(kMSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t = 0;
  if (!TryEncodeTime(hour, min, sec, msec, t))
    throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime dt, int &year, int &month, int &day) {
  int64_t d = 0, ms = 0;
  SplitDateTime(dt, d, ms);
  DayToYmd(d, year, month, day);
}

void DecodeTime(TDateTime dt, int &hour, int &min, int &sec, int &msec) {
  int64_t d = 0, ms = 0;
  SplitDateTime(dt, d, ms);
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime dt) {
  int64_t d = 0, ms = 0;
  SplitDateTime(dt, d, ms);
  // 1 is Sunday and 7 is Saturday: day 1 was a Monday and gives 2. The second modulo keeps the
  // result in range for negative day numbers.
  return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  // tm counts years from 1900 and months from 0. Its seconds can reach 60 in a leap second, which
  // EncodeTime would refuse with an exception, hence the limit of 59.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), ms);
}

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// pos must not lie beyond the end of s, or the unsigned difference would wrap.
bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  return s.size() - pos >= what.size() && SameText(s.substr(pos, what.size()), what);
}

// True when an am/pm marker follows `from` outside quoted text.
bool TwelveHourClock(std::string_view p, std::size_t from) {
  for (std::size_t i = from; i < p.size(); ++i) {
    if (p[i] == '\'' || p[i] == '"') {
      std::size_t close = p.find(p[i], i + 1);
      // A quote left open hides the rest of the pattern, just as FormatDateTime copies that rest
      // as text.
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p") ||
               StartsWithNoCase(p, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// minDigits only pads with zeros; a longer number is written in full.
void AppendNumber(std::string &out, int value, int minDigits) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < minDigits) out.append(minDigits - s.size(), '0');
  out += s;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime dt) {
  return FormatDateTime(pattern, dt, FormatSettings());
}

std::string FormatDateTime(std::string_view p, TDateTime dt, const TFormatSettings &fs) {
  int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
  const int dow = DayOfWeek(dt);
  std::string out;
  char lastToken = 0;
  std::size_t i = 0;
  // Takes up to max equal letters at i, in either case, and moves i past them. A longer row is
  // split, so five M are read as a field of four and one of one.
  auto run = [&](char letter, std::size_t max) {
    std::size_t n = 0;
    while (i + n < p.size() && n < max && Upper(p[i + n]) == letter) ++n;
    i += n;
    return static_cast<int>(n);
  };
  while (i < p.size()) {
    const char c = p[i];
    char token = Upper(c);
    if (token >= 'A' && token <= 'Z') {
      // Separators do not touch lastToken, so the "mm" in "hh:mm" means minutes. The field is then
      // remembered as 'N', and a later "mm" is the month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    switch (token) {
      case 'Y': {
        int n = run('Y', 4);
        // One or two letters give the last two digits of the year, three or four the full year.
        if (n <= 2)
          AppendNumber(out, year % 100, 2);
        else
          AppendNumber(out, year, 4);
        break;
      }
      case 'M': {
        int n = run('M', 4);
        // The number of letters is also the least number of digits, so "m" gives 3 and "mm" gives
        // 03. Names are left out for month 0, which has no place in the arrays.
        if (n <= 2)
          AppendNumber(out, month, n);
        else if (month >= 1)
          out += n == 3 ? fs.ShortMonthNames[month - 1] : fs.LongMonthNames[month - 1];
        break;
      }
      case 'D': {
        int n = run('D', 4);
        if (n <= 2)
          AppendNumber(out, day, n);
        else
          out += n == 3 ? fs.ShortDayNames[dow - 1] : fs.LongDayNames[dow - 1];
        break;
      }
      case 'H': {
        const std::size_t start = i;
        int n = run('H', 2);
        int h = hour;
        if (TwelveHourClock(p, start)) {
          // Hour 0 becomes 12 and hour 13 becomes 1.
          h = hour % 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, n);
        break;
      }
      // The letter in the pattern may be an M that was renamed above, so the row is counted by c
      // itself; counting N would match nothing and i would never move on.
      case 'N': {
        // Minutes: "n"/"nn", or "m"/"mm" right after an hour field.
        int n = run(Upper(c), 2);
        AppendNumber(out, min, n);
        break;
      }
      case 'S':
        AppendNumber(out, sec, run('S', 2));
        break;
      case 'Z':
        // Three letters pad to three digits, fewer write the number as it is: 7 ms is "007" or
        // "7".
        AppendNumber(out, msec, run('Z', 3) >= 3 ? 3 : 1);
        break;
      case 'A': {
        const bool pm = hour >= 12;
        if (StartsWithNoCase(p, i, "am/pm")) {
          // The marker is copied from the pattern and keeps its case: "AM/PM" gives "PM" from
          // offset 3. Only "ampm" takes its words from the settings.
          out += std::string(p.substr(i + (pm ? 3 : 0), 2));
          i += 5;
        } else if (StartsWithNoCase(p, i, "a/p")) {
          out += p[i + (pm ? 2 : 0)];
          i += 3;
        } else if (StartsWithNoCase(p, i, "ampm")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i += 4;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '\'':
      case '"': {
        std::size_t close = p.find(c, i + 1);
        // Without a closing quote the rest of the pattern is text, and i then lands past the end,
        // which stops the loop.
        if (close == std::string_view::npos) close = p.size();
        out += std::string(p.substr(i + 1, close - i - 1));
        i = close + 1;
        break;
      }
      case '/':
        out += fs.DateSeparator;
        ++i;
        break;
      case ':':
        out += fs.TimeSeparator;
        ++i;
        break;
      default:
        out += c;
        ++i;
        break;
    }
  }
  return out;
}
