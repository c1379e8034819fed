/*
 * Free functions that work from their arguments alone and keep no state, so calls need no
 * particular order.
 */
#include "recorder/TransView.h"

#include <algorithm>

#include "shared/Global.h"
#include "shared/Rtl.h"
#include "shared/Winset.h"

int32_t TransScrollOffset(TTransMode mode, int32_t recordLength, Extended horGain, int32_t count, int32_t extra) {
  // A gain below 1 on a long record would leave the 16-bit count; zero
  // would divide by zero in scan mode.
  const Extended w = horGain > 0 ? Extended(recordLength) / horGain : 65535.0L;
  const int64_t visible = std::clamp<int64_t>(Round(w), 1, 65535);
  const int64_t recorded = int64_t(count) - extra;
  int64_t v;
  if (mode == tmScan) {
    // Scan mode shows whole pages: with 1000 visible and 2500 recorded the view stands at 2000.
    // The cap goes negative when more is visible than the record holds, so the floor at 0 must
    // come last.
    v = (recorded / visible) * visible;
    if (recordLength - visible < v) v = recordLength - visible;
    if (v < 0) v = 0;
  } else {
    // Roll mode trails the newest sample with 3 positions free: 2500 recorded and 1000 visible
    // give 1503.
    v = recorded - visible + 3;
    if (v < 0) v = 0;
  }
  return static_cast<int32_t>(v);
}

TTransStartView TransStartView(int32_t recordLength, int plotWidth) {
  TTransStartView r;
  const int32_t span = plotWidth - 2;
  if (span > 0 && span < recordLength - 1) {
    r.Compression = Extended(recordLength - 1) / span;
    r.HorGain = r.Compression;
  }
  return r;
}

namespace {
// Counts half powers of two, so an off-grid gain snaps first: 3 gives 3, then up is 4 and down is
// 2.
int64_t HalfStep(Extended gain) { return Round(Log2(double(gain)) * 10 / 5); }
}  // namespace

Extended TransGainUp(Extended gain) { return Power2(double(HalfStep(gain)) * 5 / 10 + 0.5); }
Extended TransGainDown(Extended gain) { return Power2(double(HalfStep(gain)) * 5 / 10 - 0.5); }

QRect TransPlacement(const QRect &stored, const TRect &area) {
  TWindowPositionRec rec{stored.left(), stored.top(), stored.width(), stored.height()};
  HoldPlacementToArea(rec, QRect(area.Left, area.Top, area.Width(), area.Height()));
  return PlacementGeometry(rec);
}
