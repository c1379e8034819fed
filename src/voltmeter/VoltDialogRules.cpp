/*
 * Works out dialog choices from the display grid, channel count and measure mode passed in,
 * keeping no state and changing none of the arguments, so the functions can be called in any
 * order.
 */
#include "voltmeter/VoltDialogRules.h"

bool FrequencyChoiceRefused(const TVoltGrid<TVoltDisplayRec> &displays, const std::array<bool, 5> &measured, int ch,
                            int kind) {
  if (kind != vmFrequency && kind != vmDutyCycle) return false;
  for (int c = 1; c <= 4; ++c) {
    // The channel's own displays don't count, so one channel may show both frequency and duty
    // cycle.
    if (c == ch || !measured[size_t(c)]) continue;
    for (int d = 1; d <= 3; ++d) {
      const uint8_t k = displays[c][d].byMeasurement;
      if (k == vmFrequency || k == vmDutyCycle) return true;
    }
  }
  return false;
}

TMeasureMode ModeAfterDisplayDialog(const TVoltGrid<TVoltDisplayRec> &displays, TMeasureMode mode, int nChannels) {
  for (int ch = 1; ch <= std::min(nChannels, 2); ++ch) {
    if (!((mode == mCh1 && ch == 1) || (mode == mCh2 && ch == 2))) continue;
    for (int d = 1; d <= 3; ++d) {
      const uint8_t v = displays[ch][d].byDisplayMeasureValue;
      const bool needsData = v == dvCh1 || v == dvCh2 || (v >= dvProduct && v <= dvSum) || v == dvLog12 || v == dvLog21;
      // The channel's own value is its number less one, so channel 2 showing value 1 stays single,
      // while other values that need data switch to both channels.
      if (needsData && v != ch - 1) return mCh12;
    }
  }
  return mode;
}

std::vector<int> DisplayedValueWords(int nChannels) {
  std::vector<int> w;
  if (nChannels == 1) {
    w.push_back(dvCh1);
    for (int k = dvAboveHigh; k <= dvMin; ++k) w.push_back(k);
  } else if (nChannels == 2) {
    w = {dvCh1, dvCh2};
    for (int k = dvProduct; k <= dvLog21; ++k) w.push_back(k);
  } else {
    for (int k = 0; k <= dvLog21; ++k) w.push_back(k);
  }
  return w;
}

TMeasureMode ModeAfterChannelDialog(TMeasureMode current, TMeasureMode chosen) {
  return current == mXY && chosen == mCh12 ? mXY : chosen;
}
