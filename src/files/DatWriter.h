// The sample file (DAT) of a waveform data file set, binary and ASCII.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileTexts.h"
#include "files/SampleScaling.h"

// Window kinds of the data files.
constexpr int dkScope = 1;
constexpr int dkVolt = 2;
constexpr int dkTrans = 3;
constexpr int dkSpectrum = 4;

// "<V200>" with 0xAA in every high byte: the first six words of a binary file.
constexpr std::array<uint16_t, 6> BinaryDatTag{0xAA3C, 0xAA56, 0xAA32, 0xAA30, 0xAA30, 0xAA3E};

// What the ASCII file holds for a channel's or reference's place nothing was measured at:
// the dashes a voltmeter log writes for "no value".
constexpr std::string_view NotMeasuredText = "----------";

struct TDatRecord {
  int nChannels = 2;          // channels of the instrument: 1, 2 or 4
  int32_t lRecordLength = 0;  // samples of the channels, one row each
  int32_t lPreSamples = 0;
  Extended rSampleFrequency = 1;
  Extended rTransSampleTime = 0.01;
  double MeasureMoment = 0;
  std::array<std::span<const uint16_t>, 4> Channels;    // the instrument's channels
  // Per channel, the places nothing was measured at (non-zero); empty: none.
  std::array<std::span<const uint8_t>, 4> NotMeasured;
  std::array<std::span<const uint16_t>, 4> References;  // all four always
  // Per reference, the places it holds no measured value at; empty: none.
  std::array<std::span<const uint8_t>, 4> RefNotMeasured;
  TSignalScaling Scaling;                               // RawToVolt of the ASCII values
  // The columns that carry samples of this record: bit c − 1 channel c, bit
  // 3 + r reference r. Any other is written as one the instrument does not
  // have, whatever its buffer holds: a set holds nothing that was not measured.
  unsigned Columns = 0xFF;
};

// Throws EDataFileError (from DatReader.h's sibling) when the record does not
// fit its buffers or the channel count is not 1, 2 or 4.
std::string FormatBinaryDat(const TDatRecord &rec);
std::string FormatAsciiDat(const TDatRecord &rec, int kind, const TFileTexts &texts);

// The value of a code as the ASCII file writes it: six decimals; more when
// the signal's code step is below 1e-6 or six would not read back as the
// same code, so that every code survives a round trip.
std::string FormatSampleValue(uint16_t code, int signal, const TSignalScaling &scaling);

// Fixed-point text with '.' whatever the locale.
std::string FixedText(Extended value, int decimals);

// A data file set that cannot be taken. What a user's file can cause has its
// kind and values, so that a box words it in the language (ShownText); what()
// is the fixed English of the logs and the peers. A text alone is a fault of
// the program's own making.
class EDataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EDataFileError(TDataFault kind, std::vector<std::string> values);
  TDataFault Kind() const { return kind_; }
  const std::vector<std::string> &Values() const { return values_; }

 private:
  TDataFault kind_ = TDataFault::Program;
  std::vector<std::string> values_;
};
