/*
 * Carries out clicks in the File and Measure menus and the scope's envelope submenus. A handler
 * finds the command by comparing the clicked item's address with the items at fixed menu
 * positions, then acts through the context on settings, driver, files, dialogs and windows.
 * Settings and data files are handled with measuring stopped, but the recorder differs: its data
 * commands leave the driver alone, and its settings commands stop it without a restart. The
 * recorder and spectrum windows can be null and are tested before use.
 */
#include "menus/MenuFileMeasure.h"

#include <cmath>

#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

namespace {

// Which window's copy the item is: scope (also the FileMenu popup), recorder,
// spectrum analyser or voltmeter; 0 when it is none of them at position pos.
int FileKindOf(TMenuContext &ctx, const TMenuItem &s, int pos, bool withPopup = true, bool withVolt = false) {
  // Items match by address, not by caption. At() is reached only after Count() or MenusBuilt shows
  // that the position exists. Callers use the result as a condition, which relies on 0 meaning no
  // match.
  TMenuSet &m = ctx.Menus;
  if (withPopup && &s == &m.Scope.FileMenu[pos]) return mwScope;
  if (m.Scope.MenusBuilt && &s == &m.Scope.MainMenu.At({0, pos})) return mwScope;
  if (m.Trans.MainMenu[0].Count() > pos && &s == &m.Trans.MainMenu.At({0, pos})) return mwTrans;
  if (m.Spectrum.MainMenu[0].Count() > pos && &s == &m.Spectrum.MainMenu.At({0, pos})) return mwSpectrum;
  if (withVolt && m.Volt.MainMenu[0].Count() > pos && &s == &m.Volt.MainMenu.At({0, pos})) return mwVolt;
  return 0;
}

// Item k of a window's Measure menu, or null when that menu is not built.
const TMenuItem *MeasureItem(TMenuContext &ctx, TMenuWindow w, int k) {
  TMenuItem &main = ctx.Menus.MainMenu(w);
  return main[1].Count() > k ? &main.At({1, k}) : nullptr;
}

// An unbuilt menu gives null, which equals no item's address, so the test is then simply false.
bool IsMeasure(TMenuContext &ctx, const TMenuItem &s, TMenuWindow w, int k) { return &s == MeasureItem(ctx, w, k); }

// Fits only commands with the same position in all three Measure menus, here items 0 to 4; later
// positions differ and are tested per window.
bool IsMeasureOfAny(TMenuContext &ctx, const TMenuItem &s, int k) {
  return IsMeasure(ctx, s, mwScope, k) || IsMeasure(ctx, s, mwTrans, k) || IsMeasure(ctx, s, mwSpectrum, k);
}

// The file dialog of a settings file, in the settings directory.
TFileDialogRequest SettingsFileRequest(const TMenuContext &ctx, std::size_t titleOffset) {
  TFileDialogRequest d;
  d.DefaultExt = ctx.AText(5432);
  d.Filter = ctx.AText(5359);
  d.InitialDir = ctx.Main.AppSetting().strSettingsDir();
  d.Title = ctx.AText(titleOffset);
  return d;
}

// Cursor values are stored before the file is written, so the file routine runs with the current
// ones in place. The restart also follows a cancelled dialog; only the recorder's copy leaves
// measuring stopped.
void SaveSettings(TMenuContext &ctx, int kind) {
  TFileDialogRequest d = SettingsFileRequest(ctx, 11167);
  ctx.Driver.StopMeasurements();
  if (ctx.Dialogs.SaveFile(d)) {
    ctx.Scope.StoreCursorValues();
    if (ctx.Trans) ctx.Trans->StoreCursorValues();
    if (ctx.Spectrum) ctx.Spectrum->StoreCursorValues();
    ctx.Files.SaveSettingsFile(d.FileName);
  }
  if (kind != mwTrans) ctx.Driver.StartMeasurements();
}

void RestoreSettings(TMenuContext &ctx, int kind) {
  TSettings &s = ctx.Main.Setting();
  TFileDialogRequest d = SettingsFileRequest(ctx, 11278);
  ctx.Driver.StopMeasurements();
  if (ctx.Dialogs.OpenFile(d)) {
    s.HoldNotification();
    ctx.Files.LoadSettingsFile(d.FileName);
    // A load that gave up before reading leaves the hold behind; without this
    // release no later change would reach the driver.
    if (!s.NotifyEnabled) s.ReleaseNotification();
    // A settings file can switch on channels this instrument lacks. With two channels, entries 3
    // and 4 are cleared before the windows read them below.
    for (int k = ctx.Caps().nChannels + 1; k <= 4; ++k) s.TraceActive[k] = false;
  }
  if (kind != mwTrans) ctx.Driver.StartMeasurements();
  IMenuTraceWindow *windows[3] = {&ctx.Scope, ctx.Trans, ctx.Spectrum};
  // In XY mode the scope shows trace 1 alone of the first four, whatever TraceActive holds. This
  // refresh runs after Cancel too.
  if (s.mMeasureMode() == mXY) {
    ctx.Scope.SetTraceShown(1, true);
    for (int k = 2; k <= 4; ++k) ctx.Scope.SetTraceShown(k, false);
  } else {
    for (IMenuTraceWindow *w : windows)
      if (w)
        for (int k = 1; k <= 4; ++k) w->SetTraceShown(k, s.TraceActive[k]);
  }
  // Trace 9 follows the math mode, not TraceActive, and is set only in the scope and the recorder.
  ctx.Scope.SetTraceShown(9, s.mmMathMode() != mmNone);
  if (ctx.Trans) ctx.Trans->SetTraceShown(9, s.mmMathMode() != mmNone);
  for (IMenuTraceWindow *w : windows)
    if (w)
      for (int k = 5; k <= 8; ++k) w->SetTraceShown(k, s.TraceActive[k]);
  for (IMenuTraceWindow *w : windows)
    if (w) w->RepaintAll();
}

}  // namespace

