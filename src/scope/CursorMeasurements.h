// The measurements the cursor-values window takes between the cursors of a
// trace window that the voltmeter's statistics do not give: prefix scaling
// of times and frequencies, rise time and slew rate at a cursor, the phase
// between channels 1 and 2, pulse counts, XY cursor voltages and the time
// texts. Widget-free: the window feeds them the samples and settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/ChannelStatistics.h"
#include "shared/Rtl.h"

class TSettings;

// Scales a time or frequency for display: puts the SI prefix in front of
// UnitText, sets Decimals from the decade of the sample interval and
// returns the scaled value.
Extended ScaleWithPrefix(std::string &UnitText, Extended Value, Extended SampleFrequency,
                         std::string_view MicroSign, uint16_t &Decimals);

// "-d.ddd…E+xx": Precision significant digits (1..18), at least ExpDigits
// exponent digits (0..4), '.' as separator.
std::string FormatExponent(Extended Value, int Precision, int ExpDigits);

// Rise time (seconds, never negative) and slew rate (volts per microsecond,
// negative on a falling edge) of the edge around sample N, with Low and High
// the channel's extreme codes of the record.
struct TEdgeResult {
  Extended RiseTime = 0;
  Extended SlewRate = 0;
};
TEdgeResult MeasureEdge(const TSampleView &Samples, int32_t Low, int32_t High, int32_t N,
                        int32_t RecordLength, Extended SampleFrequency, Extended Sensitivity);

// One whole period of a record from P to L: Edge 0 rising, 1 falling; False
// when none is found.
struct TPeriod {
  uint8_t Edge = 0;
  int32_t Start = 0;
  int32_t Stop = 0;
};
bool FindPeriod(const TSampleView &Samples, int32_t P, int32_t L, TPeriod &Period);

enum : uint8_t { phMeasured = 0, phNoPeriod = 1, phFrequenciesDiffer = 2 };
// Phase of channel 2 against channel 1 in degrees, -180 < deg <= 180,
// positive when channel 2 leads.
uint8_t MeasurePhase(const TSampleView &Ch1, const TSampleView &Ch2, int32_t PreSamples,
                     int32_t RecordLength, Extended &Degrees);

// Pulses between the cursors: crossings up through the upper or down through
// the lower level, halved.
uint16_t CountPulses(const TSampleView &Samples, int32_t MaxCode, int32_t MinCode,
                     int32_t LeftSampleNr, int32_t RightSampleNr);

// Volts per division and the voltage at the centre line of channel c's
// screen scaling, for the XY cursor points.
struct TXYScale {
  Extended Scale = 1;
  Extended Base = 0;
  Extended At(Extended divisions) const { return Scale * divisions + Base; }
};
TXYScale XYChannelScale(const TSettings &Setting, int Channel);

// Time difference of D samples as days, hours, minutes, seconds and
// hundredths: "1d 01h 1m 1.50s".
std::string FormatElapsedTime(int64_t D, Extended SampleFrequency);
