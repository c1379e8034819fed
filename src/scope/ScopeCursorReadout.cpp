#include "scope/ScopeCursorReadout.h"

#include <algorithm>

#include "scope/ValuesWindow.h"
#include "shared/Settings.h"

namespace {

TCursorSetting &Block(const TScopeCursorLink &L, int channel) { return L.Setting->CursorBlocks[L.Block][channel]; }

const TSettings &Record(const TScopeCursorLink &L) { return L.Record ? L.Record() : *L.Setting; }

TCursor2Type CursorType(const TScopeCursorLink &L) {
  return L.Block == cbTrans ? L.Setting->ctTransCursorType() : L.Setting->ctScopeCursorType();
}

// The volts off the level that the plot shows of channel c, lo..hi: a volt
// cursor outside them draws no line. False without a scale.
bool ShownVolts(const TSettings &r, int c, Extended &lo, Extended &hi) {
  const Extended g = r.GetInvert(c) == itInvertOn ? -r.GetGain(c) : r.GetGain(c);
  const Extended S = r.GetSensitivity(c), off = r.GetOffset(c);
  if (g == 0 || S == 0) return false;
  const Extended top = (S - off) / g, bottom = (-S - off) / g;
  lo = std::min(top, bottom);
  hi = std::max(top, bottom);
  return true;
}

void SaveCursors(const TScopeCursorLink &L, int channel) {
  if (L.Showing && !L.Showing()) return;
  TCursorSetting &b = Block(L, channel);
  b.LeftVoltValue = L.Cursors->LeftCursorVoltValue();
  b.RightVoltValue = L.Cursors->RightCursorVoltValue();
  b.LeftSampleNr = L.Cursors->LeftCursorPlace();
  b.RightSampleNr = L.Cursors->RightCursorPlace();
}

}  // namespace

int32_t ScrollBarSample(int32_t sample, const TSettings &live, const TSettings &shown) {
  const int32_t from = shown.lRecordLength(), to = live.lRecordLength();
  if (sample < 0 || from <= 0 || from == to) return sample;
  return static_cast<int32_t>(Round(static_cast<Extended>(sample) * to / from));
}

void UpdateScopeCursorValues(const TScopeCursorLink &L) {
  TVoltmeterValuesWindow &w = *L.Window;
  if (!w.isVisible()) return;
  try {
    IScopeCursors &c = *L.Cursors;
    const Extended W = c.Width(), H = c.Height();
    // A control without size would divide by zero: the readout keeps what it showed.
    if (W - 2 == 0 || H - 2 == 0) return;
    {
      auto X = [&](int h) { return 8 * static_cast<Extended>(h) / (W - 2) - 4; };
      auto Y = [&](int v) { return 4 - 8 * static_cast<Extended>(v) / (H - 2); };
      const int hL = c.LeftCursorPosHor(), hR = c.RightCursorPosHor();
      const int vL = c.LeftCursorPosVert(), vR = c.RightCursorPosVert();
      if (vL <= vR) {
        w.XLeftDivisions = X(hL);
        w.XRightDivisions = X(hR);
        w.YUpperDivisions = Y(vL);
        w.YLowerDivisions = Y(vR);
      } else {
        w.XLeftDivisions = X(hR);
        w.XRightDivisions = X(hL);
        w.YUpperDivisions = Y(vR);
        w.YLowerDivisions = Y(vL);
      }
    }
    if (L.Record) {
      // The time readouts count samples at the rate of the record measured.
      const TSettings &r = L.Record();
      w.SampleFrequency = L.Block != cbTrans           ? r.rSampleFrequency()
                          : r.rTransSampleTime() != 0 ? 1 / r.rTransSampleTime()
                                                      : 0;
    }
    w.LeftSampleNr = c.LeftCursorSampleNr();
    w.RightSampleNr = c.RightCursorSampleNr();
    w.LeftVoltValue = c.LeftCursorVoltValue();
    w.RightVoltValue = c.RightCursorVoltValue();
    w.UpdateValues();
    c.SetLeftCursorVoltValue(w.LeftVoltValue);
    c.SetRightCursorVoltValue(w.RightVoltValue);
    c.SetLeftCursorVoltValue(w.LeftVoltValue);
    c.SetLeftCursorSampleNr(w.LeftSampleNr);
    c.SetRightCursorSampleNr(w.RightSampleNr);
    c.SetLeftCursorSampleNr(w.LeftSampleNr);
  } catch (...) {
    // The readout keeps what it showed.
  }
}