std::pair<TMeasureMode, TReferenceMode> SignalsToRead(bool readCurrentSignals, TMeasureMode current,
                                                      TReferenceMode currentRefs, int nChannels) {
  if (readCurrentSignals) return {current, currentRefs};
  if (nChannels == 1) return {mCh1, rmRef1};
  if (nChannels == 4) return {mCh1234, rmRef1234};
  return {mCh12, rmRef12};
}

TMeasureMode ToggleMeasureChannel(TMeasureMode mode, int bit) {
  // The mode is handled as a mask with one bit per channel. For bit 2, only is 4: mode 5 becomes
  // 1, mode 1 becomes 5, and mode 4 stays 4, so the last channel cannot be switched off. mXY is
  // caught before the XOR because it is not treated as a mask.
  const int only = 1 << bit;
  if (mode == mNone) return mode;
  if (mode == mXY || mode == only) return static_cast<TMeasureMode>(only);
  return static_cast<TMeasureMode>(mode ^ only);
}

// Menu positions are tried in turn, and k then tells whose copy was clicked. Only positions 0 and
// 1 accept the voltmeter's items. A position not tried here has no effect.
void HandleFileMenu(TMenuContext &ctx, TMenuItem &s) {
  const TSettings &set = ctx.Main.Setting();
  if (int k = FileKindOf(ctx, s, 0, true, true)) {
    SaveSettings(ctx, k);
  } else if ((k = FileKindOf(ctx, s, 1, true, true))) {
    RestoreSettings(ctx, k);
  } else if ((k = FileKindOf(ctx, s, 5))) {
    if (k != mwTrans) ctx.Driver.StopMeasurements();
    ctx.Files.SaveDataFile(k);
    if (k != mwTrans) ctx.Driver.StartMeasurements();
  } else if ((k = FileKindOf(ctx, s, 6))) {
    const auto [ch, refs] = SignalsToRead(ctx.Main.AppSetting().bReadCurrentSignals(), set.mMeasureMode(),
                                          set.rmReferenceMode(), ctx.Caps().nChannels);
    if (k != mwTrans) ctx.Driver.StopMeasurements();
    ctx.Files.OpenDataFile(k, ch, refs);
    if (k != mwTrans) ctx.Driver.StartMeasurements();
    if (k == mwTrans && ctx.Trans) ctx.Trans->ShowRecordStart();
  } else if ((k = FileKindOf(ctx, s, 9))) {
    ctx.Main.PrintHardcopy(k);
  } else if ((k = FileKindOf(ctx, s, 10))) {
    ctx.Files.SaveDeviceImage(k);
  } else if ((k = FileKindOf(ctx, s, 12))) {
    ctx.Main.ShowMainWindow();
  }
}

