#include "platform/SimFrontEnd.h"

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

TSimConverterSetup TSimFrontEnd::Setup(const TSimSerialDevices &dev, int k) const {
  TSimConverterSetup s;
  const int other = 1 - k;
  if (!large_) {
    // Channel 2's converter on channel 1's front end (relay bit 0): double rate.
    s.Interleaved = k == 1 && (dev.Relay[1] & 0x01);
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
    const int dcScale = truth_.DcLevelScale[k] ? truth_.DcLevelScale[k] : 10000;
    s.Shift = (dev.DcWord[k] - 2048.0) * s.FullScale / (1024.0 * dcScale / 10000.0);
    s.Zero = truth_.SmallZeroError[k][r] + (dev.OffsetA[k] - 128) * 0.5 + (dev.OffsetB[k] - 128) / 32.0;
  } else {
    // The interleave relay routes the other channel's front end to this
    // converter (double rate).
    auto decoded = [&](int ch) {
      uint8_t v = dev.Relay[ch];
      return serial_ > 10121 ? static_cast<uint8_t>(v ^ 0x40) : v;
    };
    s.Interleaved = decoded(k) & 0x20;
    s.Input = s.Interleaved ? other : k;
    const uint8_t relay = decoded(s.Input);
    s.DcCoupled = relay & 0x01;
    const int r = LargeRangeOf(relay & 0xDE);
    s.Range = r;
    const uint8_t g = dev.Quad[k][2] ? dev.Quad[k][2] : 1;
    s.FullScale = TSimAnalogTruth::LargeCoarse(r) * 128.0 / g * truth_.LargeGainError[k][r];
    // Coarse and fine offset DACs form one offset value in calibration units.
    const int c = dev.Quad[k][1] + 1;
    const int fine = 255 - dev.Quad[k][4];
    const double step = truth_.LargeCoarseStep[k][r] / 100.0;
    const double f = truth_.LargeFineScale[k][r] / 50.0;
    const double u = c * step + fine * f / 256.0 - 10;
    const double b = s.Interleaved ? truth_.LargeCrossOffset[k][r] : truth_.LargeOffset[k][r];
    const double dcScale = truth_.LargeDcScale[k][r] ? truth_.LargeDcScale[k][r] : 1000;
    s.Shift = -(u - b) * (s.FullScale / 4) / dcScale;
  }
  return s;
}
