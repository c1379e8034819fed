/*
 * Turns sample codes into pixel strokes, one pair of ends per screen column. Prepare works out
 * which samples fall in which column and must have accepted the view, or MapTrace and MapMath
 * return without writing. MapTrace can also hand out the unrounded ends, which MapMath combines
 * for two channels; a NaN there carries a gap from one to the other. MapXY plots one record
 * against another and uses nothing that Prepare sets.
 */
#include "scope/ScopeTraceMapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/Global.h"
#include "shared/PlacesMeasured.h"

namespace {

int32_t ClampIndex(int64_t i) {
  if (i < 0) return 0;
  if (i > TScopeTraceMapper::kBufferLast) return TScopeTraceMapper::kBufferLast;
  return static_cast<int32_t>(i);
}

int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Stores a column's stroke, or widens the stored one (envelope).
inline void Emit(int32_t *out, int c, int32_t lo, int32_t hi, bool accumulate, bool inverted) {
  // Columns count from 1 and take two entries each, so column 3 owns out[4] and out[5].
  int32_t &a = out[2 * c - 2];
  int32_t &b = out[2 * c - 1];
  if (!accumulate) {
    a = lo;
    b = hi;
  } else if (!inverted) {
    // Upright, the smaller code has the larger pixel row, so the first end only grows and the
    // second only shrinks: (120, 80) met by (110, 60) becomes (120, 60).
    a = std::max(a, lo);
    b = std::min(b, hi);
  } else {
    a = std::max(a, hi);
    b = std::min(b, lo);
  }
}

// A column without a stroke; an envelope keeps what it holds there.
inline void EmitNone(int32_t *out, int c, bool accumulate) {
  if (accumulate) return;
  out[2 * c - 2] = kNoStrokeLow;
  out[2 * c - 1] = kNoStrokeHigh;
}

inline void Emit(int32_t *out, int c, Extended lowPixel, Extended highPixel, bool accumulate,
                 bool inverted) {
  Emit(out, c, RoundPixel(lowPixel), RoundPixel(highPixel), accumulate, inverted);
}

// RoundPixel((base - code) x scale) in double arithmetic, for a trace whose
// unrounded ends nobody reads. Against the 80-bit value, the double one
// differs by less than |scale| (|base| + 65535) 2^-50 (base and scale
// rounded to double, then a subtraction and a product rounded: four
// relative errors of at most 2^-53 each); `slack` is four times that. A
// value farther than that from every half rounds as the 80-bit one does;
// one nearer (or large, or not a number) takes the 80-bit rule.
struct TQuickPixel {
  Extended base, scale;
  double baseD, scaleD, slack;
  explicit TQuickPixel(const TTraceScale &sc)
      : base(sc.BaseCode),
        scale(sc.Scale),
        baseD(static_cast<double>(sc.BaseCode)),
        scaleD(static_cast<double>(sc.Scale)),
        slack((std::fabs(baseD) + 65536) * std::fabs(scaleD) * 0x1p-48) {}
  int32_t operator()(int32_t code) const {
    constexpr double magic = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
    const double x = (baseD - code) * scaleD;
    // Must be evaluated as written: under a fast-math option that folds the sum away, r would
    // equal x and the cast would truncate. For x = 10.3, r is 10 and the distance to a half is
    // 0.2, so 10 is returned; for 10.5 the distance is 0 and the long form decides.
    const double r = (x + magic) - magic;
    if (std::fabs(x) < 0x1p30 && std::fabs(std::fabs(x - r) - 0.5) > slack) return static_cast<int32_t>(r);
    return RoundPixel((base - code) * scale);
  }
};

// Plain loop the compiler turns into vector min/max. The codes are taken as
// signed (the top bit flipped, order kept): the base instruction set has
// signed 16-bit min and max only.
inline void WidenRange(const uint16_t *p, const uint16_t *end, uint16_t &mn, uint16_t &mx) {
  // Flipping maps 0 to -32768 and 65535 to 32767. mn and mx are widened, not reset, so they must
  // already hold a sample of the range.
  int16_t a = static_cast<int16_t>(mn ^ 0x8000), b = static_cast<int16_t>(mx ^ 0x8000);
  for (; p < end; ++p) {
    const auto v = static_cast<int16_t>(*p ^ 0x8000);
    a = v < a ? v : a;
    b = v > b ? v : b;
  }
  mn = static_cast<uint16_t>(a ^ 0x8000);
  mx = static_cast<uint16_t>(b ^ 0x8000);
}

struct TMathTerms {
  int i = 0, j = 0;
  int op = 0;  // 1 sum, 2 difference, 3 product, 0 nothing
};

// Operand order matters for differences: mmCh2MinCh1 gives {2, 1, 2}, channel 2 less channel 1. An
// unlisted mode leaves op at 0, for which MapMath reads no channel and uses 0 for both ends.
TMathTerms MathTerms(TMathMode mode) {
  switch (mode) {
    case mmCh1plusCh2: return {1, 2, 1};
    case mmCh1plusCh3: return {1, 3, 1};
    case mmCh1plusCh4: return {1, 4, 1};
    case mmCh2plusCh3: return {2, 3, 1};
    case mmCh2plusCh4: return {2, 4, 1};
    case mmCh3plusCh4: return {3, 4, 1};
    case mmCh1MinCh2: return {1, 2, 2};
    case mmCh1MinCh3: return {1, 3, 2};
    case mmCh1MinCh4: return {1, 4, 2};
    case mmCh2MinCh1: return {2, 1, 2};
    case mmCh2MinCh3: return {2, 3, 2};
    case mmCh2MinCh4: return {2, 4, 2};
    case mmCh3MinCh1: return {3, 1, 2};
    case mmCh3MinCh2: return {3, 2, 2};
    case mmCh3MinCh4: return {3, 4, 2};
    case mmCh4MinCh1: return {4, 1, 2};
    case mmCh4MinCh2: return {4, 2, 2};
    case mmCh4MinCh3: return {4, 3, 2};
    case mmCh1MulCh2: return {1, 2, 3};
    default: return {};
  }
}

}  // namespace

