// The values a channel's samples stand for in its own units, and the scale of
// its time-trace plot: one formula for the axes, the zoom box, the cursor
// readouts and the XY points of every window that draws a channel or a record.
#pragma once

#include <algorithm>
#include <cmath>

#include "shared/Decibels.h"
#include "shared/GlobalTypes.h"

// The code of a channel's DC level, the zero line of every sample buffer;
// kLevelCode codes either side span the range.
constexpr Extended kLevelCode = 32767;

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
    return LevelValue() + (code - kLevelCode) * (Sensitivity / kLevelCode) * UnitsGain;
  }
  // Volts of a code off the level, and of a span of codes.
  Extended Volts(Extended code) const { return (code - kLevelCode) * (Sensitivity / kLevelCode); }
  Extended VoltsOfCodes(Extended codes) const { return codes * (Sensitivity / kLevelCode); }
  // The input's volts at a code: the level and the volts off it.
  Extended InputVolts(Extended code) const { return DCLevel + Volts(code); }
  // The value of volts off the level (a volt cursor's), and of the input's
  // volts (the level included: a mean, an extreme).
  Extended VoltsValue(Extended volts) const { return LevelValue() + volts * UnitsGain; }
  Extended InputValue(Extended volts) const { return UnitsOffset + UnitsGain * volts; }
  // Units per code: the step of the values a record can hold.
  Extended UnitsPerCode() const { return Sensitivity / kLevelCode * UnitsGain; }
  // The code, not rounded, whose value is x: not finite without a range or
  // a gain.
  Extended ValueCode(Extended x) const {
    return kLevelCode + (x - LevelValue()) / UnitsGain / (Sensitivity / kLevelCode);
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

// The view (display gain and offset) whose eight divisions span the values lo
// and hi: the inverse of TraceValueScale, as the zoom box needs it. A zero
// units gain or range has no scale; the view stays as it was.
struct TDisplayView {
  Extended Gain = 1;
  Extended Offset = 0;
};
inline TDisplayView TraceViewFor(const TChannelUnits &u, Extended lo, Extended hi, Extended invertSign,
                                 TDisplayView now) {
  const Extended S = u.Sensitivity, UG = u.UnitsGain;
  if (lo == hi || S == 0 || UG == 0) return now;
  TDisplayView v;
  v.Gain = 2 * S * UG / std::fabs(hi - lo);
  v.Offset = -invertSign * ((lo + hi) / 2 - u.LevelValue()) * v.Gain / UG;
  return v;
}

// Pixel rows of a record's codes in a time-trace plot: code v stands
// (BaseCode - v) x Scale pixels below the centre line.
struct TCodeRows {
  Extended Scale = 1;
  Extended BaseCode = 1;
  Extended Row(Extended code) const { return (BaseCode - code) * Scale; }
};

// A record drawn with a view: `span` pixels (the plot's height less its
// frame; for an XY plot's x axis minus its width less the frame) hold 65536
// codes at gain 1; the offset (volts of the range) moves the trace by
// offset / sensitivity of half the span whatever the gain; invertSign +1 or
// -1. A zero gain or range leaves BaseCode 1.
inline TCodeRows ChannelRows(Extended span, Extended gain, Extended invertSign, Extended offset,
                             Extended sensitivity) {
  TCodeRows r;
  r.Scale = gain * span / 65536;
  if (invertSign < 0) r.Scale = -r.Scale;
  r.BaseCode = 1;
  if (sensitivity != 0 && r.Scale != 0) r.BaseCode = kLevelCode - offset / sensitivity * (span / 2) / r.Scale;
  return r;
}

// A reference's rows. Unless it follows its channel, those of the view it
// was stored with over its own range, as its record was drawn. Following
// (references scaled to the channels), each code stands where the
// channel's axis shows the same value, so that a record of another range,
// DC level or units reads its own values on that axis. A channel or a
// reference of no scale keeps the stored view.
inline TCodeRows ReferenceRows(const TCodeRows &own, const TChannelUnits &ownUnits, bool follow,
                               const TCodeRows &channelRows, const TChannelUnits &channel) {
  const Extended axisStep = channel.UnitsPerCode(), ownStep = ownUnits.UnitsPerCode();
  if (!follow || axisStep == 0 || ownStep == 0 || !std::isfinite(axisStep) || !std::isfinite(ownStep) ||
      channelRows.Scale == 0)
    return own;
  // The channel's code of a reference code v is a v + b.
  const Extended a = ownStep / axisStep;
  const Extended b = kLevelCode + (ownUnits.LevelValue() - channel.LevelValue()) / axisStep - a * kLevelCode;
  TCodeRows r;
  r.Scale = channelRows.Scale * a;
  r.BaseCode = (channelRows.BaseCode - b) / a;
  return r;
}

// A spectrum level (volts, or dBV on a dB axis) in the channel's units: on a
// linear axis volts x units gain + units offset; on a dB axis the dB of the
// units gain's size and the units offset (60 for dBmV) added. The axis
// labels and the cursor readouts read levels through this.
inline Extended SpectrumUnitsValue(Extended level, bool db, Extended unitsGain, Extended unitsOffset) {
  if (db) return level + AmplitudeDB(unitsGain) + unitsOffset;
  return unitsOffset + unitsGain * level;
}

// The eight divisions of a spectrum plot: on a linear axis the levels
// -offset/gain .. (2 x range - offset)/gain volts; on a dB axis 80/gain dB
// around the range's own dB, moved by offset + align (volts of the range, 40
// dB a range). Top and Bottom are the ends labels may show. Axis labels and
// the zoom box read the plot through this; SpectrumViewFor is its inverse.
inline TTraceValueScale SpectrumValueScale(const TChannelUnits &u, Extended gain, Extended offset, Extended align,
                                           bool db) {
  TTraceValueScale t;
  const Extended S = u.Sensitivity, G = gain, UG = u.UnitsGain, UO = u.UnitsOffset;
  if (G == 0 || S == 0) return t;
  if (!db) {
    t.Top = SpectrumUnitsValue(2 * S, false, UG, UO);
    t.Bottom = SpectrumUnitsValue(0, false, UG, UO);
    t.Step = S * UG / (4 * G);
    t.Value0 = SpectrumUnitsValue((S - offset) / G, false, UG, UO);
  } else if (UG != 0) {
    // Aligned, the labels stand on the range's own dB rounded to 5 dB; the
    // units move top and labels alike, so both ends of the range meet the
    // plot's edges whatever the units gain.
    const Extended own = AmplitudeDB(S);
    Extended T = SpectrumUnitsValue(own + 40, true, UG, UO);
    if (std::fabs(align) >= 1e-9L) T = SpectrumUnitsValue(5 * std::nearbyint(own / 5) + 40, true, UG, UO);
    t.Top = T;
    t.Bottom = T - 180;
    t.Step = 10 / G;
    t.Value0 = SpectrumUnitsValue(own, true, UG, UO) - (80 / G) * (G - 1) / 2 - t.Step * 4 * (offset + align) / S;
  }
  return t;
}

// The spectrum view whose plot spans the values lo and hi (in units) from the
// view now shown: the align offset goes with the gain (SpectrumAlignOffset),
// so it moves the labels by the same dB in either view.
inline TDisplayView SpectrumViewFor(const TChannelUnits &u, Extended lo, Extended hi, Extended align, bool db,
                                    TDisplayView now) {
  const Extended S = u.Sensitivity, UG = u.UnitsGain, UO = u.UnitsOffset;
  if (lo == hi || S == 0 || UG == 0) return now;
  TDisplayView v;
  if (!db) {
    const Extended a = (lo - UO) / UG, b = (hi - UO) / UG;
    v.Gain = 2 * S / std::fabs(a - b);
    v.Offset = -std::min(a, b) * v.Gain;
  } else {
    const Extended bottom = std::min(lo, hi) - SpectrumUnitsValue(0, true, UG, UO);
    v.Gain = 80 / std::fabs(hi - lo);
    const Extended nextAlign = now.Gain != 0 ? align * v.Gain / now.Gain : align;
    v.Offset = (AmplitudeDB(S) - 40 - bottom) * S * v.Gain / 40 - nextAlign;
  }
  return v;
}
