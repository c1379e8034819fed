/*
 * Loads the application settings from the program's INI file, holds them during the run and writes
 * them back. The constructor sets the values that stand before loading; LoadFromIniFile then
 * replaces those that have a key, with a default of its own for a key that is absent.
 * SaveToIniFile writes the same keys, but first asks the WindowObjects callbacks for live
 * placements. Colours and languages are stored as words, through tables used in both directions.
 * All of it is compiled only when TRAVUNE_PROVISIONAL_APPSET is defined.
 */
#include "app/AppSettings.h"

#ifdef TRAVUNE_PROVISIONAL_APPSET

#include <algorithm>
#include <cctype>

#include "shared/IniFile.h"

namespace {

// In the order of WindowPositions, so one index picks both the record and its section.
// WindowObjects has entries 3 and 4 the other way round, which is why SaveToIniFile goes through
// kObjectOfRecord.
const char *kSections[6] = {"MainWindow", "ScopeWindow", "VoltmeterWindow", "TransientRecorderWindow",
                            "SpectrumAnalyserWindow", "GeneratorWindow"};
// WindowObjects order of each placement record.
const int kObjectOfRecord[6] = {0, 1, 2, 4, 3, 5};

struct TColorName {
  const char *Name;
  TColor Value;
};
// Red is in the low byte and blue in the high one: Red is 0x0000FF, Blue 0xFF0000.
const TColorName kColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x0000B0}, {"Red", 0x0000FF},     {"Brown", 0x004080},
    {"Green", 0x008000},  {"Olive", 0x008080},  {"Orange", 0x0080FF},  {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF}, {"DarkPink", 0x400098}, {"Navy", 0x800000},  {"Purple", 0x800080},
    {"Pink", 0x8000FF},   {"Teal", 0x808000},   {"Gray", 0x808080},    {"Silver", 0xC0C0C0},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},   {"White", 0xFFFFFF}};

bool SameText(std::string a, std::string b) {
  auto low = [](std::string s) {
    // tolower is undefined for negative values, so the characters pass through as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  return low(std::move(a)) == low(std::move(b));
}

TColor ColorOf(const std::string &word) {
  for (const auto &c : kColors)
    if (SameText(word, c.Name)) return c.Value;
  // An unknown word gives white instead of an error.
  return 0xFFFFFF;
}
std::string ColorWord(TColor v) {
  for (const auto &c : kColors)
    if (c.Value == v) return c.Name;
  // A value outside the table is saved as White, so the next load returns 0xFFFFFF for it.
  return "White";
}

// Indexed by TLanguage, so the order here must follow that enumeration.
const char *kLanguages[] = {"", "English", "Nederlands", "Deutsch", "Francais", "Italiano", "Espanol", "Russian",
                            "Chinese", "Japanese", "Yugoslavian", "Czech", "Danish", "Norwegian", "Bahasa"};

}  // namespace

TApplicationSettings::TApplicationSettings() {
  for (int i = 0; i < 6; ++i) {
    WindowPositions[i] = {0, i == 0 ? 0 : 100, 640, 380, 0, false, true};
  }
  FlAppLanguage = lEnglish;
  // Slot 0 is a filler, as traces count from 1: 1 to 4 are the channels, 5 to 8 the references, 9
  // the math trace.
  FTraceColors = {0, 0x00FF00, 0xFFFF00, 0x0080FF, 0x00FFFF, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000, 0xFF00FF};
  FclMathColor = 0xFF00FF;
  FclTriggerColor = 0xFFFFFF;
  FclTimeBaseColor = 0x00FFFF;
  FclGridColor = 0xFFFFFF;
  FclCursorColor = 0xFFFFFF;
  FGeneratorFreq = 1000;
}

