/*
 * Chooses the visible part of the record by rewriting gains and offsets in the settings. The
 * horizontal steps work on a grid of half powers of two and limit the result to the record or to
 * the scroll bar's range. A zoom by rectangle first saves the current view on the stack in the
 * scope state, and undo writes the newest saved view back. The time-base views and the axis
 * double-clicks change the same settings. Where gain and offset belong together, most routines
 * write them between a hold and a release of the notification.
 */
#include "scope/ScopeZoom.h"

#include <algorithm>
#include <cmath>

#include "shared/Global.h"

namespace {

// The gain in half powers of two.
int HalfSteps(Extended g) { return static_cast<int>(Round(Log2(static_cast<double>(g)) * 10 / 5)); }
// Gain is 2 to the power n/2 + delta, so a delta of 0.5 is one step of about 1.41. A gain off the
// grid is first rounded to it: 3 gives n = 3, and one step up is 2 to the power 2, which is 4.
Extended HalfStepGain(int n, double delta) { return Power2(n * 5 / 10.0 + delta); }

// A quarter of the shown span, at least one sample so that the pan always moves.
int32_t QuarterSpan(const TSettings &s) {
  // A record of 1000 samples at gain 2 shows 500, so the quarter is 125. At very high gain the
  // rounding can give 0, which would also be a division by zero in the pan routines; hence the
  // minimum of 1.
  const int64_t q = Round(s.lRecordLength() / (s.rHorGain() * 4));
  return static_cast<int32_t>(std::max<int64_t>(q, 1));
}

// The steps take the logarithm of the gain and divide by it, so an empty record or a gain that is
// not positive leaves the view unchanged.
bool UsableView(const TSettings &s) { return s.lRecordLength() > 0 && s.rHorGain() > 0; }

}  // namespace

// Index 0 means that nothing is left to undo. Older entries above it may stay in the array,
// because a new zoom raises the index and fills that entry before it can be read.
void InitZoomHistory(TScopeState &st, int nChannels) {
  TZoomStep &e = st.ZoomHistory[0];
  for (int ch = 1; ch <= std::min(nChannels, 4); ++ch) {
    e.Gains[ch] = 1;
    e.Offsets[ch] = 0;
  }
  e.rHorGain = 1;
  e.lHorOffset = 0;
  st.nZoomIndex = 0;
}

// Only the gain changes, so the left edge of the view stays where it is.
void ZoomInHorizontal(TSettings &s, IScopeHost &host) {
  if (!UsableView(s)) return;
  const Extended g = HalfStepGain(HalfSteps(s.rHorGain()), 0.5);
  // The scroll bar cannot show more; beyond it a column holds no sample.
  if (g > host.ScrollBarMaxGain()) return;
  s.SetHorGain(g);
}

void ZoomOutHorizontal(TSettings &s) {
  if (!UsableView(s)) return;
  const int32_t rl = s.lRecordLength(), off = s.lHorOffset();
  Extended g = HalfStepGain(HalfSteps(s.rHorGain()), -0.5);
  // Keeps the view from running past the end of the record. With 1000 samples and offset 250 only
  // 750 remain to the right, so the gain cannot fall below 1000 / 750, about 1.33. At offset 0 the
  // limit is 1. An offset at or past the end skips the limit and avoids dividing by zero.
  if (rl - off > 0 && g < static_cast<Extended>(rl) / (rl - off)) g = static_cast<Extended>(rl) / (rl - off);
  s.SetHorGain(g);
}

void PanRight(TSettings &s) {
  if (!UsableView(s)) return;
  const int32_t rl = s.lRecordLength(), q = QuarterSpan(s);
  // Moves to the next multiple of a quarter span: with a quarter of 125, offset 130 goes to 250.
  // The limit below stops the view when its right edge meets the end of the record, at offset 500
  // for 500 shown of 1000.
  int32_t next = (s.lHorOffset() / q) * q + q;
  const int32_t w = static_cast<int32_t>(Round(rl / s.rHorGain()));
  if (rl - w < next) next = rl - w;
  s.SetHorOffset(next);
}

