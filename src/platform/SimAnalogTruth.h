// The simulated box's own analog character: per-unit gain and zero errors
// that its factory calibration (written into its EEPROM image) compensates.
#pragma once

#include <cstdint>

#include "platform/SimConfig.h"

struct TSimAnalogTruth {
  // Small generation.
  uint16_t SmallGain[2][13]{};          // factory gain word per channel, range
  uint8_t SmallOffsetA[2][13]{}, SmallOffsetB[2][13]{};
  double SmallGainError[2][8]{};        // per channel and relay group
  double SmallZeroError[2][13]{};       // converter codes
  uint16_t DcLevelScale[2]{};
  uint16_t GenAmpScale[4]{}, GenOffScale[4]{};
  int16_t GenOffZero[4]{};
  // Large generation.
  uint8_t LargeGain[2][13]{}, LargeCrossGain[2][13]{};
  uint16_t LargeDcScale[2][13]{}, LargeOffset[2][13]{}, LargeCrossOffset[2][13]{};
  uint16_t LargeCoarseStep[2][13]{}, LargeFineScale[2][13]{};
  double LargeGainError[2][13]{};       // per channel (converter) and range
  uint16_t GenGain[8][16]{}, GenOffset[8][16]{};
  uint16_t GenBandAmplitude[4]{}, GenBandOffset[4]{};
  int16_t GenReference = 0;
  int16_t TrigLevelGain[13]{}, TrigLevelOffset[13]{};
  double ClockPpm = 0;                  // sample clock's crystal error

  // Nominal full scale of each hardware range 1..12 in volts.
  static const double kRanges[13];
  // Full scale of the relay group a small-generation range belongs to.
  static double SmallCoarse(int range);
  static int SmallGroup(int range);
  static double LargeCoarse(int range);

  static TSimAnalogTruth Make(const TSimConfig &config);
};
