// Habits of the original run time that stored results depend on.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

// 80-bit real of the original; g++ on x86-64 gives long double that width.
using Extended = long double;

// Round: halves to even, as the original run time rounds.
inline int64_t Round(Extended x) { return static_cast<int64_t>(std::nearbyint(x)); }
inline int64_t Trunc(Extended x) { return static_cast<int64_t>(std::trunc(x)); }

// Length-prefixed single-byte string of fixed capacity, no terminator.
// Layout is byte-exact (N + 1 bytes) so records of them keep their offsets.
template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  uint8_t len;
  char data[N];

  static constexpr std::size_t capacity() { return N; }
  std::string_view view() const { return {data, len <= N ? len : N}; }
  std::string str() const { return std::string(view()); }
  // Longer texts are cut to capacity, as an assignment to a short string does.
  void assign(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    std::memcpy(data, s.data(), n);
    len = static_cast<uint8_t>(n);
  }
  ShortString &operator=(std::string_view s) { assign(s); return *this; }
};
static_assert(sizeof(ShortString<12>) == 13);

// A text that is not a number, date or time where one is required.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside the bounds of a checked array.
class ERangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Array with the index bounds of its declaration (Lo..Hi); every access is
// checked, as the tables of the program are indexed by stored values.
template <class T, int Lo, int Hi>
struct TRangeArray {
  static_assert(Lo <= Hi);
  std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> items{};

  static constexpr int Low() { return Lo; }
  static constexpr int High() { return Hi; }
  static constexpr std::size_t size() { return Hi - Lo + 1; }
  constexpr T &operator[](int i) { return items[Index(i)]; }
  constexpr const T &operator[](int i) const { return items[Index(i)]; }
  constexpr auto begin() { return items.begin(); }
  constexpr auto end() { return items.end(); }
  constexpr auto begin() const { return items.begin(); }
  constexpr auto end() const { return items.end(); }

 private:
  static constexpr std::size_t Index(int i) {
    if (i < Lo || i > Hi) throw ERangeError("index " + std::to_string(i) + " out of range");
    return static_cast<std::size_t>(i - Lo);
  }
};

// Case-insensitive comparison of texts (ASCII letters; other bytes exact).
bool SameText(std::string_view a, std::string_view b);
// The text without the blanks (spaces and tabs) around it. Inline: the
// settings reader runs it for every line of files of millions of lines.
// A text from a file's contents as a message may quote it: control bytes
// (C0, DEL, C1) and bytes that are no UTF-8 become "\xNN", and the result
// keeps at most maxBytes of the text.
std::string EscapeFileText(std::string_view text, std::size_t maxBytes = 80);
// A text of a language's code page from a file (units, comments) as it may
// be shown: its control bytes (C0, DEL) become "\xNN", every other byte
// stays for the code page to decode.
std::string EscapeControlBytes(std::string_view text);
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Number text, locale-free: '.' is the decimal separator whatever the locale.
// General form with at most 15 significant digits, trailing zeros removed;
// scientific ("1.5E-7", "1E20") when the value is below 1E-5 or needs more
// than 15 digits before the point. NaN and infinities give "NAN", "INF", "-INF".
std::string FloatToStr(Extended value);
// The shape of a number text: optional blanks around, an optional sign,
// digits with an optional '.', and an optional exponent; nothing else (no
// "nan", no hex, no ',').
bool IsFloatText(std::string_view text);
// A text of that shape whose value an Extended holds (one too small reads as 0).
bool TryStrToFloat(std::string_view text, Extended &value);
// Throws EConvertError on text that is not a number.
Extended StrToFloat(std::string_view text);
std::string IntToStr(int64_t value);
// Decimal integer with optional blanks around and an optional sign; fails
// on anything else and on values outside int32.
bool TryStrToInt(std::string_view text, int32_t &value);
int32_t StrToIntDef(std::string_view text, int32_t def);

// A number as printf's "%<width>.<precision>L<conversion>" writes it in the C
// locale (conversion 'f', 'e', 'E', 'g' or 'G'; right-aligned in `width`),
// whatever locale the C library follows: the application object switches it
// to the user's, where printf writes "0,200". Every number of the program's
// files, tables, logs and messages is written through this or FloatToStr.
std::string FormatFloat(Extended value, char conversion, int precision, int width = 0);

// Fixed-point text with exactly `decimals` decimals (0..18): the value is
// taken to 18 significant digits and rounded half away from zero at the last
// decimal; '-' only when a non-zero digit remains. A value with more than 18
// integer digits comes out in the general form of FloatToStr.
std::string FloatToStrFixed(Extended value, int decimals);

// Date-time: days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

// Names and separators used by FormatDateTime. English by default; the main
// window replaces the names with those of the loaded language.
struct TFormatSettings {
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  // Sunday first.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  char DecimalSeparator = '.';  // fixed: stored texts depend on it
};
TFormatSettings &FormatSettings();  // the program-wide instance

bool IsLeapYear(int year);
bool TryEncodeDate(int year, int month, int day, TDateTime &date);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &time);
TDateTime EncodeDate(int year, int month, int day);           // EConvertError when impossible
TDateTime EncodeTime(int hour, int min, int sec, int msec);   // EConvertError when impossible
void DecodeDate(TDateTime dt, int &year, int &month, int &day);
// Times are rounded to the nearest millisecond; a rounding that reaches
// midnight carries into the date for DecodeDate and DecodeTime alike.
void DecodeTime(TDateTime dt, int &hour, int &min, int &sec, int &msec);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
TDateTime Now();

// Pattern letters (case-insensitive): d dd ddd dddd, m mm mmm mmmm (m/mm
// directly after an hour field, with only literals between, are minutes),
// yy yyyy, h hh, n nn, s ss, z zzz, ampm, am/pm, a/p (these make hours count
// 1..12); '/' and ':' are the separators of the settings; text in '...' or
// "..." is copied as it is; any other character is copied.
std::string FormatDateTime(std::string_view pattern, TDateTime dt);
std::string FormatDateTime(std::string_view pattern, TDateTime dt, const TFormatSettings &fs);
