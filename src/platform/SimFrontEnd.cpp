#include "platform/SimFrontEnd.h"

#include <cmath>

namespace {
int SmallRangeOf(uint8_t word, bool attenuated) {
  switch (word) {
    case 0x24: return attenuated ? 3 : 2;  // 1 and 2 share the relays; 2 is the nominal one
    case 0x04: return 5;
    case 0xA0: return 6;
    case 0x80: return 8;
    case 0x60: return 9;
    case 0x40: return 12;
    default: return 6;
  }
}

int LargeRangeOf(uint8_t word) {
  static const uint8_t words[13] = {0, 0x42, 0x42, 0x42, 0x52, 0x12, 0x82, 0x54, 0x14, 0x84, 0x58, 0x18, 0x88};
  for (int r = 3; r <= 12; ++r)
    if (words[r] == word) return r;
  return 6;
}
}  // namespace

// Channel 2's relay latch without any range relay (small: none of the bits
// of the relay words; large: none of 0x10, 0x40, 0x80) switches its
// converter to the meter path, whose control word chooses the mode (0x0800
// ohm, 0x0C00 ampere, else volt), the span group (0x2000 0.8 V, 0x4000 8 V,
// 0x8000 80 V), the coupling (0x1000 DC) and the ohm source (low bits). The
// meter's span DAC (sub-address 1) scales the group's span by value / 255.
bool TSimFrontEnd::MeterSetup(const TSimSerialDevices &dev, TSimConverterSetup &s) const {
  uint8_t relay = dev.Relay[1];
  if (large_ && serial_ > 10121) relay ^= 0x40;
  const bool meter = large_ ? (relay & 0xD0) == 0 : (relay & 0xE4) == 0;
  const uint16_t w = dev.ControlWord;
  if (!meter || !(w & 0xE000)) return false;
  s.Input = 1;
  s.DcCoupled = w & 0x1000;
  const double group = (w & 0x8000) ? 80 : ((w & 0x4000) ? 8 : 0.8);
  s.FullScale = group * (dev.MeterDac[0] ? dev.MeterDac[0] : 255) / 255.0;
  s.Range = 0;
  if ((w & 0x0C00) == 0x0C00) {
    s.Meter = smAmp;
  } else if (w & 0x0800) {
    s.Meter = smOhm;
    s.DcCoupled = true;
    // Source current by the low bits of the ohm control word.
    const int code = w & 0x0F;
    const int small[4] = {2, 1, 7, 11}, large[4] = {4, 7, 1, 13};
    for (int i = 0; i < 4; ++i)
      if ((large_ ? large : small)[i] == code) s.TestCurrent = 1e-3 / std::pow(10.0, i);
  } else {
    s.Meter = smVolt;
  }
  return true;
}

TSimConverterSetup TSimFrontEnd::Setup(const TSimSerialDevices &dev, int k) const {
  TSimConverterSetup s;
  const int other = 1 - k;
  if (k == 1 && MeterSetup(dev, s)) return s;
  if (!large_) {
    // Channel 2's converter on channel 1's front end (relay bit 0): double rate.
    s.Interleaved = k == 1 && (dev.Relay[1] & 0x01) && (dev.Relay[1] & 0xE4);
    s.Input = s.Interleaved ? 0 : k;
    const uint8_t relay = dev.Relay[s.Input];
    s.DcCoupled = relay & 0x08;
    const bool att = dev.Attenuators & (s.Input == 0 ? 1 : 2);
    const int r = SmallRangeOf(relay & 0xF6, att);
    // The range inside a relay group is finished by the gain DAC.
    const int group = TSimAnalogTruth::SmallGroup(r);
    const double coarse = TSimAnalogTruth::SmallCoarse(r) * truth_.SmallGainError[k][group];
    const uint16_t g = dev.GainWord[k] ? dev.GainWord[k] : 1;
    s.FullScale = coarse * 4096.0 / g;
    s.Range = r;
    // The DC-level word takes its level off the input, so that the display
    // centre (code 0x8000) stands for the DC level; 2048 is no shift.
    const int dcScale = truth_.DcLevelScale[k] ? truth_.DcLevelScale[k] : 10000;
    s.Shift = -(dev.DcWord[k] - 2048.0) * s.FullScale / (1024.0 * dcScale / 10000.0);
    s.Zero = truth_.SmallZeroError[k][r] + (dev.OffsetA[k] - 128) * 0.5 + (dev.OffsetB[k] - 128) / 32.0;
  } else {
    // The interleave relay routes the other channel's front end to this
    // converter (double rate).
    auto decoded = [&](int ch) {
      uint8_t v = dev.Relay[ch];
      return serial_ > 10121 ? static_cast<uint8_t>(v ^ 0x40) : v;
    };
    s.Interleaved = (decoded(k) & 0x20) && (decoded(k) & 0xD0);
    s.Input = s.Interleaved ? other : k;
    const uint8_t relay = decoded(s.Input);
    s.DcCoupled = relay & 0x01;
    const int r = LargeRangeOf(relay & 0xDE);
    s.Range = r;
    // The gain and coarse offset DACs are differential pairs: each frame and
    // its complement (address 0 against 2, 5 against 1) count half.
    const double g = std::max(0.5, (dev.Quad[k][2] + (255.0 - dev.Quad[k][0])) / 2);
    s.FullScale = TSimAnalogTruth::LargeCoarse(r) * 128.0 / g * truth_.LargeGainError[k][r];
    // Coarse and fine offset DACs form one offset value in calibration units.
    const double c = ((dev.Quad[k][1] + 1) + (254.0 - dev.Quad[k][5])) / 2;
    const int fine = 255 - dev.Quad[k][4];
    const double step = truth_.LargeCoarseStep[k][r] / 100.0;
    const double f = truth_.LargeFineScale[k][r] / 50.0;
    const double u = c * step + fine * f / 256.0 - 10;
    const double b = s.Interleaved ? truth_.LargeCrossOffset[k][r] : truth_.LargeOffset[k][r];
    const double dcScale = truth_.LargeDcScale[k][r] ? truth_.LargeDcScale[k][r] : 1000;
    // A DC level lowers the offset value below the calibrated zero b by
    // level / (full scale / 4) × the DC scale units, and is taken off the input.
    s.Shift = (u - b) * (s.FullScale / 4) / dcScale;
  }
  return s;
}
