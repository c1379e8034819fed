/*
 * Carries out clicks in the cursor and math menus by writing the choice to the live settings and
 * then bringing the windows in line with it. The clicked item's parent tells which menu it came
 * from, and its position tells which choice was made. A cursor click also gives default places to
 * cursors that are switched on but not yet placed, before all the trace windows repaint.
 */
#include "menus/MenuCursorMath.h"

#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "shared/Settings.h"

namespace {

void SetCursorType(TSettings &s, TMenuWindow w, TCursor2Type t) {
  if (w == mwScope) s.SetScopeCursorType(t);
  if (w == mwTrans) s.SetTransCursorType(t);
  if (w == mwSpectrum) s.SetSpectrumCursorType(t);
}

// Anything other than scope or recorder reads the spectrum setting, so callers must pass one of
// the three trace windows.
TCursor2Type CursorType(const TSettings &s, TMenuWindow w) {
  return w == mwScope ? s.ctScopeCursorType() : w == mwTrans ? s.ctTransCursorType() : s.ctSpectrumCursorType();
}

// The places come from the record the window shows (its view, length and
// ranges), so cursors on a held record lie on its screen whatever the live
// settings became since; they are kept in the live settings' cursor blocks.
void PlaceDefaultCursors(TMenuContext &ctx, TMenuWindow w, IMenuTraceWindow &win) {
  TSettings &s = ctx.Main.Setting();
  // View, length and ranges are read through r, while the cursor places are written through s.
  const TSettings &r = win.ShownRecord() ? *win.ShownRecord() : s;
  int32_t start, end;
  if (w == mwSpectrum) {
    // Needs ctx.Spectrum to be set when w is mwSpectrum.
    IMenuSpectrum &sp = *ctx.Spectrum;
    start = r.lSpectrumHorOffset();
    end = start + static_cast<int32_t>(Round(sp.FFTLineCount() / r.rSpectrumHorGain()));
  } else {
    start = r.lHorOffset();
    // The visible span is the record length divided by the gain: offset 100, length 1000 and gain
    // 2 give samples 100 to 600.
    end = start + static_cast<int32_t>(Round(r.lRecordLength() / r.rHorGain()));
  }
  const TCursorBlock block = w == mwScope ? cbScope : w == mwTrans ? cbTrans : cbSpectrum;
  for (int c = 1; c <= ctx.Caps().nChannels && c <= 4; ++c) {
    TCursorSetting &cs = s.CursorBlocks[block][c];
    // The cursors stand at 20% and 80% of the visible span: for 100 to 600 that is 200 and 500.
    cs.LeftSampleNr = start + static_cast<int32_t>(Round((end - start) * 0.2L));
    cs.RightSampleNr = start + static_cast<int32_t>(Round((end - start) * 0.8L));
    const Extended range = r.GetSensitivity(c);
    // Spectrum levels both lie above zero, the others on either side of it: a range of 2 gives 3
    // and 1 here, 1 and -1 below.
    if (w == mwSpectrum) {
      cs.LeftVoltValue = range * 3 / 2;
      cs.RightVoltValue = range / 2;
    } else {
      cs.LeftVoltValue = range / 2;
      cs.RightVoltValue = -range / 2;
    }
  }
  win.CursorChannel = win.ValuesWindowChannel();
  // Read after the loop, so that it picks up the places just stored.
  const TCursorSetting &shown = s.CursorBlocks[block][FirstMeasuredChannel(s.mMeasureMode())];
  win.HoldCursors();
  // The order of the moves keeps left from passing right on the way. From 600/900 to 200/500 left
  // must go first, as right at 500 would fall below 600; from 0/100 to 200/500 right goes first.
  if (shown.RightSampleNr < win.CursorLeftSample()) {
    win.SetCursorLeftSample(shown.LeftSampleNr);
    win.SetCursorRightSample(shown.RightSampleNr);
  } else {
    win.SetCursorRightSample(shown.RightSampleNr);
    win.SetCursorLeftSample(shown.LeftSampleNr);
  }
  win.SetCursorVolts(shown.LeftVoltValue, shown.RightVoltValue);
  win.ReleaseCursors();
}

}  // namespace

