/*
 * Handles the smaller menus: references, averaging, horizontal view, comment removal, and several
 * transient recorder and spectrum choices. Each handler works out the choice from the sender's
 * position or address, stores it in the settings and then refreshes the windows it affects. Fixed
 * index paths tie this code to the order of the menus. Some handlers test the counts first, while
 * others use At directly and throw EListError if the path has not been built.
 */
#include "menus/MenuSmall.h"

#include <algorithm>

#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

namespace {

// Reference r (1 or 2) switched on or off in a mode of references 1 and 2;
// modes holding reference 3 or 4 are left alone.
TReferenceMode SwitchReference(TReferenceMode mode, int r, bool on) {
  if (mode > rmRef12) return mode;
  // Reference 1 is bit 1 and reference 2 is bit 2: switching on r = 2 in mode 1 gives 1 | 2 = 3,
  // and switching off r = 1 then leaves 2.
  const int bit = 1 << (r - 1);
  return static_cast<TReferenceMode>(on ? (mode | bit) : (mode & ~bit));
}

// The main menu list and the popup show the same choices, so the sender may come from either. All
// marks are cleared first, which makes the sender's the only one left to find. The index stays -1
// when the sender is in neither list or lies beyond the end of the shorter one.
void ChooseAverage(TMenuItem &mainList, TMenuItem &popup, TMenuItem &sender, int &index) {
  for (TMenuItem *l : {&mainList, &popup})
    for (int i = 0; i < l->Count(); ++i) (*l)[i].Checked = false;
  sender.Checked = true;
  const int n = std::min(mainList.Count(), popup.Count());
  index = -1;
  for (int i = 0; i < n && index < 0; ++i)
    if (mainList[i].Checked || popup[i].Checked) index = i;
}

}  // namespace

void HandleReferenceMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuSet &m = ctx.Menus;
  TSettings &set = ctx.Main.Setting();
  const TMenuItem *parent = s.Parent();
  int kind = 0;
  // The popup and the main menus use the same positions, so the parent only has to tell which
  // window is meant. With any other parent kind stays 0 and just the refresh below runs.
  if (parent == &m.Scope.ReferenceMenu || parent == &m.Scope.MainMenu[10]) kind = mwScope;
  else if (parent == &m.Trans.MainMenu[10]) kind = mwTrans;
  else if (parent == &m.Spectrum.MainMenu[8]) kind = mwSpectrum;
  const int pos = s.MenuIndex();
  if (kind != 0) {
    if (pos == 0) {
      ctx.Main.StoreReferences(kind);
    } else if (pos == 2 || pos == 3) {
      s.Checked = !s.Checked;
      // Positions 2 and 3 stand for references 1 and 2, hence pos - 1.
      set.SetReferenceMode(SwitchReference(set.rmReferenceMode(), pos - 1, s.Checked));
    } else if (pos == 6) {
      TSettings &ref = ctx.Main.ReferenceSetting();
      const TCursorBlock block = kind == mwScope ? cbScope : kind == mwTrans ? cbTrans : cbSpectrum;
      TCommentInputRequest r;
      r.Label1 = ctx.AText(12721);
      for (int l = 0; l < 3; ++l) r.Lines[static_cast<size_t>(l)] = ref.Comments[TSettings::CommentIndex(block, l + 1)];
      r.Over = static_cast<TMenuWindow>(kind);
      if (ctx.Dialogs.CommentInput(r)) {
        for (int l = 0; l < 3; ++l) ref.Comments[TSettings::CommentIndex(block, l + 1)] = r.Lines[static_cast<size_t>(l)];
        // Only the comment lines: the file keeps each reference's own keys.
        if (ctx.Main.RefFromFile()) ref.WriteComments(ctx.Main.ReferenceFileName(), static_cast<uint8_t>(kind));
      }
    } else if (pos == 7) {
      set.SetScaleReferences(!set.bScaleReferences());
      m.Scope.ReferenceMenu[7].Checked = set.bScaleReferences();
    } else if (pos == 8 && kind == mwTrans) {
      set.SetTransShowReferences(!set.bTransShowReferences());
      s.Checked = set.bTransShowReferences();
    }
  }
  // Runs for every click, including positions without an action of their own, such as 4 and 5.
  ctx.Main.SetRefPresent(1, true);
  ctx.Main.SetRefPresent(2, true);
  if (ctx.Main.MeasurementReceived() || ctx.Main.DataFileLoaded()) {
    ctx.Scope.UpdateDisplay();
    if (ctx.Spectrum) ctx.Spectrum->NewMeasurement();
  }
  ctx.Scope.RepaintAll();
  if (ctx.Spectrum) ctx.Spectrum->RepaintAll();
  if (kind == mwTrans && ctx.Trans && (pos == 0 || pos == 2 || pos == 3 || pos == 6 || pos == 7 || pos == 8))
    ctx.Trans->DrawReferences();
}

void HandleScopeAverageMenu(TMenuContext &ctx, TMenuItem &s) {
  int index;
  // The path {1, 13} must exist by now, and the TMenuSet constructor doesn't create it.
  ChooseAverage(ctx.Menus.Scope.MainMenu.At({1, 13}), ctx.Menus.Scope.AverageMenu, s, index);
  // The check marks have already changed at this point; only the setting keeps its old value.
  if (index < 0) return;
  ctx.Main.Setting().SetAveragingNumber(index);
  ctx.Main.SetScopeAverageIndex(index);
}