void SetScopeCursorScales(const TScopeCursorLink &L) {
  TSettings &s = *L.Setting;
  IScopeCursors &cur = *L.Cursors;
  const int c = L.Window->ActiveChannel;
  uint16_t &cursorChannel = *L.nCursorChannel;
  cur.DisableOnChange();
  if (!s.TraceActive[c]) {
    // Not measured: back to the cursor channel (which runs this anew).
    L.Window->SetChannel(cursorChannel);
    cur.EnableOnChange();
    return;
  }
  if (cursorChannel != c) SaveCursors(L, cursorChannel);
  const TSettings &r = Record(L);
  cur.SetGainFactorHor(r.rHorGain());
  cur.SetSamplesOffsetHor(r.lHorOffset());
  cur.SetSamplesTotalHor(r.lRecordLength());
  cur.SetGainFactorVert(r.GetInvert(c) == itInvertOn ? -r.GetGain(c) : r.GetGain(c));
  cur.SetVoltOffsetVert(r.GetOffset(c));
  cur.SetSensitivity(r.GetSensitivity(c));

  const Extended limit = 1.5L * L.LargestRange;
  const int32_t RL = r.lRecordLength(), P = r.lPostSamples();
  auto defaultPlacement = [&] {
    if (P > 4 && L.Block != cbTrans) {
      cur.SetLeftCursorSampleNr(RL - 3 * (P / 4));
      cur.SetRightCursorSampleNr(RL - P / 4);
      cur.SetLeftCursorSampleNr(RL - 3 * (P / 4));
    } else {
      cur.SetRightCursorSampleNr(3 * (RL / 4));
      cur.SetLeftCursorSampleNr(RL / 4);
      cur.SetRightCursorSampleNr(3 * (RL / 4));
    }
  };
  const TCursorSetting b = Block(L, c);
  // Volt cursors never placed stand a quarter of the shown span either side
  // of its middle (half the range at gain 1 without offset). Placed ones (by
  // the user, a settings file or a data set) stay as stored, also where the
  // plot does not show them: what a file placed is what it saves again.
  Extended lo = -cur.Sensitivity(), hi = cur.Sensitivity();
  ShownVolts(r, c, lo, hi);
  auto defaultVolts = [&] {
    const Extended middle = (lo + hi) / 2, quarter = (hi - lo) / 4;
    cur.SetLeftCursorVoltValue(middle + quarter);
    cur.SetRightCursorVoltValue(middle - quarter);
  };
  if (b.LeftVoltValue > limit) {
    defaultPlacement();
    defaultVolts();
  } else {
    // Placed cursors stay at their samples whatever the length of the record
    // shown: places beyond it are shown at its end and kept, and come back
    // with a record that holds them.
    cur.SetCursorSampleNrs(b.LeftSampleNr, b.RightSampleNr);
    cur.SetLeftCursorVoltValue(b.LeftVoltValue);
    cur.SetRightCursorVoltValue(b.RightVoltValue);
  }
  cursorChannel = static_cast<uint16_t>(c);
  if (L.SetCursorMark) {
    const bool marks = CursorType(L) != ctNoCursors && s.mMeasureMode() != mXY;
    L.SetCursorMark(1, marks ? ScrollBarSample(cur.LeftCursorSampleNr(), s, r) : -1);
    L.SetCursorMark(2, marks ? ScrollBarSample(cur.RightCursorSampleNr(), s, r) : -1);
  }
  cur.EnableOnChange();
}

void ApplyScopeCursorTracking(const TScopeCursorLink &L) {
  L.Cursors->SetAutoTracking(L.Window->AutoTracking);
  UpdateScopeCursorValues(L);
}

void HideScopeCursors(const TScopeCursorLink &L) {
  StoreScopeCursorValues(L);
  if (L.Block == cbTrans) L.Setting->SetTransCursorType(ctNoCursors);
  else L.Setting->SetScopeCursorType(ctNoCursors);
  L.Cursors->SetVisible(false);
}

void StoreScopeCursorValues(const TScopeCursorLink &L) { SaveCursors(L, L.Window->ActiveChannel); }
