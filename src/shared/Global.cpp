/*
 * Holds the program's shared tables and changeable globals, and the helpers that turn numbers,
 * dates, menu texts, geometry and stored paths into the form callers need. InitGlobal fills the
 * screen-dependent globals and has to run before PlaceDialogNearControl, which reads ScreenArea.
 * FormatWithSIPrefix appends whatever MicroSign holds at the time of the call. The line routines
 * hand results to each other in TLineRec, whose fields change meaning with Vertical:
 * LineThroughPoints fills it, EvalLine and IntersectLines read it. Bytes in a language's code page
 * go through DecodeLanguageBytes, which PathFromStored falls back on when a stored path is neither
 * UTF-8 nor found on disk.
 */
#include "shared/Global.h"

#include <QByteArray>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QString>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include <sys/stat.h>

// ---- Variables ----------------------------------------------------------------

namespace {

// Constant master copy: AveragingCounts starts from it and InitGlobal copies it again, so a
// repeated initialisation undoes changes made to the variable.
constexpr TRangeArray<int32_t, 0, 19> kAveragingCounts{
    {1, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65535, 131072,
     262144, 524288, 1048576}};

}  // namespace

// Values before InitGlobal are those of a 96 dpi true-colour screen.
TRangeArray<int32_t, 0, 19> AveragingCounts = kAveragingCounts;
TModelSet KV520Models = MakeModelSet({9, 10, 11, 12, 17});
TModelSet ModelGroupA{};
TModelSet ModelGroupB = MakeModelSet({5, 13, 14});
TModelSet ModelGroupC = MakeModelSet({18, 19, 20, 21});
TModelSet ModelGroupD = MakeModelSet({22, 23});
TRect ScreenArea{};
// Identity table, size i at index i, which is what InitGlobal computes at 96 dpi. Index 0 does not
// exist, as the range starts at 1.
TRangeArray<uint16_t, 1, 72> ScaledFontSizes = [] {
  TRangeArray<uint16_t, 1, 72> a;
  for (int i = 1; i <= 72; ++i) a[i] = static_cast<uint16_t>(i);
  return a;
}();
bool Screen96Dpi = true;
int32_t ColorCount = 1 << 24;
TColor LcdForeColor = 0x22332B;
TColor LcdBackColor = 0x77A48E;
TColor LcdDimColor = 0x598871;
ShortString<2> MicroSign{1, {'\xB5', 0}};
TLanguage TextsLanguage = lEnglish;
uint8_t WindowsVersionCode = 0;
uint16_t NumberOfChannels = 0;

Extended MaxAxisGain = 4;

// Can be called again: it sets each variable it handles from scratch, without reading its old
// value. NumberOfChannels and MaxAxisGain are not touched, so values set elsewhere survive a
// second call.
void InitGlobal(int pixelsPerInch, int bitsPerPixel, const TRect &screenArea, int planes) {
  AveragingCounts = kAveragingCounts;
  KV520Models = MakeModelSet({9, 10, 11, 12, 17});
  ModelGroupB = MakeModelSet({5, 13, 14});
  ModelGroupC = MakeModelSet({18, 19, 20, 21});
  ModelGroupD = MakeModelSet({22, 23});
  ModelGroupA = TModelSet{};
  ScreenArea = screenArea;
  // Has to come before the loop, which divides by this value, and before the Screen96Dpi test, so
  // that an unknown resolution counts as 96 dpi.
  if (pixelsPerInch <= 0) pixelsPerInch = 96;  // a screen that reports nothing
  for (int i = 1; i <= 72; ++i) {
    // Sizes shrink as the resolution grows: at 120 dpi, size 12 becomes 12 * 96 / 120 = 9.6,
    // stored as 10. The lower clamp matters at high resolutions: size 1 at 300 dpi gives 0.32,
    // which would round to a font size of 0.
    const int64_t size = Round(static_cast<Extended>(i) * 96 / pixelsPerInch);
    ScaledFontSizes[i] = static_cast<uint16_t>(std::clamp<int64_t>(size, 1, 65535));
  }
  Screen96Dpi = pixelsPerInch == 96;
  // Capped at 24 so that the shift below stays within int32_t: 32 bits per pixel gives 16777216
  // colours, the same as 24.
  const int exponent = std::clamp(bitsPerPixel * planes, 0, 24);
  ColorCount = 1 << exponent;
  // The LCD colours depend on the colour depth: 4 bits (16 colours) takes the first set, 8 bits
  // (256) the second, and deeper screens the one that also serves as the initial value.
  if (ColorCount <= 16) {
    LcdForeColor = 0x000000;
    LcdBackColor = 0x008080;
    LcdDimColor = 0x808080;
  } else if (ColorCount <= 256) {
    LcdForeColor = 0x000000;
    LcdBackColor = 0x408080;
    LcdDimColor = 0x808080;
  } else {
    LcdForeColor = 0x22332B;
    LcdBackColor = 0x77A48E;
    LcdDimColor = 0x598871;
  }
  // A single Latin-1 byte, not UTF-8, so a text FormatWithSIPrefix ends with it has to be decoded
  // as code-page bytes.
  MicroSign.assign("\xB5");
  TextsLanguage = lEnglish;
  WindowsVersionCode = GetWindowsVersionCode();
}

