// A trigger marker's level and hysteresis in volts as the sample codes of
// the instrument's trigger resolution, the form the driver programs: the
// channel's range maps onto the full code span with 0 V on the code just
// below the middle (127 of 0..255).
#pragma once

#include <cstdint>

#include "shared/Rtl.h"

struct TTriggerCodes {
  int32_t Level = 0;
  int32_t Hysteresis = 0;
};

TTriggerCodes TriggerCodesFor(Extended level, Extended hysteresis, Extended sensitivity, uint16_t resolutionBits);