void HandleFileTypeMenu(TMenuContext &ctx, TMenuItem &s) {
  TFileType type;
  // Copies in the windows' menus are recognised by their parent, which must be position 3 of a
  // File menu, plus their own index.
  if (&s == &ctx.Menus.Scope.FileMenu.At({3, 0}) || (s.Parent() && FileKindOf(ctx, *s.Parent(), 3) && s.MenuIndex() == 0))
    type = ftBinary;
  else if (&s == &ctx.Menus.Scope.FileMenu.At({3, 1}) || (s.Parent() && FileKindOf(ctx, *s.Parent(), 3) && s.MenuIndex() == 1))
    type = ftASCII;
  else
    return;
  ctx.Main.AppSetting().SetDataFileType(type);
  ctx.Main.Setting().ftDataFileType = type;
}

void HandleFileReadModeMenu(TMenuContext &ctx, TMenuItem &s) {
  // The flag set here is what HandleFileMenu hands to SignalsToRead at the next open command:
  // false reads by channel count, true the signals in use.
  if (!s.Parent() || !FileKindOf(ctx, *s.Parent(), 4)) return;
  if (s.MenuIndex() == 0) ctx.Main.AppSetting().SetReadCurrentSignals(false);
  if (s.MenuIndex() == 1) ctx.Main.AppSetting().SetReadCurrentSignals(true);
}

void HandleMeasureMenu(TMenuContext &ctx, TMenuItem &s) {
  TSettings &set = ctx.Main.Setting();
  const int nCh = ctx.Caps().nChannels;
  // A channel the instrument lacks never becomes a measure mode (its item
  // is hidden, but the cloned menus of other windows may still hold it).
  for (int item = 1; item <= 3; ++item)
    if (item >= nCh && IsMeasureOfAny(ctx, s, item)) return;
  // Item 4 measures channels 1 and 2 together. With two channels it passes, while the loop above
  // has already turned away items 2 and 3.
  if (nCh < 2 && IsMeasureOfAny(ctx, s, 4)) return;
  if (IsMeasureOfAny(ctx, s, 0)) {
    // With one or two channels, items 0 and 1 pick a single channel outright; with three or more
    // they toggle it in the mask.
    set.SetMeasureMode(nCh < 3 ? mCh1 : ToggleMeasureChannel(set.mMeasureMode(), 0));
  } else if (IsMeasureOfAny(ctx, s, 1)) {
    set.SetMeasureMode(nCh > 2 ? ToggleMeasureChannel(set.mMeasureMode(), 1) : mCh2);
  } else if (IsMeasureOfAny(ctx, s, 2)) {
    set.SetMeasureMode(ToggleMeasureChannel(set.mMeasureMode(), 2));
  } else if (IsMeasureOfAny(ctx, s, 3)) {
    set.SetMeasureMode(ToggleMeasureChannel(set.mMeasureMode(), 3));
  } else if (IsMeasureOfAny(ctx, s, 4)) {
    set.SetMeasureMode(mCh12);
  } else if (IsMeasure(ctx, s, mwScope, 5)) {
    set.SetMeasureMode(mXY);
    ctx.Scope.SetTraceShown(1, true);
    ctx.Scope.SetTraceShown(2, false);
  } else if (IsMeasure(ctx, s, mwScope, 8) || IsMeasure(ctx, s, mwSpectrum, 6)) {
    ctx.Scope.HoldRunButtonClick();
  } else if (IsMeasure(ctx, s, mwScope, 9) || IsMeasure(ctx, s, mwSpectrum, 7)) {
    ctx.Scope.OneShotButtonClick();
  } else if (IsMeasure(ctx, s, mwScope, 15)) {
    ctx.Dialogs.AutoDisk(mwScope, false);
  } else if (IsMeasure(ctx, s, mwTrans, 14)) {
    ctx.Dialogs.AutoDisk(mwTrans, true);
  } else if (IsMeasure(ctx, s, mwTrans, 9)) {
    if (ctx.Trans) ctx.Trans->StartButtonClick();
  } else if (IsMeasure(ctx, s, mwTrans, 10)) {
    if (ctx.Trans) ctx.Trans->StopButtonClick();
  } else if (IsMeasure(ctx, s, mwSpectrum, 13)) {
    if (ctx.Spectrum) ctx.Spectrum->THDButtonClick();
  } else if (IsMeasure(ctx, s, mwScope, 7)) {
    ctx.Scope.AutoSetupButtonClick();
  } else if (IsMeasure(ctx, s, mwSpectrum, 11)) {
    set.SetFFTMaxValues(!set.bFFTMaxValues());
  } else if (IsMeasure(ctx, s, mwSpectrum, 17)) {
    set.SetIsolateHarmonics(!set.bIsolateHarmonics());
    // In hold no new record arrives to bring the change to the display, so the spectrum window is
    // told explicitly.
    if (set.amAcquisitionMode() == amHold && ctx.Spectrum) ctx.Spectrum->NewMeasurement();
  } else if (IsMeasure(ctx, s, mwTrans, 15)) {
    set.SetTransAutoStart(!set.bTransAutoStart());
  } else if (IsMeasure(ctx, s, mwScope, 16)) {
    set.SetScopeAutoStart(!set.bScopeAutoStart());
  }
  IMenuTraceWindow *windows[3] = {&ctx.Scope, ctx.Trans, ctx.Spectrum};
  // Traces are only switched on here, not off. This and the repaint run for any item that passed
  // the channel checks.
  for (int k = 1; k <= 4; ++k)
    if (set.TraceActive[k])
      for (IMenuTraceWindow *w : windows)
        if (w) w->SetTraceShown(k, true);
  ctx.Scope.DisplayResize();
  for (IMenuTraceWindow *w : windows)
    if (w) w->RepaintAll();
}

