// Reading the sample file (DAT) of a waveform data file set into staging
// buffers. Nothing reaches the screen until the whole file has been read and
// checked; the caller then copies the staging buffers over the live ones.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/DatWriter.h"
#include "files/FileTexts.h"
#include "files/SampleScaling.h"

struct TDatReadRequest {
  int nChannels = 2;               // channels of the instrument
  int32_t lFileRecordLength = 0;   // samples the settings companion says the file holds
  int32_t lRecordLength = 0;       // samples to keep (at most lFileRecordLength)
  // Rows the file holds when a reference is longer than the record (-1:
  // lFileRecordLength), and the samples kept of references 1..4 (-1:
  // lRecordLength; at most the rows).
  int32_t lFileRows = -1;
  std::array<int32_t, 4> ReferenceLengths{-1, -1, -1, -1};
  int ChannelMask = mCh12;         // TMeasureMode bits
  int ReferenceMask = rmNone;      // TReferenceMode bits
  TSignalScaling Scaling;          // VoltToRaw of ASCII values
  std::function<void(int32_t)> Progress;  // sample index, after each sample
};

struct TDatStaging {
  bool Tagged = true;
  // Loaded channels hold lRecordLength codes, loaded references their own
  // length; the others are empty.
  std::array<std::vector<uint16_t>, 4> Channels;
  std::array<std::vector<uint16_t>, 4> References;
  // Extremes of channels 1..4 ([0] unused) and which of them were reset.
  std::array<uint16_t, 5> SampleMax{};
  std::array<uint16_t, 5> SampleMin{};
  std::array<bool, 5> ExtremesReset{};
  // Per loaded channel, the places an ASCII file holds no value for
  // (non-zero); empty: none. Their codes repeat the nearest value before
  // (else after) and count for no extreme.
  std::array<std::vector<uint8_t>, 4> NotMeasured;
  // The same for each loaded reference.
  std::array<std::vector<uint8_t>, 4> RefNotMeasured;
  // The time field of the first sample line of an ASCII file, as written.
  std::string FirstTime;
};

// The largest sample file of a record of `rows` rows in its form: twice the
// tagged binary form, or sample lines of generous width. A file beyond it is
// no sample file of that record and is refused before it is read.
constexpr uint64_t DataFileCap(uint64_t rows, TFileType type) {
  return (64u << 10) + (type == ftBinary ? 32u : 512u) * rows;
}
// That of the longest record any set holds.
inline constexpr uint64_t MaxDataFile = DataFileCap(SampleBufferLength, ftASCII);

// Both throw EDataFileError with a message for the user when the file is not
// the record its settings describe (too short, too long, no data file).
TDatStaging ParseBinaryDat(std::string_view bytes, const TDatReadRequest &req);
TDatStaging ParseAsciiDat(std::string_view text, const TDatReadRequest &req, const TFileTexts &texts);

// The measurement's moment to the millisecond, from a recorder's first
// sample line (its time field as written, sample number rel at sampleTime
// seconds apart) and the moment of its settings file, which holds whole
// seconds: the moment of that second which writes the line's time again.
// None when the field holds no such time.
std::optional<double> MomentOfFirstLine(double wholeSecond, int64_t rel, Extended sampleTime, std::string_view time);

// Text to number as the ASCII reader takes it: blanks around it allowed,
// '.' as separator, an exponent allowed; nothing when it is no number.
bool TextToExtended(std::string_view text, Extended &value);

// Gauge value for sample i of n, when the gauge moves at that sample.
bool ReadProgressPercent(int32_t i, int32_t n, int &percent);
