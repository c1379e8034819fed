/*
 * Holds the settings logic that needs no INI file: change notification, colour words, the serial
 * number scramble and the program directory. A setter passes its value to Assign, which ignores an
 * equal value and otherwise stores it, raises Changed and calls NotifySettingChanged, so
 * OnSettingChanged runs inside the setter that caused it. Changed links these steps and stays
 * raised while notification is off or no handler is set. The colour and serial conversions come in
 * pairs, one direction for saving and the other for loading.
 */
#include "shared/AppSet.h"

#include <unistd.h>

#include <array>
#include <climits>

// Red sits in the low byte and blue in the high one, so Red is 0x0000FF and Blue 0xFF0000. Words
// and values are both unique, which lets the two lookups below stop at the first match.
const TRangeArray<TColorName, 0, 19> ColorNames = {{{
    {"Black", 0x000000},  {"Maroon", 0x0000B0}, {"Red", 0x0000FF},    {"Brown", 0x004080},
    {"Green", 0x008000},  {"Olive", 0x008080},  {"Orange", 0x0080FF}, {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF}, {"DarkPink", 0x400098}, {"Navy", 0x800000}, {"Purple", 0x800080},
    {"Pink", 0x8000FF},   {"Teal", 0x808000},   {"Gray", 0x808080},   {"Silver", 0xC0C0C0},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
}}};

// Only an exact match has a word, so a save and reload changes other colours: 0x123456 is written
// as "White" and comes back as 0xFFFFFF.
std::string_view ColorToWord(TColor color) {
  for (const TColorName &c : ColorNames)
    if (c.Color == color) return c.Word;
  return "White";
}

TColor WordToColor(std::string_view word) {
  for (const TColorName &c : ColorNames)
    if (SameText(c.Word, word)) return c.Color;
  return 0xFFFFFF;
}

// Pending starts as true so that saving an instrument or generator window writes this record until
// the window has taken it over.
TApplicationSettings::TApplicationSettings() {
  // The loop relies on wpMainWindow being the first and wpGenerator the last index, with no gaps
  // between them.
  for (int i = wpMainWindow; i <= wpGenerator; ++i) {
    TWindowPositionRec &r = WindowPositions[i];
    r = TWindowPositionRec{};
    r.Left = 0;
    r.Top = i == wpMainWindow ? 0 : 100;
    r.Width = 640;
    r.Height = 380;
    r.State = 0;
    r.Startup = false;
    r.Pending = true;
  }
}

// With notification off or no handler set, Changed is kept, so several changes can be collected
// and reported by one call after NotifyEnabled is true again. Setting NotifyEnabled alone reports
// nothing.
void TApplicationSettings::NotifySettingChanged() {
  if (OnSettingChanged && NotifyEnabled && Changed) {
    // Cleared before the call, so a handler that changes another setting raises the flag anew and
    // gets its own nested notification instead of having it wiped on return.
    Changed = false;
    OnSettingChanged(this);
  }
}

template <class T, class V>
void TApplicationSettings::Assign(T &field, const V &v) {
  // An equal value ends here, which also stops a handler that sets the same value again from
  // recursing forever.
  if (field == v) return;
  field = v;
  Changed = true;
  NotifySettingChanged();
}

// Type must repeat the parameter type declared in the class exactly, since each use expands to the
// definition of that member.
#define APP_SETTER(Name, Type, Field) \
  void TApplicationSettings::Set##Name(Type v) { Assign(Field, v); }

APP_SETTER(SerialNumber, uint32_t, FSerialNumber)
APP_SETTER(HardwareAddress, const std::string &, FHardwareAddress)
APP_SETTER(StartupWindows, uint8_t, FStartupWindows)
APP_SETTER(ActiveInstruments, uint8_t, FActiveInstruments)
APP_SETTER(TaskbarOnTop, bool, FTaskbarOnTop)
APP_SETTER(GeneratorState, TOnOff, FGeneratorState)
APP_SETTER(GeneratorFreq, Extended, FGeneratorFreq)
APP_SETTER(DataFileType, TFileType, FDataFileType)
APP_SETTER(ReadCurrentSignals, bool, FReadCurrentSignals)
APP_SETTER(SlowIo, bool, FSlowIo)
APP_SETTER(MathColor, TColor, FTraceColors[9])
APP_SETTER(TriggerColor, TColor, FTriggerColor)
APP_SETTER(TimeBaseColor, TColor, FTimeBaseColor)
APP_SETTER(BackGroundColor, TColor, FBackGroundColor)
APP_SETTER(GridColor, TColor, FGridColor)
APP_SETTER(CursorColor, TColor, FCursorColor)
APP_SETTER(ExeDir, const std::string &, FExeDir)
APP_SETTER(ScopeDataDir, const std::string &, FScopeDataDir)
APP_SETTER(VoltDataDir, const std::string &, FVoltDataDir)
APP_SETTER(TransDataDir, const std::string &, FTransDataDir)
APP_SETTER(SpectrumDataDir, const std::string &, FSpectrumDataDir)
APP_SETTER(SettingsDir, const std::string &, FSettingsDir)
APP_SETTER(DefText1, const std::string &, FDefText1)
APP_SETTER(DefText2, const std::string &, FDefText2)
APP_SETTER(DefText3, const std::string &, FDefText3)
APP_SETTER(AppLanguage, TLanguage, FAppLanguage)
APP_SETTER(ColorHardcopy, bool, FColorHardcopy)
APP_SETTER(SymbolsHardcopy, bool, FSymbolsHardcopy)
APP_SETTER(HardcopyHideDate, bool, FHardcopyHideDate)
APP_SETTER(ScopeInterpolation, TInterpolationType, FScopeInterpolation)
APP_SETTER(TransInterpolation, TInterpolationType, FTransInterpolation)
APP_SETTER(SpectrumInterpolation, TInterpolationType, FSpectrumInterpolation)
APP_SETTER(MouseAdjustSensHor, int32_t, FMouseAdjustSensHor)
APP_SETTER(RealisticLogRange, bool, FRealisticLogRange)
APP_SETTER(OscilloscopeSetFile, const std::string &, FOscilloscopeSetFile)
APP_SETTER(VoltmeterSetFile, const std::string &, FVoltmeterSetFile)
APP_SETTER(TransientRecorderSetFile, const std::string &, FTransientRecorderSetFile)
APP_SETTER(SpectrumAnalyzerSetFile, const std::string &, FSpectrumAnalyzerSetFile)
APP_SETTER(CalibrationFileName, const std::string &, FCalibrationFileName)
APP_SETTER(UseCalFile, bool, FUseCalFile)
APP_SETTER(CalFileRead, bool, FCalFileRead)
APP_SETTER(DateTimeFormatIndex, uint16_t, FDateTimeFormatIndex)
APP_SETTER(SimpleMode, bool, FSimpleMode)
APP_SETTER(VrkSimpleMode, bool, FVrkSimpleMode)
#undef APP_SETTER