void PanLeft(TSettings &s) {
  if (!UsableView(s)) return;
  const int32_t q = QuarterSpan(s);
  // Counts from the multiple at or below the offset: with a quarter of 125, offset 300 goes to 250
  // - 125 = 125. The start of the record is the limit.
  s.SetHorOffset(std::max((s.lHorOffset() / q) * q - q, 0));
}

void ZoomOutKeepRight(TSettings &s) {
  if (!UsableView(s)) return;
  const int32_t rl = s.lRecordLength(), off = s.lHorOffset();
  const Extended g = s.rHorGain();
  // The right edge is offset plus span, so the offset must drop by the samples gained. For 1000
  // samples, offset 500 and gain 2, the new gain 1.41 shows 707, d is 207 and the offset becomes
  // 293; the edge stays at 1000.
  Extended g2 = std::max<Extended>(HalfStepGain(HalfSteps(g), -0.5), 1);
  const int64_t span = Round(rl / g);
  const int64_t d = Round(rl / g2) - span;
  s.HoldNotification();
  if (off >= d) {
    s.SetHorOffset(static_cast<int32_t>(off - d));
    s.SetHorGain(g2);
  } else {
    // Too few samples lie to the left for a full step, so the view starts at 0 and the gain is
    // fitted to the old right edge: offset 100 and span 500 give 1000 / 600, about 1.67.
    g2 = static_cast<Extended>(rl) / (span + off);
    s.SetHorOffset(0);
    s.SetHorGain(g2);
  }
  s.ReleaseNotification();
}

void ZoomInKeepRight(TSettings &s, IScopeHost &host) {
  if (!UsableView(s)) return;
  const int32_t rl = s.lRecordLength(), off = s.lHorOffset();
  const Extended g = s.rHorGain();
  const Extended g2 = HalfStepGain(HalfSteps(g), 0.5);
  // Negative here, since fewer samples are shown, so subtracting it moves the offset right: 1000
  // samples at offset 500 going from gain 2 to 2.83 give 354 - 500 = -146 and offset 646. The gain
  // limit is tested before anything is written.
  const int64_t d = Round(rl / g2) - Round(rl / g);
  if (g2 > host.ScrollBarMaxGain()) return;
  s.HoldNotification();
  s.SetHorOffset(static_cast<int32_t>(off - d));
  s.SetHorGain(g2);
  s.ReleaseNotification();
}

void StopScopeZoom(TScopeState &st, TSettings &s, const TSettings &shown, IScopeHost &host) {
  const int nch = std::clamp(host.nChannels(), 0, 4);
  // Saves the view as it was before this zoom. The stack ends at entry 9; when it is full the zoom
  // still happens, but the view it replaces is not saved.
  if (st.nZoomIndex < 9) {
    ++st.nZoomIndex;
    TZoomStep &e = st.ZoomHistory[st.nZoomIndex];
    for (int ch = 1; ch <= nch; ++ch) {
      e.Gains[ch] = s.GetGain(ch);
      e.Offsets[ch] = s.GetOffset(ch);
    }
    e.rHorGain = s.rHorGain();
    e.lHorOffset = s.lHorOffset();
  }
  host.SetUndoZoomEnabled(st.nZoomIndex != 0);
  host.HideZoomBox();
  const TZoomResult z = host.ZoomResult();
  // The first sample framed, in the record shown, then at the same place of
  // the live record; a range's offset likewise goes back to the live range.
  const int64_t first = Round(z.ZoomHorStart * shown.rSampleFrequency()) + shown.lPreSamples();
  // ZoomHorStart is a time counted from the end of the pre-samples, which is why these were added
  // above. Sample 200 of a shown record of 1000 becomes sample 1000 of a live record of 5000. An
  // empty shown record leaves the number unscaled.
  const int32_t offset = static_cast<int32_t>(
      shown.lRecordLength() > 0 ? Round(static_cast<Extended>(first) * s.lRecordLength() / shown.lRecordLength()) : first);
  // Keeps the offset at the same fraction of the range: 0.5 in a held range of 2 becomes 1 in a
  // live range of 4. A held range of 0 leaves it unscaled.
  auto liveOffset = [&](int ch, Extended v) {
    const Extended held = shown.GetSensitivity(ch);
    return held != 0 ? v * s.GetSensitivity(ch) / held : v;
  };
  s.HoldNotification();
  for (int ch = 1; ch <= nch; ++ch) {
    if (!s.TraceActive[ch]) continue;
    // When the gain is capped, the offset shrinks by the same ratio; a box asking for twice the
    // maximum gets half its offset.
    if (z.ZoomGains[ch] > MaxAxisGain) {
      s.SetGain(ch, MaxAxisGain);
      s.SetOffset(ch, liveOffset(ch, z.ZoomOffsets[ch] * MaxAxisGain / z.ZoomGains[ch]));
    } else {
      s.SetGain(ch, z.ZoomGains[ch]);
      s.SetOffset(ch, liveOffset(ch, z.ZoomOffsets[ch]));
    }
  }
  // In XY mode the box sets only the channel scales, and the time axis keeps its view.
  if (s.mMeasureMode() != mXY) {
    s.SetHorGain(z.ZoomHorGain);
    s.SetHorOffset(offset);
  }
  s.ReleaseNotification();
  host.CommentsToFront();
  host.SetZoomButtonDown(false);
  if (s.mMeasureMode() == mXY) host.StartMeasurements();
}