// ---- Constant tables --------------------------------------------------------------

const TRangeArray<std::string_view, 0, 12> DateFormats{
    {"d/m/yy", "d/m/yyyy", "dd/mm/yy", "dd/mm/yyyy", "m/d/yy", "m/d/yyyy", "mm/dd/yy",
     "mm/dd/yyyy", "d mmm yy", "d mmm yyyy", "mmm d yy", "mmm d yyyy", "yyyy/mm/dd"}};

// Indexed by the low byte of a format index. Entries 2 and 3 put the am/pm text behind the
// seconds, which is why FormatDateTimeByIndex has to look for that text before adding hundredths.
const TRangeArray<std::string_view, 0, 3> TimeFormats{
    {"h:mm:ss", "hh:mm:ss", "h:mm:ss ampm", "hh:mm:ss ampm"}};

const TRangeArray<TColor, 0, 15> MemoColors{
    {0x000000, 0x0000B0, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
     0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF}};

const TRangeArray<int32_t, 0, 10> MeasureDefaultUnits{{0, 0, 0, 0, 0, -1, 4, -1, 11, 5, 0}};

// One bit per language, 1 << (language - 1), so that several languages fit in one mask: lRussian
// is 7 and has 64. The two bounding enumerators are no languages and have 0.
const TRangeArray<int32_t, lFirstLanguage, lLastLanguage> LanguageBits{
    {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 0}};

const TRangeArray<std::string_view, lFirstLanguage, lLastLanguage> LanguageDllNames{
    {"", "lexi001.dll", "lexi031.dll", "lexi049.dll", "lexi033.dll", "lexi039.dll",
     "lexi034.dll", "lexi007.dll", "lexi086.dll", "lexi081.dll", "lexi385.dll", "lexi420.dll",
     "lexi045.dll", "lexi047.dll", "lexi062.dll", ""}};

namespace {
constexpr std::string_view kMissingEn = "Language DLL is missing, load other language?";
constexpr std::string_view kWrongEn = "Wrong DLL, load other language?";
}  // namespace

// Indexed by TLanguage, with empty texts at the two bounds. Languages without a wording of their
// own share the English constant.
const TRangeArray<std::string_view, lFirstLanguage, lLastLanguage> LanguageDllMissingTexts{
    {"", kMissingEn, "Taal-DLL ontbreekt, andere taal laden?",
     "Sprache DLL fehlt, andere Sprache suchen?", "Langue dll manque, prenez autre langue?",
     "Selezionare altra lingua", kMissingEn, kMissingEn, kMissingEn, kMissingEn, kMissingEn,
     kMissingEn, kMissingEn, kMissingEn, kMissingEn, ""}};

