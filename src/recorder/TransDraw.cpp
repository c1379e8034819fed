#include "recorder/TransDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ControlTypes.h"
#include "shared/Global.h"
#include "shared/PlacesMeasured.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

namespace {
// A zero gain or range has no offset in codes (it would divide by zero): the
// level's code stays on the centre line.
TCodeRows RowsOf(int H, Extended gain, bool inverted, Extended offset, Extended sensitivity) {
  TCodeRows r = ChannelRows(Extended(H), gain, inverted ? -1 : 1, offset, sensitivity);
  if (r.Scale == 0 || sensitivity == 0) r.BaseCode = kLevelCode;
  return r;
}
TTransTrace TraceOf(const TCodeRows &r) {
  TTransTrace t;
  t.Scale = r.Scale;
  t.ZeroCode = r.BaseCode;
  t.OffsetCodes = kLevelCode - r.BaseCode;
  return t;
}
}  // namespace

TTransTrace TransTraceConstants(int H, Extended gain, bool inverted, Extended offset, Extended sensitivity) {
  return TraceOf(RowsOf(H, gain, inverted, offset, sensitivity));
}

TTransTrace TransReferenceConstants(int H, const TSettings &ref, const TSettings &shown, int r) {
  const TCodeRows own = RowsOf(H, ref.GetGain(r), ref.GetInvert(r) == itInvertOn, ref.GetOffset(r), ref.GetSensitivity(r));
  const TCodeRows channel =
      RowsOf(H, shown.GetGain(r), shown.GetInvert(r) == itInvertOn, shown.GetOffset(r), shown.GetSensitivity(r));
  return TraceOf(ReferenceRows(own, ChannelUnits(ref, r), shown.bScaleReferences(), channel, ChannelUnits(shown, r)));
}

Extended TTransDrawer::ColumnCompression(int32_t recordLength, int plotWidth, Extended horGain) {
  if (plotWidth <= 1 || horGain == 0) return 1;
  return (Extended(recordLength) / (plotWidth - 1)) / horGain;
}

namespace {
constexpr int64_t kClearedCode = 0x8000;  // a cleared buffer's code
}  // namespace

// Working state of one trace over the columns of one drawing call.
struct TTransDrawer::TColumn {
  int64_t LastFirst = -1;
  int64_t Repeat = 0;
  Extended Lo = 0, Hi = 0;
  bool None = false;  // no place of the column was measured: no stroke
  TParabolaRec Parabola{};
  Extended P = 0, Q = 0;  // unrounded pixel ends
};

