#include "scope/ScopeDisplayUpdate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scope/ScopeAutoSetup.h"
#include "shared/Global.h"

namespace {
constexpr size_t kTextMeasurement = 31591;  // "Measurement"
constexpr size_t kTextOf = 17494;           // " of "

int ChannelCount(const IScopeHost &host) { return std::clamp(host.nChannels(), 0, 4); }

// The last sample of a record of `frame` (one of no length: the record
// shown): points past it hold it.
int32_t LastSampleOf(const TRecordFrame &frame, const TSettings &s) {
  const int32_t length = frame.RecordLength > 0 ? frame.RecordLength : s.lRecordLength();
  return std::clamp<int32_t>(length - 1, 0, TScopeTraceMapper::kBufferLast);
}

bool SameRows(const TTraceScale &a, const TTraceScale &b) { return a.Scale == b.Scale && a.BaseCode == b.BaseCode; }

// Samples shown as XY points: the record over the horizontal gain.
int32_t XYPointCount(const TSettings &s) {
  if (s.rHorGain() <= 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(Round(s.lRecordLength() / s.rHorGain()), 0, 132000));
}
}  // namespace

std::string TScopeDisplayUpdate::AverageReadout(const TSettings &s, const IScopeHost &host) {
  const int idx = s.nAveragingNumber();
  const int32_t target = (idx >= AveragingCounts.Low() && idx <= AveragingCounts.High()) ? AveragingCounts[idx] : 0;
  return host.AppText(kTextMeasurement) + " " + IntToStr(s.nCurrAvgNumber) + host.AppText(kTextOf) + IntToStr(target);
}

int TScopeDisplayUpdate::PeriodChannel(const TSettings &s) {
  switch (s.tsTriggerSource()) {
    case tsCh1: return 1;
    case tsCh2: return 2;
    case tsCh3: return 3;
    case tsCh4: return 4;
    case tsExternal:
      switch (s.mMeasureMode()) {
        case mCh1: return 1;
        case mCh2: return 2;
        case mCh12: return 1;
        default: return 0;
      }
    default: return 1;
  }
}

void TScopeDisplayUpdate::AutoTriggerValues(const TSettings &s, IScopeHost &host) {
  for (int ch = 1; ch <= ChannelCount(host); ++ch) {
    const int32_t mx = host.MaxSampleCode(ch), mn = host.MinSampleCode(ch), mean = host.MeanSampleCode(ch);
    const Extended sens = s.GetSensitivity(ch);
    int32_t span = 0, bottom = 0;
    const uint8_t mode = s.GetAutoLevelMode(ch);
    switch (mode) {
      case 1: span = mx - mn; bottom = mn; break;
      case 2: span = mx - mean; bottom = mean; break;
      case 3: span = mean - mn; bottom = mn; break;
      default: break;
    }
    if (mode >= 1 && mode <= 3) {
      const int32_t code = s.GetLevelPercentage(ch) * (span / 100) + bottom;
      const int32_t steps = (code - 32768) / 256;
      const Extended level = steps * sens / 128;
      const Extended manual = s.GetTrigLevel(ch);
      if (std::fabs(manual - level) > 0.05L * manual) host.SetTrigSymbolLevel(ch, level);
    }
    // Both automatic hysteresis kinds take the percentage of full scale.
    const uint8_t hyst = s.GetAutoHystMode(ch);
    if (hyst == 1 || hyst == 2) host.SetTrigSymbolHysteresis(ch, sens * s.GetHystPercentage(ch) / 100);
  }
}

void TScopeDisplayUpdate::ComputeChannelScale(int ch, bool xy, const TSettings &s,
                                              const IScopePlot &plot) {
  const int h = (xy && ch == 1) ? -plot.Width() : plot.Height();
  scales_[ch] = TScopeTraceMapper::ChannelScale(h, s.GetGain(ch), s.GetInvert(ch) == itInvertOn,
                                                s.GetOffset(ch), s.GetSensitivity(ch));
}

void TScopeDisplayUpdate::MapYt(const TSettings &s, IScopeHost &host, IScopePlot &plot,
                                bool accumulate) {
  const bool math = s.mMeasureMode() != mXY && s.mmMathMode() != mmNone;
  const size_t need = static_cast<size_t>(mapper_.Columns()) + 1;
  std::array<const Extended *, 5> low{}, high{};
  for (int ch = 1; ch <= ChannelCount(host); ++ch) {
    if (!s.TraceActive[ch]) continue;
    Extended *lo = nullptr, *hi = nullptr;
    if (math) {
      if (low_[ch].size() < need) {
        low_[ch].resize(need);
        high_[ch].resize(need);
      }
      lo = low_[ch].data();
      hi = high_[ch].data();
      low[ch] = lo;
      high[ch] = hi;
    }
    mapper_.MapTrace(host.Samples(ch), scales_[ch], accumulate, plot.Points(ch), lo, hi, host.FirstReadSample(ch),
                     LastSampleOf({}, s), host.NotMeasured(ch));
  }
  if (math) mapper_.MapMath(s.mmMathMode(), low.data(), high.data(), plot.Height(), plot.Points(9));
}