const TRangeArray<std::string_view, lFirstLanguage, lLastLanguage> LanguageDllWrongTexts{
    {"", kWrongEn, "Verkeerde DLL, andere taal laden?", "Falsche DLL, andere Sprache suchen?",
     "Mal dll, prenez autre langue?", "Selezionare altra lingua", kWrongEn, kWrongEn, kWrongEn,
     kWrongEn, kWrongEn, kWrongEn, kWrongEn, kWrongEn, kWrongEn, ""}};

// ---- Number texts -----------------------------------------------------------------------

std::string FormatFixed(Extended value, uint8_t decimals) {
  return FloatToStrFixed(value, decimals);
}

std::string FormatWithSIPrefix(Extended value, int32_t decimals, int32_t &exponent) {
  exponent = 0;
  if (decimals < 0) decimals = 0;
  // Infinity and NaN would never leave the scaling loop.
  if (!std::isfinite(value)) return "";
  // The sign is set aside so that the scaling compares magnitudes only; it is put back once the
  // digits are complete.
  const bool negative = value < 0;
  Extended m = negative ? -value : value;
  // Zero has to skip the loop, since multiplying it by 1000 would never bring it up to 1.
  if (m != 0) {
    for (;;) {
      if (m >= 1000) {
        m /= 1000;
        exponent += 3;
      } else if (m < 1) {
        m *= 1000;
        exponent -= 3;
      }
      // The tolerance accepts a product or quotient that rounding left a hair below 1. Without it
      // such a value would be scaled once more and shown as 1000 of the next smaller prefix. An
      // exact 1 also leaves through this second test.
      if ((m > 1 && m < 1000) || std::fabs(m - 1) < 1e-9L) break;
    }
  }
  Extended scaled = m;
  for (int i = 0; i < decimals; ++i) scaled *= 10;
  // Mantissa and decimals together must fit in int32_t: 470 with 6 decimals is 470000000 and
  // passes, with 7 decimals it is 4.7e9 and gives "". By then exponent has already been set.
  if (!(scaled < 2147483647.5L)) return "";
  const int64_t n = Round(scaled);
  if (n > std::numeric_limits<int32_t>::max()) return "";

  std::string text;
  // A zero value is shown as a bare "0", without decimals or prefix, whatever decimals asks for.
  if (n == 0) {
    text = "0";
  } else {
    std::string digits = std::to_string(n);
    if (digits.size() < static_cast<std::size_t>(decimals) + 1)
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    text = digits.substr(0, intLen);
    if (decimals > 0) text += '.' + digits.substr(intLen);
    if (negative) text.insert(0, "-");
  }
  // Only the prefixes from a (-18) to T (12) are known. Beyond them the text is "0", while
  // exponent still reports the power that was found.
  switch (exponent) {
    case -18: return text + "a";
    case -15: return text + "f";
    case -12: return text + "p";
    case -9: return text + "n";
    case -6: return text + MicroSign.str();
    case -3: return text + "m";
    case 0: return text;
    case 3: return text + "k";
    case 6: return text + "M";
    case 9: return text + "G";
    case 12: return text + "T";
    default: return "0";
  }
}

std::string FormatInteger(int32_t value, uint8_t mode, int32_t width) {
  switch (mode) {
    case 0:
      return IntToStr(value);
    case 1: {
      std::string s = IntToStr(value);
      if (static_cast<int32_t>(s.size()) < width) s.insert(0, width - s.size(), ' ');
      return s;
    }
    case 2: {
      // Widened before negating, because the magnitude of the smallest int32_t does not fit in an
      // int32_t.
      std::string digits = IntToStr(value < 0 ? -static_cast<int64_t>(value) : value);
      // The minus sign takes one place of the width, and the zeros go between it and the digits:
      // -5 at width 4 gives "-005".
      const int32_t room = width - (value < 0 ? 1 : 0);
      if (static_cast<int32_t>(digits.size()) < room) digits.insert(0, room - digits.size(), '0');
      return value < 0 ? "-" + digits : digits;
    }
    case 3: {
      // Unsigned, so that the shift brings in zeros and the loop ends for negative values too; -1
      // gives 32 ones.
      uint32_t v = static_cast<uint32_t>(value);
      std::string s;
      int32_t count = 0;
      do {
        s.insert(s.begin(), (v & 1u) ? '1' : '0');
        v >>= 1;
        // Groups are counted from the lowest bit, and the blank also follows a last complete
        // group, so 5 at width 4 gives " 0101" with a leading blank. The width counts digits, not
        // blanks.
        if (++count % 4 == 0) s.insert(s.begin(), ' ');
      } while (v != 0 || count < width);
      return s;
    }
    default:
      return "";
  }
}

