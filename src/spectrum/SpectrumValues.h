// The readouts of the spectrum cursor-values window and its settings
// sections, without widgets: per channel the chosen rows and columns, the
// frequency, level and THD texts at the two cursors, and the sections
// "<prefix>Common" / "<prefix>Channel N" of settings and data files.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shared/Colors.h"
#include "shared/GlobalTypes.h"
#include "shared/IniValues.h"
#include "shared/KeyTable.h"
#include "shared/Rtl.h"

class TFFTEngine;
class TIniFile;
class TSettings;

enum TSpectrumValuesRow : uint8_t { vrFreqLeft, vrFreqRight, vrFreqDiff, vrVoltLeft, vrVoltRight, vrVoltDiff,
                                    vrDistortion };

struct TSpectrumValuesChannel {
  int32_t BackgroundColor = 0xFFFFFF;
  std::string FontName = "Arial";
  int32_t FontColor = clWindowText;
  std::string FontStyle;             // " BOLD ITALIC …"
  int32_t FontSize = 9;
  std::array<bool, 7> Rows{true, true, true, true, true, true, false};  // by TSpectrumValuesRow
  bool ShowName = true, ShowValue = true, ShowUnit = true;
  bool Calculate = true;
  bool AutoTracking = false;
  // The chosen rows in their fixed order (the grid's data rows).
  std::vector<TSpectrumValuesRow> ChosenRows() const;
  // Data rows of the grid: the chosen ones, one blank when none.
  int DataRows() const;
};

// What the readouts are computed from.
struct TSpectrumValuesInput {
  const TFFTEngine *Engine = nullptr;
  const TSettings *Setting = nullptr;
  // The record the lines are of: its range gives their levels (unset: Setting).
  const TSettings *Record = nullptr;
  int Channel = 1;
  int32_t LeftCursorLine = 10, RightCursorLine = 190;
  Extended LeftCursorValue = 0, RightCursorValue = 0;
  bool DBMode = false;
  Extended UnitsGain = 1;
  std::string ChannelUnits = "V";
  int Decimals = 3;
  std::string MicroSign = "u";
};

struct TSpectrumReadout {
  std::string Name, Value, Unit;
};

// Frequency at line x on the axis type of the settings: the table's.
Extended SpectrumValuesFrequency(const TSpectrumValuesInput &in, int32_t x);
// "<value>" with 3 decimals and its prefixed "Hz".
void FrequencyText(Extended f, const std::string &microSign, std::string &value, std::string &unit);
// Auto tracking: the levels at the cursor lines from the channel's spectrum.
void TrackCursorLevels(TSpectrumValuesInput &in);
// The readouts of the chosen rows; names[row] gives each row's name; the
// THD row calls the engine's CalculateTHD (tooShort: its text for a record
// too short to part the harmonics). Resets crossed cursors to 0, L − 1.
std::vector<TSpectrumReadout> SpectrumReadouts(TSpectrumValuesInput &in, const TSpectrumValuesChannel &ch,
                                               TFFTEngine &engine, const std::array<std::string, 7> &names,
                                               const std::string &noResult, const std::string &thdUnit,
                                               const std::string &tooShort);

// The sections of the window in a settings or data file. Channels above
// channelCount are neither written nor read. False when the file failed.
struct TSpectrumValuesState {
  int ActiveChannel = 1;
  bool FullWindow = true;
  std::array<TSpectrumValuesChannel, 5> Channels{};  // 1..4
};
bool WriteSpectrumValuesSections(const std::string &fileName, const std::string &prefix, int channelCount,
                                 const TSpectrumValuesState &state);
// The same into a file being built in memory.
void WriteSpectrumValuesSections(TIniFile &ini, const std::string &prefix, int channelCount,
                                 const TSpectrumValuesState &state);
// Every key of the window's sections, without the prefix.
TKeyTable SpectrumValuesKeys();
// Missing keys take the defaults; "Font size" is held to 1..72 and colours
// to known colour values, else the defaults.
bool ReadSpectrumValuesSections(const std::string &fileName, const std::string &prefix, int channelCount,
                                int defaultFontSize, TSpectrumValuesState &state);
// The same from a file already read.
bool ReadSpectrumValuesSections(const TIniFile &ini, const std::string &prefix, int channelCount,
                                int defaultFontSize, TSpectrumValuesState &state);
