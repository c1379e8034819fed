// TApplicationSettings: what belongs to the program rather than to a
// measurement (colours, directories, language, print-out texts, interface
// port, start-up files, window placement), kept in the program INI file
// "Quorel.ini" between runs. Setters compare, store and notify; there is no
// hold and release.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/Global.h"
#include "shared/GlobalTypes.h"
#include "shared/KeyTable.h"
#include "shared/Rtl.h"
#include "shared/Winset.h"

// The colour words of the program INI file.
struct TColorName {
  std::string_view Word;
  TColor Color;
};
extern const TRangeArray<TColorName, 0, 19> ColorNames;
// The word of a colour; a colour without a word is written "White".
std::string_view ColorToWord(TColor color);
// The colour of a word (case-insensitive); an unknown word gives white.
TColor WordToColor(std::string_view word);

// Index of a window's record in WindowPositions (and its INI section).
enum TWindowPosIndex : uint8_t { wpMainWindow, wpScope, wpVoltmeter, wpTransient, wpSpectrum,
                                 wpGenerator };

// A live window as the settings see it: its placement right now. An empty
// function stands for a window that does not exist (yet).
using TWindowObject = std::function<TFormPlacement()>;

// Set by the main window on its first activation, in this order.
struct TWindowObjects {
  TWindowObject MainWindow;
  TWindowObject Scope;
  TWindowObject Voltmeter;
  TWindowObject Spectrum;
  TWindowObject Transient;
  TWindowObject Generator;
};

// Every key of "Quorel.ini" that TApplicationSettings reads.
TKeyTable ProgramIniKeys();
// "Startup settings file" of the file; throws EIniFileError when it cannot be read.
std::string ReadStartupSettingsFileName(const std::string &fileName);

class TApplicationSettings {
 public:
  using TAppSettingsEvent = std::function<void(TApplicationSettings *Sender)>;

  TApplicationSettings();
  TApplicationSettings(const TApplicationSettings &) = delete;
  TApplicationSettings &operator=(const TApplicationSettings &) = delete;

  TAppSettingsEvent OnSettingChanged;
  bool Changed = false;
  bool NotifyEnabled = true;
  void NotifySettingChanged();

