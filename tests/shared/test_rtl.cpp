/*
 * Pins exact results of the runtime helpers: rounding, number parsing and writing, day counts,
 * date patterns, checked arrays and the escaping of file text. Most tests run a table of inputs
 * and expected outputs through one function, and print the input when a row fails. The tests pass
 * no data to each other. The locale is the one process-wide setting involved: the FormatFloat test
 * collects its reference texts under "C" first, then compares against them under other locales.
 */
#include <gtest/gtest.h>

#include "TestLocale.h"
#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

#include <array>
#include <cstdio>

TEST(Rtl, RoundHalvesToEven) {
  // The .5 inputs are exact in binary, so they are true ties: 0.5 goes down to 0 and 1.5 up to 2,
  // both even. 2.4999 is no tie and goes to the nearest.
  const struct { Extended in; int64_t out; } cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4999L, 2}, {-2.6L, -3}};
  for (auto c : cases) EXPECT_EQ(Round(c.in), c.out) << static_cast<double>(c.in);
}

TEST(Rtl, ShortStringCutsToCapacity) {
  ShortString<5> s{};
  s = "abcdefg";
  EXPECT_EQ(s.len, 5);
  EXPECT_EQ(s.str(), "abcde");
}

TEST(GlobalTypes, OrdinalsAreFixed) {
  // An enumerator inserted ahead of one of these would shift its number and fail here.
  EXPECT_EQ(mXY, 16);
  EXPECT_EQ(mCh13, 5);
  EXPECT_EQ(mmCh2DivCh1, 21);
  EXPECT_EQ(lBahasa, 14);
  EXPECT_EQ(sizeof(TMeasureMode), 1u);
  EXPECT_TRUE(MakeModelSet({9, 10, 11, 12, 17}).contains(17));
  EXPECT_FALSE(MakeModelSet({9}).contains(40));
}

TEST(Rtl, StrToFloatAcceptsOnlyPlainNumbers) {
  // Blanks around a number are accepted, a decimal comma, hex, "nan" and "inf" are not. Underflow
  // and overflow differ: 1e-99999 succeeds as 0, while 1e99999 is refused.
  const struct { const char *text; bool ok; Extended value; } cases[] = {
      {"1.5", true, 1.5L},   {" 2 ", true, 2},     {"-1e3", true, -1000}, {"1E-5", true, 1e-5L},
      {".5", true, 0.5L},    {"5.", true, 5},      {"+3", true, 3},       {"1e-99999", true, 0},
      {"", false, 0},        {"abc", false, 0},    {"1,5", false, 0},     {"nan", false, 0},
      {"inf", false, 0},     {"0x10", false, 0},   {"1e", false, 0},      {"--1", false, 0},
      {"1.2.3", false, 0},   {".", false, 0},      {"1e99999", false, 0}};
  for (auto c : cases) {
    // No row expects -42, so a success that leaves v unwritten is caught.
    Extended v = -42;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(StrToFloat("x"), EConvertError);
}

TEST(Rtl, StrToIntRejectsGarbageAndOverflow) {
  // An expected -1 is the default coming back: 2147483648 is one past the largest int32_t.
  const struct { const char *text; int32_t expect; } cases[] = {
      {"12", 12},  {" -3 ", -3}, {"+7", 7},         {"+-1", -1},  {"2147483647", 2147483647},
      {"2147483648", -1}, {"1.0", -1}, {"", -1}, {"0x1", -1}};
  for (auto c : cases) EXPECT_EQ(StrToIntDef(c.text, -1), c.expect) << c.text;
}

TEST(Rtl, FloatToStrFixedRoundsHalfAwayAtEighteenDigits) {
  // Ties go away from zero, so 2.5 gives "3" where Round gives 2. A result that rounds to zero
  // loses its minus sign, and 1e20 comes out in exponent form although two decimals are asked for.
  const struct { Extended v; int decimals; const char *text; } cases[] = {
      {2.5L, 0, "3"},         {0.125L, 2, "0.13"},     {-0.001L, 2, "0.00"},
      {1000, 5, "1000.00000"}, {0.2L, 3, "0.200"},     {9.999L, 2, "10.00"},
      {0, 3, "0.000"},        {-12.5L, 1, "-12.5"},    {0.0004L, 3, "0.000"},
      {0.0005L, 3, "0.001"},  {123456789.0L, 0, "123456789"}, {1e20L, 2, "1E20"},
      {0.6L, 0, "1"},         {0.4L, 0, "0"}};
  for (auto c : cases)
    EXPECT_EQ(FloatToStrFixed(c.v, c.decimals), c.text) << static_cast<double>(c.v);
}

// The files' number texts are printf's in the C locale, byte for byte (the
// forms stored files were written in), and stay so whatever locale the C
// library follows.
TEST(Rtl, FormatFloatWritesTheCLocalesPrintfInEveryLocale) {
  const Extended values[] = {0, -0.0L, 0.2L, 0.0005L, -12.5L, 2.5L, 99999.5L, 141320, -250000, 1e-7L,
                             123456789.123456789L, 1e20L, 3.0L / 7, -1e-300L, 65519 % 7 * 0.1L};
  // Each row states one format twice, as arguments for FormatFloat and as the printf string; the
  // two must agree. Width 0 stands for no padding.
  const struct {
    char conversion;
    int precision, width;
    const char *format;
  } forms[] = {{'f', 6, 15, "%15.6Lf"}, {'f', 3, 0, "%.3Lf"}, {'f', 0, 0, "%.0Lf"}, {'G', 5, 0, "%.5LG"},
               {'g', 9, 0, "%.9Lg"},   {'e', 7, 0, "%.7Le"}, {'E', 17, 0, "%.17LE"}, {'f', 18, 12, "%12.18Lf"}};
  std::vector<std::string> c;
  {
    TUserLocale plain("C");
    for (const auto &f : forms)
      for (const Extended v : values) {
        // The longest text is 1e20 with 18 decimals, 40 characters, so nothing is cut.
        char buf[512];
        std::snprintf(buf, sizeof buf, f.format, v);
        EXPECT_EQ(FormatFloat(v, f.conversion, f.precision, f.width), buf) << f.format << " " << static_cast<double>(v);
        c.push_back(buf);
      }
  }
  for (const std::string &name : kCommaLocales) {
    TUserLocale user(name);
    ASSERT_EQ(user.Error(), "");
    // k walks c in the order it was filled, forms outside and values inside: with 15 values, the
    // second form starts at c[15]. Both loops must keep that order.
    std::size_t k = 0;
    for (const auto &f : forms)
      for (const Extended v : values) EXPECT_EQ(FormatFloat(v, f.conversion, f.precision, f.width), c[k++]) << name << " " << f.format;
  }
}

TEST(Rtl, DatesCountDaysFrom18991230) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2008, 2, 3), 39481);
  EXPECT_EQ(EncodeDate(1997, 1, 20), 35450);
  EXPECT_EQ(DayOfWeek(EncodeDate(2008, 2, 3)), 1);  // a Sunday
  EXPECT_THROW(EncodeDate(2007, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  // Runs from 1 January of year 1 to the end of 9999, in steps that land on varying days and
  // months.
  for (int day = -693593; day < 2958466; day += 997) {
    int y, m, d;
    DecodeDate(day, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), day) << day;
  }
  int y, m, d, h, n, s, ms;
  // The fraction counts forward from midnight even for negative values: -1.25 is day -1, 29
  // December, plus a quarter day, 06:00.
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ((std::array{y, m, d, h, n}), (std::array{1899, 12, 29, 6, 0}));
  // Rounding to the millisecond carries into the date for both.
  DecodeDate(1 - 1e-10, y, m, d);
  // 1e-10 of a day is about 0.009 ms, so the time rounds up to midnight and the day must become
  // 31, not stay 30.
  DecodeTime(1 - 1e-10, h, n, s, ms);
  EXPECT_EQ((std::array{d, h, n, s, ms}), (std::array{31, 0, 0, 0, 0}));
}

