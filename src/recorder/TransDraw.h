// The recorder's trace drawing, free of widgets: per pixel column the
// vertical stroke of each shown channel, reference and math trace, worked
// out from the raw sample codes and stored in the plot's point buffers. The
// recorder window calls it after every update of a recording, every change
// of view or settings and every layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scope/ScopeHost.h"  // IScopePlot: the plot's point buffers
#include "shared/ChannelScale.h"
#include "shared/GlobalTypes.h"

// Vertical constants of one trace: pixels per code (negative when
// inverted), the display offset in codes and the code on the centre line.
struct TTransTrace {
  Extended Scale = 0;
  Extended OffsetCodes = 0;
  Extended ZeroCode = kLevelCode;
};

// H is the plot height - 2: a channel drawn with its view, as the channel
// scale draws every time trace.
TTransTrace TransTraceConstants(int H, Extended gain, bool inverted, Extended offset, Extended sensitivity);
// Reference r of `ref` on a plot of H: its stored view, or the axis of
// channel r of `shown` when references follow the channels.
TTransTrace TransReferenceConstants(int H, const TSettings &ref, const TSettings &shown, int r);

// The view and the data the columns are taken from.
struct TTransDrawInput {
  int32_t RecordLength = 0;
  Extended HorGain = 1;
  int32_t HorOffset = 0;
  int32_t ExtraSamples = 0;  // buffer index of record sample 0
  TInterpolationType Interpolation = itStep;
  TMathMode Math = mmNone;
  // Buffers 1..4 (channels or references). A column reads only the samples
  // its record holds: a sample past the last one (or past Limit) reads as
  // that last one, so no stroke reaches a value never measured; a buffer
  // index below 0 counts as 0.
  std::array<const uint16_t *, 5> Buffers{};
  // Buffers 1..4: the places nothing was measured at (non-zero; a held log's
  // lines without a value), by buffer index; empty when all were. Such a
  // place is no level: a column of them alone gets no stroke, and no line
  // runs toward one.
  std::array<std::span<const uint8_t>, 5> NotMeasured{};
  int32_t Limit = 132000;
  // While a recording runs: the buffer index of its newest sample. Channel
  // columns read no further; a column wholly past it shows the cleared code,
  // for what lies there is an earlier record's. -1: the whole buffer.
  int32_t Newest = -1;
  // Traces 1..4 (or references 1..4) shown.
  std::array<bool, 5> Shown{};
  // References 1..4: their samples per sample of the record (a reference
  // taken at another sampling time keeps its own time on the axis).
  std::array<Extended, 5> Stretch{1, 1, 1, 1, 1};
  // References 1..4: the samples each holds (its own record's length); 0
  // when unknown, then up to Limit. A channel holds RecordLength.
  std::array<int32_t, 5> RefLength{};
};

class TTransDrawer {
 public:
  // [1..8]: channels 1..4, references 1..4.
  std::array<TTransTrace, 9> Traces{};
  Extended Compression = 1;

  // Columns 1..W-1 of the shown channels and the math trace; then the plot
  // draws them. Compression is recomputed from the view.
  void DrawChannels(IScopePlot &plot, const TTransDrawInput &in);
  // References 1..n into traces 5..n+4 with the current Compression, each
  // over its own samples.
  void DrawReferences(IScopePlot &plot, const TTransDrawInput &in, int n);

  // Samples per column of a view.
  static Extended ColumnCompression(int32_t recordLength, int plotWidth, Extended horGain);

 private:
  struct TColumn;
  void Evaluate(TColumn &c, const TTransDrawInput &in, const uint16_t *buf, std::span<const uint8_t> notMeasured,
                int64_t lastIndex, int x, bool reference) const;
};
