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

namespace {

constexpr std::string_view kMainWindow = "MainWindow";
constexpr std::string_view kGenerator = "GeneratorWindow";
constexpr std::string_view kColors = "Colors";
constexpr std::string_view kDirectories = "Directories";
constexpr std::string_view kCommon = "Common";
constexpr std::string_view kHardcopy = "Hardcopy";
constexpr std::string_view kOhm = "OhmMeasurements";

struct TInstrumentWindow {
  std::string_view Section;
  TWindowPosIndex Index;
  TWindowObject TWindowObjects::*Object;
};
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

constexpr std::array<std::string_view, 4> kChannelColorDefaults = {"Lime", "Aqua", "Orange", "Yellow"};
constexpr std::array<std::string_view, 4> kReferenceColorDefaults = {"Red", "Blue", "Red", "Blue"};

constexpr std::string_view kDefText1 = "Company name         employe name";
constexpr std::string_view kDefText2 = "Company address     company telephonenumber";
constexpr std::string_view kDefText3 = "Company town          company faxnumber";
constexpr std::string_view kOnlyCurrentSignals = "Only current signals";
constexpr std::string_view kAllSignals = "All signals from file";

std::string_view InterpolationWord(TInterpolationType t) {
  switch (t) {
    case itLinear: return "Linear";
    case itQuadratic: return "Quadratic";
    default: return "Step";
  }
}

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
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  } else if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  int64_t v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  value = v;
  return true;
}

void WriteLive(TIniFile &ini, const TWindowObject &window, std::string_view section) {
  if (window) {
    const TFormPlacement placement = window();
    WriteFormPlacement(ini, &placement, section);
  } else {
    WriteFormPlacement(ini, nullptr, section);
  }
}

std::string Key(std::string_view pattern, int n) { return ReplaceHashByNumber(pattern, n); }

}  // namespace

void TApplicationSettings::SaveToIniFile(const std::string &fileName, bool replace) const {
  TIniFile ini = replace ? TIniFile(fileName, TIniFile::TReplace{}) : TIniFile(fileName);

  WriteLive(ini, WindowObjects.MainWindow, kMainWindow);
  ini.WriteString(kMainWindow, "StayOnTop", OnOff(FTaskbarOnTop));
  for (const TInstrumentWindow &w : kInstrumentWindows) {
    const TWindowPositionRec &rec = WindowPositions[w.Index];
    const TWindowObject &window = WindowObjects.*w.Object;
    // A window that has not taken its record over yet would save a
    // placement it never had; the record is what counts until then.
    if (rec.Pending || !window)
      WritePlacement(ini, rec, w.Section);
    else
      WriteLive(ini, window, w.Section);
    ini.WriteString(w.Section, "Startup", OnOff(rec.Startup));
  }
  // The generator's output state shares the placement's "State" key and,
  // written second, replaces it; reading sets the placement state to normal.
  WriteLive(ini, WindowObjects.Generator, kGenerator);
  ini.WriteString(kGenerator, "State", FGeneratorState == bOff ? "Off" : "On");
  ini.WriteString(kGenerator, "Frequency", FormatFixed(FGeneratorFreq, 5));

  for (int ch = 1; ch <= 4; ++ch)
    ini.WriteString(kColors, Key("Ch#Color", ch), ColorToWord(FTraceColors[ch]));
  ini.WriteString(kColors, "MathColor", ColorToWord(FTraceColors[9]));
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
  if (FAppLanguage >= lEnglish && FAppLanguage <= lBahasa)
    ini.WriteString("Languages", "ApplicationLanguage", kLanguageWords[FAppLanguage - lEnglish]);

  ini.WriteString(kHardcopy, "ColorHardcopy", OnOff(FColorHardcopy));
  ini.WriteString(kHardcopy, "SymbolsHardcopy", OnOff(FSymbolsHardcopy));
  // Quoted so that leading and trailing blanks survive.
  ini.WriteString(kHardcopy, "DefaultText1", Quoted(FDefText1));
  ini.WriteString(kHardcopy, "DefaultText2", Quoted(FDefText2));
  ini.WriteString(kHardcopy, "DefaultText3", Quoted(FDefText3));

  ini.WriteString(kCommon, "Interface", FHardwareAddress.empty() ? "0" : FHardwareAddress);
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
  ini.WriteString(kCommon, "Load calibration file", OnOff(FUseCalFile && !FCalibrationFileName.empty()));
  ini.WriteString(kCommon, "Scope interpolation", InterpolationWord(FScopeInterpolation));
  ini.WriteString(kCommon, "Trans interpolation", InterpolationWord(FTransInterpolation));
  ini.WriteString(kCommon, "Spectrum interpolation", InterpolationWord(FSpectrumInterpolation));

  // The zero offsets stay in memory as they are: saving must not change
  // the settings it writes.
  for (int ch = 1; ch <= 4; ++ch) ini.WriteFloat(kOhm, Key("ZeroOffsetCh#", ch), OhmZeroOffsets[ch]);

  ini.UpdateFile();
}