void UndoZoomStep(TSettings &s, int nChannels, const TRangeArray<TZoomStep, 0, 9> &steps,
                  int32_t &count, bool spectrum) {
  // The clamp only selects the entry. A count of 2 restores entry 2 and leaves 1; a count of 0
  // restores the full view in entry 0 and stays 0.
  const TZoomStep &e = steps[std::clamp(count, 0, 9)];
  for (int ch = 1; ch <= std::clamp(nChannels, 0, 4); ++ch) {
    if (spectrum) {
      s.SetSpectrumGain(ch, e.Gains[ch]);
      s.SetSpectrumOffset(ch, e.Offsets[ch]);
    } else {
      s.SetGain(ch, e.Gains[ch]);
      s.SetOffset(ch, e.Offsets[ch]);
    }
  }
  if (spectrum) {
    s.SetSpectrumHorGain(e.rHorGain);
    s.SetSpectrumHorOffset(e.lHorOffset);
  } else {
    s.SetHorGain(e.rHorGain);
    s.SetHorOffset(e.lHorOffset);
  }
  if (count > 0) --count;
}

void UndoScopeZoom(TScopeState &st, TSettings &s, IScopeHost &host, TZoomOwner owner,
                   const TRangeArray<TZoomStep, 0, 9> *otherSteps, int32_t *otherCount) {
  switch (owner) {
    case zoScope:
      UndoZoomStep(s, host.nChannels(), st.ZoomHistory, st.nZoomIndex, false);
      host.SetUndoZoomEnabled(st.nZoomIndex != 0);
      break;
    case zoTrans:
    case zoSpectrum:
      // These owners bring their own stack and counter; without both, neither the settings nor the
      // undo button change.
      if (!otherSteps || !otherCount) return;
      UndoZoomStep(s, host.nChannels(), *otherSteps, *otherCount, owner == zoSpectrum);
      host.SetUndoZoomEnabled(*otherCount != 0);
      break;
    default:
      break;
  }
}

int MatchTimebaseView(const TSettings &s) {
  const int32_t rl = s.lRecordLength();
  if (rl <= 0) return 5;
  // The share of the record before the trigger: 1000 samples with 500 post-samples give 50. Gain
  // and percentage are compared with a tolerance because both are floating-point results.
  const Extended p = static_cast<Extended>(rl - s.lPostSamples()) / rl * 100;
  const Extended g = s.rHorGain();
  const int32_t off = s.lHorOffset();
  if (off == 0 && std::fabs(g - 1) < 0.01L && std::fabs(p - 50) < 0.1L) return 2;
  if (off == rl * 0.5L && std::fabs(g - 2) < 0.01L && std::fabs(p - 50) < 0.1L) return 1;
  if (off == 0 && std::fabs(g - 1) < 0.01L && std::fabs(p) < 0.1L) return 3;
  if (off == 0 && std::fabs(g - 1) < 0.01L && std::fabs(p - 100) < 0.1L) return 4;
  return 5;
}

