// The recorder's view arithmetic, free of widgets: where the view stands
// while a recording runs (scan and roll), the horizontal gain a recording
// starts with, and the half-power-of-two zoom grid of the keys. The recorder
// window and its keyboard call these.
#pragma once

#include <QRect>
#include <cstdint>

#include "shared/GlobalTypes.h"

struct TRect;

// First shown sample after the driver reached `count` buffer positions of
// which `extra` precede record sample 0. The visible width is
// Round(recordLength / horGain), kept within 1..65535.
int32_t TransScrollOffset(TTransMode mode, int32_t recordLength, Extended horGain, int32_t count, int32_t extra);

// Samples per column and horizontal gain at the start of a recording on a
// plot plotWidth pixels wide: about one sample per column while recording.
struct TTransStartView {
  Extended Compression = 1;
  Extended HorGain = 1;
};
TTransStartView TransStartView(int32_t recordLength, int plotWidth);

// The next gain up and down on the grid 1, sqrt 2, 2, 2 sqrt 2, ...
Extended TransGainUp(Extended gain);
Extended TransGainDown(Extended gain);

// The window's normal rectangle from its stored placement, held inside the
// screens' area (no larger than it, moved in from an edge it leaves). An
// empty area holds nothing.
QRect TransPlacement(const QRect &stored, const TRect &area);
