#include "files/print/HardcopyColumns.h"

#include <algorithm>

#include "files/SampleScaling.h"
#include "shared/ChannelScale.h"
#include "shared/Global.h"
#include "shared/PlacesMeasured.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

namespace {

constexpr int32_t kLastSample = 132000;

// Rows of channel c on the page: the live view over the shown record's range.
TCodeRows ChannelScale(const THardcopyView &v, int gh, int c) {
  return ChannelRows(gh, v.Setting->GetGain(c), v.Setting->GetInvert(c) == itInvertOn ? -1 : 1, v.Setting->GetOffset(c),
                     v.Measurement->GetSensitivity(c));
}

// Rows of reference r: its stored view, or its channel's axis when the
// references follow the channels, as on screen.
TCodeRows ReferenceScale(const THardcopyView &v, int gh, int r) {
  const TSettings &ref = *v.Reference;
  const TCodeRows own = ChannelRows(gh, ref.GetGain(r), ref.GetInvert(r) == itInvertOn ? -1 : 1, ref.GetOffset(r),
                                    ref.GetSensitivity(r));
  return ReferenceRows(own, ChannelUnits(ref, r), v.Setting->bScaleReferences(), ChannelScale(v, gh, r),
                       ChannelUnits(*v.Measurement, r));
}

// Sample k of a buffer; past the record (the last zoomed columns) its last sample.
template <typename T>
T At(const std::vector<T> &b, int64_t k) {
  return b[size_t(std::clamp<int64_t>(k, 0, int64_t(b.size()) - 1))];
}

int CursorBlockOf(uint8_t kind) { return kind == 3 ? cbTrans : kind == 4 ? cbSpectrum : cbScope; }

// Envelope or interpolated lo/hi per column, shared by the time and spectrum traces.
template <typename T>
struct TColumnWalker {
  const std::vector<T> &S;
  double d;
  int32_t horOffset;
  bool interpolate;
  bool quadratic;
  double shift = 0;  // a reference of another frame: its first column's start beyond horOffset
  int64_t from = 0;  // the first measured place: a column before it shows nothing
  std::span<const uint8_t> notMeasured;  // places marked non-zero are no level
  int64_t lastS0 = INT64_MIN;
  int m = 0;
  TParabolaRec par{};
  int64_t lo_ = 0, hi_ = 0;  // the previous column's stroke, which an interpolated one bridges from
  bool fresh = true;         // no stroke before to bridge from

  // Place k as At reads it was measured.
  bool Measured(int64_t k) const {
    return PlaceMeasured(notMeasured, std::clamp<int64_t>(k, 0, int64_t(S.size()) - 1));
  }

  // Fills lo, hi for column i, or says the column holds no measured place;
  // calls test(k) for every sample visited.
  template <typename Test>
  bool Column(int i, int64_t &lo, int64_t &hi, Test &&test) {
    const int64_t s0 = Round(shift + (i - 1) * d - 0.5) + horOffset;
    if (!interpolate) {
      const int64_t s1 = Round(shift + i * d - 0.5) + horOffset;
      for (int64_t k = s0; k <= s1; ++k) test(k);
      const int64_t a = std::max(s0, from);
      if (a > s1) return false;
      bool any = false;
      for (int64_t k = a; k <= s1; ++k) {
        if (!Measured(k)) continue;
        const int64_t x = At(S, k);
        lo = any ? std::min(lo, x) : x;
        hi = any ? std::max(hi, x) : x;
        any = true;
      }
      return any;
    }
    test(s0);
    if (s0 < from || !Measured(s0)) {
      fresh = true;
      return false;
    }
    int32_t y0, y1, y2;
    InterpolationLevels(
        s0, [this](int64_t k) { return Measured(k); }, [this](int64_t k) { return At(S, k); }, y0, y1, y2);
    if (s0 != lastS0) {
      lastS0 = s0;
      m = 1;
      if (quadratic)
        FitParabola(int32_t(Round(s0 / d)), y0, int32_t(Round((s0 + 1) / d)), y1, int32_t(Round((s0 + 2) / d)), y2,
                    par);
    } else {
      ++m;
    }
    int64_t val;
    if (quadratic) {
      val = Round(EvalParabola(int32_t(Round(s0 / d) + m - 1), par));
    } else {
      const int64_t span = std::max<int64_t>(1, Trunc(1 / d));
      val = int64_t(y0) + Round(double(int64_t(y1) - int64_t(y0)) * (m - 1) / double(span));
    }
    if (fresh) {
      lo_ = hi_ = val;
    } else if (val > hi_) {
      lo_ = hi_;
      hi_ = val;
    } else if (val < lo_) {
      hi_ = lo_;
      lo_ = val;
    } else {
      lo_ = hi_ = val;
    }
    fresh = false;
    lo = lo_;
    hi = hi_;
    return true;
  }
};

int32_t Limit(int64_t v, int gh) { return int32_t(std::clamp<int64_t>(v, -(gh / 2), gh / 2)); }

}  // namespace

