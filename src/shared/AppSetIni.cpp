// The program INI file "Quorel.ini". Other owners keep keys in the same file
// ("Startup settings file", the generator presets); they are left alone.
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "shared/AppSet.h"
#include "shared/IniFile.h"
#include "shared/IniValues.h"
#include "shared/Iniconst.h"
#include "shared/KeyTable.h"

namespace {

// These names have to match the section spellings in kProgramKeys, because loading looks keys up
// through a reader built on that table. Changing one also cuts the program off from values already
// stored under the old name.
constexpr std::string_view kMainWindow = "MainWindow";
constexpr std::string_view kGenerator = "GeneratorWindow";
constexpr std::string_view kColors = "Colors";
constexpr std::string_view kDirectories = "Directories";
constexpr std::string_view kCommon = "Common";
constexpr std::string_view kHardcopy = "Hardcopy";
constexpr std::string_view kOhm = "OhmMeasurements";

// Object is a pointer to member, so one loop can pick the matching live window out of
// WindowObjects without a switch on Index.
struct TInstrumentWindow {
  std::string_view Section;
  TWindowPosIndex Index;
  TWindowObject TWindowObjects::*Object;
};
// The main window and the generator are handled apart: the main window has "StayOnTop" instead of
// "Startup", and the generator uses its "State" key for the output state.
constexpr std::array<TInstrumentWindow, 4> kInstrumentWindows = {{
    {"ScopeWindow", wpScope, &TWindowObjects::Scope},
    {"VoltmeterWindow", wpVoltmeter, &TWindowObjects::Voltmeter},
    {"TransientRecorderWindow", wpTransient, &TWindowObjects::Transient},
    {"SpectrumAnalyserWindow", wpSpectrum, &TWindowObjects::Spectrum},
}};

// lEnglish .. lBahasa; the two sentinels have no word.
constexpr std::array<std::string_view, 14> kLanguageWords = {
    "English", "Nederlands", "Deutsch", "Francais", "Italiano", "Espanol", "Russian",
    "Chinese", "Japanese", "Yugoslavian", "Czech", "Danish", "Norwegian", "Bahasa"};

// The key table has one "Ch#Color" row for four channels and so cannot hold a default for each.
// Loading passes these instead, with channel ch at index ch - 1.
constexpr std::array<std::string_view, 4> kChannelColorDefaults = {"Lime", "Aqua", "Orange", "Yellow"};
constexpr std::array<std::string_view, 4> kReferenceColorDefaults = {"Red", "Blue", "Red", "Blue"};

constexpr std::string_view kDefText1 = "Company name         employe name";
constexpr std::string_view kDefText2 = "Company address     company telephonenumber";
constexpr std::string_view kDefText3 = "Company town          company faxnumber";
// Loading compares only with this text, so an unknown method reads as all signals.
constexpr std::string_view kOnlyCurrentSignals = "Only current signals";
constexpr std::string_view kAllSignals = "All signals from file";

// itNone, the initial value of the three interpolation settings, has no word of its own. It is
// written as "Step" and therefore comes back as itStep after a save and load.
std::string_view InterpolationWord(TInterpolationType t) {
  switch (t) {
    case itLinear: return "Linear";
    case itQuadratic: return "Quadratic";
    default: return "Step";
  }
}

// An unknown word quietly becomes itStep and is not reported as unusable.
TInterpolationType WordToInterpolation(std::string_view w) {
  if (SameText(w, "Linear")) return itLinear;
  if (SameText(w, "Quadratic")) return itQuadratic;
  return itStep;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Decimal or "0x" hexadecimal, 64 bits: the scrambled serial number needs
// more than 31.
bool TryStrToInt64(std::string_view text, int64_t &value) {
  std::string_view s = TrimBlanks(text);
  int base = 10;
  // The length test leaves a bare "0x" to the decimal branch, where parsing stops at the "x" and
  // the text is refused. "0x1F" gives 31.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  } else if (!s.empty() && s.front() == '+') {
    // std::from_chars accepts a leading minus but no plus, so "+12" would fail without this.
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  int64_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // Both tests are needed: the error code catches text without digits and numbers beyond 64 bits,
  // the end pointer catches trailing characters as in "12a".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  // The output is touched only on success, so a failed parse leaves the caller's value as it was.
  value = v;
  return true;
}

void WriteLive(TIniFile &ini, const TWindowObject &window, std::string_view section) {
  if (window) {
    // The window is asked once and the result kept in a local, so the whole section is written
    // from a single snapshot and the pointer passed on stays valid during the call.
    const TFormPlacement placement = window();
    WriteFormPlacement(ini, &placement, section);
  } else {
    WriteFormPlacement(ini, nullptr, section);
  }
}

// A window that has not taken its record over yet would save a placement it
// never had; the record is what counts until then.
void WriteWindowPlacement(TIniFile &ini, const TWindowPositionRec &rec, const TWindowObject &window, std::string_view section) {
  // The second test covers a window that took its record over but no longer has a function in
  // WindowObjects: its last record is written.
  if (rec.Pending || !window)
    WritePlacement(ini, rec, section);
  else
    WriteLive(ini, window, section);
}

// Turns a pattern of the key table into the key in the file, for example "Ch#Color" with 3 into
// "Ch3Color".
std::string Key(std::string_view pattern, int n) { return ReplaceHashByNumber(pattern, n); }

}  // namespace

namespace program_ini_keys {

using enum TKeyKind;
using enum TOutside;
// A window's place and size in pixels; the screen holds it afterwards.
constexpr long double kPixels = 1e6L;

// Every key of "Quorel.ini" that the program settings read. Other owners of
// the file (the generator presets) keep tables of their own.
#define TRAVUNE_PLACEMENT_KEYS(section)                                                          \
  {section, "Left", Integer, -kPixels, kPixels, "0", Nearest},                                   \
      {section, "Top", Integer, -kPixels, kPixels, "0", Nearest},                                \
      {section, "Width", Integer, 0, kPixels, "0", Nearest},                                     \
      {section, "Height", Integer, 0, kPixels, "0", Nearest}, {section, "State", Word, 0, 0, "Normal"}
// Each row gives section, key and kind, then the lower and upper limit, the default text and what
// happens outside the limits. Word rows carry 0, 0 only to reach the default column. Rows without
// a default either get one from the load call, as the channel colours, directories, hardcopy texts
// and "QuorelCtrl" do, or stay empty, as the startup file names do.
constexpr TKeyEntry kProgramKeys[] = {
    TRAVUNE_PLACEMENT_KEYS("MainWindow"),
    TRAVUNE_PLACEMENT_KEYS("ScopeWindow"),
    TRAVUNE_PLACEMENT_KEYS("VoltmeterWindow"),
    TRAVUNE_PLACEMENT_KEYS("TransientRecorderWindow"),
    TRAVUNE_PLACEMENT_KEYS("SpectrumAnalyserWindow"),
    TRAVUNE_PLACEMENT_KEYS("GeneratorWindow"),
    {"MainWindow", "StayOnTop", Word, 0, 0, "On"},
    {"ScopeWindow", "Startup", Word, 0, 0, "Off"},
    {"VoltmeterWindow", "Startup", Word, 0, 0, "Off"},
    {"TransientRecorderWindow", "Startup", Word, 0, 0, "Off"},
    {"SpectrumAnalyserWindow", "Startup", Word, 0, 0, "Off"},
    // Hertz of the square-wave output.
    {"GeneratorWindow", "Frequency", Float, 0, 1e9L, "1000", Nearest},
    {"Colors", "Ch#Color", Word},
    {"Colors", "Ref#Color", Word},
    {"Colors", "MathColor", Word, 0, 0, "Fuchsia"},
    {"Colors", "TimebaseColor", Word, 0, 0, "White"},
    {"Colors", "TriggerColor", Word, 0, 0, "White"},
    {"Colors", "BackgroundColor", Word, 0, 0, "Black"},
    {"Colors", "GridColor", Word, 0, 0, "Gray"},
    {"Colors", "CursorColor", Word, 0, 0, "White"},
    {"Directories", "ApplicationDirectory", Text},
    {"Directories", "SettingsDirectory", Text},
    {"Directories", "ScopeDataDirectory", Text},
    {"Directories", "VoltDataDirectory", Text},
    {"Directories", "TransDataDirectory", Text},
    {"Directories", "SpectrumDataDirectory", Text},
    {"DataFiles", "DataFileType", Word, 0, 0, "ASCII"},
    {"Languages", "ApplicationLanguage", Word, 0, 0, "English"},
    {"Hardcopy", "ColorHardcopy", Word, 0, 0, "Off"},
    {"Hardcopy", "SymbolsHardcopy", Word, 0, 0, "Off"},
    {"Hardcopy", "DefaultText1", Text},
    {"Hardcopy", "DefaultText2", Text},
    {"Hardcopy", "DefaultText3", Text},
    {"Common", "Interface", Text, 0, 0, "768"},
    {"Common", "QuorelCtrl", Text},
    // Mouse steps per division; 0 or an unusable count gives the default.
    {"Common", "Mouse adjust sens Ch#", Integer, 1, 1000, "16"},
    {"Common", "Mouse adjust sens Trig pos", Integer, 1, 1000, "10"},
    {"Common", "Slow IO", Bool, 0, 1, "0"},
    {"Common", "Read waveform method", Word, 0, 0, "Only current signals"},
    {"Common", "DateTimeFormat", Integer, 0, UINT16_MAX, "0"},
    {"Common", "Oscilloscope startup file", Text},
    {"Common", "Spectrum analyzer startup file", Text},
    {"Common", "Transientrecorder startup file", Text},
    {"Common", "Voltmeter startup file", Text},
    {"Common", "Startup calibration file", Text},
    // Set by hand only: the program never writes it.
    {"Common", "Startup settings file", Text},
    {"Common", "Load calibration file", Word, 0, 0, "Off"},
    {"Common", "Scope interpolation", Word, 0, 0, "Step"},
    {"Common", "Trans interpolation", Word, 0, 0, "Step"},
    {"Common", "Spectrum interpolation", Word, 0, 0, "Step"},
    // Ohms.
    {"OhmMeasurements", "ZeroOffsetCh#", Float, -1e9L, 1e9L, "0", Nearest},
};
#undef TRAVUNE_PLACEMENT_KEYS

}  // namespace program_ini_keys

TKeyTable ProgramIniKeys() { return program_ini_keys::kProgramKeys; }

namespace {

// Every word other than "Off" counts as on, in any letter case, so a misspelt value or even "0"
// switches the option on. Use it only for keys where that is wanted; "Load calibration file" is
// compared with "On" instead.
bool NotOff(const TKeyReader &in, std::string_view section, std::string_view key) {
  return !SameText(in.Text(section, key), "Off");
}

}  // namespace

// Reads this one key without touching any settings object. Unlike LoadFromIniFile it does not fall
// back to defaults when the file is unreadable: the exception from the TIniFile constructor goes
// straight to the caller.
std::string ReadStartupSettingsFileName(const std::string &fileName) {
  const TIniFile ini(fileName);
  return TKeyReader(ini, ProgramIniKeys()).Text("Common", "Startup settings file");
}

// Fills the INI object section by section and updates the file at the end. Placements come from
// the live windows where possible, everything else from the members. Key names and words must stay
// in step with LoadFromIniFile, which reads the same keys back. Some members, such as FSimpleMode
// and FCalFileRead, have no key here.
void TApplicationSettings::SaveToIniFile(const std::string &fileName, bool replace) const {
  // With replace the old contents are never read, so keys of other owners, and the hand-set
  // "Startup settings file", are not carried over. Without it they are kept.
  TIniFile ini = replace ? TIniFile(fileName, TIniFile::TReplace{}) : TIniFile(fileName);

  // The main window goes through WriteLive directly, so the Pending flag of its record plays no
  // part here.
  WriteLive(ini, WindowObjects.MainWindow, kMainWindow);
  ini.WriteString(kMainWindow, "StayOnTop", OnOff(FTaskbarOnTop));
  for (const TInstrumentWindow &w : kInstrumentWindows) {
    WriteWindowPlacement(ini, WindowPositions[w.Index], WindowObjects.*w.Object, w.Section);
    // Startup is taken from the record even when the placement itself came from the live window.
    ini.WriteString(w.Section, "Startup", OnOff(WindowPositions[w.Index].Startup));
  }
  // The generator's output state shares the placement's "State" key and,
  // written second, replaces it; reading sets the placement state to normal.
  WriteWindowPlacement(ini, WindowPositions[wpGenerator], WindowObjects.Generator, kGenerator);
  ini.WriteString(kGenerator, "State", FGeneratorState == bOff ? "Off" : "On");
  ini.WriteString(kGenerator, "Frequency", FormatFixed(FGeneratorFreq, 5));

  for (int ch = 1; ch <= 4; ++ch)
    ini.WriteString(kColors, Key("Ch#Color", ch), ColorToWord(FTraceColors[ch]));
  ini.WriteString(kColors, "MathColor", ColorToWord(FTraceColors[9]));
  // References follow the four channels in the colour array: reference 1 is element 5 and
  // reference 4 is element 8.
  for (int r = 1; r <= 4; ++r)
    ini.WriteString(kColors, Key("Ref#Color", r), ColorToWord(FTraceColors[4 + r]));
  ini.WriteString(kColors, "TimebaseColor", ColorToWord(FTimeBaseColor));
  ini.WriteString(kColors, "TriggerColor", ColorToWord(FTriggerColor));
  ini.WriteString(kColors, "BackgroundColor", ColorToWord(FBackGroundColor));
  ini.WriteString(kColors, "GridColor", ColorToWord(FGridColor));
  ini.WriteString(kColors, "CursorColor", ColorToWord(FCursorColor));

  ini.WriteText(kDirectories, "ApplicationDirectory", FExeDir);
  ini.WriteText(kDirectories, "SettingsDirectory", FSettingsDir);
  ini.WriteText(kDirectories, "ScopeDataDirectory", FScopeDataDir);
  ini.WriteText(kDirectories, "VoltDataDirectory", FVoltDataDir);
  ini.WriteText(kDirectories, "TransDataDirectory", FTransDataDir);
  ini.WriteText(kDirectories, "SpectrumDataDirectory", FSpectrumDataDir);

  ini.WriteString("DataFiles", "DataFileType", FDataFileType == ftASCII ? "ASCII" : "Binary");
  // A sentinel value would index outside the 14 words, so nothing is written for it and a language
  // already in the file stays. The subtraction relies on the words being in enumeration order,
  // with lEnglish at 0.
  if (FAppLanguage >= lEnglish && FAppLanguage <= lBahasa)
    ini.WriteString("Languages", "ApplicationLanguage", kLanguageWords[FAppLanguage - lEnglish]);

  ini.WriteString(kHardcopy, "ColorHardcopy", OnOff(FColorHardcopy));
  ini.WriteString(kHardcopy, "SymbolsHardcopy", OnOff(FSymbolsHardcopy));
  // Quoted so that leading and trailing blanks survive.
  ini.WriteString(kHardcopy, "DefaultText1", Quoted(FDefText1));
  ini.WriteString(kHardcopy, "DefaultText2", Quoted(FDefText2));
  ini.WriteString(kHardcopy, "DefaultText3", Quoted(FDefText3));

  // An empty address is written as "0" and therefore loads as "0", not as empty and not as the
  // "768" that a missing key gives.
  ini.WriteString(kCommon, "Interface", FHardwareAddress.empty() ? "0" : FHardwareAddress);
  // The scrambled number can need more than 32 bits, hence a decimal string here and TryStrToInt64
  // when loading.
  ini.WriteString(kCommon, "QuorelCtrl", std::to_string(EncodeSerialNumber(FSerialNumber)));
  for (int ch = 1; ch <= 4; ++ch)
    ini.WriteInteger(kCommon, Key("Mouse adjust sens Ch#", ch), FMouseAdjustSens[ch]);
  ini.WriteInteger(kCommon, "Mouse adjust sens Trig pos", FMouseAdjustSensHor);
  ini.WriteInteger(kCommon, "Slow IO", FSlowIo ? 1 : 0);
  ini.WriteString(kCommon, "Read waveform method", FReadCurrentSignals ? kOnlyCurrentSignals : kAllSignals);
  ini.WriteInteger(kCommon, "DateTimeFormat", FDateTimeFormatIndex);
  ini.WriteText(kCommon, "Oscilloscope startup file", FOscilloscopeSetFile);
  ini.WriteText(kCommon, "Spectrum analyzer startup file", FSpectrumAnalyzerSetFile);
  ini.WriteText(kCommon, "Transientrecorder startup file", FTransientRecorderSetFile);
  ini.WriteText(kCommon, "Voltmeter startup file", FVoltmeterSetFile);
  ini.WriteText(kCommon, "Startup calibration file", FCalibrationFileName);
  // Without a file name the option is written as off, the same rule that loading applies, so the
  // file never asks for a calibration file it does not name.
  ini.WriteString(kCommon, "Load calibration file", OnOff(FUseCalFile && !FCalibrationFileName.empty()));
  ini.WriteString(kCommon, "Scope interpolation", InterpolationWord(FScopeInterpolation));
  ini.WriteString(kCommon, "Trans interpolation", InterpolationWord(FTransInterpolation));
  ini.WriteString(kCommon, "Spectrum interpolation", InterpolationWord(FSpectrumInterpolation));

  // The zero offsets stay in memory as they are: saving must not change
  // the settings it writes.
  for (int ch = 1; ch <= 4; ++ch) ini.WriteFloat(kOhm, Key("ZeroOffsetCh#", ch), OhmZeroOffsets[ch]);

  // Has to stay last: it comes after all keys are set, and a write error surfaces here at the
  // latest.
  ini.UpdateFile();
}

// Values go through the setters for the most part, so with NotifyEnabled true the handler can run
// many times and see settings that are only partly loaded. A caller that wants one notification
// can switch NotifyEnabled off, load, switch it on and call NotifySettingChanged.
std::vector<std::string> TApplicationSettings::LoadFromIniFile(const std::string &fileName) {
  // A file that cannot be read gives what a missing one gives, every key's
  // default; the caller learns why afterwards.
  std::optional<TIniFile> file;
  // Keeps a copy of the exception, because the original ends with the catch block while the error
  // is thrown only after all defaults are in place.
  std::optional<EIniFileError> unreadable;
  try {
    file.emplace(fileName);
  } catch (const EIniFileError &e) {
    unreadable = e;
    // An INI object without a file lets the code below run unchanged, with each read ending in its
    // default.
    file.emplace();
  }
  const TKeyReader in(*file, ProgramIniKeys());
  std::vector<std::string> unusable;
  // Builds entries such as "GeneratorWindow/Frequency" for the returned list. It only records the
  // name; the caller of the lambda has to supply the replacement value.
  auto bad = [&](std::string_view section, std::string_view key) {
    unusable.push_back(std::string(section) + "/" + std::string(key));
  };

  ReadPlacement(in, WindowPositions[wpMainWindow], kMainWindow);
  SetTaskbarOnTop(NotOff(in, kMainWindow, "StayOnTop"));
  for (const TInstrumentWindow &w : kInstrumentWindows) {
    ReadPlacement(in, WindowPositions[w.Index], w.Section);
    // Set after ReadPlacement, straight in the public record, so it raises no change notification.
    WindowPositions[w.Index].Startup = NotOff(in, w.Section, "Startup");
  }
  ReadPlacement(in, WindowPositions[wpGenerator], kGenerator);
  // "State" here holds the output state, never a placement state.
  WindowPositions[wpGenerator].State = 0;
  SetGeneratorState(NotOff(in, kGenerator, "State") ? bOn : bOff);
  {
    Extended freq = 1000;
    if (!TryStrToFloat(in.Text(kGenerator, "Frequency"), freq)) {
      bad(kGenerator, "Frequency");
      freq = 1000;
    }
    // The limits come from the table row, 0 to 1e9 Hz, so they are changed there and not here. A
    // number outside them is moved to the nearer limit, for example 2e9 to 1e9, and is not added
    // to the unusable list.
    SetGeneratorFreq(HoldToEntry(in.Entry(kGenerator, "Frequency"), freq));
  }

  // Stored straight into the array, past Assign, so the channel, math and reference colours do not
  // raise Changed by themselves.
  for (int ch = 1; ch <= 4; ++ch)
    FTraceColors[ch] = WordToColor(in.Text(kColors, Key("Ch#Color", ch), kChannelColorDefaults[ch - 1]));
  FTraceColors[9] = WordToColor(in.Text(kColors, "MathColor"));
  // Two different offsets apply: reference 2 goes to element 6 of the colours and takes its
  // default, "Blue", from index 1.
  for (int r = 1; r <= 4; ++r)
    FTraceColors[4 + r] = WordToColor(in.Text(kColors, Key("Ref#Color", r), kReferenceColorDefaults[r - 1]));
  SetTimeBaseColor(WordToColor(in.Text(kColors, "TimebaseColor")));
  SetTriggerColor(WordToColor(in.Text(kColors, "TriggerColor")));
  SetBackGroundColor(WordToColor(in.Text(kColors, "BackgroundColor")));
  SetGridColor(WordToColor(in.Text(kColors, "GridColor")));
  SetCursorColor(WordToColor(in.Text(kColors, "CursorColor")));

  // Paths are kept as the file system's bytes; one an earlier version wrote
  // in the code page of the language it ran in is read in that code page.
  const auto word = FindIniWord(kLanguageWords, in.Text("Languages", "ApplicationLanguage"));
  // Found before any path is read, since the path lambda needs it to choose the code page. An
  // unknown word leaves the language now in memory in force. The sum relies on kLanguageWords
  // following the enumeration: "Deutsch" at index 2 gives lEnglish + 2.
  const TLanguage written = word ? static_cast<TLanguage>(lEnglish + *word) : FAppLanguage;
  auto path = [&](std::string_view section, std::string_view key, std::string_view def = {}) {
    return PathFromStored(in.Text(section, key, def), written);
  };
  // Fetched once and used as the default of all six directory keys.
  const std::string exeDir = ExecutableDir();
  SetExeDir(path(kDirectories, "ApplicationDirectory", exeDir));
  SetSettingsDir(path(kDirectories, "SettingsDirectory", exeDir));
  SetScopeDataDir(path(kDirectories, "ScopeDataDirectory", exeDir));
  SetVoltDataDir(path(kDirectories, "VoltDataDirectory", exeDir));
  SetTransDataDir(path(kDirectories, "TransDataDirectory", exeDir));
  SetSpectrumDataDir(path(kDirectories, "SpectrumDataDirectory", exeDir));

  // Any word other than "ASCII" selects binary; a missing key gets "ASCII" from the table.
  SetDataFileType(SameText(in.Text("DataFiles", "DataFileType"), "ASCII") ? ftASCII : ftBinary);
  if (word) SetAppLanguage(written);

  SetColorHardcopy(NotOff(in, kHardcopy, "ColorHardcopy"));
  SetSymbolsHardcopy(NotOff(in, kHardcopy, "SymbolsHardcopy"));
  SetDefText1(in.Text(kHardcopy, "DefaultText1", kDefText1));
  SetDefText2(in.Text(kHardcopy, "DefaultText2", kDefText2));
  SetDefText3(in.Text(kHardcopy, "DefaultText3", kDefText3));

  SetHardwareAddress(in.Text(kCommon, "Interface"));
  {
    // The default is given in its scrambled form, so a missing key takes the same path as a stored
    // one and decodes to DefaultSerialNumber without being reported.
    const std::string def = std::to_string(EncodeSerialNumber(DefaultSerialNumber));
    int64_t stored = 0;
    std::optional<uint32_t> serial;
    if (TryStrToInt64(in.Text(kCommon, "QuorelCtrl", def), stored)) serial = DecodeSerialNumber(stored);
    // Still empty if the text was no number or if no serial number encodes to it; both cases are
    // reported and end in the default serial number.
    if (!serial) bad(kCommon, "QuorelCtrl");
    SetSerialNumber(serial.value_or(DefaultSerialNumber));
  }
  for (int ch = 1; ch <= 4; ++ch) {
    SetMouseAdjustSens(ch, in.Integer(kCommon, Key("Mouse adjust sens Ch#", ch)));
  }
  {
    SetMouseAdjustSensHor(in.Integer(kCommon, "Mouse adjust sens Trig pos"));
  }
  SetSlowIo(in.Bool(kCommon, "Slow IO"));
  SetReadCurrentSignals(SameText(in.Text(kCommon, "Read waveform method"), kOnlyCurrentSignals));
  {
    int32_t v = 0;
    // The existence test keeps a missing key silent: it simply means 0. A key that is present but
    // is no number or lies outside 0 to 65535, such as 70000, is reported.
    if (in.Exists(kCommon, "DateTimeFormat") &&
        (!TryStrToProfileInt(in.Text(kCommon, "DateTimeFormat"), v) || v < 0 || v > 0xFFFF)) {
      bad(kCommon, "DateTimeFormat");
      v = 0;
    }
    // The cast loses nothing, because v is within 0 to 0xFFFF by now.
    uint16_t index = static_cast<uint16_t>(v);
    // Each byte is checked alone, so a bad date pattern does not cost a good time pattern: 3330
    // (0x0D02) becomes 0x0002, and 1284 (0x0504) becomes 0x0500. These corrections are not
    // reported.
    if ((index >> 8) > 12) index &= 0x00FF;
    if ((index & 0xFF) > 3) index &= 0xFF00;
    SetDateTimeFormatIndex(index);
  }
  // No default is passed for the startup files, so a missing key gives an empty name.
  SetOscilloscopeSetFile(path(kCommon, "Oscilloscope startup file"));
  SetSpectrumAnalyzerSetFile(path(kCommon, "Spectrum analyzer startup file"));
  SetTransientRecorderSetFile(path(kCommon, "Transientrecorder startup file"));
  SetVoltmeterSetFile(path(kCommon, "Voltmeter startup file"));
  SetCalibrationFileName(path(kCommon, "Startup calibration file"));
  // Depends on the name having been set just above. Only the word "On" enables the option, so a
  // misspelt value leaves it off, and an empty name turns it off whatever the file says.
  if (!FCalibrationFileName.empty())
    SetUseCalFile(SameText(in.Text(kCommon, "Load calibration file"), "On"));
  else
    SetUseCalFile(false);
  SetScopeInterpolation(WordToInterpolation(in.Text(kCommon, "Scope interpolation")));
  SetTransInterpolation(WordToInterpolation(in.Text(kCommon, "Trans interpolation")));
  SetSpectrumInterpolation(WordToInterpolation(in.Text(kCommon, "Spectrum interpolation")));

  // OhmZeroOffsets is a plain public array, so these assignments notify nobody.
  for (int ch = 1; ch <= 4; ++ch) OhmZeroOffsets[ch] = static_cast<double>(in.Float(kOhm, Key("ZeroOffsetCh#", ch)));

  // Thrown only now, so the caller that catches it already has a complete set of defaults in the
  // object. The list of unusable values is not returned in that case.
  if (unreadable) throw *unreadable;
  return unusable;
}