void TScopeDisplayUpdate::ComputeReferencePoints(int trace, const TSettings &s, const TSettings &ref,
                                                 IScopeHost &host, IScopePlot &plot, const TScopeView &view) {
  const int r = trace - 4;
  const TTraceScale &sc = refRows_[static_cast<size_t>(r)];
  const uint16_t *data = host.RefData(r);
  if (!data) return;
  // A reference keeps the time of its own samples on the record's axis.
  const TRecordFrame f = host.RefFrame(r);
  const int32_t last = LastSampleOf(f, s);
  const Extended rate = s.rSampleFrequency();
  if (f.SampleFrequency > 0 && rate > 0 && (f.SampleFrequency != rate || f.PreSamples != s.lPreSamples())) {
    TScopeView own = view;
    own.Stretch = f.SampleFrequency / rate;
    own.Shift = f.PreSamples - view.HorOffset + (view.HorOffset - s.lPreSamples()) * own.Stretch;
    TScopeTraceMapper &m = refMappers_[static_cast<size_t>(r)];
    if (m.Prepare(own)) m.MapTrace(data, sc, false, plot.Points(trace), nullptr, nullptr, 0, last, host.RefNotMeasured(r));
    return;
  }
  mapper_.MapTrace(data, sc, false, plot.Points(trace), nullptr, nullptr, 0, last, host.RefNotMeasured(r));
}

void TScopeDisplayUpdate::ComputeXYReferencePoints(const TSettings &s, const TSettings &ref,
                                                   IScopeHost &host, IScopePlot &plot) {
  // Reference 1 across and 2 up, each as its channel's axis is drawn.
  const TTraceScale &sx = xyRefRows_[0], &sy = xyRefRows_[1];
  const int32_t count = XYPointCount(s);
  plot.SetXYPointCount(count);
  TScopeTraceMapper::MapXY(host.RefData(1), host.RefData(2), sx, sy, count, s.lHorOffset(),
                           LastSampleOf(host.RefFrame(1), s), LastSampleOf(host.RefFrame(2), s), plot.Points(5),
                           plot.Points(6), host.RefNotMeasured(1), host.RefNotMeasured(2));
}

TTraceScale TScopeDisplayUpdate::ReferenceRowsOf(int r, int height, const TSettings &s, const TSettings &ref) {
  const TTraceScale own = TScopeTraceMapper::ChannelScale(height, ref.GetGain(r), ref.GetInvert(r) == itInvertOn,
                                                          ref.GetOffset(r), ref.GetSensitivity(r));
  const TTraceScale channel = TScopeTraceMapper::ChannelScale(height, s.GetGain(r), s.GetInvert(r) == itInvertOn,
                                                              s.GetOffset(r), s.GetSensitivity(r));
  return ReferenceRows(own, ChannelUnits(ref, r), s.bScaleReferences(), channel, ChannelUnits(s, r));
}

