/*
 * Turns clicks in the trigger menus into changes of the trigger settings. The source, mode and
 * general handlers climb from the clicked item to its trigger menu and then choose by the item's
 * position, so the order of the items must match the code. Values to be typed in go through a
 * request that is filled from the settings, shown by a dialog and written back only when the
 * dialog confirms. The pre-trigger handler works differently: it keeps the marks of two parallel
 * lists in step and reads the value from a table.
 */
#include "menus/MenuTrigger.h"

#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"

namespace {

enum TTrigMenu : uint8_t { tmNone, tmPopup, tmScope, tmTrans };

// Which trigger menu `item` is (the popup or main-menu item [7]).
TTrigMenu TriggerMenuOf(TMenuContext &ctx, const TMenuItem *item) {
  if (!item) return tmNone;
  TMenuSet &m = ctx.Menus;
  if (item == &m.Scope.TriggerMenu) return tmPopup;
  if (m.Scope.MainMenu.Count() > 7 && item == &m.Scope.MainMenu[7]) return tmScope;
  if (m.Trans.MainMenu.Count() > 7 && item == &m.Trans.MainMenu[7]) return tmTrans;
  return tmNone;
}

void LevelAndHysteresis(TMenuContext &ctx, int ch) {
  TSettings &s = ctx.Main.Setting();
  TTrigLevHysRequest r;
  r.Sensitivity = s.GetSensitivity(ch);
  r.TriggerKind = s.tkTriggerKind();
  r.LevelMode = s.GetAutoLevelMode(ch);
  r.HysteresisMode = s.GetAutoHystMode(ch);
  r.Level = s.GetTrigLevel(ch);
  r.Hysteresis = s.GetTrigHysteresis(ch);
  r.LevelPercentage = s.GetLevelPercentage(ch);
  r.HysteresisPercentage = s.GetHystPercentage(ch);
  TTrigLevHysCaptions captions;
  // The request may point into the local captions, so they must live until the dialog has
  // returned.
  r.Captions = CaptionTrigLevHysDlg(ctx, captions);
  r.TitleLabel = ReplaceHashByNumber(ctx.AText(42836), ch);
  if (!ctx.Dialogs.TrigLevHys(r)) return;
  s.SetSensitivity(ch, r.Sensitivity);
  s.SetAutoLevelMode(ch, r.LevelMode);
  s.SetAutoHystMode(ch, r.HysteresisMode);
  s.SetTrigLevel(ch, r.Level);
  s.SetTrigHysteresis(ch, r.Hysteresis);
  s.SetLevelPercentage(ch, static_cast<uint8_t>(r.LevelPercentage));
  s.SetHystPercentage(ch, static_cast<uint8_t>(r.HysteresisPercentage));
}

void TimeOut(TMenuContext &ctx) {
  TSettings &s = ctx.Main.Setting();
  TNumberInputRequest r;
  r.Prompt = ctx.AText(10390);
  r.CheckBoxVisible = true;
  r.CheckBoxCaption = ctx.AText(10501);
  r.KeepValue = true;
  r.SpinnerVisible = true;
  r.Min = 0;
  r.Max = 10000;
  r.NumberOfSteps = 100000;
  r.Over = mwScope;
  // A negative time-out is shown as 0 with the box checked, and a checked box is stored as -1
  // whatever number was entered. A stored 0 is a real value and leaves the box unchecked.
  if (s.rTrigTimeOut() >= 0) {
    r.Value = s.rTrigTimeOut();
    r.CheckBoxChecked = false;
  } else {
    r.Value = 0;
    r.CheckBoxChecked = true;
  }
  if (ctx.Dialogs.NumberInput(r)) s.SetTrigTimeOut(r.CheckBoxChecked ? -1 : r.Value);
}

void DipTime(TMenuContext &ctx) {
  TSettings &s = ctx.Main.Setting();
  TNumberInputRequest r;
  r.Prompt = ctx.AText(10612);
  r.SpinnerVisible = true;
  r.Min = 0.11L;
  r.Max = 100.11L;
  r.NumberOfSteps = 10000;
  r.Value = s.rTrigDipTime();
  r.Over = mwScope;
  if (ctx.Dialogs.NumberInput(r)) s.SetTrigDipTime(r.Value);
}

}  // namespace

const TTrigLevHysCaptions *CaptionTrigLevHysDlg(TMenuContext &ctx, TTrigLevHysCaptions &c) {
  const TLanguage lang = ctx.Main.AppSetting().lAppLanguage();
  // The language is remembered on the first call after a change, so a second call returns null.
  // The caller must hand the texts to the dialog each time it gets them.
  if (ctx.TrigDlgCaptionLanguage == lang) return nullptr;
  auto a = [&](size_t o) { return ctx.AText(o); };
  c = {a(43104), a(40885), a(6703), a(42906), a(42968), a(43036), a(6489), a(31702), a(43188), a(43121),
       a(6765), a(6796)};
  ctx.TrigDlgCaptionLanguage = lang;
  return &c;
}

