/*
 * Draws one simulated unit's gain, zero, offset and clock errors from a noise source seeded by the
 * configuration, then works out the calibration words that cancel them. Make fills a single
 * structure with both halves: the front end applies the errors, while the EEPROM image carries the
 * matching words to the driver. The draws come from one sequence, so adding, removing or
 * reordering a draw changes the values that follow it for a given seed and serial number.
 */
#include "platform/SimAnalogTruth.h"

#include <algorithm>
#include <cmath>

#include "platform/SimSignals.h"

const double TSimAnalogTruth::kRanges[13] = {0, 0.02, 0.04, 0.1, 0.2, 0.4, 0.8,
                                             2, 4, 8, 20, 40, 80};

int TSimAnalogTruth::SmallGroup(int r) {
  static const int g[13] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 7};
  return g[r];
}

// Ranges that share relays share one full scale: ranges 4 and 5 are both group 3, so both start
// from 0.4 V. Entry 0 only fills the unused index.
double TSimAnalogTruth::SmallCoarse(int r) {
  static const double c[8] = {0, 0.04, 0.1, 0.4, 0.8, 4, 8, 80};
  return c[SmallGroup(r)];
}

double TSimAnalogTruth::LargeCoarse(int r) { return r <= 3 ? 0.1 : kRanges[r]; }

TSimAnalogTruth TSimAnalogTruth::Make(const TSimConfig &config) {
  TSimAnalogTruth t;
  TSimNoise rnd(config.Seed * 7919 + config.SerialNumber);
  auto spread = [&](double half) { return (2 * rnd.Uniform() - 1) * half; };
  for (int c = 0; c < 2; ++c) {
    // The converter's zero error does not depend on the range.
    const double zero = spread(3);
    for (int g = 1; g < 8; ++g) t.SmallGainError[c][g] = 1 + spread(0.02);
    for (int r = 1; r <= 12; ++r) {
      // Small: the gain DAC trims the relay group's full scale to the range.
      double fs = SmallCoarse(r) * t.SmallGainError[c][SmallGroup(r)];
      // 4096 stands for a gain of one. Range 1 without error gives 4096 * 0.04 / 0.02 = 8192, and
      // the front end's coarse * 4096 / word returns 0.02 V.
      t.SmallGain[c][r] = static_cast<uint16_t>(std::lround(4096.0 * fs / kRanges[r]));
      t.SmallZeroError[c][r] = zero;
      // Word A moves the zero by half a code per step and word B by 1/32 code, both centred on
      // 128. For a zero error of 1.3, A = 125 leaves -0.2 and B = 134 brings that to about -0.01.
      int a = static_cast<int>(std::lround(128 - 2 * t.SmallZeroError[c][r]));
      double rest = t.SmallZeroError[c][r] + (a - 128) * 0.5;
      int b = static_cast<int>(std::lround(128 - 32 * rest));
      t.SmallOffsetA[c][r] = static_cast<uint8_t>(std::clamp(a, 0, 255));
      t.SmallOffsetB[c][r] = static_cast<uint8_t>(std::clamp(b, 0, 255));
      // Large: ranges 1 and 2 are not calibrated on this generation.
      t.LargeGainError[c][r] = 1 + spread(0.02);
      if (r >= 3) {
        double g = 128.0 * LargeCoarse(r) * t.LargeGainError[c][r] / kRanges[r];
        // For these ranges the coarse value equals the nominal one, so the word stays within 2
        // percent of 128.
        t.LargeGain[c][r] = static_cast<uint8_t>(std::clamp<long>(std::lround(g), 1, 255));
      }
      t.LargeDcScale[c][r] = 1000;
      t.LargeOffset[c][r] = static_cast<uint16_t>(10000 + std::lround(spread(300)));
      t.LargeCoarseStep[c][r] = 10000;
      t.LargeFineScale[c][r] = 6000;
    }
    t.DcLevelScale[c] = static_cast<uint16_t>(std::lround(10000 * (1 + spread(0.02))));
  }
  // The cross gain and offset are those of the other converter on the
  // channel-1 (or channel-2) input in double-rate mode.
  for (int r = 1; r <= 12; ++r) {
    t.LargeCrossGain[0][r] = t.LargeGain[0][r];
    t.LargeCrossGain[1][r] = t.LargeGain[1][r];
    t.LargeCrossOffset[0][r] = t.LargeOffset[0][r];
    t.LargeCrossOffset[1][r] = t.LargeOffset[1][r];
    t.TrigLevelGain[r] = 10000;
    t.TrigLevelOffset[r] = 0;
  }
  const uint16_t amp[4] = {0, 30000, 22500, 22500};
  for (int b = 1; b <= 3; ++b) {
    t.GenAmpScale[b] = amp[b];
    t.GenOffScale[b] = 24000;
    t.GenOffZero[b] = static_cast<int16_t>(std::lround(spread(5)));
  }
  for (int i = 1; i <= 7; ++i)
    for (int w = 1; w <= 15; ++w) {
      t.GenGain[i][w] = 20000;
      t.GenOffset[i][w] = 10000;
    }
  t.GenBandAmplitude[1] = 0;
  t.GenBandAmplitude[2] = 10000;
  t.GenBandAmplitude[3] = 10000;
  for (int b = 1; b <= 3; ++b) t.GenBandOffset[b] = 50;
  t.GenReference = 100;
  // 10 to 40 ppm, either sign.
  const double ppm = 10 + 30 * rnd.Uniform();
  // A second draw picks the sign, so the error is never near zero.
  t.ClockPpm = rnd.Uniform() < 0.5 ? -ppm : ppm;
  return t;
}