// ---- Date-time texts -----------------------------------------------------------------------

std::string FormatDateTimeByIndex(uint16_t formatIndex, TDateTime dt) {
  const TFormatSettings &fs = FormatSettings();
  // The index packs two table positions: 0x0302 takes date format 3, "dd/mm/yyyy", and time format
  // 2, "h:mm:ss ampm".
  std::string text = FormatDateTime(DateFormats[formatIndex >> 8], dt, fs) + " ";
  std::string t = FormatDateTime(TimeFormats[formatIndex & 0xFF], dt, fs);

  // A TDateTime counts days, with the time of day as its fraction. The absolute value keeps the
  // fraction positive for dates before day zero.
  const double dayFraction = std::fabs(dt - std::trunc(dt));
  const double secondFraction = dayFraction * 86400 - std::trunc(dayFraction * 86400);
  // The remainder keeps the result to two digits when a fraction such as 0.998 rounds to 100.
  const int64_t hundredths = Round(secondFraction * 100) % 100;
  std::string s(1, fs.DecimalSeparator);
  if (hundredths < 10) s += '0';
  s += std::to_string(hundredths);

  std::size_t marker = std::string::npos;
  // An empty marker is skipped because find would report it at position 0 of any text.
  if (!fs.TimeAMString.empty()) marker = t.find(fs.TimeAMString);
  if (marker == std::string::npos && !fs.TimePMString.empty()) marker = t.find(fs.TimePMString);
  // The hundredths go in front of the blank that precedes the marker: in "2:05:09 PM" the marker
  // is at 8, so ".25" is inserted at 7 and gives "2:05:09.25 PM".
  if (marker != std::string::npos && marker > 0)
    t.insert(marker - 1, s);
  else
    t += s;
  return text + t;
}

// Does not use FormatSettings, so the text stays the same under any regional setting and
// SettingsTextToDateTime can read it by position. Milliseconds are dropped. The year is not
// padded, so the fixed positions hold for four-digit years.
std::string DateTimeToSettingsText(TDateTime dt) {
  int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return two(day) + "-" + two(month) + "-" + std::to_string(year) + " " + two(hour) + ":" +
         two(min) + ":" + two(sec);
}

// Reads fixed columns: in "07-03-2024 14:05:09" the day is at 0, month at 3, year at 6, hour at
// 11, minute at 14 and second at 17. The separators are not checked, and text after the seconds is
// ignored.
TDateTime SettingsTextToDateTime(std::string_view text) {
  auto field = [&](std::size_t pos, std::size_t len) {
    int32_t v = 0;
    // The length test has to come first, since substr itself throws another exception type when
    // the start lies beyond the end.
    if (text.size() < pos + len || !TryStrToInt(text.substr(pos, len), v))
      throw EConvertError("'" + EscapeFileText(text) + "' is not a valid date and time");
    return v;
  };
  const int day = field(0, 2), month = field(3, 2), year = field(6, 4);
  const int hour = field(11, 2), min = field(14, 2), sec = field(17, 2);
  return EncodeDate(year, month, day) + EncodeTime(hour, min, sec, 0);
}

// ---- Text substitutions ----------------------------------------------------------------------

std::string ReplaceHashByNumber(std::string_view text, int32_t number) {
  const std::string n = IntToStr(number);
  std::string out;
  for (char c : text) {
    if (c == '#')
      out += n;
    else
      out += c;
  }
  return out;
}