void TTransDrawer::Evaluate(TColumn &c, const TTransDrawInput &in, const uint16_t *buf,
                            std::span<const uint8_t> notMeasured, int64_t lastIndex, int x, bool reference) const {
  const Extended C = Compression;
  const int64_t s = Round((x - 1) * C - 0.5L) + in.HorOffset;
  const int64_t e = Round(x * C - 0.5L) + in.HorOffset;
  auto index = [&](int64_t k) { return k + in.ExtraSamples; };
  // lastIndex is the buffer index of the record's last sample: the
  // interpolation's next point and a span never reach past it, so a record
  // stopped early, or shorter than the view, ends on its own last sample
  // instead of running on to whatever the buffer holds next.
  const int64_t lastHeld = std::min<int64_t>(lastIndex, in.Limit);
  const bool recording = in.Newest >= 0 && !reference;
  auto code = [&](int64_t k) -> int64_t {
    int64_t i = index(k);
    if (recording && i > in.Newest) {
      // Not recorded yet: the column's newest sample stands in for it, or
      // the cleared code when the whole column lies ahead.
      if (index(s) > in.Newest) return kClearedCode;
      i = in.Newest;
    }
    if (i > lastHeld) {
      if (lastHeld < 0) return kClearedCode;  // a record of no sample
      i = lastHeld;
    }
    return i >= 0 ? buf[i] : 0;
  };
  // The place code(k) reads, and whether it was measured.
  auto measured = [&](int64_t k) {
    const int64_t i = std::min(index(k), lastHeld);
    return PlaceMeasured(notMeasured, i);
  };
  c.None = false;
  if (!notMeasured.empty() && (C >= 1 || in.Interpolation == itStep)) {
    // The measured places of s..e alone; a column of none is left undrawn.
    const int64_t first = std::max<int64_t>(s, -int64_t(in.ExtraSamples));
    const int64_t last = std::max(first, std::min<int64_t>(e, lastHeld - in.ExtraSamples));
    bool any = false;
    int64_t lo = 0, hi = 0;
    for (int64_t k = first; k <= last; ++k) {
      if (!measured(k)) continue;
      const int64_t v = code(k);
      lo = any ? std::min(lo, v) : v;
      hi = any ? std::max(hi, v) : v;
      any = true;
    }
    c.None = !any;
    c.Lo = Extended(lo);
    c.Hi = Extended(hi);
    return;
  }
  if (C >= 1 || in.Interpolation == itStep) {
    int64_t lo = code(s), hi = lo;
    if (e >= s) {
      // The part of s..e the record holds in one tight loop; codes before
      // the buffer count as 0.
      const int64_t first = std::max<int64_t>(s, -int64_t(in.ExtraSamples));
      int64_t last = std::min<int64_t>(e, lastHeld - in.ExtraSamples);
      if (first > s) lo = std::min<int64_t>(lo, 0);
      if (recording) last = std::min<int64_t>(last, int64_t(in.Newest) - in.ExtraSamples);
      const uint16_t *p = buf + in.ExtraSamples;
      for (int64_t k = first; k <= last; ++k) {
        const int64_t v = p[k];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
    }
    c.Lo = Extended(lo);
    c.Hi = Extended(hi);
    return;
  }
  if (!measured(s)) {
    // No level: the next column drawn starts afresh, joining none before.
    c.None = true;
    c.LastFirst = -1;
    c.Lo = c.Hi = std::numeric_limits<Extended>::quiet_NaN();
    return;
  }
  // The levels the line runs through: none toward a place not measured.
  int32_t s0, s1, s2;
  InterpolationLevels(s, measured, code, s0, s1, s2);
  if (s == c.LastFirst) {
    ++c.Repeat;
  } else {
    c.LastFirst = s;
    c.Repeat = 1;
    if (in.Interpolation == itQuadratic)
      FitParabola(int32_t(Round(s / C)), s0, int32_t(Round((s + 1) / C)), s1, int32_t(Round((s + 2) / C)), s2,
                  c.Parabola);
  }
  Extended v;
  if (in.Interpolation == itQuadratic) {
    v = Extended(Round(EvalParabola(int32_t(Round(s / C) + c.Repeat - 1), c.Parabola)));
  } else {
    const Extended per = std::trunc(1 / C);
    v = Extended(s0 + Round(((c.Repeat - 1) / per) * Extended(s1 - s0)));
  }
  if (x == 1 || std::isnan(c.Lo)) {
    c.Lo = c.Hi = v;
  } else if (v > c.Hi) {
    c.Lo = c.Hi;
    c.Hi = v;
  } else if (v < c.Lo) {
    c.Hi = c.Lo;
    c.Lo = v;
  } else {
    c.Lo = c.Hi = v;
  }
}

namespace {

// Columns 1..W-1 fit the plot's point buffers.
int LastColumn(const IScopePlot &plot) {
  return std::min(plot.Width() - 1, IScopePlot::kPointsPerTrace / 2);
}

void Store(int32_t *pts, int x, Extended P, Extended Q) {
  pts[2 * x - 2] = int32_t(Round(P));
  pts[2 * x - 1] = int32_t(Round(Q));
}

void StoreNone(int32_t *pts, int x) {
  pts[2 * x - 2] = kNoStrokeLow;
  pts[2 * x - 1] = kNoStrokeHigh;
}

bool DrawnMath(TMathMode m) {
  return m == mmCh1plusCh2 || m == mmCh1MinCh2 || m == mmCh2MinCh1 || m == mmCh1MulCh2;
}

}  // namespace

void TTransDrawer::DrawChannels(IScopePlot &plot, const TTransDrawInput &in) {
  Compression = ColumnCompression(in.RecordLength, plot.Width(), in.HorGain);
  std::array<TColumn, 5> cols{};
  const int64_t lastChannelIndex = int64_t(in.RecordLength) - 1 + in.ExtraSamples;
  const int W1 = LastColumn(plot);
  // Math needs both channels; modes the recorder's menus do not offer are
  // not drawn.
  const bool math = in.Math != mmNone && DrawnMath(in.Math) && in.Shown[1] && in.Shown[2] && in.Buffers[1] &&
                    in.Buffers[2];
  const Extended h = Extended(plot.Height()) / 2;
  int32_t *mpts = math ? plot.Points(9) : nullptr;
  int64_t prevP = 0, prevQ = 0;
  bool prevNone = false;
  for (int x = 1; x <= W1; ++x) {
    for (int t = 1; t <= 4; ++t) {
      if (!in.Shown[t] || !in.Buffers[t]) continue;
      TColumn &c = cols[t];
      Evaluate(c, in, in.Buffers[t], in.NotMeasured[t], lastChannelIndex, x, false);
      const TTransTrace &k = Traces[t];
      c.P = (k.ZeroCode - c.Lo) * k.Scale;
      c.Q = (k.ZeroCode - c.Hi) * k.Scale;
      if (c.None) StoreNone(plot.Points(t), x);
      else Store(plot.Points(t), x, c.P, c.Q);
    }
    if (!math) continue;
    // Math joins two columns of measured places only.
    if (cols[1].None || cols[2].None) {
      if (x > 1) StoreNone(mpts, x - 1);
      prevNone = true;
      continue;
    }
    const Extended P1 = cols[1].P, Q1 = cols[1].Q, P2 = cols[2].P, Q2 = cols[2].Q;
    int64_t p, q;
    switch (in.Math) {
      case mmCh1plusCh2: p = Round(P1 + P2); q = Round(Q1 + Q2); break;
      case mmCh1MinCh2: p = Round(P1 - P2); q = Round(Q1 - Q2); break;
      case mmCh2MinCh1: p = Round(P2 - P1); q = Round(Q2 - Q1); break;
      default: p = Round(-h * ((P2 / h) * (P1 / h))); q = Round(-h * ((Q2 / h) * (Q1 / h))); break;
    }
    if (p < q) std::swap(p, q);
    if (x > 1 && prevNone) {
      StoreNone(mpts, x - 1);
    } else if (x > 1) {
      mpts[2 * (x - 1) - 2] = int32_t(std::max(q, prevP));
      mpts[2 * (x - 1) - 1] = int32_t(std::min(p, prevQ));
    }
    prevNone = false;
    prevP = p;
    prevQ = q;
  }
  for (int t = 1; t <= 4; ++t) {
    plot.SetTraceShown(t, in.Shown[t]);
    if (in.Shown[t] && in.Buffers[t]) plot.DrawTrace(t);
  }
  plot.SetTraceShown(9, math);
  if (math) plot.DrawTrace(9);
}

void TTransDrawer::DrawReferences(IScopePlot &plot, const TTransDrawInput &in, int n) {
  const int W1 = LastColumn(plot);
  for (int r = 1; r <= std::min(n, 4); ++r) {
    const int t = r + 4;
    plot.SetTraceShown(t, false);
    if (!in.Shown[r] || !in.Buffers[r]) continue;
    TColumn c;
    int32_t *pts = plot.Points(t);
    const TTransTrace &k = Traces[t];
    const Extended stretch = in.Stretch[size_t(r)] > 0 ? in.Stretch[size_t(r)] : 1;
    // A reference's samples lie at buffer indices 0.. whatever the shift.
    const int64_t lastIndex = in.RefLength[size_t(r)] > 0 ? in.RefLength[size_t(r)] - 1 : int64_t(in.Limit);
    TTransDrawInput own = in;
    own.HorOffset = static_cast<int32_t>(std::clamp<Extended>(Round(in.HorOffset * stretch), 0, in.Limit));
    const Extended compression = Compression;
    Compression = compression * stretch;
    for (int x = 1; x <= W1; ++x) {
      Evaluate(c, own, in.Buffers[r], in.NotMeasured[r], lastIndex, x, true);
      if (c.None) StoreNone(pts, x);
      else Store(pts, x, (k.ZeroCode - c.Lo) * k.Scale, (k.ZeroCode - c.Hi) * k.Scale);
    }
    Compression = compression;
    plot.SetTraceShown(t, true);
    plot.DrawTrace(t);
  }
}