std::vector<std::string> TApplicationSettings::LoadFromIniFile(const std::string &fileName) {
  // A file that cannot be read gives what a missing one gives, every key's
  // default; the caller learns why afterwards.
  std::optional<TIniFile> file;
  std::string unreadable;
  try {
    file.emplace(fileName);
  } catch (const EIniFileError &e) {
    unreadable = e.what();
    file.emplace();
  }
  const TIniFile &ini = *file;
  std::vector<std::string> unusable;
  auto bad = [&](std::string_view section, std::string_view key) {
    unusable.push_back(std::string(section) + "/" + std::string(key));
  };

  ReadPlacement(ini, WindowPositions[wpMainWindow], kMainWindow);
  SetTaskbarOnTop(IsNotOff(ini, kMainWindow, "StayOnTop", "On"));
  for (const TInstrumentWindow &w : kInstrumentWindows) {
    ReadPlacement(ini, WindowPositions[w.Index], w.Section);
    WindowPositions[w.Index].Startup = IsNotOff(ini, w.Section, "Startup", "Off");
  }
  ReadPlacement(ini, WindowPositions[wpGenerator], kGenerator);
  // "State" here holds the output state, never a placement state.
  WindowPositions[wpGenerator].State = 0;
  SetGeneratorState(IsNotOff(ini, kGenerator, "State", "On") ? bOn : bOff);
  {
    Extended freq = 1000;
    if (!TryStrToFloat(ini.ReadString(kGenerator, "Frequency", "1000"), freq)) {
      bad(kGenerator, "Frequency");
      freq = 1000;
    }
    SetGeneratorFreq(freq);
  }

  for (int ch = 1; ch <= 4; ++ch)
    FTraceColors[ch] = WordToColor(ini.ReadString(kColors, Key("Ch#Color", ch), kChannelColorDefaults[ch - 1]));
  FTraceColors[9] = WordToColor(ini.ReadString(kColors, "MathColor", "Fuchsia"));
  for (int r = 1; r <= 4; ++r)
    FTraceColors[4 + r] = WordToColor(ini.ReadString(kColors, Key("Ref#Color", r), kReferenceColorDefaults[r - 1]));
  SetTimeBaseColor(WordToColor(ini.ReadString(kColors, "TimebaseColor", "White")));
  SetTriggerColor(WordToColor(ini.ReadString(kColors, "TriggerColor", "White")));
  SetBackGroundColor(WordToColor(ini.ReadString(kColors, "BackgroundColor", "Black")));
  SetGridColor(WordToColor(ini.ReadString(kColors, "GridColor", "Gray")));
  SetCursorColor(WordToColor(ini.ReadString(kColors, "CursorColor", "White")));

  const std::string exeDir = ExecutableDir();
  SetExeDir(ini.ReadString(kDirectories, "ApplicationDirectory", exeDir));
  SetSettingsDir(ini.ReadString(kDirectories, "SettingsDirectory", exeDir));
  SetScopeDataDir(ini.ReadString(kDirectories, "ScopeDataDirectory", exeDir));
  SetVoltDataDir(ini.ReadString(kDirectories, "VoltDataDirectory", exeDir));
  SetTransDataDir(ini.ReadString(kDirectories, "TransDataDirectory", exeDir));
  SetSpectrumDataDir(ini.ReadString(kDirectories, "SpectrumDataDirectory", exeDir));

  SetDataFileType(SameText(ini.ReadString("DataFiles", "DataFileType", "ASCII"), "ASCII") ? ftASCII : ftBinary);
  if (auto l = FindIniWord(kLanguageWords, ini.ReadString("Languages", "ApplicationLanguage", "English")))
    SetAppLanguage(static_cast<TLanguage>(lEnglish + *l));

  SetColorHardcopy(IsNotOff(ini, kHardcopy, "ColorHardcopy", "Off"));
  SetSymbolsHardcopy(IsNotOff(ini, kHardcopy, "SymbolsHardcopy", "Off"));
  SetDefText1(ini.ReadString(kHardcopy, "DefaultText1", kDefText1));
  SetDefText2(ini.ReadString(kHardcopy, "DefaultText2", kDefText2));
  SetDefText3(ini.ReadString(kHardcopy, "DefaultText3", kDefText3));

  SetHardwareAddress(ini.ReadString(kCommon, "Interface", "768"));
  {
    const std::string def = std::to_string(EncodeSerialNumber(DefaultSerialNumber));
    int64_t stored = 0;
    std::optional<uint32_t> serial;
    if (TryStrToInt64(ini.ReadString(kCommon, "QuorelCtrl", def), stored)) serial = DecodeSerialNumber(stored);
    if (!serial) bad(kCommon, "QuorelCtrl");
    SetSerialNumber(serial.value_or(DefaultSerialNumber));
  }
  for (int ch = 1; ch <= 4; ++ch) {
    int32_t sens = ReadProfileInt(ini, kCommon, Key("Mouse adjust sens Ch#", ch), 16);
    if (sens == 0 && ch <= 2) sens = 16;
    SetMouseAdjustSens(ch, sens);
  }
  {
    int32_t sens = ReadProfileInt(ini, kCommon, "Mouse adjust sens Trig pos", 10);
    SetMouseAdjustSensHor(sens == 0 ? 10 : sens);
  }
  SetSlowIo(ReadProfileBool(ini, kCommon, "Slow IO", false));
  SetReadCurrentSignals(SameText(ini.ReadString(kCommon, "Read waveform method", kOnlyCurrentSignals),
                                 kOnlyCurrentSignals));
  {
    int32_t v = 0;
    if (ini.ValueExists(kCommon, "DateTimeFormat") &&
        (!TryStrToProfileInt(ini.ReadString(kCommon, "DateTimeFormat", "0"), v) || v < 0 || v > 0xFFFF)) {
      bad(kCommon, "DateTimeFormat");
      v = 0;
    }
    uint16_t index = static_cast<uint16_t>(v);
    if ((index >> 8) > 12) index &= 0x00FF;
    if ((index & 0xFF) > 3) index &= 0xFF00;
    SetDateTimeFormatIndex(index);
  }
  SetOscilloscopeSetFile(ini.ReadString(kCommon, "Oscilloscope startup file", ""));
  SetSpectrumAnalyzerSetFile(ini.ReadString(kCommon, "Spectrum analyzer startup file", ""));
  SetTransientRecorderSetFile(ini.ReadString(kCommon, "Transientrecorder startup file", ""));
  SetVoltmeterSetFile(ini.ReadString(kCommon, "Voltmeter startup file", ""));
  SetCalibrationFileName(ini.ReadString(kCommon, "Startup calibration file", ""));
  if (!FCalibrationFileName.empty())
    SetUseCalFile(SameText(ini.ReadString(kCommon, "Load calibration file", "Off"), "On"));
  else
    SetUseCalFile(false);
  SetScopeInterpolation(WordToInterpolation(ini.ReadString(kCommon, "Scope interpolation", "Step")));
  SetTransInterpolation(WordToInterpolation(ini.ReadString(kCommon, "Trans interpolation", "Step")));
  SetSpectrumInterpolation(WordToInterpolation(ini.ReadString(kCommon, "Spectrum interpolation", "Step")));

  for (int ch = 1; ch <= 4; ++ch) OhmZeroOffsets[ch] = static_cast<double>(ini.ReadFloat(kOhm, Key("ZeroOffsetCh#", ch), 0));

  if (!unreadable.empty()) throw EIniFileError(unreadable);
  return unusable;
}