// Trace numbers 5 and up stand for references 1 and up, so trace 5 turns "#" into "1".
std::string ReplaceHashByReferenceNumber(std::string_view text, int32_t traceNumber) {
  return ReplaceHashByNumber(text, traceNumber - 4);
}

namespace {
// Brackets: ASCII, and (decoded text only) the full-width ones the Chinese
// and Japanese menus may use.
template <class S, class C, class Open, class Close>
S StripAccelerator(const S &text, C amp, Open isOpen, Close isClose) {
  S out;
  const auto n = text.size();
  for (decltype(text.size()) i = 0; i < n; ++i) {
    const C c = text[i];
    // Looks for four characters in a row: open bracket, '&', one other character, close bracket.
    // "File (&F)..." becomes "File...", as the blank already copied to out is taken off again.
    // Brackets around anything else are kept.
    if (isOpen(c) && i + 3 < n && text[i + 1] == amp && text[i + 2] != amp && isClose(text[i + 3])) {
      while (!out.isEmpty() && out.back() == C(' ')) out.chop(1);
      // Together with the loop's own ++i this passes all four characters.
      i += 3;
    } else if (c != amp) {
      // A lone '&' is dropped and so are both of a doubled "&&": no literal ampersand remains.
      out.push_back(c);
    }
  }
  return out;
}
}  // namespace

std::string StripAmpersands(std::string_view text) {
  // Wraps the caller's bytes without copying them, so s must not outlive text. StripAccelerator
  // builds its result in a new array.
  const QByteArray s = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
  const QByteArray r =
      StripAccelerator(s, '&', [](char c) { return c == '('; }, [](char c) { return c == ')'; });
  return r.toStdString();
}

QString StripAmpersands(const QString &text) {
  return StripAccelerator(
      text, QChar('&'), [](QChar c) { return c == QChar('(') || c == QChar(0xFF08); },
      [](QChar c) { return c == QChar(')') || c == QChar(0xFF09); });
}

// ---- Dialog placement ------------------------------------------------------------------------

std::optional<QPoint> PlaceDialogNearControl(const std::optional<QRect> &control,
                                             const QSize &formSize) {
  if (!control) return std::nullopt;
  // A dialog wider than the control gets a negative offset: control left 100 and width 80 with a
  // form width of 200 gives 100 - 60 = 40.
  int32_t x = control->left() + (control->width() - formSize.width()) / 2;
  int32_t y = control->top() + (control->height() - formSize.height()) / 2;
  // ScreenArea is all zero until InitGlobal has run, so positions make sense only after that.
  // Right and Bottom are one past the last pixel, so a dialog that ends exactly there still fits.
  if (x < ScreenArea.Left)
    x = ScreenArea.Left;
  else if (x + formSize.width() > ScreenArea.Right)
    x = ScreenArea.Right - formSize.width();
  if (y < ScreenArea.Top)
    y = ScreenArea.Top;
  else if (y + formSize.height() > ScreenArea.Bottom)
    y = ScreenArea.Bottom - formSize.height();
  return QPoint(x, y);
}

// ---- Fonts per language ------------------------------------------------------------------------

// The families installed here stand in for the fonts of the original
// screens: a sans and a mono face with Cyrillic, and the CJK faces.
std::string GetLanguageFontName(TLanguage language) {
  switch (language) {
    case lChinese: return "Noto Sans CJK SC";
    case lJapanese: return "Noto Sans CJK JP";
    default: return "Liberation Sans";
  }
}

std::string GetLanguageFixedFontName(TLanguage language) {
  switch (language) {
    case lJapanese: return "Noto Sans Mono CJK JP";
    default: return "Liberation Mono";
  }
}