void TApplicationSettings::LoadFromIniFile(const std::string &fileName) {
  TIniFile ini(fileName);
  for (int i = 0; i < 6; ++i) {
    ReadPlacement(ini, WindowPositions[i], kSections[i]);
    // Only records 1 to 4 have a Startup key; the main window and the generator have none. Any
    // word but Off, in either case, counts as on.
    if (i >= 1 && i <= 4) WindowPositions[i].Startup = !SameText(ini.ReadString(kSections[i], "Startup", "Off"), "Off");
  }
  FbTaskbarOnTop = !SameText(ini.ReadString("MainWindow", "StayOnTop", "On"), "Off");
  FGeneratorState = SameText(ini.ReadString("GeneratorWindow", "State", "On"), "Off") ? bOff : bOn;
  static const char *chKeys[10] = {"", "Ch1Color", "Ch2Color", "Ch3Color", "Ch4Color",
                                   "Ref1Color", "Ref2Color", "Ref3Color", "Ref4Color", "MathColor"};
  static const char *chDefaults[10] = {"", "Lime", "Aqua", "Orange", "Yellow", "Red", "Blue", "Red", "Blue", "Fuchsia"};
  for (int t = 1; t <= 9; ++t) FTraceColors[t] = ColorOf(ini.ReadString("Colors", chKeys[t], chDefaults[t]));
  FclMathColor = FTraceColors[9];
  FclTimeBaseColor = ColorOf(ini.ReadString("Colors", "TimebaseColor", "White"));
  FclTriggerColor = ColorOf(ini.ReadString("Colors", "TriggerColor", "White"));
  FclBackGroundColor = ColorOf(ini.ReadString("Colors", "BackgroundColor", "Black"));
  FclGridColor = ColorOf(ini.ReadString("Colors", "GridColor", "Gray"));
  FclCursorColor = ColorOf(ini.ReadString("Colors", "CursorColor", "White"));
  FftDataFileType = SameText(ini.ReadString("DataFiles", "DataFileType", "ASCII"), "ASCII") ? ftASCII : ftBinary;
  const std::string lang = ini.ReadString("Languages", "ApplicationLanguage", "English");
  // A word that matches no language leaves FlAppLanguage as it was, English after construction.
  for (int l = lEnglish; l < lLastLanguage; ++l)
    if (SameText(lang, kLanguages[l])) FlAppLanguage = static_cast<TLanguage>(l);
  FsHardwareAddress = ini.ReadString("Common", "Interface", "768");
  FbSlowIo = ini.ReadInteger("Common", "Slow IO", 0) != 0;
  FsCalibrationFileName = ini.ReadString("Common", "Startup calibration file", "");
  // Takes both a file name and the word On; without a name the flag stays false whatever the key
  // says.
  FbUseCalFile = !FsCalibrationFileName.empty() && SameText(ini.ReadString("Common", "Load calibration file", "Off"), "On");
}

void TApplicationSettings::SaveToIniFile(const std::string &fileName) {
  TIniFile ini(fileName);
  for (int i = 0; i < 6; ++i) {
    std::optional<TFormPlacement> live;
    if (auto &obj = WindowObjects[kObjectOfRecord[i]]) live = obj();
    // The main window and the generator use their live placement whenever the window exists. The
    // other four do so only when their record is not Pending; otherwise the stored record is
    // written back.
    if ((i == 0 || i == 5 || !WindowPositions[i].Pending) && live)
      WriteFormPlacement(ini, &*live, kSections[i]);
    else
      WritePlacement(ini, WindowPositions[i], kSections[i]);
    if (i == 0) ini.WriteString("MainWindow", "StayOnTop", FbTaskbarOnTop ? "On" : "Off");
    if (i >= 1 && i <= 4) ini.WriteString(kSections[i], "Startup", WindowPositions[i].Startup ? "On" : "Off");
  }
  ini.WriteString("GeneratorWindow", "State", FGeneratorState == bOn ? "On" : "Off");
  static const char *chKeys[10] = {"", "Ch1Color", "Ch2Color", "Ch3Color", "Ch4Color",
                                   "Ref1Color", "Ref2Color", "Ref3Color", "Ref4Color", "MathColor"};
  for (int t = 1; t <= 9; ++t) ini.WriteString("Colors", chKeys[t], ColorWord(FTraceColors[t]));
  ini.WriteString("Colors", "TimebaseColor", ColorWord(FclTimeBaseColor));
  ini.WriteString("Colors", "TriggerColor", ColorWord(FclTriggerColor));
  ini.WriteString("Colors", "BackgroundColor", ColorWord(FclBackGroundColor));
  ini.WriteString("Colors", "GridColor", ColorWord(FclGridColor));
  ini.WriteString("Colors", "CursorColor", ColorWord(FclCursorColor));
  ini.WriteString("DataFiles", "DataFileType", FftDataFileType == ftASCII ? "ASCII" : "Binary");
  // Keeps the index inside kLanguages; for a value outside the range the key is not written.
  if (FlAppLanguage > lFirstLanguage && FlAppLanguage < lLastLanguage)
    ini.WriteString("Languages", "ApplicationLanguage", kLanguages[FlAppLanguage]);
  ini.WriteString("Common", "Interface", FsHardwareAddress.empty() ? "0" : FsHardwareAddress);
  ini.WriteInteger("Common", "Slow IO", FbSlowIo ? 1 : 0);
  ini.WriteString("Common", "Startup calibration file", FsCalibrationFileName);
  ini.WriteString("Common", "Load calibration file",
                  FbUseCalFile && !FsCalibrationFileName.empty() ? "On" : "Off");
  ini.UpdateFile();
}

#endif