void HandleSpectrumAverageMenu(TMenuContext &ctx, TMenuItem &s) {
  int index;
  ChooseAverage(ctx.Menus.Spectrum.MainMenu.At({1, 9}), ctx.Menus.Spectrum.AverageMenu, s, index);
  if (index < 0) return;
  ctx.Main.Setting().SetFFTAveragingNumber(index);
  ctx.Main.SetSpectrumAverageIndex(index);
}

void HandleScopeHorViewMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuItem &v = ctx.Menus.Scope.HorViewMenu;
  for (int i = 0; i < v.Count(); ++i) v[i].Checked = false;
  s.Checked = true;
  const int pos = v.IndexOf(&s);
  if (pos < 0) return;
  // The tag is set before the button's click runs. Position 1, "Top", gives tag 1.
  ctx.Scope.TimebaseViewTag = pos;
  ctx.Scope.TimebaseFullViewButtonClick();
}

void RemoveAllComments(TMenuContext &ctx) {
  const TPopupSource src = ctx.Menus.Scope.RemoveMemosMenu.PopupComponent;
  // Acts only if the popup was opened on a comment button, whose window then tells which comments
  // to clear. Without comments no question is asked.
  if (src.Control != pcCommentButton) return;
  IMenuTraceWindow *w = TraceWindowOf(ctx, src.Window);
  if (!w || w->MemoCount() == 0) return;
  if (ctx.Dialogs.Confirm(ctx.AText(41557), src.Window)) w->ClearMemos();
}

void HandleTransTimeAxisMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuItem &axis = ctx.Menus.Trans.MainMenu.At({11, 3});
  // With fewer than two entries no time base is stored, but the window is still laid out again.
  if (axis.Count() >= 2) {
    if (&s == &axis[0]) ctx.Main.Setting().SetTransTimebase(afRealTime);
    if (&s == &axis[1]) ctx.Main.Setting().SetTransTimebase(afSampleTime);
  }
  if (ctx.Trans) ctx.Trans->FormResize();
}

void HandleSpectrumLogRangeMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  // The count tests come first because At would throw on a missing entry. The first entry turns
  // the setting on, any other sender turns it off.
  const bool clipped = main[9].Count() > 3 && main.At({9, 3}).Count() > 0 && &s == &main.At({9, 3, 0});
  ctx.Main.AppSetting().SetRealisticLogRange(clipped);
  TSettings &set = ctx.Main.Setting();
  // In other modes than hold, storing the setting is all that happens.
  if (set.amAcquisitionMode() != amHold || !ctx.Spectrum) return;
  if (!set.bDFTMode) {
    ctx.Spectrum->NewMeasurement();
    return;
  }
  const TMeasureMode mm = set.mMeasureMode();
  // In DFT mode only the displays in use are rebuilt: 1 and 2 for the measured channels, 5 and 6
  // for references 1 and 2. A single DrawSpectrum then shows them together.
  if (mm == mCh1 || mm == mCh12) ctx.Spectrum->RebuildDBDisplay(1);
  if (mm == mCh2 || mm == mCh12) ctx.Spectrum->RebuildDBDisplay(2);
  const TReferenceMode rm = set.rmReferenceMode();
  if (rm == rmRef1 || rm == rmRef12) ctx.Spectrum->RebuildDBDisplay(5);
  if (rm == rmRef2 || rm == rmRef12) ctx.Spectrum->RebuildDBDisplay(6);
  ctx.Spectrum->DrawSpectrum();
}

void HandleSpectrumInterpolationMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  // The first entry selects itStep, any other sender itLinear.
  const bool off = main[9].Count() > 4 && main.At({9, 4}).Count() > 0 && &s == &main.At({9, 4, 0});
  ctx.Main.AppSetting().SetSpectrumInterpolation(off ? itStep : itLinear);
  if (ctx.Spectrum) {
    ctx.Spectrum->UpdateFromSettings();
    ctx.Spectrum->NewMeasurement();
  }
}

void HandleSimpleInterfaceMenu(TMenuContext &, int) {}

void HideSimpleInterfaceItems(TMenuSet &menus) {
  auto hide = [](TMenuItem &main, int menu, int item) {
    // Menus too short to hold the item are skipped, so for the trace windows this takes effect
    // only once their Settings entries exist.
    if (main.Count() > menu && main[menu].Count() > item) main.At({menu, item}).Visible = false;
  };
  hide(menus.Scope.MainMenu, 11, 4);
  hide(menus.Trans.MainMenu, 11, 5);
  hide(menus.Spectrum.MainMenu, 9, 5);
  hide(menus.Volt.MainMenu, 7, 6);
}

void HandleTransScrollMenu(TMenuContext &ctx, TMenuItem &sender) {
  TMenuItem &main = ctx.Menus.Trans.MainMenu;
  // Index 12 needs at least 13 entries, and both scroll choices must be present before either is
  // compared.
  if (main.Count() < 2 || main[1].Count() < 13 || main.At({1, 12}).Count() < 2) return;
  if (&sender == &main.At({1, 12, 0})) ctx.Main.Setting().SetTransScrollMode(tmScan);
  else if (&sender == &main.At({1, 12, 1})) ctx.Main.Setting().SetTransScrollMode(tmRoll);
}