void TScopeDisplayUpdate::Run(TScopeState &st, TSettings &s, const TSettings &rec, const TSettings &ref,
                              IScopeHost &host, bool newRecord) {
  // The auto setup takes one step per record: a redraw of the held record
  // (resize, keys, activation, no instrument) must not step it again.
  const bool autoStep = newRecord && st.bAutoSetupActive;
  // 1. One-shot buttons come up with the record they asked for.
  host.ReleaseOneShotButtons();
  // 2.
  for (int ch = 1; ch <= 4; ++ch) scales_[ch] = TTraceScale{};
  const int nch = ChannelCount(host);

  // 3. Auto-setup bookkeeping and the hysteresis that follows the signal.
  if (autoStep) {
    for (int ch = 1; ch <= 4; ++ch) {
      st.AutoSetupRanges[ch].rPrevious = st.AutoSetupRanges[ch].rCurrent;
      st.AutoSetupRanges[ch].rCurrent = s.GetSensitivity(ch);
    }
    st.rPrevAutoSetupFreq = st.rAutoSetupFreq;
    st.rAutoSetupFreq = s.rSampleFrequency();
    for (int ch = 1; ch <= nch; ++ch) {
      const int32_t span = std::max<int32_t>((host.MaxSampleCode(ch) - host.MinSampleCode(ch)) / 256, 60);
      const Extended candidate = s.GetSensitivity(ch) / 1280 * span;
      const Extended manual = s.GetTrigHysteresis(ch);
      if (std::fabs(manual - candidate) > 0.05L * manual) host.SetTrigSymbolHysteresis(ch, candidate);
    }
  }

  // 4. The periods in the record are counted in step 15, once the automatic
  // trigger level has followed the record as its hysteresis has in step 3.

  // 5. Averaging readout.
  host.SetAverageReadout(AverageReadout(s, host));

  // 6. Automatic trigger level and hysteresis, from the codes on the record's ranges.
  AutoTriggerValues(rec, host);

  // 7. Envelope.
  bool accumulate = false;
  if (s.bEnvelopeMode()) {
    if (s.nEnvelopeNumber() != -1) {
      if (st.nEnvelopeCount < s.nEnvelopeNumber())
        ++st.nEnvelopeCount;
      else
        st.bEnvelopeRestart = true;
    }
    if (st.bEnvelopeRestart) {
      st.nEnvelopeCount = 1;
      accumulate = false;
    } else {
      accumulate = true;
    }
  }

  // 8..13. Points and drawing, only while the window is shown.
  IScopePlot *plot = host.Plot();
  if (host.FormVisible() && plot) {
    const bool xy = s.mMeasureMode() == mXY;
    if (st.bTraceColorsPending) {
      plot->UpdateTraceColors();
      st.bTraceColorsPending = false;
    }
    for (int ch = 1; ch <= 4; ++ch)
      if (s.TraceActive[ch]) ComputeChannelScale(ch, xy, rec, *plot);

    TScopeView view;
    view.Width = plot->Width();
    view.Height = plot->Height();
    view.RecordLength = rec.lRecordLength();
    view.HorGain = rec.rHorGain();
    view.HorOffset = rec.lHorOffset();
    view.MaxRecordLength = host.lMaxRecordLength();
    view.Interpolation = host.itScopeInterpolation();

    if (xy) {
      // Points k = 1.. sit at samples offset + k; those never measured are left out
      // (before the first read) or marked (a held log's places without a value).
      const int32_t skip = std::max<int32_t>(
          0, std::max(host.FirstReadSample(1), host.FirstReadSample(2)) - rec.lHorOffset() - 1);
      const int32_t count = std::max<int32_t>(0, XYPointCount(rec) - skip);
      plot->SetXYPointCount(count);
      if (count >= 2 && nch >= 2)
        TScopeTraceMapper::MapXY(host.Samples(1), host.Samples(2), scales_[1], scales_[2], count,
                                 rec.lHorOffset() + skip, LastSampleOf({}, rec), LastSampleOf({}, rec), plot->Points(1),
                                 plot->Points(2), host.NotMeasured(1), host.NotMeasured(2));
      // A reference following its channel moves with the axis of the
      // record shown: its points are made again whenever its rows change.
      const TTraceScale sx = ReferenceRowsOf(1, -plot->Width(), rec, ref), sy = ReferenceRowsOf(2, plot->Height(), rec, ref);
      const bool moved = !SameRows(sx, xyRefRows_[0]) || !SameRows(sy, xyRefRows_[1]);
      xyRefRows_ = {sx, sy};
      if ((host.RefPresent(1) || host.RefPresent(2) || moved) && host.RefData(1) && host.RefData(2))
        ComputeXYReferencePoints(rec, ref, host, *plot);
    } else if (mapper_.Prepare(view)) {
      MapYt(rec, host, *plot, accumulate);
      for (int r = 1; r <= 4; ++r)
        if (s.TraceActive[4 + r]) {
          const TTraceScale rows = ReferenceRowsOf(r, plot->Height(), rec, ref);
          const bool moved = !SameRows(rows, refRows_[static_cast<size_t>(r)]);
          refRows_[static_cast<size_t>(r)] = rows;
          if (host.RefPresent(r) || moved) ComputeReferencePoints(4 + r, rec, ref, host, *plot, view);
        }
    }

    // 13. Drawing.
    if (xy) {
      plot->DrawXYCurve(1);
    } else {
      const int shown = std::clamp(host.NumberOfChannels(), 0, 4);
      for (int t = 1; t <= shown; ++t)
        if (s.TraceActive[t] && s.GetShowChannel(t)) plot->DrawTrace(t);
    }
    // The math trace is not computed in XY mode, so it is not shown there.
    const bool math = s.mmMathMode() != mmNone && !xy;
    plot->SetTraceShown(9, math);
    if (math) plot->DrawTrace(9);
    if (xy) {
      if (s.rmReferenceMode() == rmNone) {
        plot->SetTraceShown(5, false);
        plot->SetTraceShown(6, false);
      } else {
        plot->SetTraceShown(5, true);
        plot->SetTraceShown(6, true);
        plot->DrawXYCurve(5);
        host.RefPresent(1) = false;
        host.RefPresent(2) = false;
      }
    } else {
      for (int r = 1; r <= 4; ++r) {
        if (s.TraceActive[4 + r]) {
          plot->SetTraceShown(4 + r, true);
          plot->DrawTrace(4 + r);
          host.RefPresent(r) = false;
        } else {
          plot->SetTraceShown(4 + r, false);
        }
      }
    }
  }

  // 14.
  st.bEnvelopeRestart = false;

  // 15. One step of the time-base search.
  if (autoStep && st.bAutoTimebase) StepScopeTimebase(st, s, host);

  // 16.
  host.UpdateCursorValues();

  // 17. The auto setup ends when two records in a row agree with the settings.
  if (autoStep && st.bAutoSetupActive) EndScopeAutoSetupWhenSettled(st, s, host);

  // 18.
  if (s.mMeasureMode() == mXY) {
    if (s.ctScopeCursorType() != ctNoCursors) host.RepaintCursors();
    if (host.HasComments() && s.ctScopeCursorType() == ctNoCursors) host.RepaintComments();
  }
}