void PrepareTraceColumns(const THardcopyLayout &l, const THardcopyView &v, int n, THardcopyColumns &out) {
  const int gh = l.GraphHeight, gw = l.GraphWidth;
  out.Ends.assign(size_t(2 * std::max(gw, 1) + 2), 0);
  out.Blank.assign(size_t(std::max(gw, 1) + 1), 0);
  out.LeftTimeCursorX = out.RightTimeCursorX = -1;
  if (gw < 3) return;
  const int32_t len = std::min<int32_t>(v.MaxRecordLength, kLastSample);
  // A record (and each reference) ends at its own last sample: a column past
  // it holds that sample, as on screen, and never reaches the codes the
  // buffer holds after it. A reference of no length of its own is of the
  // shown record's.
  auto copy = [len](const uint16_t *src, int32_t held) {
    const int32_t n = held > 0 ? std::min(held, len + 1) : len + 1;
    std::vector<uint16_t> b(size_t(n), EmptySampleCode);
    if (src) std::copy(src, src + n, b.begin());
    return b;
  };
  const bool recorder = l.Kind == 3;
  const int32_t recordHeld = v.Measurement->lRecordLength();
  TCodeRows sc1, sc2;
  std::vector<uint16_t> S, S2;
  if (n <= 4) {
    sc1 = ChannelScale(v, gh, n);
    S = copy(v.Samples[size_t(n)], recordHeld);
  } else if (n <= 8) {
    sc1 = ReferenceScale(v, gh, n - 4);
    const int32_t own = v.RefFrames[n - 4].RecordLength;
    S = copy(v.RefData[size_t(n - 4)], own > 0 ? own : recordHeld);
  } else {
    sc1 = ChannelScale(v, gh, 1);
    sc2 = ChannelScale(v, gh, 2);
    S = copy(v.Samples[1], recordHeld);
    S2 = copy(v.Samples[2], recordHeld);
  }
  const double horGain = double(v.Setting->rHorGain());
  const double d = double(v.Measurement->lRecordLength()) / (gw - 2) / (horGain != 0 ? horGain : 1);
  const bool interpolate = d < 1 && (v.Interpolation == itLinear || v.Interpolation == itQuadratic);
  const bool quad = v.Interpolation == itQuadratic;
  const int32_t horOffset = v.Setting->lHorOffset();
  TColumnWalker<uint16_t> w1{S, d, horOffset, interpolate, quad};
  // A reference keeps the time of its own record, as on screen.
  if (n >= 5 && n <= 8) {
    const TRecordFrame &f = v.RefFrames[n - 4];
    const TSettings &m = *v.Measurement;
    const double own = double(recorder ? f.TransSampleTime : f.SampleFrequency);
    const double record = double(recorder ? m.rTransSampleTime() : m.rSampleFrequency());
    if (own > 0 && record > 0) {
      const double stretch = recorder ? record / own : own / record;
      w1.d = d * stretch;
      w1.shift = recorder ? horOffset * (stretch - 1)
                          : f.PreSamples - horOffset + (horOffset - double(m.lPreSamples())) * stretch;
    }
  }
  TColumnWalker<uint16_t> w2{n == 9 ? S2 : S, d, horOffset, interpolate, quad};
  // A channel's places before its first measured one are not drawn (a
  // reference starts at its first), nor any place marked not measured.
  auto firstOf = [&](int c) { return int64_t(std::clamp<int32_t>(v.FirstRead[size_t(c)], 0, recordHeld)); };
  if (n <= 4) {
    w1.from = firstOf(n);
    w1.notMeasured = v.NotMeasured[size_t(n)];
  }
  if (n >= 5 && n <= 8) w1.notMeasured = v.RefNotMeasured[size_t(n - 4)];
  if (n == 9) {
    w1.from = firstOf(1);
    w2.from = firstOf(2);
    w1.notMeasured = v.NotMeasured[1];
    w2.notMeasured = v.NotMeasured[2];
  }

  const bool cursors = l.Kind == 1 || l.Kind == 3;
  const auto &block = v.Setting->CursorBlocks[CursorBlockOf(l.Kind)][std::clamp(v.ActiveChannel, 1, 4)];
  // On the record printed, as on screen.
  const TCursorSamples cur = CursorSamplesWithin(block.LeftSampleNr, block.RightSampleNr, v.Measurement->lRecordLength());
  const int shift = l.Kind == 1 ? 2 : 0;
  int64_t pa = 0, pb = 0;
  bool started = false;  // a math stroke before to join
  for (int i = 1; i <= gw - 1; ++i) {
    auto test = [&](int64_t k) {
      if (!cursors) return;
      if (k == int64_t(cur.Left) - 1) out.LeftTimeCursorX = l.GraphLeft + i + shift;
      if (k == int64_t(cur.Right) - 1) out.RightTimeCursorX = l.GraphLeft + i + shift;
    };
    int64_t lo = 0, hi = 0;
    const bool drawn = w1.Column(i, lo, hi, test);
    if (n <= 8) {
      out.Blank[size_t(i)] = !drawn;
      out.Ends[size_t(2 * i)] = Limit(Round(sc1.Row(Extended(lo))), gh);
      out.Ends[size_t(2 * i + 1)] = Limit(Round(sc1.Row(Extended(hi))), gh);
      continue;
    }
    int64_t lo2 = 0, hi2 = 0;
    const bool drawn2 = w2.Column(i, lo2, hi2, [](int64_t) {});
    if (!drawn || !drawn2) {
      out.Blank[size_t(i)] = 1;
      started = false;
      continue;
    }
    const Extended y1lo = sc1.Row(Extended(lo)), y1hi = sc1.Row(Extended(hi));
    const Extended y2lo = sc2.Row(Extended(lo2)), y2hi = sc2.Row(Extended(hi2));
    Extended a, b;
    switch (v.Setting->mmMathMode()) {
      case mmCh1MinCh2: a = y1lo - y2lo; b = y1hi - y2hi; break;
      case mmCh2MinCh1: a = y2lo - y1lo; b = y2hi - y1hi; break;
      default: a = y1lo + y2lo; b = y1hi + y2hi; break;
    }
    int64_t ra = Round(a), rb = Round(b);
    if (ra < rb) std::swap(ra, rb);
    if (!started) {
      pa = ra;
      pb = rb;
      started = true;
    }
    out.Ends[size_t(2 * i)] = Limit(std::max(rb, pa), gh);
    out.Ends[size_t(2 * i + 1)] = Limit(std::min(ra, pb), gh);
    pa = ra;
    pb = rb;
  }
}