void HandleTriggerMenu(TMenuContext &ctx, TMenuItem &s) {
  const TTrigMenu menu = TriggerMenuOf(ctx, s.Parent());
  if (menu == tmNone) return;
  const int pos = s.MenuIndex();
  // Positions 2 to 5 are channels 1 to 4, so position 4 edits channel 3.
  if (pos >= 2 && pos <= 5) {
    LevelAndHysteresis(ctx, pos - 1);
  } else if (pos == 6 && menu != tmTrans) {
    TimeOut(ctx);
  } else if (pos == 7 && menu != tmTrans) {
    DipTime(ctx);
  }
}

void HandleTriggerSourceMenu(TMenuContext &ctx, TMenuItem &s) {
  TSettings &set = ctx.Main.Setting();
  // The source list is item 0 of a trigger menu, so the menu itself is two levels above the
  // sender.
  const TTrigMenu menu = s.Parent() && s.Parent()->MenuIndex() == 0 ? TriggerMenuOf(ctx, s.Parent()->Parent()) : tmNone;
  const int k = s.MenuIndex();
  // Indexed by item position. Item 13 has no entry because its source is set only after a dialog.
  static const TTrigSource sources[13] = {tsCh1, tsCh2, tsCh3, tsCh4, tsNoTrig, tsExternal, tsAnaExt,
                                          tsAnd, tsOr, tsXor, tsGenStart, tsGenNew, tsGenStop};
  if (menu != tmNone) {
    if (k >= 0 && k <= 9) {
      set.SetTriggerSource(sources[k]);
    } else if (k >= 10 && k <= 12 && menu != tmTrans) {
      set.SetTriggerSource(sources[k]);
    } else if (k == 13 && menu != tmTrans) {
      // The dialog edits copies, so cancelling keeps the source, switches and slopes.
      uint8_t switches = set.byPxiExtTrigSwitches(), slopes = set.byPXIExtTrigSlopes();
      if (ctx.Dialogs.PxiExtTrig(switches, slopes)) {
        set.SetTriggerSource(tsPxiExt);
        set.SetPxiExtTrigSwitches(switches);
        set.SetPXIExtTrigSlopes(slopes);
      }
    }
  }
  // Checked after every call: an external source cannot stay combined with a window trigger kind,
  // which becomes rising.
  if ((set.tsTriggerSource() == tsExternal || set.tsTriggerSource() == tsAnaExt) &&
      (set.tkTriggerKind() == tkInWindow || set.tkTriggerKind() == tkOutWindow))
    set.SetTriggerKind(tkRising);
}

void HandleTriggerModeMenu(TMenuContext &ctx, TMenuItem &s) {
  const TTrigMenu menu = s.Parent() && s.Parent()->MenuIndex() == 1 ? TriggerMenuOf(ctx, s.Parent()->Parent()) : tmNone;
  const int k = s.MenuIndex();
  // The position is cast straight to the enum, so the list must keep the order of TTrigKind.
  if (menu != tmNone && k >= 0 && k <= 6) ctx.Main.Setting().SetTriggerKind(static_cast<TTrigKind>(k));
}

void HandlePreTriggerMenu(TMenuContext &ctx, TMenuItem &s) {
  TScopeMenus &m = ctx.Menus.Scope;
  TSettings &set = ctx.Main.Setting();
  TMenuItem *lists[2] = {&m.HorizontalMenu[2], m.MenusBuilt ? &m.MainMenu.At({6, 2}) : nullptr};
  // With both lists cleared, the sender carries the only mark, and the search below finds its
  // position in whichever list holds it. A sender in neither list leaves k at -1 and the setting
  // unchanged.
  for (TMenuItem *l : lists)
    if (l)
      for (int i = 0; i < l->Count(); ++i) (*l)[i].Checked = false;
  s.Checked = true;
  int k = -1;
  for (TMenuItem *l : lists)
    if (l)
      for (int i = 0; i < l->Count(); ++i)
        if ((*l)[i].Checked && (k < 0 || i < k)) k = i;
  if (k < 0) return;
  for (TMenuItem *l : lists)
    if (l && k < l->Count()) (*l)[k].Checked = true;
  const Extended v = ctx.Main.Tables().PreTrigContents[static_cast<size_t>(k)].Value;
  // A zero in the first position is a real value; a zero further down marks the entry that opens
  // the dialog.
  if (v != 0 || k == 0) {
    // Only the time kind keeps fractions; otherwise 12.5 would become 12.
    set.SetPreTrigValue(set.ptPreTrigKind() == ptTime ? v : Trunc(v));
    return;
  }
  TPreTrigRequest r;
  r.Caption = ctx.AText(709);
  r.Label = ctx.AText(10723);
  r.Kind = set.ptPreTrigKind();
  r.RecordLength = set.lRecordLength();
  r.Value = set.rPreTrigValue();
  r.SampleFrequency = set.rSampleFrequency();
  const TPreTrigRequest shown = r;
  if (ctx.Dialogs.PreTrigPos(r)) {
    // Kind and value are one choice: a push between them would split the
    // record by the new kind and the old value. Confirmed as shown, the
    // choice stays, also one beyond this record.
    if (r.Kind != shown.Kind || r.Value != shown.Value) {
      set.HoldNotification();
      set.SetPreTrigKind(r.Kind);
      set.SetPreTrigValue(r.Value);
      set.ReleaseNotification();
    }
    // Done on every confirmation, with the contents refilled before the menu texts.
    ctx.Main.FillMenuContents();
    FillScopeMenuTexts(ctx);
  }
}
