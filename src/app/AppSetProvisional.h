// Stand-in for the application settings until the shared subsystem delivers
// them: the members the main window uses, with their published names, and
// the program INI file's placement, colour, language and interface keys.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "shared/Global.h"
#include "shared/GlobalTypes.h"
#include "shared/Winset.h"

class TApplicationSettings {
 public:
  TApplicationSettings();
  // Main window, scope, voltmeter, transient recorder, spectrum analyser, generator.
  std::array<TWindowPositionRec, 6> WindowPositions{};
  // Live placement of window i (main, scope, voltmeter, spectrum, recorder,
  // generator), empty when the window does not exist.
  std::array<std::function<std::optional<TFormPlacement>()>, 6> WindowObjects{};

  void LoadFromIniFile(const std::string &fileName);
  void SaveToIniFile(const std::string &fileName);

#define PROP(type, name, setter) \
  type name() const { return F##name; } \
  void setter(type v) { F##name = v; } \
  type F##name{};
  PROP(TLanguage, lAppLanguage, SetAppLanguage)
  PROP(uint8_t, byStartupWindows, SetStartupWindows)
  PROP(uint8_t, byActiveInstruments, SetActiveInstruments)
  PROP(bool, bSlowIo, SetSlowIo)
  PROP(bool, bTaskbarOnTop, SetTaskbarOnTop)
  PROP(TInterpolationType, itScopeInterpolation, SetScopeInterpolation)
  PROP(TInterpolationType, itTransInterpolation, SetTransInterpolation)
  PROP(TInterpolationType, itSpectrumInterpolation, SetSpectrumInterpolation)
  PROP(TFileType, ftDataFileType, SetDataFileType)
  PROP(std::string, sHardwareAddress, SetHardwareAddress)
  PROP(uint32_t, SerialNumber, SetSerialNumber)
  PROP(bool, bUseCalFile, SetUseCalFile)
  PROP(std::string, sCalibrationFileName, SetCalibrationFileName)
  PROP(bool, bCalFileRead, SetCalFileRead)
  PROP(bool, bReadCurrentSignals, SetReadCurrentSignals)
  PROP(bool, bRealisticLogRange, SetRealisticLogRange)
  PROP(TOnOff, GeneratorState, SetGeneratorState)
  PROP(Extended, GeneratorFreq, SetGeneratorFreq)
  PROP(bool, bSimpleMode, SetSimpleMode)
  PROP(bool, bVrkSimpleMode, SetVrkSimpleMode)
  PROP(std::string, strScopeDataDir, SetScopeDataDir)
  PROP(std::string, strVoltDataDir, SetVoltDataDir)
  PROP(std::string, strTransDataDir, SetTransDataDir)
  PROP(std::string, strSpectrumDataDir, SetSpectrumDataDir)
  PROP(std::string, strSettingsDir, SetSettingsDir)
  PROP(TColor, clMathColor, SetMathColor)
  PROP(TColor, clTimeBaseColor, SetTimeBaseColor)
  PROP(TColor, clTriggerColor, SetTriggerColor)
  PROP(TColor, clBackGroundColor, SetBackGroundColor)
  PROP(TColor, clGridColor, SetGridColor)
  PROP(TColor, clCursorColor, SetCursorColor)
#undef PROP
  TColor GetChannelColor(int trace) const { return FTraceColors.at(trace); }
  void SetChannelColor(int trace, TColor c) { FTraceColors.at(trace) = c; }
  TColor GetReferenceColor(int trace) const { return FTraceColors.at(trace); }
  void SetReferenceColor(int trace, TColor c) { FTraceColors.at(trace) = c; }

 private:
  std::array<TColor, 10> FTraceColors{};
};
