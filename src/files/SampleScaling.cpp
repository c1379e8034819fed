#include "files/SampleScaling.h"

#include <cmath>

#include "shared/ChannelScale.h"
#include "shared/Settings.h"

namespace {
// A file's values leave the DC level out: the set's settings carry it.
TChannelUnits FileUnits(const TChannelScaling &s) { return {s.Sensitivity, 0, s.UnitsGain, s.UnitsOffset}; }
}  // namespace

TChannelScaling ChannelScalingOf(const TSettings &s, int ch) {
  return {s.GetSensitivity(ch), s.GetUnitsGain(ch), s.GetUnitsOffset(ch), s.GetUnits(ch), s.GetInvert(ch)};
}

void SetChannelScaling(TSettings &s, int ch, const TChannelScaling &scaling) {
  s.SetUnits(ch, scaling.Units);
  s.SetUnitsGain(ch, scaling.UnitsGain);
  s.SetUnitsOffset(ch, scaling.UnitsOffset);
  s.SetInvert(ch, scaling.Invert);
}

bool SameUnits(const TChannelScaling &a, const TChannelScaling &b) {
  return a.Units == b.Units && a.UnitsGain == b.UnitsGain && a.UnitsOffset == b.UnitsOffset && a.Invert == b.Invert;
}

Extended RawToVolt(uint16_t code, int signal, const TSignalScaling &scaling) {
  if (signal < 1 || signal > 8) return 0;
  return FileUnits(scaling.Signals[static_cast<std::size_t>(signal)]).CodeValue(code);
}

static uint16_t LimitCode(Extended x) {
  if (std::isnan(x)) return ZeroSampleCode;
  if (x <= 0) return 0;
  if (x >= 65535) return 65535;
  return static_cast<uint16_t>(Round(x));
}

uint16_t VoltToRaw(int signal, Extended value, const TSignalScaling &scaling) {
  if (signal < 1 || signal > 8) return LimitCode(std::nearbyint(value + kLevelCode));
  const Extended x = FileUnits(scaling.Signals[static_cast<std::size_t>(signal)]).ValueCode(value);
  if (!std::isfinite(x)) return LimitCode(x);
  // Round first, then limit. Held to -1..65536 first (the limited code stays
  // the same), x + 1.5 × 2^63 leaves x rounded half to even in the 64-bit
  // mantissa, as nearbyint does in the default mode, without its cost.
  constexpr Extended magic = 0x1.8p63L;
  const Extended held = x < -1 ? -1 : x > 65536 ? 65536 : x;
  const Extended rounded = (held + magic) - magic;
  if (rounded <= 0) return 0;
  if (rounded >= 65535) return 65535;
  return static_cast<uint16_t>(rounded);
}

bool ChannelSelected(int mask, int channel) {
  if (channel < 1 || channel > 4) return false;
  if (mask == mXY) return channel <= 2;
  if (mask < 0 || mask > 15) return false;
  return (mask >> (channel - 1)) & 1;
}

bool ReferenceSelected(int mask, int reference) {
  if (reference < 1 || reference > 4 || mask < 0 || mask > 15) return false;
  return (mask >> (reference - 1)) & 1;
}