  // ---- published properties
  uint32_t SerialNumber() const { return FSerialNumber; }
  void SetSerialNumber(uint32_t v);
  const std::string &sHardwareAddress() const { return FHardwareAddress; }
  void SetHardwareAddress(const std::string &v);
  uint8_t byStartupWindows() const { return FStartupWindows; }  // 1 scope, 2 volt, 4 trans, 8 spectrum
  void SetStartupWindows(uint8_t v);
  uint8_t byActiveInstruments() const { return FActiveInstruments; }  // 1 scope, 2 volt, 4 spectrum, 8 trans
  void SetActiveInstruments(uint8_t v);
  bool bTaskbarOnTop() const { return FTaskbarOnTop; }
  void SetTaskbarOnTop(bool v);
  TOnOff GeneratorState() const { return FGeneratorState; }
  void SetGeneratorState(TOnOff v);
  Extended GeneratorFreq() const { return FGeneratorFreq; }
  void SetGeneratorFreq(Extended v);
  TFileType ftDataFileType() const { return FDataFileType; }
  void SetDataFileType(TFileType v);
  bool bReadCurrentSignals() const { return FReadCurrentSignals; }
  void SetReadCurrentSignals(bool v);
  bool bSlowIo() const { return FSlowIo; }
  void SetSlowIo(bool v);
  TColor clMathColor() const { return FTraceColors[9]; }  // trace colour 9
  void SetMathColor(TColor v);
  TColor clTriggerColor() const { return FTriggerColor; }
  void SetTriggerColor(TColor v);
  TColor clTimeBaseColor() const { return FTimeBaseColor; }
  void SetTimeBaseColor(TColor v);
  TColor clBackGroundColor() const { return FBackGroundColor; }
  void SetBackGroundColor(TColor v);
  TColor clGridColor() const { return FGridColor; }
  void SetGridColor(TColor v);
  TColor clCursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor v);
  const std::string &strExeDir() const { return FExeDir; }
  void SetExeDir(const std::string &v);
  const std::string &strScopeDataDir() const { return FScopeDataDir; }
  void SetScopeDataDir(const std::string &v);
  const std::string &strVoltDataDir() const { return FVoltDataDir; }
  void SetVoltDataDir(const std::string &v);
  const std::string &strTransDataDir() const { return FTransDataDir; }
  void SetTransDataDir(const std::string &v);
  const std::string &strSpectrumDataDir() const { return FSpectrumDataDir; }
  void SetSpectrumDataDir(const std::string &v);
  const std::string &strSettingsDir() const { return FSettingsDir; }
  void SetSettingsDir(const std::string &v);
  const std::string &strDefText1() const { return FDefText1; }
  void SetDefText1(const std::string &v);
  const std::string &strDefText2() const { return FDefText2; }
  void SetDefText2(const std::string &v);
  const std::string &strDefText3() const { return FDefText3; }
  void SetDefText3(const std::string &v);
  TLanguage lAppLanguage() const { return FAppLanguage; }
  void SetAppLanguage(TLanguage v);
  bool bColorHardcopy() const { return FColorHardcopy; }
  void SetColorHardcopy(bool v);
  bool bSymbolsHardcopy() const { return FSymbolsHardcopy; }
  void SetSymbolsHardcopy(bool v);
  bool bHardcopyHideDate() const { return FHardcopyHideDate; }
  void SetHardcopyHideDate(bool v);
  TInterpolationType itScopeInterpolation() const { return FScopeInterpolation; }
  void SetScopeInterpolation(TInterpolationType v);
  TInterpolationType itTransInterpolation() const { return FTransInterpolation; }
  void SetTransInterpolation(TInterpolationType v);
  TInterpolationType itSpectrumInterpolation() const { return FSpectrumInterpolation; }
  void SetSpectrumInterpolation(TInterpolationType v);
  int32_t nMouseAdjustSensHor() const { return FMouseAdjustSensHor; }
  void SetMouseAdjustSensHor(int32_t v);
  bool bRealisticLogRange() const { return FRealisticLogRange; }
  void SetRealisticLogRange(bool v);
  const std::string &sOscilloscopeSetFile() const { return FOscilloscopeSetFile; }
  void SetOscilloscopeSetFile(const std::string &v);
  const std::string &sVoltmeterSetFile() const { return FVoltmeterSetFile; }
  void SetVoltmeterSetFile(const std::string &v);
  const std::string &sTransientRecorderSetFile() const { return FTransientRecorderSetFile; }
  void SetTransientRecorderSetFile(const std::string &v);
  const std::string &sSpectrumAnalyzerSetFile() const { return FSpectrumAnalyzerSetFile; }
  void SetSpectrumAnalyzerSetFile(const std::string &v);
  const std::string &sCalibrationFileName() const { return FCalibrationFileName; }
  void SetCalibrationFileName(const std::string &v);
  bool bUseCalFile() const { return FUseCalFile; }
  void SetUseCalFile(bool v);
  bool bCalFileRead() const { return FCalFileRead; }
  void SetCalFileRead(bool v);
  // High byte date pattern 0..12, low byte time pattern 0..3.
  uint16_t wDateTimeFormatIndex() const { return FDateTimeFormatIndex; }
  void SetDateTimeFormatIndex(uint16_t v);
  bool bSimpleMode() const { return FSimpleMode; }
  void SetSimpleMode(bool v);
  bool bVrkSimpleMode() const { return FVrkSimpleMode; }
  void SetVrkSimpleMode(bool v);

  // ---- indexed members (an index outside its range throws ERangeError)
  // Traces 1..4 channels, 5..8 references 1..4, 9 math: one array for both pairs.
  TColor GetChannelColor(int trace) const;
  void SetChannelColor(int trace, TColor v);
  TColor GetReferenceColor(int trace) const;
  void SetReferenceColor(int trace, TColor v);
  int32_t GetMouseAdjustSens(int ch) const;  // channel 1..4
  void SetMouseAdjustSens(int ch, int32_t v);

  // Indexed by TWindowPosIndex.
  TRangeArray<TWindowPositionRec, wpMainWindow, wpGenerator> WindowPositions{};
  TWindowObjects WindowObjects;
  TRangeArray<double, 1, 4> OhmZeroOffsets{};

  // ---- program INI file
  // Writes every key; keys of other owners in the file stay. The settings in
  // memory are not changed. A write error throws EIniFileError.
  // replace: the file is written anew without being read first (a file that
  // could not be read is overwritten rather than failing again).
  void SaveToIniFile(const std::string &fileName, bool replace = false) const;
  // Reads every key; a missing file or key gives the default, and so does a
  // value that cannot be used (the rest of the file is still read). Returns
  // "Section/Key" of each value that could not be used. A file that exists
  // but cannot be read gives every default, as a missing one, and then throws
  // EIniFileError.
  std::vector<std::string> LoadFromIniFile(const std::string &fileName);

  // The scramble of "QuorelCtrl": exactly reversible for every 32-bit serial
  // number; stored values are never negative.
  static int64_t EncodeSerialNumber(uint32_t serial);
  // nullopt for a value that no serial number encodes to.
  static std::optional<uint32_t> DecodeSerialNumber(int64_t stored);
  // The serial number whose scrambled form is the default of "QuorelCtrl".
  static constexpr uint32_t DefaultSerialNumber = 0;

  // The program directory with its trailing separator: the default of the
  // directory keys.
  static std::string ExecutableDir();

 private:
  template <class T, class V>
  void Assign(T &field, const V &v);

  uint32_t FSerialNumber = 0;
  std::string FHardwareAddress;
  uint8_t FStartupWindows = 0;
  uint8_t FActiveInstruments = 0;
  bool FTaskbarOnTop = false;
  TOnOff FGeneratorState = bOff;
  Extended FGeneratorFreq = 0;
  TFileType FDataFileType = ftASCII;
  bool FReadCurrentSignals = false;
  bool FSlowIo = false;
  TRangeArray<TColor, 1, 9> FTraceColors{};
  TColor FTriggerColor = 0;
  TColor FTimeBaseColor = 0;
  TColor FBackGroundColor = 0;
  TColor FGridColor = 0;
  TColor FCursorColor = 0;
  std::string FExeDir;
  std::string FScopeDataDir;
  std::string FVoltDataDir;
  std::string FTransDataDir;
  std::string FSpectrumDataDir;
  std::string FSettingsDir;
  std::string FDefText1;
  std::string FDefText2;
  std::string FDefText3;
  TLanguage FAppLanguage = lFirstLanguage;
  bool FColorHardcopy = false;
  bool FSymbolsHardcopy = false;
  bool FHardcopyHideDate = false;
  TInterpolationType FScopeInterpolation = itNone;
  TInterpolationType FTransInterpolation = itNone;
  TInterpolationType FSpectrumInterpolation = itNone;
  int32_t FMouseAdjustSensHor = 0;
  bool FRealisticLogRange = false;
  std::string FOscilloscopeSetFile;
  std::string FVoltmeterSetFile;
  std::string FTransientRecorderSetFile;
  std::string FSpectrumAnalyzerSetFile;
  std::string FCalibrationFileName;
  bool FUseCalFile = false;
  bool FCalFileRead = false;
  uint16_t FDateTimeFormatIndex = 0;
  bool FSimpleMode = false;
  bool FVrkSimpleMode = false;
  TRangeArray<int32_t, 1, 4> FMouseAdjustSens{};
};
