// The voltmeter's log read back as a measurement: its columns become
// channels 1 and 2 and references 1 and 2, with a time base from the log.
// One rule decides the columns on both sides: a display whose readout is
// shown (its show-display flag on a measured channel) has a column, in the
// order display 1 of channels 1..n, display 2, display 3.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/DataFileHost.h"
#include "files/FileTexts.h"
#include "shared/GlobalTypes.h"
#include "shared/KeyTable.h"

class TIniFile;

class TSettings;

struct TVoltLogColumn {
  int Channel = 1, Display = 1;
  uint8_t Measurement = 0, Calculation = 0;
  Extended UnitsGain = 1, RelativeValue = 0;
  // The display's unit: an entry of the units table, or -1 for its own text.
  int32_t UnitOfMeasure = 0;
  std::string UnitText;
};

// Every key of a voltmeter log's header (its GEG) that VoltLogColumns reads.
TKeyTable VoltLogHeaderKeys();
// The columns of a log from the voltmeter sections of its settings file.
std::vector<TVoltLogColumn> VoltLogColumns(const TIniFile &geg, TMeasureMode measured, int nChannels);
// Up to four values of a data line after the value column, read as written:
// separated by commas when the line holds one, else by runs of blanks, the
// padding after the last value included. Missing or non-numeric values (the
// display's dashes, an overflow or limit text) are 0, and false in
// `measured` when given.
std::array<Extended, 4> ParseVoltLogValues(std::string_view text, std::array<bool, 4> *measured = nullptr);
// Where the values begin in the data lines: at the first display's name in
// the column heads (the last header line), a word followed by a blank, the
// display number, a comma and the channel number ("Display 1,2"). Found by
// that shape, so a log reads back whichever language wrote it. None when
// the heads name no display.
std::optional<std::size_t> VoltLogValueColumn(std::string_view heads);
// The lines a paced log left out while the instrument was paused, as its
// settings file notes them ("k:n": n lines left out before data line k,
// counted from 0; pairs in the order of k, separated by blanks): the pairs
// up to the first of no such shape, the counts held below `most`.
std::vector<std::pair<int64_t, int64_t>> VoltLogLinesLeftOut(std::string_view text, int64_t most);
// Whether the log's header ends in column heads VoltLogValueColumn finds;
// false also when the file cannot be read.
bool VoltLogHeadsRecognised(const std::string &datName);
// Why a log whose column heads were not recognised is refused.
std::string VoltLogHeadsProblem(const TFileTexts &texts);
// That of a log's lines only the first `read`, a record's worth, were read.
std::string VoltLogLinesLeftOut(const TFileTexts &texts, const std::string &datName, int32_t read, int64_t lines);

struct TVoltLogReadContext {
  TSettings *Setting = nullptr;           // the live settings, loaded from the GEG
  TSettings *ReferenceSetting = nullptr;  // loaded from the REF
  std::array<std::span<uint16_t>, 2> Channels;    // buffers of channels 1, 2
  std::array<std::span<uint16_t>, 2> References;  // buffers of references 1, 2
  std::vector<Extended> Ranges;  // the driver's input ranges, ascending by index 1..n
  // The largest DC level each of those ranges takes; none given: any level.
  std::vector<Extended> MaxDCLevels;
  int32_t MaxRecordLength = 65520;
  int nChannels = 2;
  // Words of a measurement kind and of a displayed value (comment lines).
  std::function<std::string(uint8_t)> MeasurementWord, CalculationWord;
  // The symbols of the units table's entries 0..11, volt to hertz.
  std::array<std::string, 12> UnitSymbols{"V", "A", "\xB0" "C", "\xB0" "F", "W", "%", "m", "kg", "N", "C", "B", "Hz"};
  std::function<void(int)> Progress;
  // Out: the extremes of channels 1, 2 over the record read, for the
  // statistics that start from them (as a data set sets them).
  std::array<uint16_t, 2> SampleMax{}, SampleMin{};
  std::array<bool, 2> ExtremesSet{};
  // Out: the log's data lines, also those past the longest record, and
  // those of them the record holds.
  int64_t LinesInLog = 0, LinesRead = 0;
  // Out: the range and DC level of channels 1, 2 the samples were made on,
  // the record's own whatever the driver then makes of the live settings.
  std::array<Extended, 2> Sensitivity{}, DCLevel{};
  // Out: per column (channels 1, 2, references 1, 2) the places of the
  // record the log holds no value for (non-zero): a line without a number
  // there, a step a paced log left out. Empty when every place has one. Such
  // a place's sample repeats the column's nearest value before it (else the
  // first after it), so that a search over the samples meets no false level.
  std::array<std::vector<uint8_t>, 4> NotMeasured;
};

// kind: 1 scope, 3 recorder, 4 spectrum analyser.
TVoltReadResult ReadVoltLog(int kind, const std::string &datName, TVoltLogReadContext &ctx);
