/*
 * Snapshots one channel's scale settings for the conversions.
 */
#include "shared/ChannelScale.h"

#include "shared/Settings.h"

TChannelUnits ChannelUnits(const TSettings &s, int ch) {
  // Positional: the order must match TChannelUnits' fields.
  return {s.GetSensitivity(ch), s.GetDCLevel(ch), s.GetUnitsGain(ch), s.GetUnitsOffset(ch)};
}