void CycleTimebaseFullView(TScopeState &st, TSettings &s, IScopeHost &host) {
  // Comes first because the pre-trigger values saved and written below are percentages.
  s.SetPreTrigKind(ptPercentage);
  int t = host.TimebaseViewTag();
  t = t >= 5 ? 1 : t + 1;
  host.SetTimebaseViewTag(t);
  // Saves the user's own view only when the settings match none of the four fixed ones; otherwise
  // a fixed view would overwrite what the fifth step restores.
  if (MatchTimebaseView(s) == 5) {
    st.lUserHorOffset = s.lHorOffset();
    st.rUserHorGain = s.rHorGain();
    st.rUserPreTrigValue = s.rPreTrigValue();
  }
  s.HoldNotification();
  switch (t) {
    case 1:
      s.SetHorOffset(0);
      s.SetHorGain(2);
      s.SetHorOffset(s.lRecordLength() / 2);
      s.SetPreTrigValue(50);
      break;
    case 2:
    case 3:
    case 4:
      s.SetHorOffset(0);
      // Releasing and holding again separates the offset change from the gain change that follows.
      s.ReleaseNotification();
      s.HoldNotification();
      s.SetHorGain(1);
      s.SetPreTrigValue(t == 2 ? 50 : t == 3 ? 0 : 100);
      break;
    default:
      s.SetHorGain(st.rUserHorGain);
      s.ReleaseNotification();
      s.HoldNotification();
      s.SetHorOffset(st.lUserHorOffset);
      s.SetPreTrigValue(st.rUserPreTrigValue);
      break;
  }
  host.SetTimebaseViewTag(0);
  s.ReleaseNotification();
  host.UpdateDisplay();
}

// With the plot from 50 to 550 and both markers 10 wide, x below 40 gives 1, x above 560 gives 2,
// and 40 to 560 gives 0.
int ClickedAxisSideFor(int x, int plotLeft, int plotWidth, int trig1Width, int trig2Width) {
  if (x < plotLeft - trig1Width) return 1;
  if (x > plotLeft + plotWidth + trig2Width) return 2;
  return 0;
}

// A double-click toggles the channel of its own side: axis 1 turns mCh12 into mCh2 and back. On
// the only active channel the mode is written again unchanged and the result is false, so the plot
// is not touched.
bool HandleScopeAxisDblClick(TSettings &s, IScopePlot *plot, int axis) {
  const TMeasureMode m = s.mMeasureMode();
  bool applied = false;
  if (axis == 1) {
    if (m == mCh2) { s.SetMeasureMode(mCh12); applied = true; }
    else if (m == mCh12) { s.SetMeasureMode(mCh2); applied = true; }
    else if (m == mCh1) s.SetMeasureMode(mCh1);  // the only channel stays on
  } else if (axis == 2) {
    if (m == mCh1) { s.SetMeasureMode(mCh12); applied = true; }
    else if (m == mCh12) { s.SetMeasureMode(mCh1); applied = true; }
    else if (m == mCh2) s.SetMeasureMode(mCh2);
  }
  if (!applied) return false;
  if (plot) {
    // Reads the new mode back from the settings. A channel switched on appears only if its show
    // setting is on as well.
    switch (s.mMeasureMode()) {
      case mCh1:
        plot->SetTraceShown(1, s.GetShowChannel(1));
        plot->SetTraceShown(2, false);
        break;
      case mCh2:
        plot->SetTraceShown(1, false);
        plot->SetTraceShown(2, s.GetShowChannel(2));
        break;
      case mCh12:
        plot->SetTraceShown(1, s.GetShowChannel(1));
        plot->SetTraceShown(2, s.GetShowChannel(2));
        break;
      default:
        break;
    }
  }
  return true;
}
