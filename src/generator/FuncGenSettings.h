// The generator's settings: every value the output depends on, with a change
// flag per value and one change event that the generator window listens to.
// Also reads and writes the section "Function generator" of settings files
// and of the GEG companion of a data file set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/GlobalTypes.h"
#include "shared/KeyTable.h"

class TIniFile;

// Signal type codes shared with the driver and the presets.
enum TGeneratorSignalType : uint8_t { gsSine = 0, gsTriangle = 1, gsSquare = 2, gsDC = 3, gsNoise = 4, gsArbitrary = 7 };

// The word of a signal type code in the files ("Sine" for an unknown code).
std::string_view SignalTypeWord(uint8_t code);
// Case-insensitive match of the known words in the files' reading order
// ("Triangle", "Square", "Noise", "DC", "Arbitrary", "Sine"); -1 when none.
int SignalTypeFromWord(std::string_view word);

// Every key of the section "Function generator" of a settings file.
TKeyTable GeneratorSectionKeys();
// Every key of a preset's section "FuncGenPreSet1".."FuncGenPreSet8" of
// "Quorel.ini", named without the section (a reader with the section as prefix).
TKeyTable GenPresetKeys();
std::string_view AttenuatorWord(uint8_t index);    // "Att1", "Att10", "Att100"
uint8_t AttenuatorFromWord(std::string_view word);  // anything else gives 0

class TFuncGenSettings {
 public:
  TFuncGenSettings() = default;

  uint8_t bySignalType = gsSine;
  Extended rFrequency = 10000;
  Extended rAmplitude = 5;      // volts at the output, attenuator applied
  uint8_t byAttenuator = 0;     // 0 dB, -20 dB, -40 dB
  Extended rDCOffset = 0;
  Extended rDutyCycle = 50;     // percent
  bool bOutput = false;
  std::string sWaveformName;

  std::function<void(TFuncGenSettings *)> OnChange;
  bool bNotify = true;
  bool bTypeChanged = true, bFrequencyChanged = true, bAmplitudeChanged = true, bAttenuatorChanged = true,
       bOffsetChanged = true, bDutyCycleChanged = true;

  // The arbitrary-waveform loader; SetWaveformName calls it when the named
  // file exists. The window binds it; false when the file was refused.
  std::function<bool(const std::string &)> LoadWaveform;
  // Told the waveform name that LoadFromFile found beside the settings file.
  std::function<void(const std::string &)> OnWaveformFound;

  void SetSignalType(uint8_t code);
  void SetFrequency(Extended hz);
  void SetAmplitude(Extended volts);
  void SetAttenuator(uint8_t index);
  void SetDCOffset(Extended volts);
  void SetDutyCycle(Extended percent);
  void SetOutput(bool on);
  void SetWaveformName(const std::string &fileName);
  void NotifyChange();
  void SetAllChanged();
  void ClearChanged();

  // Adds the section to the file (other sections stay); false when the file
  // could not be written.
  bool SaveToFile(const std::string &fileName) const;
  // Section "Function generator" into a file being built in memory.
  void WriteSection(TIniFile &ini) const;
  // An unreadable file changes nothing.
  void LoadFromFile(const std::string &fileName);
  // The same from a file already read; its name places the waveform.
  void LoadFromFile(const TIniFile &ini);
};
