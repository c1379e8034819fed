// The values a channel's samples stand for in its own units, and the scale of
// its time-trace plot: one formula for the axes, the zoom box, the cursor
// readouts and the XY points of every window that draws a channel or a record.
#pragma once

#include <cmath>

#include "shared/GlobalTypes.h"

// A sample is taken around the channel's DC level: code 32767 is the level,
// 32767 +- 32767 the level +- the range. In units: volts x units gain + units
// offset, the level included in the volts.
struct TChannelUnits {
  Extended Sensitivity = 0;  // full-scale range, volts
  Extended DCLevel = 0;      // volts
  Extended UnitsGain = 1;
  Extended UnitsOffset = 0;

  // The value of the zero code: the DC level in units.
  Extended LevelValue() const { return UnitsOffset + UnitsGain * DCLevel; }
  // The value of a code.
  Extended CodeValue(Extended code) const {
    return LevelValue() + (code - 32767.0L) * (Sensitivity / 32767.0L) * UnitsGain;
  }
};

class TSettings;
// Channel ch (1..4) of a record's settings.
TChannelUnits ChannelUnits(const TSettings &s, int ch);

// Eight divisions of a time-trace plot, division 0 in the middle: the value
// at division i is Value0 + i x Step; Top and Bottom are the ends of the
// measuring range (those of display gain 1). A zero gain or range leaves
// Step the range's quarter and Value0 the level.
struct TTraceValueScale {
  Extended Value0 = 0;
  Extended Step = 1;
  Extended Top = 0;
  Extended Bottom = 0;
  Extended At(Extended divisions) const { return Value0 + divisions * Step; }
};

// gain and offset are the display's zoom and offset (the offset in volts of
// the range), invertSign +1 or -1.
inline TTraceValueScale TraceValueScale(const TChannelUnits &u, Extended gain, Extended offset,
                                        Extended invertSign) {
  TTraceValueScale t;
  const Extended S = u.Sensitivity;
  t.Step = S / 4 * u.UnitsGain;
  t.Value0 = u.LevelValue();
  t.Top = t.Value0 + 4 * t.Step;
  t.Bottom = t.Value0 - 4 * t.Step;
  if (gain != 0 && S != 0) {
    t.Step = (S / 4 * u.UnitsGain) / (invertSign * gain);
    t.Value0 = u.LevelValue() - 4 * t.Step * offset / S;
  }
  return t;
}

// A spectrum level (volts, or dBV on a dB axis) in the channel's units: on a
// linear axis volts x units gain + units offset; on a dB axis the dB of the
// units gain's size and the units offset (60 for dBmV) added. The axis
// labels and the cursor readouts read levels through this.
inline Extended SpectrumUnitsValue(Extended level, bool db, Extended unitsGain, Extended unitsOffset) {
  if (db) return level + 20 * std::log10(std::fabs(unitsGain)) + unitsOffset;
  return unitsOffset + unitsGain * level;
}
