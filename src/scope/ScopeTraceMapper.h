// Turns sample codes into the pixel strokes of the scope plot: one vertical
// stroke per pixel column (Yt) or one point per sample (XY). The work follows
// the plot width and the samples per column; the column boundaries are kept
// while the view does not change, and nothing is allocated per record.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "controls/ControlTypes.h"
#include "shared/ChannelScale.h"
#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

// Pixel scale of one trace: the offset of code v is (BaseCode - v) x Scale.
using TTraceScale = TCodeRows;

struct TScopeView {
  int Width = 0;
  int Height = 0;
  int32_t RecordLength = 0;
  Extended HorGain = 1;
  int32_t HorOffset = 0;
  int32_t MaxRecordLength = 0;
  TInterpolationType Interpolation = itStep;
  // A reference taken at another rate or trigger position: its samples per
  // sample of the record, and where the first column starts in its samples
  // beyond HorOffset, so that it keeps its own time on the record's axis.
  Extended Stretch = 1;
  Extended Shift = 0;
};

class TScopeTraceMapper {
 public:
  static constexpr int32_t kBufferLast = 132000;  // last index of a sample buffer
  static constexpr int kMaxColumns = 66000;        // two point entries per column

  // A channel with its view. In XY mode the x axis (channel 1) passes
  // -Width as its height.
  static TTraceScale ChannelScale(int height, Extended gain, bool inverted, Extended offset,
                                  Extended sensitivity);

  // Fixes the columns for a view. False when nothing can be mapped (no
  // record, no gain, a plot too small); the plot is then left as it was.
  bool Prepare(const TScopeView &view);
  int Columns() const { return columns_; }
  Extended SamplesPerColumn() const { return samplesPerColumn_; }
  bool Interpolating() const { return interpolate_; }

  // Maps columns 1..Columns() of one trace into `out` (entries 2c-2, 2c-1).
  // With `accumulate` a stroke only widens what `out` holds (envelope), the
  // lower end on screen kept first whatever the sign of the scale.
  // `low` and `high`, when given, receive the unrounded pixel ends per column
  // (not a number for a column without a stroke). Samples before `readFrom`
  // were never measured: their columns get no stroke, so that the trace
  // starts where the record does. `lastSample` is the trace's last sample: a
  // column, or an interpolation's next point, past it takes that sample, never
  // what the buffer holds beyond. Places marked in `notMeasured` (non-zero;
  // a log's lines without a value) are no level either: a column of such
  // places alone gets no stroke, and the others span their measured ones.
  void MapTrace(const uint16_t *samples, const TTraceScale &scale, bool accumulate, int32_t *out,
                Extended *low = nullptr, Extended *high = nullptr, int32_t readFrom = 0,
                int32_t lastSample = kBufferLast, std::span<const uint8_t> notMeasured = {}) const;

  // The math stroke per column from the unrounded ends of the channels it
  // combines (nullptr: the channel contributes 0), one column behind; none
  // where a channel it combines has none.
  void MapMath(TMathMode mode, const Extended *const low[5], const Extended *const high[5],
               int plotHeight, int32_t *out) const;

  // XY points k = 1..count at samples offset + k; a point past the last
  // sample of a record (lastX, lastY) takes that sample. A point whose place
  // is marked in either `notMeasuredX` or `notMeasuredY` is none: it gets
  // kNoStrokeLow across and kNoStrokeHigh up, values no point drawn holds.
  static void MapXY(const uint16_t *xs, const uint16_t *ys, const TTraceScale &sx,
                    const TTraceScale &sy, int32_t count, int32_t offset, int32_t lastX, int32_t lastY,
                    int32_t *outX, int32_t *outY, std::span<const uint8_t> notMeasuredX = {},
                    std::span<const uint8_t> notMeasuredY = {});

 private:
  TScopeView view_{};
  bool valid_ = false;
  bool interpolate_ = false;
  int columns_ = 0;
  int32_t limit_ = 0;
  Extended samplesPerColumn_ = 0;
  Extended stepsPerSample_ = 1;
  std::vector<int32_t> bounds_;  // bounds_[c-1] first, bounds_[c] last sample of column c
};

// Stored pixel offsets are rounded halves-to-even and kept within 32 bits.
// Rounds as Round and llrint do in the default rounding mode, without a
// library call: for |v| < 2^62 the sum v + 1.5 x 2^63 lies where the 64-bit
// mantissa holds whole numbers only, so the addition rounds v (in the current
// mode, as llrint), and the mantissa's low 32 bits hold the result. Reading
// them spares the rounding-mode switches a conversion to int costs.
inline int32_t RoundPixel(Extended v) {
  if (!(v == v)) return 0;
  constexpr Extended lo = std::numeric_limits<int32_t>::min();
  constexpr Extended hi = std::numeric_limits<int32_t>::max();
  if (v <= lo) return std::numeric_limits<int32_t>::min();
  if (v >= hi) return std::numeric_limits<int32_t>::max();
  if constexpr (std::numeric_limits<Extended>::digits == 64) {
    constexpr Extended magic = 0x1.8p63L;
    const Extended sum = v + magic;
    uint64_t mantissa;
    std::memcpy(&mantissa, &sum, sizeof mantissa);
    return static_cast<int32_t>(static_cast<uint32_t>(mantissa));
  } else {
    return static_cast<int32_t>(std::llrint(v));
  }
}