uint16_t CyrillicToLatinKey(uint8_t ch, TLanguage language) {
  static constexpr uint8_t kKeys[32] = {
      70, 188, 68, 85, 76, 84, 186, 80,   // 192..199
      66, 81,  82, 75, 86, 89, 74,  71,   // 200..207
      72, 67,  78, 69, 65, 219, 87, 88,   // 208..215
      73, 79, 218, 83, 220, 222, 190, 90  // 216..223
  };
  // Keeps the table index within 0..31. Small Cyrillic letters lie above 223 and come back
  // unchanged, so a caller has to pass capitals.
  if (language != lRussian || ch < 192 || ch > 223) return ch;
  return kKeys[ch - 192];
}

// ---- Logarithmic axes ------------------------------------------------------------------------------

Extended DecadeBelow(Extended x) {
  // Searched from the largest down, so the first entry not above x is the decade wanted: 250 gives
  // 100. Comparing with constants keeps exact powers exact, 1000 giving 1000, where a rounded
  // logarithm could fall into the decade below.
  static constexpr Extended kDecades[] = {1e9L, 1e8L, 1e7L, 1e6L, 1e5L, 1e4L, 1e3L, 1e2L,
                                          1e1L, 1e0L, 1e-1L, 1e-2L, 1e-3L, 1e-4L, 1e-5L};
  if (x >= 1e10L) return 1e-6L;
  for (Extended d : kDecades)
    if (x >= d) return d;
  return 1e-6L;
}

void CalcLogGridPositions(uint16_t width, TRangeArray<int32_t, 1, 70> &positions, Extended lo,
                          Extended hi) {
  if (std::fabs(hi - lo) < 1e-5L) return;
  // A scale that does not start above zero has no logarithm to draw.
  if (!(lo > 0) || !(hi > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  // From here on the old positions are gone: the return below for a negative n leaves all zeros,
  // unlike the two returns above.
  for (auto &p : positions) p = 0;
  const Extended dLo = DecadeBelow(lo), dHi = DecadeBelow(hi);
  // The parts of a decade that lie below lo and hi. For lo 20 and hi 2000, dLo is 10, dHi is 1000,
  // and both fractions are 0.301.
  const Extended fLo = std::log10(lo / dLo), fHi = std::log10(hi / dHi);
  const int64_t n = Round(std::log10(dHi / dLo));
  // Pixels per decade: the width divided by the rest of the first decade, the whole decades
  // between and the used part of the last. With width 300 and the range 20 to 2000 that is 300 /
  // (0.699 + 1 + 0.301) = 150.
  const Extended g = width / ((1 - fLo) + (std::log10(dHi / dLo) - 1) + fHi);
  if (n < 0 || !std::isfinite(g)) return;
  int index = 0;
  for (int64_t j = 0; j <= n; ++j) {
    const Extended m = static_cast<Extended>(Round(std::pow(10.0L, static_cast<Extended>(j))));
    for (int k = 1; k <= 9; ++k) {
      // Line k of decade j gets slot 9 * j + k, so 70 slots hold seven full decades and seven
      // lines of the eighth; further lines are passed over.
      ++index;
      if (index > 70) continue;
      // The distance from lo, in decades, times g. In the example above, the line for 100 lands at
      // 105 and the one for 10, which lies before lo, at -45; such lines are stored all the same.
      const Extended pos = g * std::log10(m * k) - g + (1 - fLo) * g + 0.5L;
      // A narrow range between lo and hi makes g huge, and a position beyond int32_t must not
      // reach the cast below, whose result would be undefined.
      const Extended limited = std::clamp<Extended>(pos, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max());
      positions[index] = static_cast<int32_t>(Round(limited));
    }
  }
}

// Uses exp(x * ln 10) in long double, because exp magnifies the rounding error of the product;
// only the result is narrowed to double.
double Power10(double x) { return static_cast<double>(std::exp(x * std::log(10.0L))); }
double Power2(double x) { return static_cast<double>(std::exp2(static_cast<Extended>(x))); }
// Zero gives minus infinity and a negative x gives NaN, following std::log.
double Log2(double x) {
  return static_cast<double>(std::log(static_cast<Extended>(x)) / std::log(2.0L));
}

// ---- Lines and parabolas --------------------------------------------------------------------------

void LineThroughPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TLineRec &line) {
  // A vertical line has no slope, so Slope carries its x instead. Two identical points also end up
  // here.
  if (x1 == x2) {
    line.Vertical = true;
    line.Slope = x1;
    line.Intercept = 0;
  } else {
    line.Vertical = false;
    // The differences are taken in 64 bits, as two int32_t coordinates far apart would overflow.
    line.Slope = static_cast<Extended>(y2 - static_cast<int64_t>(y1)) /
                 static_cast<Extended>(x2 - static_cast<int64_t>(x1));
    line.Intercept = y1 - x1 * line.Slope;
  }
}

// For a vertical line this returns x and not a y, so a caller that needs a y has to look at
// Vertical first.
Extended EvalLine(const TLineRec &line, Extended x) {
  return line.Vertical ? x : line.Slope * x + line.Intercept;
}

void IntersectLines(const TLineRec &l1, const TLineRec &l2, TLineRec &point) {
  // Starts as "not found". Since this clears the result before the lines are read, point must not
  // be the same object as l1 or l2.
  point = TLineRec{};
  if (!l1.Vertical && !l2.Vertical) {
    // Also keeps the division below from dividing by zero. Two identical sloping lines count as
    // parallel and report no point.
    if (l1.Slope == l2.Slope) return;  // parallel
    // Solves both equations for the same y: for y = 2x + 1 and y = -x + 4, x is -(1 - 4) / (2 + 1)
    // = 1, and EvalLine gives y = 3.
    const Extended x = -(l1.Intercept - l2.Intercept) / (l1.Slope - l2.Slope);
    point = {x, EvalLine(l1, x), true};
  } else if (l1.Vertical && !l2.Vertical) {
    point = {l1.Slope, EvalLine(l2, l1.Slope), true};
  } else if (!l1.Vertical && l2.Vertical) {
    point = {l2.Slope, EvalLine(l1, l2.Slope), true};
  } else if (l1.Slope == l2.Slope) {
    // The same vertical line: any y lies on both; the caller checks the
    // point against its segment next.
    point = {l1.Slope, 0, true};
  }
}

bool PointOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Extended x, Extended y) {
  // Handled apart because EvalLine gives no y for a vertical line. The ends belong to the segment,
  // so a segment of one point contains that point.
  if (x1 == x2)
    return x == x1 && y >= std::min(y1, y2) && y <= std::max(y1, y2);
  TLineRec line;
  LineThroughPoints(x1, y1, x2, y2, line);
  return y == EvalLine(line, x) && x >= std::min(x1, x2) && x <= std::max(x1, x2);
}