TEST(Rtl, FormatDateTimePatterns) {
  const TDateTime pm = EncodeDate(2008, 2, 3) + EncodeTime(14, 5, 9, 250);
  const TDateTime am = EncodeDate(2008, 12, 24) + EncodeTime(0, 30, 0, 7);
  TFormatSettings fs;
  // Replaces each "/" of a pattern, so "dd/mm" gives "03-02"; the dashes in "YYYY-MM-DD" are plain
  // literals.
  fs.DateSeparator = '-';
  const struct { const char *pattern; TDateTime dt; const char *text; } cases[] = {
      {"dd/mm/yyyy hh:nn:ss.zzz", pm, "03-02-2008 14:05:09.250"},
      {"d/m/yy h:mm", pm, "3-2-08 14:05"},
      {"mm/dd", pm, "02-03"},                 // no hour before: months
      {"hh mm", pm, "14 05"},                 // only a literal between: minutes
      {"h 'at' mm", pm, "14 at 05"},          // a quoted literal does not break the rule
      {"hh:nn ss mm", pm, "14:05 09 02"},     // after seconds: months again
      {"mmm mmmm ddd dddd", pm, "Feb February Sun Sunday"},
      {"\"d\" d", pm, "d 3"},
      {"h:mm:ss ampm", pm, "2:05:09 PM"},
      {"h:mm:ss ampm", am, "12:30:00 AM"},
      {"hh AM/PM", pm, "02 PM"},
      {"h a/p", am, "12 a"},
      {"z zzz", am, "7 007"},
      {"YYYY-MM-DD", am, "2008-12-24"},
  };
  for (auto c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.dt, fs), c.text) << c.pattern;
  // The month names count from 0, so index 1 is February.
  fs.ShortMonthNames[1] = "fév";
  EXPECT_EQ(FormatDateTime("d mmm", pm, fs), "3 fév");
}

TEST(Rtl, RangeArrayIsChecked) {
  TRangeArray<int, 1, 3> a{{10, 20, 30}};
  EXPECT_EQ(a[1], 10);
  EXPECT_EQ(a[3], 30);
  // 0 and 4 are the nearest indexes outside the inclusive bounds 1 to 3.
  EXPECT_THROW(a[0], ERangeError);
  EXPECT_THROW(a[4], ERangeError);
}

// A file's text quoted in a message: control bytes and bytes that are no
// UTF-8 escaped, letters of any script kept, the length held.
TEST(Rtl, FileTextIsQuotedEscaped) {
  // Broken UTF-8 is escaped byte by byte: \xc3 before "(" and the cut-off \xe2\x82 are escaped,
  // the "(" stays. The literal before "31m" is split because the hex escape would otherwise take
  // in the digits.
  const struct { std::string in, out; } cases[] = {
      {"1,2,3", "1,2,3"},
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
      {"a\tb\r\nc\x7f", "a\\x09b\\x0D\\x0Ac\\x7F"},
      {"\xc2\x9b" "31m \xc2\xa0", "\\xC2\\x9B31m \xc2\xa0"},  // C1 escaped, NBSP kept
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"\xff\xc3(\xe2\x82", "\\xFF\\xC3(\\xE2\\x82"},
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const auto &c : cases) EXPECT_EQ(EscapeFileText(c.in), c.out) << c.in;
  EXPECT_EQ(EscapeFileText(std::string(200, 'a'), 80), std::string(80, 'a'));
}
