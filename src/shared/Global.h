// Program-wide tables, variables and small helper routines shared by every
// window, dialog, file routine and control. QtCore only: routines that act on
// widgets elsewhere are expressed here on rectangles and points.
#pragma once

#include <QPoint>
#include <QString>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shared/Colors.h"
#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

// Sets a flag for as long as it lives and gives it back its former value
// after, also when what runs meanwhile throws or enters the same scope again.
class TScopedFlag {
 public:
  explicit TScopedFlag(bool &flag) : flag_(flag), was_(std::exchange(flag, true)) {}
  ~TScopedFlag() { flag_ = was_; }
  TScopedFlag(const TScopedFlag &) = delete;
  TScopedFlag &operator=(const TScopedFlag &) = delete;

 private:
  bool &flag_;
  const bool was_;
};

// Rectangle with the edges of the original screen records: right and bottom
// are one past the last pixel.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect &) const = default;
};
inline TRect ToTRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// ---- Variables filled at start-up (InitGlobal) -----------------------------

extern TRangeArray<int32_t, 0, 19> AveragingCounts;
extern TModelSet KV520Models;
extern TModelSet ModelGroupA;  // empty: the taller layouts never show
extern TModelSet ModelGroupB;
extern TModelSet ModelGroupC;
extern TModelSet ModelGroupD;
extern TRect ScreenArea;
extern TRangeArray<uint16_t, 1, 72> ScaledFontSizes;
extern bool Screen96Dpi;
extern int32_t ColorCount;
extern TColor LcdForeColor;
extern TColor LcdBackColor;
extern TColor LcdDimColor;
extern ShortString<2> MicroSign;  // replaced by the language's sign after each load
extern TLanguage TextsLanguage;   // language of the loaded texts, set after each load
extern uint8_t WindowsVersionCode;
extern uint16_t NumberOfChannels;  // copied from the driver by the main window

// The start-up initialisation, in the order the variables depend on each
// other. The main window passes what the screen reports; tests pass their own.
void InitGlobal(int pixelsPerInch, int bitsPerPixel, const TRect &screenArea, int planes = 1);

// ---- Constant tables --------------------------------------------------------

extern Extended MaxAxisGain;  // 4 at start; set from the converter resolution
constexpr Extended MinAxisGain = 0.25L;

extern const TRangeArray<std::string_view, 0, 12> DateFormats;
extern const TRangeArray<std::string_view, 0, 3> TimeFormats;
extern const TRangeArray<TColor, 0, 15> MemoColors;
extern const TRangeArray<int32_t, 0, 10> MeasureDefaultUnits;
extern const TRangeArray<int32_t, lFirstLanguage, lLastLanguage> LanguageBits;
extern const TRangeArray<std::string_view, lFirstLanguage, lLastLanguage> LanguageDllNames;
extern const TRangeArray<std::string_view, lFirstLanguage, lLastLanguage> LanguageDllMissingTexts;
extern const TRangeArray<std::string_view, lFirstLanguage, lLastLanguage> LanguageDllWrongTexts;

// ---- Number texts -----------------------------------------------------------

// Fixed-point text with exactly `decimals` decimals, '.' as separator.
std::string FormatFixed(Extended value, uint8_t decimals);
// Engineering text: mantissa 1..<1000 with `decimals` decimals and the SI
// prefix; `exponent` receives the power of ten of the prefix. Never throws.
std::string FormatWithSIPrefix(Extended value, int32_t decimals, int32_t &exponent);
// Mode 0 decimal, 1 blank-padded to width, 2 zero-padded to width, 3 binary
// in groups of four; any other mode gives "".
std::string FormatInteger(int32_t value, uint8_t mode, int32_t width);

// ---- Date-time texts ----------------------------------------------------------

// Date pattern of the high byte, a blank, time pattern of the low byte with
// hundredths of a second. Bytes out of range throw ERangeError.
std::string FormatDateTimeByIndex(uint16_t formatIndex, TDateTime dt);
std::string DateTimeToSettingsText(TDateTime dt);  // "dd-mm-yyyy hh:mm:ss"
TDateTime SettingsTextToDateTime(std::string_view text);  // EConvertError on bad text