TTraceScale TScopeTraceMapper::ChannelScale(int height, Extended gain, bool inverted,
                                            Extended offset, Extended sensitivity) {
  return ChannelRows(static_cast<Extended>(height) - 2, gain, inverted ? -1 : 1, offset, sensitivity);
}

bool TScopeTraceMapper::Prepare(const TScopeView &v) {
  // An unchanged view keeps its bounds. A new field that affects the bounds or the interpolation
  // has to join this comparison, or a stale table would be used.
  if (valid_ && v.Width == view_.Width && v.Height == view_.Height &&
      v.RecordLength == view_.RecordLength && v.HorGain == view_.HorGain &&
      v.HorOffset == view_.HorOffset && v.MaxRecordLength == view_.MaxRecordLength &&
      v.Interpolation == view_.Interpolation && v.Stretch == view_.Stretch && v.Shift == view_.Shift)
    return true;
  view_ = v;
  valid_ = false;
  // Written as !(x > 0) so that NaN is refused along with zero and negatives. valid_ is already
  // false here, so a refused view also disables the mapping of the one before.
  if (v.Width - 2 <= 0 || v.RecordLength <= 0 || !(v.HorGain > 0) || !(v.Stretch > 0)) return false;
  columns_ = std::min(v.Width - 1, kMaxColumns);
  limit_ = std::min<int32_t>(v.MaxRecordLength, kBufferLast);
  // For example, 1000 samples at width 502 with gain and stretch 1 give 2 samples per column; gain
  // 4 gives 0.5, where interpolation can start.
  samplesPerColumn_ = static_cast<Extended>(v.RecordLength) / (v.Width - 2) / v.HorGain * v.Stretch;
  // itNone has no interpolated value of its own: it draws as steps.
  interpolate_ = samplesPerColumn_ < 1 && v.Interpolation != itStep && v.Interpolation != itNone;
  stepsPerSample_ = interpolate_ ? std::trunc(1 / samplesPerColumn_) : 1;
  bounds_.resize(static_cast<size_t>(columns_) + 1);
  for (int k = 0; k <= columns_; ++k)
    bounds_[k] = ToInt32(static_cast<int64_t>(v.HorOffset) + Round(v.Shift + k * samplesPerColumn_ - 0.5L));
  valid_ = true;
  return true;
}