void FitParabola(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                 TParabolaRec &parabola) {
  // Two points with the same x would make a divisor below zero, so the result is the all-zero
  // parabola.
  if (x1 == x2 || x1 == x3 || x2 == x3) {
    parabola = TParabolaRec{};
    return;
  }
  const double X1 = x1, X2 = x2, X3 = x3, Y1 = y1, Y2 = y2, Y3 = y3;
  // Subtracting neighbouring points removes c and leaves d = a * q + b * e for each pair. The
  // values are doubles because squares of int32_t coordinates would overflow.
  const double d1 = Y2 - Y1, q1 = X2 * X2 - X1 * X1, e1 = X2 - X1;
  const double d2 = Y3 - Y2, q2 = X3 * X3 - X2 * X2, e2 = X3 - X2;
  // Eliminates b from the two equations. Points (0,1), (1,3), (2,7) give a = (1 * 4 - 1 * 2) / (1
  // * 3 - 1 * 1) = 1, then b = 1 and c = 1.
  const double a = (e1 * d2 - e2 * d1) / (e1 * q2 - e2 * q1);
  const double b = (d1 - q1 * a) / e1;
  const double c = Y1 - (X1 * X1 * a + b * X1);
  parabola = {a, b, c};
}

Extended EvalParabola(int32_t x, const TParabolaRec &parabola) {
  // The cast comes before the product, as 50000 * 50000 already exceeds int32_t.
  const double xx = static_cast<double>(x) * x;
  return xx * parabola.A + parabola.B * x + parabola.C;
}