// Modes not listed give channel 1; mCh24, for example, gives 2.
int FirstMeasuredChannel(TMeasureMode mode) {
  switch (mode) {
    case mCh2: case mCh23: case mCh24: case mCh234: return 2;
    case mCh3: case mCh34: return 3;
    case mCh4: return 4;
    default: return 1;
  }
}

void HandleCursorMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  TMenuItem &popup = m.Scope.CursorsMenu;
  TMenuWindow w = mwNone;
  int pos = -1;
  // A nonzero Tag names the window the popup was opened for and is cast straight to TMenuWindow,
  // so these numbers must match that enum. Tag 0 means the click came from a main menu.
  if (popup.Tag == 1 || popup.Tag == 3 || popup.Tag == 4) {
    if (s.Parent() == &popup) {
      w = static_cast<TMenuWindow>(popup.Tag);
      pos = s.MenuIndex();
    }
  } else if (popup.Tag == 0) {
    // The menus are found by their place in each main menu, so inserting a top-level menu before
    // them means changing these indices.
    const std::pair<TMenuItem *, TMenuWindow> menus[3] = {
        {&m.Scope.MainMenu[8], mwScope}, {&m.Trans.MainMenu[8], mwTrans}, {&m.Spectrum.MainMenu[7], mwSpectrum}};
    for (const auto &[menu, win] : menus)
      if (s.Parent() == menu) {
        w = win;
        pos = s.MenuIndex();
        break;
      }
  }
  TSettings &set = ctx.Main.Setting();
  // Other positions, and clicks from an unknown parent, leave the cursor type alone, but the
  // placing and repainting below still run.
  if (w != mwNone && (pos == 0 || pos == 2 || pos == 3)) {
    IMenuTraceWindow *win = TraceWindowOf(ctx, w);
    const TCursor2Type t = pos == 0 ? ctNoCursors : pos == 2 ? ctLargeCursors : ctSmallCursors;
    // Stored even when the window does not exist.
    SetCursorType(set, w, t);
    if (win) {
      if (t == ctNoCursors)
        win->CloseValuesWindow();
      else
        win->ShowValuesWindow();
    }
  }
  for (TMenuWindow each : {mwScope, mwTrans, mwSpectrum}) {
    IMenuTraceWindow *win = TraceWindowOf(ctx, each);
    if (win && CursorType(set, each) != ctNoCursors && win->CursorsUnplaced) {
      // Cleared even when a file placed the cursors, so this check is not repeated on later clicks
      // unless the flag is set again.
      win->CursorsUnplaced = false;
      // Cursors a settings file or data set placed are the user's.
      const TCursorBlock block = each == mwScope ? cbScope : each == mwTrans ? cbTrans : cbSpectrum;
      if (!set.CursorsPlacedByFile[block]) PlaceDefaultCursors(ctx, each, *win);
    }
  }
  for (TMenuWindow each : {mwScope, mwTrans, mwSpectrum})
    if (IMenuTraceWindow *win = TraceWindowOf(ctx, each)) win->RepaintCursors();
  // A Tag left at 3 would make the next main-menu click fail the parent test above and be ignored.
  popup.Tag = 0;
}

void HandleMathMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  const TMenuItem *parent = s.Parent();
  const bool known = parent == &m.Scope.MathMenu || parent == &m.Scope.MainMenu[9] || parent == &m.Trans.MainMenu[9];
  TSettings &set = ctx.Main.Setting();
  if (known) {
    switch (s.MenuIndex()) {
      case 0: set.SetMathMode(mmNone); break;
      case 2: set.SetMathMode(mmCh1plusCh2); break;
      case 3: set.SetMathMode(mmCh1MinCh2); break;
      case 4: set.SetMathMode(mmCh2MinCh1); break;
      case 5: set.SetMathMode(mmCh1MulCh2); break;
      default: break;
    }
  }
  // Read back from the settings, so the traces follow the stored mode even when the click changed
  // nothing.
  const bool math = set.mmMathMode() != mmNone;
  ctx.Scope.SetTraceShown(9, math);
  ctx.Scope.RepaintAll();
  if (math && set.amAcquisitionMode() != amContinuous) ctx.Scope.UpdateDisplay();
  // The recorder may not exist, unlike the scope, which the context holds by reference.
  if (ctx.Trans) {
    ctx.Trans->SetTraceShown(9, math);
    ctx.Trans->RepaintAll();
    if (math) ctx.Trans->DrawChannels();
  }
}