// out needs two entries per column; low and high are indexed by the column number itself, entry 0
// staying unused, and either may be null.
void TScopeTraceMapper::MapTrace(const uint16_t *S, const TTraceScale &sc, bool accumulate,
                                 int32_t *out, Extended *low, Extended *high, int32_t readFrom,
                                 int32_t lastSample, std::span<const uint8_t> notMeasured) const {
  if (!valid_ || !S || !out) return;
  // Places before the record's first (a reference of another frame starts
  // later than the record shown) hold nothing, as those before readFrom.
  const int32_t from0 = std::max<int32_t>(readFrom, 0);
  const bool inverted = sc.Scale < 0;
  const Extended base = sc.BaseCode, scale = sc.Scale;
  const int32_t limit = std::clamp(lastSample, 0, limit_);
  // Places past the last sample read as that sample, so the trace runs on level there.
  auto at = [&](int64_t i) { return S[ClampIndex(std::min<int64_t>(i, limit))]; };
  auto measured = [&](int64_t i) { return PlaceMeasured(notMeasured, ClampIndex(std::min<int64_t>(i, limit))); };
  constexpr Extended none = std::numeric_limits<Extended>::quiet_NaN();
  auto noStroke = [&](int c) {
    EmitNone(out, c, accumulate);
    // MapMath recognises the gap by this NaN, since out holds only rounded ends.
    if (low) low[c] = none;
    if (high) high[c] = none;
  };
  if (!interpolate_) {
    const TQuickPixel quick(sc);
    for (int c = 1; c <= columns_; ++c) {
      const int32_t last = bounds_[c];
      const int32_t first = std::max(bounds_[c - 1], from0);
      // Happens when the whole column lies before the first readable place.
      if (last < first) {
        noStroke(c);
        continue;
      }
      uint16_t mn = at(first), mx = mn;
      const int32_t from = std::max<int32_t>(first, 0), to = std::min(last, limit);
      if (!notMeasured.empty()) {
        // Past the record's end the loop below has nothing to visit, so the repeated last sample
        // alone decides whether there is a stroke.
        bool any = from > to && measured(first);
        for (int32_t i = from; i <= to; ++i) {
          if (!measured(i)) continue;
          // The first measured sample restarts both extremes, because the starting value may come
          // from an unmeasured place: 0 (unmeasured), 500, 520 gives 500 to 520.
          if (!any) mn = mx = S[i];
          any = true;
          mn = std::min(mn, S[i]);
          mx = std::max(mx, S[i]);
        }
        if (!any) {
          noStroke(c);
          continue;
        }
      } else if (from <= to) {
        WidenRange(S + from, S + to + 1, mn, mx);
      }
      if (!low && !high) {
        Emit(out, c, quick(mn), quick(mx), accumulate, inverted);
        continue;
      }
      const Extended lp = (base - mn) * scale, hp = (base - mx) * scale;
      Emit(out, c, lp, hp, accumulate, inverted);
      if (low) low[c] = lp;
      if (high) high[c] = hp;
    }
    return;
  }
  const bool quadratic = view_.Interpolation == itQuadratic;
  const Extended spc = samplesPerColumn_;
  // repeat counts the columns drawn so far within the sample lastIndex; mn and mx carry the last
  // stroke over to the next column.
  int32_t lastIndex = -1, repeat = 0, mn = 0, mx = 0;
  TParabolaRec parabola{};
  bool fresh = true;  // no stroke before to join
  for (int c = 1; c <= columns_; ++c) {
    const int32_t first = bounds_[c - 1];
    if (first < from0 || !measured(first)) {
      noStroke(c);
      fresh = true;
      continue;
    }
    int32_t s0, s1, s2;
    InterpolationLevels(first, measured, at, s0, s1, s2);
    // The column position of this sample: at 0.25 samples per column, sample 8 sits at 32.
    const int32_t x0 = RoundPixel(first / spc);
    if (first == lastIndex) {
      ++repeat;
    } else {
      lastIndex = first;
      repeat = 1;
      if (quadratic)
        FitParabola(x0, s0, RoundPixel((first + 1) / spc), s1, RoundPixel((first + 2) / spc), s2, parabola);
    }
    int32_t v;
    if (quadratic)
      v = RoundPixel(EvalParabola(ToInt32(int64_t(x0) + repeat - 1), parabola));
    else
      v = s0 + RoundPixel(static_cast<Extended>(repeat - 1) / stepsPerSample_ * (s1 - s0));
    if (fresh) mn = mx = v;
    fresh = false;
    // A value outside the last stroke starts the new one at the old one's near end: after 100 to
    // 110, 120 gives 110 to 120 and 90 gives 90 to 100. A value inside it gives a single point.
    if (v > mx) {
      mn = mx;
      mx = v;
    } else if (v < mn) {
      mx = mn;
      mn = v;
    } else {
      mn = mx = v;
    }
    const Extended lp = (base - mn) * scale, hp = (base - mx) * scale;
    Emit(out, c, lp, hp, accumulate, inverted);
    if (low) low[c] = lp;
    if (high) high[c] = hp;
  }
}