// ---- System queries ----------------------------------------------------------------------------------

void WaitMilliseconds(int32_t milliseconds) {
  // The end time is fixed once, on a clock that changes of the system time do not move. Zero or a
  // negative wait returns at once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) std::this_thread::yield();
}

bool IsDriveReady(std::string_view path) {
  if (path.empty()) return false;
  QStorageInfo info(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  // A mounted file system that reports no size, as pseudo file systems do, counts as not ready.
  return info.isValid() && info.isReady() && info.bytesTotal() > 0;
}

bool IsCDROMDrive(std::string_view path) {
  if (path.empty()) return false;
  QStorageInfo info(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  if (!info.isValid()) return false;
  // Judged by the mounted file system and not by the hardware, so a mounted ISO image also answers
  // true.
  const QByteArray type = info.fileSystemType();
  return type == "iso9660" || type == "udf";
}

uint8_t GetWindowsVersionCode() { return 0; }

const char *LanguageCodePageName(TLanguage language) {
  switch (language) {
    case lRussian: return "windows-1251";
    case lChinese: return "GBK";
    case lJapanese: return "Shift_JIS";
    case lCzech: return "windows-1250";
    default: return "windows-1252";
  }
}

QString DecodeLanguageBytes(TLanguage language, std::string_view bytes) {
  // Making a decoder opens a code-page converter, which costs far more than
  // decoding one text, and a window fills dozens of texts at once. Each
  // thread keeps one until the language changes; each text starts it afresh.
  thread_local std::optional<TLanguage> decoderLanguage;
  thread_local std::optional<QStringDecoder> decoder;
  // An empty optional differs from any language, so the first call on each thread makes the
  // decoder.
  if (decoderLanguage != language) {
    decoder.emplace(LanguageCodePageName(language));
    decoderLanguage = language;
  }
  // An unknown code page leaves an invalid decoder, which stays cached as well, so later texts in
  // that language come straight here.
  if (!decoder->isValid()) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Drops what the previous text may have left behind, such as a lead byte without its trail byte,
  // which would otherwise join the first byte of this text.
  decoder->resetState();
  return decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

namespace {
bool IsUtf8(std::string_view bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  // Errors are recorded while decoding, so this has to run before hasError even though the text
  // itself is not used.
  const QString decoded = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !utf8.hasError();
}
bool Exists(std::string_view path) {
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  struct stat st{};
  return ::lstat(std::string(path).c_str(), &st) == 0;
}
}  // namespace

// The result holds either the stored bytes unchanged or UTF-8 made from the language's code page.
// Plain ASCII and empty paths are valid UTF-8 and come back as they are, without touching the
// disk.
std::string PathFromStored(std::string_view stored, TLanguage language) {
  const std::string path(stored);
  if (IsUtf8(stored) || Exists(stored)) return path;
  // A file not made yet in a folder whose own name holds those bytes.
  const std::string_view trimmed = stored.substr(0, stored.find_last_not_of('/') + 1);
  const std::size_t slash = trimmed.rfind('/');
  // The parent must itself hold bytes that are no UTF-8. If only the last name does, an existing
  // parent says nothing about how that name is encoded, and the path is decoded. A slash at
  // position 0 is left out, as the parent text would be empty.
  if (slash != std::string_view::npos && slash > 0 && !IsUtf8(trimmed.substr(0, slash)) && Exists(trimmed.substr(0, slash)))
    return path;
  return DecodeLanguageBytes(language, stored).toStdString();
}

QString MenuHintAlone(const QString &tail) {
  qsizetype i = 0;
  while (i < tail.size() && (tail[i].isSpace() || tail[i] == u',' || tail[i] == u'\u3001' || tail[i] == u'\uFF0C')) ++i;
  QString alone = tail.mid(i);
  // The test protects the access to the first character when the tail held only separators.
  // Scripts without capitals are left unchanged.
  if (!alone.isEmpty()) alone[0] = alone[0].toUpper();
  return alone;
}