TColor TApplicationSettings::GetChannelColor(int trace) const { return FTraceColors[trace]; }
void TApplicationSettings::SetChannelColor(int trace, TColor v) { Assign(FTraceColors[trace], v); }
// The index counts traces, not references: 1 gives the colour of channel 1, while reference 1 is
// found at 5.
TColor TApplicationSettings::GetReferenceColor(int trace) const { return FTraceColors[trace]; }
void TApplicationSettings::SetReferenceColor(int trace, TColor v) { Assign(FTraceColors[trace], v); }
int32_t TApplicationSettings::GetMouseAdjustSens(int ch) const { return FMouseAdjustSens[ch]; }
void TApplicationSettings::SetMouseAdjustSens(int ch, int32_t v) { Assign(FMouseAdjustSens[ch], v); }

// ---------------------------------------------------------------- serial number

namespace {

// "Twice the number plus a constant" cannot stay reversible in 32 bits (the
// doubling drops the top bit), so the affine step is done in 64 bits: for
// every 32-bit serial n, a = 2n + kSerialOffset lies in [kSerialOffset,
// 2^33 - 2 + kSerialOffset] < 2^34 and distinct serials give distinct a.
// The eight nibbles of a's low 32 bits are then put in a fixed order (a
// permutation, so still one to one); bits 32 and up stay where they are.
// The stored value is therefore never negative, and decoding accepts only
// values whose unscrambled a is at least the offset and has the offset's
// parity (a - offset even) with (a - offset) / 2 < 2^32.
constexpr uint64_t kSerialOffset = 0x2C6B93E5;
// Nibble i of the stored low word is nibble kNibbleOrder[i] of a.
constexpr std::array<int, 8> kNibbleOrder = {5, 2, 7, 0, 3, 6, 1, 4};

// Builds the result from the lowest nibble up, fetching each from the place the table names:
// 0x76543210 becomes 0x41630725.
uint32_t ShuffleNibbles(uint32_t x) {
  uint32_t out = 0;
  for (int i = 0; i < 8; ++i) out |= ((x >> (4 * kNibbleOrder[i])) & 0xFu) << (4 * i);
  return out;
}

// Uses the same table with source and target exchanged, so 0x41630725 becomes 0x76543210 again.
// Both loops need the table to hold each of 0 to 7 once.
uint32_t UnshuffleNibbles(uint32_t x) {
  uint32_t out = 0;
  for (int i = 0; i < 8; ++i) out |= ((x >> (4 * i)) & 0xFu) << (4 * kNibbleOrder[i]);
  return out;
}

}  // namespace

int64_t TApplicationSettings::EncodeSerialNumber(uint32_t serial) {
  // The cast must come before the doubling; in 32 bits the serials 0 and 0x80000000 would give the
  // same result.
  uint64_t a = 2 * static_cast<uint64_t>(serial) + kSerialOffset;
  uint64_t stored = (a & ~uint64_t{0xFFFFFFFF}) | ShuffleNibbles(static_cast<uint32_t>(a));
  return static_cast<int64_t>(stored);
}

std::optional<uint32_t> TApplicationSettings::DecodeSerialNumber(int64_t stored) {
  if (stored < 0) return std::nullopt;
  uint64_t s = static_cast<uint64_t>(stored);
  uint64_t a = (s & ~uint64_t{0xFFFFFFFF}) | UnshuffleNibbles(static_cast<uint32_t>(s));
  // Must precede the subtraction, which is unsigned and would wrap a smaller value round to a huge
  // one.
  if (a < kSerialOffset) return std::nullopt;
  uint64_t twice = a - kSerialOffset;
  if (twice & 1u) return std::nullopt;
  // Bits 32 and up are not scrambled, so a large stored number reaches this point with them intact
  // and would otherwise be cut down to some valid-looking serial.
  if ((twice >> 1) > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(twice >> 1);
}

std::string TApplicationSettings::ExecutableDir() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length. A
  // result of -1 or 0 falls back to the current directory.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}