void PrepareSpectrumColumns(const THardcopyLayout &l, const THardcopyView &v, int n, THardcopyColumns &out) {
  const int gh = l.GraphHeight, gw = l.GraphWidth;
  out.Ends.assign(size_t(2 * std::max(gw, 1) + 4), 0);
  out.LeftTimeCursorX = out.RightTimeCursorX = -1;
  if (gw < 2 || n < 1 || n > 8) return;
  out.Blank.assign(v.SpectrumNotMeasured[size_t(n)] ? size_t(gw) + 1 : 0, 1);
  const int c = n <= 4 ? n : n - 4;
  const TSettings &src = n <= 4 ? *v.Setting : *v.Reference;
  double ky = double(src.GetSpectrumGain(c)) * (gh - 2) / 131071.0;
  double off;
  if (n <= 4) {
    const double sens = double(v.Measurement->GetSensitivity(c));
    off = (sens != 0 ? double(v.TraceOffsets[size_t(n)]) / sens : 0) * gh / 2.0 + (gh / 2 + 1);
  } else {
    // A reference stands on its own range, offset and alignment, with the
    // factor the window draws it with.
    const double ratio = double(v.TraceRatios[size_t(n)]);
    ky *= ratio;
    const double sens = double(v.Reference->GetSensitivity(c));
    off = (sens != 0 ? double(v.TraceOffsets[size_t(n)]) / sens * ratio : 0) * gh / 2.0 + (gh / 2 + 1);
  }
  // A reference in the form of its channel's axis, as the window draws it.
  const int32_t *arr = v.Setting->atSpectrumHorAxisType() != atLinear ? v.SpectrumLogAxis[size_t(n)]
                       : v.Setting->GetAxisType(c) == atLog           ? v.SpectrumDB[size_t(n)]
                                                                      : v.SpectrumLinear[size_t(n)];
  const int32_t lines = std::clamp<int32_t>(v.FFTLineCount, 0, 131071);
  std::vector<int32_t> V(size_t(lines) + 1, 0);
  if (arr) std::copy(arr, arr + lines + 1, V.begin());
  const double g = double(v.Setting->rSpectrumHorGain());
  const double d = double(lines) / (gw - 1) / (g != 0 ? g : 1);
  const bool interpolate = d < 1 && (v.Interpolation == itLinear || v.Interpolation == itQuadratic);
  TColumnWalker<int32_t> w{V, d, v.Setting->lSpectrumHorOffset(), interpolate, false};
  const auto &cur = v.Setting->CursorBlocks[cbSpectrum][std::clamp(v.ActiveChannel, 1, 4)];
  for (int i = 1; i <= gw; ++i) {
    int64_t lo = 0, hi = 0;
    w.Column(i, lo, hi, [&](int64_t k) {
      if (k == int64_t(cur.LeftSampleNr) - 1) out.LeftTimeCursorX = l.GraphLeft + i;
      if (k == int64_t(cur.RightSampleNr) - 1) out.RightTimeCursorX = l.GraphLeft + i;
    });
    out.Ends[size_t(2 * i)] = Limit(Round((gh - lo * ky) - off), gh);
    out.Ends[size_t(2 * i + 1)] = Limit(Round((gh - hi * ky) - off), gh);
  }
}