// ---- Text substitutions -------------------------------------------------------

std::string ReplaceHashByNumber(std::string_view text, int32_t number);
std::string ReplaceHashByReferenceNumber(std::string_view text, int32_t traceNumber);
// A menu text as a caption: its accelerator mark goes in every form, every
// '&' and a bracketed "(&A)" (with the blanks before it) alike. Works on the text in its code page (no lead or trail byte of the
// double-byte pages is '&' or a bracket) and on the decoded text.
std::string StripAmpersands(std::string_view text);
inline std::string StripAmpersands(const char *text) { return StripAmpersands(std::string_view(text)); }
QString StripAmpersands(const QString &text);
// The property on a dialog that names the help topic its F1 opens.
inline constexpr char HelpTopicProperty[] = "HelpTopic";

// ---- Dialog placement -----------------------------------------------------------

// Where a dialog of `formSize` goes when opened from a control whose
// rectangle, in screen coordinates, is `control`: centred over it and kept
// inside ScreenArea. No control: nullopt, and the dialog centres itself on
// the screen.
std::optional<QPoint> PlaceDialogNearControl(const std::optional<QRect> &control,
                                             const QSize &formSize);

// ---- Fonts per language -----------------------------------------------------------

// Font family for the user interface of a language; empty keeps the
// caller's font.
std::string GetLanguageFontName(TLanguage language);
// Name of the code page a language file stores its texts in, as QStringDecoder
// knows it; Yugoslavian texts use only bytes that read the same in 1252.
const char *LanguageCodePageName(TLanguage language);
// Bytes in the code page of a language to text; Latin-1 where the code page
// is unknown to Qt.
QString DecodeLanguageBytes(TLanguage language, std::string_view bytes);
// The hint tail ", right mouse button for menu" (text 20158) as a sentence
// of its own: the separator before it (a comma of any script) and blanks
// dropped, its first letter capitalised.
QString MenuHintAlone(const QString &tail);
// A path as a settings file holds it: the file system's bytes. Earlier
// versions stored the data folders typed in the program settings in the
// language's code page; a stored value that is no UTF-8 and names nothing as
// it stands (neither itself nor, for a file, a folder of such a name) is read
// in the code page of `language`, the language it was written under.
std::string PathFromStored(std::string_view stored, TLanguage language);
std::string GetLanguageFixedFontName(TLanguage language);

// Capital Cyrillic letter (code page 1251) to the key code of its key on a
// Russian keyboard; other languages and characters are returned unchanged.
uint16_t CyrillicToLatinKey(uint8_t ch, TLanguage language);

// ---- Logarithmic axes -----------------------------------------------------------------

Extended DecadeBelow(Extended x);
// Positions 1..70 (index 0 unused) of the grid lines 1..9 x 10^k between lo
// and hi over width pixels; lo and hi closer than 1e-5 leave them untouched.
void CalcLogGridPositions(uint16_t width, TRangeArray<int32_t, 1, 70> &positions, Extended lo,
                          Extended hi);
double Power10(double x);
double Power2(double x);
double Log2(double x);

// ---- Lines and parabolas -------------------------------------------------------------------

void LineThroughPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TLineRec &line);
Extended EvalLine(const TLineRec &line, Extended x);
// point.Vertical is the found flag, point.Slope the x and point.Intercept the y.
void IntersectLines(const TLineRec &l1, const TLineRec &l2, TLineRec &point);
bool PointOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Extended x, Extended y);
void FitParabola(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                 TParabolaRec &parabola);
Extended EvalParabola(int32_t x, const TParabolaRec &parabola);

// ---- System queries ---------------------------------------------------------------------------

// Busy wait on the monotonic clock; processes no events.
void WaitMilliseconds(int32_t milliseconds);
// The storage that holds `path` is mounted and answers a size query.
bool IsDriveReady(std::string_view path);
// The storage that holds `path` is an optical disc.
bool IsCDROMDrive(std::string_view path);
// The small version code of the Windows line; 0 on this platform.
uint8_t GetWindowsVersionCode();
