/*
 * Works out codes per volt as half the code span over the sensitivity, then rounds and clamps
 * level and hysteresis to the resolution's codes.
 */
#include "scope/ScopeTriggerCodes.h"

#include <algorithm>

TTriggerCodes TriggerCodesFor(Extended level, Extended hysteresis, Extended sensitivity, uint16_t resolutionBits) {
  const int bits = std::clamp<int>(resolutionBits == 0 ? 8 : resolutionBits, 1, 16);
  const int32_t half = int32_t(1) << (bits - 1);
  const int32_t maxCode = (int32_t(1) << bits) - 1;
  TTriggerCodes c;
  if (sensitivity <= 0) {
    c.Level = half - 1;
    return c;
  }
  const Extended perVolt = half / sensitivity;
  // At 8 bits, sensitivity 4 and level 1 V: 32 codes per volt, 32 + 127 = 159.
  const Extended lv = std::clamp<Extended>(Round(level * perVolt) + half - 1, 0, maxCode);
  const Extended hy = std::clamp<Extended>(Round(hysteresis * perVolt), 0, maxCode);
  c.Level = static_cast<int32_t>(lv);
  c.Hysteresis = static_cast<int32_t>(hy);
  return c;
}