void HandleEnvelopeModeMenu(TMenuContext &ctx, TMenuItem &s) {
  TScopeMenus &m = ctx.Menus.Scope;
  const bool built = m.MenusBuilt;
  if (&s == &m.EnvelopeMenu.At({0, 0}) || (built && &s == &m.MainMenu.At({1, 11, 0})))
    ctx.Main.Setting().SetEnvelopeMode(true);
  else if (&s == &m.EnvelopeMenu.At({0, 1}) || (built && &s == &m.MainMenu.At({1, 11, 1})))
    ctx.Main.Setting().SetEnvelopeMode(false);
}

void HandleEnvelopeNumberMenu(TMenuContext &ctx, TMenuItem &s) {
  TScopeMenus &m = ctx.Menus.Scope;
  // The main-menu copy exists only once built, hence the null tests. Clearing both lists leaves
  // the sender as the only checked item, so the scan below finds its position in whichever list
  // holds it, or leaves k at -1.
  TMenuItem *lists[2] = {&m.EnvelopeMenu[1], m.MenusBuilt ? &m.MainMenu.At({1, 12}) : nullptr};
  for (TMenuItem *l : lists)
    if (l)
      for (int i = 0; i < l->Count(); ++i) (*l)[i].Checked = false;
  s.Checked = true;
  int k = -1;
  for (int i = 0; k < 0 && i < lists[0]->Count(); ++i)
    for (TMenuItem *l : lists)
      if (l && i < l->Count() && (*l)[i].Checked) {
        k = i;
        break;
      }
  if (k < 0) return;
  TSettings &set = ctx.Main.Setting();
  auto table = ctx.Main.Tables().EnvelopeNumberContents;
  // The last entry stands for a number the user types. Its upper limit is the largest int32_t, so
  // the cast below cannot overflow.
  if (k == lists[0]->Count() - 1) {
    TNumberInputRequest r;
    r.Prompt = ctx.AText(10834);
    r.Integer = true;
    r.SpinnerVisible = true;
    r.Min = -1;
    r.Max = 2147483647;
    r.Value = set.nEnvelopeNumber();
    r.NumberOfSteps = 65535;
    r.Over = mwScope;
    if (ctx.Dialogs.NumberInput(r)) {
      set.SetEnvelopeNumber(static_cast<int32_t>(Trunc(r.Value)));
      // The table is a view of the main window's entries, so this write lasts. Reading the number
      // back stores what the settings kept.
      table[static_cast<size_t>(k)].Value = set.nEnvelopeNumber();
    }
  } else {
    set.SetEnvelopeNumber(static_cast<int32_t>(Round(table[static_cast<size_t>(k)].Value)));
  }
}