// low and high are indexed by channel number and must come from MapTrace under the same prepared
// view. A channel without an array counts as 0.
void TScopeTraceMapper::MapMath(TMathMode mode, const Extended *const low[5],
                                const Extended *const high[5], int plotHeight, int32_t *out) const {
  if (!valid_ || !out) return;
  const TMathTerms t = MathTerms(mode);
  const Extended hh = static_cast<Extended>(plotHeight) / 2;
  auto at = [](const Extended *const a[5], int ch, int c) -> Extended { return a[ch] ? a[ch][c] : 0; };
  int32_t prev1 = 0, prev2 = 0, end1 = 0, end2 = 0;
  bool prevNone = false;
  for (int c = 1; c <= columns_; ++c) {
    bool nowNone = false;
    if (t.op != 0) {
      const Extended li = at(low, t.i, c), lj = at(low, t.j, c);
      const Extended hi = at(high, t.i, c), hj = at(high, t.j, c);
      nowNone = std::isnan(li) || std::isnan(lj);
      if (t.op == 1) {
        end1 = RoundPixel(li + lj);
        end2 = RoundPixel(hi + hj);
      } else if (t.op == 2) {
        end1 = RoundPixel(li - lj);
        end2 = RoundPixel(hi - hj);
      } else {
        // Both factors are taken as fractions of half the plot height. With hh = 100, -50 and -50
        // give -25: two upward deflections multiply to an upward one.
        end1 = RoundPixel((li / hh) * (lj / hh) * (-hh));
        end2 = RoundPixel((hi / hh) * (hj / hh) * (-hh));
      }
      // A difference or product can reverse the ends; the joining below relies on end1 >= end2.
      if (end1 < end2) std::swap(end1, end2);
    }
    // Strokes are written one column late, because joining needs the next column's ends. The last
    // column has no successor and its pair is left as it was.
    if (c >= 2) {
      if (prevNone) {
        out[2 * (c - 1) - 2] = kNoStrokeLow;
        out[2 * (c - 1) - 1] = kNoStrokeHigh;
      } else if (nowNone) {
        // The stroke joins no next column.
        out[2 * (c - 1) - 2] = prev1;
        out[2 * (c - 1) - 1] = prev2;
      } else {
        // Stretches the previous stroke until it meets this one: 50 to 40 followed by 80 to 70 is
        // written as 70 to 40. Overlapping strokes stay unchanged.
        out[2 * (c - 1) - 2] = std::max(end2, prev1);
        out[2 * (c - 1) - 1] = std::min(end1, prev2);
      }
    }
    prev1 = end1;
    prev2 = end2;
    prevNone = nowNone;
  }
}

void TScopeTraceMapper::MapXY(const uint16_t *xs, const uint16_t *ys, const TTraceScale &sx,
                              const TTraceScale &sy, int32_t count, int32_t offset, int32_t lastX, int32_t lastY,
                              int32_t *outX, int32_t *outY, std::span<const uint8_t> notMeasuredX,
                              std::span<const uint8_t> notMeasuredY) {
  if (!xs || !ys || !outX || !outY) return;
  // The output arrays need room for this capped count. The first point is read at offset + 1 and
  // stored at index 0.
  count = std::min<int32_t>(count, 2 * kMaxColumns);
  for (int32_t k = 1; k <= count; ++k) {
    const int64_t i = int64_t(offset) + k;
    // Each record stops at its own last sample, so the shorter one holds its final value while the
    // other goes on.
    const int32_t a = ClampIndex(std::min<int64_t>(i, lastX)), b = ClampIndex(std::min<int64_t>(i, lastY));
    // A point needs both coordinates measured; the clamping below keeps real points off these two
    // marker values.
    if (!PlaceMeasured(notMeasuredX, a) || !PlaceMeasured(notMeasuredY, b)) {
      outX[k - 1] = kNoStrokeLow;
      outY[k - 1] = kNoStrokeHigh;
      continue;
    }
    // A point however far off stays a point.
    outX[k - 1] = std::clamp(RoundPixel((sx.BaseCode - xs[a]) * sx.Scale), kNoStrokeLow + 1, kNoStrokeHigh - 1);
    outY[k - 1] = std::clamp(RoundPixel((sy.BaseCode - ys[b]) * sy.Scale), kNoStrokeLow + 1, kNoStrokeHigh - 1);
  }
}
