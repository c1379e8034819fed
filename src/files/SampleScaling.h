// Sample codes and the values they stand for. A code is unsigned 16 bits,
// 32767 is zero and 32767 +- 32767 span +- the channel's full-scale range.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/GlobalTypes.h"

class TSettings;

constexpr uint16_t ZeroSampleCode = 0x7FFF;   // also marks a channel the instrument lacks
constexpr uint16_t EmptySampleCode = 0x8000;  // buffers about to receive samples from a file
constexpr int SampleBufferLength = 132001;

// A channel's range and its scaling to the user's units. The unit text,
// units gain, units offset and inversion are one choice: a reader sets
// them, a restore gives them back and a writer writes them together.
struct TChannelScaling {
  Extended Sensitivity = 0;  // full-scale range, volts
  Extended UnitsGain = 1;
  Extended UnitsOffset = 0;
  std::string Units = "V";
  TInvertType Invert = itInvertOff;
};

// The scaling of channel ch (1..4) of a settings object, and back: the
// unit text, units gain, units offset and inversion (the range stays). The
// caller holds the settings' notification around the four setters, so that
// no owner sees one field of the new units beside the others of the old.
TChannelScaling ChannelScalingOf(const TSettings &s, int ch);
void SetChannelScaling(TSettings &s, int ch, const TChannelScaling &scaling);
// Whether two scalings name the same units: text, gain, offset, inversion.
bool SameUnits(const TChannelScaling &a, const TChannelScaling &b);

// Scaling of the eight signals: [1..4] channels, [5..8] references 1..4.
// Callers fill the channels from the settings the conversion is about (the
// measurement snapshot when writing, the freshly loaded live settings when
// reading) and the references from the reference settings.
struct TSignalScaling {
  std::array<TChannelScaling, 9> Signals{};
};

// (code - 32767) * (sensitivity / 32767) * units gain + units offset; 0 for a
// signal number outside 1..8.
Extended RawToVolt(uint16_t code, int signal, const TSignalScaling &scaling);

// round(32767 + (value - units offset) / units gain / (sensitivity / 32767)),
// limited to 0..65535; round(value + 32767) for other signal numbers. A
// scaling that gives no finite result (zero range or gain) limits the same way
// by the sign of the quotient; not a number gives the zero code.
uint16_t VoltToRaw(int signal, Extended value, const TSignalScaling &scaling);

// Channel n (1..4) is selected by a measure-mode mask; mXY selects 1 and 2.
bool ChannelSelected(int mask, int channel);
// Reference n (1..4) is selected by a reference-mode mask.
bool ReferenceSelected(int mask, int reference);