namespace {

// Rows of an XY axis on the page: k codes to the pixel (negated when
// inverted), the offset o pixels; the value at code v lies k (v - level) + o
// across, or k (level - v) - o down.
TCodeRows XYAxisRows(Extended k, Extended o, bool across) {
  TCodeRows r;
  r.Scale = across ? -k : k;
  r.BaseCode = k != 0 ? kLevelCode - o / k : 1;
  return r;
}

TCodeRows XYAxisRows(const THardcopyLayout &l, const TSettings &view, const TSettings &range, int c) {
  const bool across = c == 1;
  // Across: gain x (width + 2) / 65536, the offset of half the width; up:
  // gain x (height - 2) / 65536, the offset of half the height.
  Extended k = view.GetGain(c) * (across ? l.GraphWidth + 2 : l.GraphHeight - 2) / 65536;
  if (view.GetInvert(c) == itInvertOn) k = -k;
  const Extended s = range.GetSensitivity(c);
  const Extended o = s != 0 ? view.GetOffset(c) / s * (across ? l.GraphWidth : l.GraphHeight) / 2 : 0;
  return XYAxisRows(k, o, across);
}

int32_t LastOf(int32_t length) { return std::clamp<int32_t>(length - 1, 0, kLastSample); }

}  // namespace

THardcopyXYRows PrepareXYRows(const THardcopyLayout &l, const THardcopyView &v, bool reference) {
  THardcopyXYRows out;
  const TCodeRows x = XYAxisRows(l, *v.Setting, *v.Measurement, 1), y = XYAxisRows(l, *v.Setting, *v.Measurement, 2);
  const int32_t shown = v.Measurement->lRecordLength();
  if (!reference) {
    out.X = x;
    out.Y = y;
    out.LastX = out.LastY = LastOf(shown);
    return out;
  }
  // Each reference on its stored view, or on its channel's axis when the
  // references follow the channels, as on screen.
  const TSettings &ref = *v.Reference;
  const bool follow = v.Setting->bScaleReferences();
  out.X = ReferenceRows(XYAxisRows(l, ref, ref, 1), ChannelUnits(ref, 1), follow, x, ChannelUnits(*v.Measurement, 1));
  out.Y = ReferenceRows(XYAxisRows(l, ref, ref, 2), ChannelUnits(ref, 2), follow, y, ChannelUnits(*v.Measurement, 2));
  const int32_t ownX = v.RefFrames[1].RecordLength, ownY = v.RefFrames[2].RecordLength;
  out.LastX = LastOf(ownX > 0 ? ownX : shown);
  out.LastY = LastOf(ownY > 0 ? ownY : shown);
  return out;
}
