/*
 * Carries out the clicks in the channel menus by writing to the settings. A handler learns which
 * menu was used by comparing the addresses of the sender's ancestors, and which channel is meant
 * from ctx.MenuChannel, which the popup preparation in MenuChecks has to set beforehand. The lists
 * for range, units and mouse sensitivity exist once per channel menu, so a choice first clears the
 * marks in the copies and then sets them again for the channel concerned. The range and coupling
 * handlers put MenuChannel back to 0, after which a command does nothing to a channel until a menu
 * records one again.
 */
#include "menus/MenuChannel.h"

#include <string>
#include <vector>

#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"

namespace {

// Which menu a channel command's parent is.
enum TChannelMenu : uint8_t { cmNone, cmPopup, cmScope, cmTrans, cmSpectrum, cmVolt, cmVert };

// The two popups are recognised by their own address. A main menu's channel menu is recognised by
// its parent and by a position from 2 to 5, which stands for channels 1 to 4.
TChannelMenu MenuOf(TMenuContext &ctx, const TMenuItem *parent) {
  if (!parent) return cmNone;
  TMenuSet &m = ctx.Menus;
  if (parent == &m.Scope.ChannelAdjustMenu) return cmPopup;
  if (parent == &m.Spectrum.VertMenu) return cmVert;
  const TMenuItem *top = parent->Parent();
  const int i = parent->MenuIndex();
  if (!top || i < 2 || i > 5) return cmNone;
  if (top == &m.Scope.MainMenu) return cmScope;
  if (top == &m.Trans.MainMenu) return cmTrans;
  if (top == &m.Spectrum.MainMenu) return cmSpectrum;
  if (top == &m.Volt.MainMenu) return cmVolt;
  return cmNone;
}

// For a sub-item: the channel menu holding its list.
TChannelMenu ListMenuOf(TMenuContext &ctx, const TMenuItem &s) {
  // The sender's parent is the list, and the list's parent is the channel menu. MenuOf accepts
  // null, so a list without a parent gives cmNone.
  return s.Parent() ? MenuOf(ctx, s.Parent()->Parent()) : cmNone;
}

bool ValidChannel(int ch) { return ch >= 1 && ch <= 4; }

// Every copy of the list at position pos of the channel menus.
std::vector<TMenuItem *> ChannelLists(TMenuContext &ctx, int pos, bool withVert = true) {
  TMenuSet &m = ctx.Menus;
  // The popup's list has to stay first, because ChooseInLists takes the number of positions to
  // clear from lists.front().
  std::vector<TMenuItem *> lists{&m.Scope.ChannelAdjustMenu[pos]};
  for (TMenuItem *main : {&m.Scope.MainMenu, &m.Trans.MainMenu, &m.Spectrum.MainMenu})
    for (int i = 2; i <= 5; ++i)
      if ((*main)[i].Count() > pos) lists.push_back(&main->At({i, pos}));
  if (withVert && m.Spectrum.VertMenu.Count() > pos) lists.push_back(&m.Spectrum.VertMenu[pos]);
  return lists;
}

// Positions outside the list are ignored, including the -1 that ChooseInLists gives when nothing
// is checked.
void CheckAt(TMenuItem &list, int k) {
  if (k >= 0 && k < list.Count()) list[k].Checked = true;
}

// Unchecks the positions of the popup's list in every copy, checks sender and
// gives the first position checked in any copy.
int ChooseInLists(const std::vector<TMenuItem *> &lists, TMenuItem &sender) {
  const int n = lists.front()->Count();
  for (TMenuItem *l : lists)
    for (int k = 0; k < n && k < l->Count(); ++k) (*l)[k].Checked = false;
  // The marks are cleared before this, so the search below normally finds just the sender: a click
  // on position 3 of some copy gives 3. If several marks remain, the lowest position wins.
  sender.Checked = true;
  int first = -1;
  for (TMenuItem *l : lists)
    for (int k = 0; k < l->Count(); ++k)
      if ((*l)[k].Checked && (first < 0 || k < first)) first = k;
  return first;
}

// Marks position k only in the menus of channel ch, which sit at item ch + 1. Without withSpectrum
// the spectrum's menu is a null pointer in the loop and is skipped.
void CheckInMains(TMenuContext &ctx, int ch, int pos, int k, bool withSpectrum) {
  if (!ValidChannel(ch)) return;
  TMenuSet &m = ctx.Menus;
  for (TMenuItem *main : {&m.Scope.MainMenu, &m.Trans.MainMenu, withSpectrum ? &m.Spectrum.MainMenu : nullptr})
    if (main && (*main)[ch + 1].Count() > pos) CheckAt(main->At({ch + 1, pos}), k);
}

// The result is written only when the dialog is confirmed, so callers change a setting only on
// true. With 0 steps the spinner is not shown.
bool AskNumber(TMenuContext &ctx, size_t prompt, Extended min, Extended max, Extended value, int steps,
               TMenuWindow over, Extended &result) {
  TNumberInputRequest r;
  r.Prompt = ctx.AText(prompt);
  r.Min = min;
  r.Max = max;
  r.Value = value;
  r.SpinnerVisible = steps > 0;
  r.NumberOfSteps = steps;
  r.Over = over;
  if (!ctx.Dialogs.NumberInput(r)) return false;
  result = r.Value;
  return true;
}

}  // namespace

void HandleChannelAdjustMenu(TMenuContext &ctx, TMenuItem &s) {
  const TChannelMenu menu = MenuOf(ctx, s.Parent());
  if (menu == cmNone) return;
  const int pos = s.MenuIndex();
  // In this menu only position 2, the DC offset, is served. The channel comes from the clicked
  // menu itself, items 2 to 5 giving 1 to 4, and not from an earlier popup.
  if (menu == cmVolt) {
    if (pos != 2) return;
    ctx.MenuChannel = s.Parent()->MenuIndex() - 1;
  }
  const int ch = ctx.MenuChannel;
  if (!ValidChannel(ch)) return;  // no channel menu opened: nothing to act on
  TSettings &set = ctx.Main.Setting();
  // A mouse sensitivity of 20 gives the spinner 40 steps.
  const int steps = 2 * ctx.Main.AppSetting().GetMouseAdjustSens(ch);
  const bool spectrum = menu == cmSpectrum || menu == cmVert;
  const TMenuWindow over = s.Owner;
  Extended v = 0;
  switch (pos) {
    case 2: {
      const Extended l = ctx.Driver.GetMaxDCLevel(ch);
      if (AskNumber(ctx, 8947, -l, l, set.GetDCLevel(ch), steps, over, v)) set.SetDCLevel(ch, v);
      break;
    }
    case 3:
      if (spectrum) {
        if (AskNumber(ctx, 9058, MinAxisGain, MaxAxisGain, set.GetSpectrumGain(ch), steps, mwSpectrum, v))
          set.SetSpectrumGain(ch, v);
      } else if (AskNumber(ctx, 9058, MinAxisGain, MaxAxisGain, set.GetGain(ch), steps, over, v)) {
        set.SetGain(ch, v);
      }
      break;
    case 4: {
      const Extended sens = set.GetSensitivity(ch);
      if (spectrum) {
        const Extended g = set.GetSpectrumGain(ch);
        // A gain of at least 1 widens the limit, a smaller one leaves it at the range. With range
        // 10 and gain 2 the spectrum allows -30 to 30 and the other windows -20 to 20; with gain
        // 0.5 both allow -10 to 10.
        const Extended m = g >= 1 ? sens * g * 1.5L : sens;
        if (AskNumber(ctx, 9169, -m, m, set.GetSpectrumOffset(ch), steps, mwSpectrum, v)) set.SetSpectrumOffset(ch, v);
      } else {
        const Extended g = set.GetGain(ch);
        const Extended m = g >= 1 ? sens * g : sens;
        if (AskNumber(ctx, 9169, -m, m, set.GetOffset(ch), steps, over, v)) set.SetOffset(ch, v);
      }
      break;
    }
    case 7:
      if (spectrum) {
        if (AskNumber(ctx, 9280, -1e9L, 1e9L, set.GetSpectrumUnitsGain(ch), 0, over, v)) set.SetSpectrumUnitsGain(ch, v);
      } else if (AskNumber(ctx, 9280, -1e9L, 1e9L, set.GetUnitsGain(ch), 0, over, v)) {
        set.SetUnitsGain(ch, v);
      }
      break;
    case 8:
      if (spectrum) {
        if (AskNumber(ctx, 9391, -1e9L, 1e9L, set.GetSpectrumUnitsOffset(ch), 0, over, v))
          set.SetSpectrumUnitsOffset(ch, v);
      } else if (AskNumber(ctx, 9391, -1e9L, 1e9L, set.GetUnitsOffset(ch), 0, over, v)) {
        set.SetUnitsOffset(ch, v);
      }
      break;
    case 12:
      if (menu == cmPopup || menu == cmScope) set.SetShowChannel(ch, !set.GetShowChannel(ch));
      break;
    default:
      break;
  }
}

// The position found doubles as the index into SensitivityContents, which holds because
// ApplyRemoveRule keeps item i on entry i. The marks are updated even when no channel is recorded.
void HandleSensitivityMenu(TMenuContext &ctx, TMenuItem &s) {
  const int k = ChooseInLists(ChannelLists(ctx, 0), s);
  CheckAt(ctx.Menus.Scope.ChannelAdjustMenu[0], k);
  if (ctx.Menus.Spectrum.VertMenu.Count() > 0) CheckAt(ctx.Menus.Spectrum.VertMenu[0], k);
  const int ch = ctx.MenuChannel;
  if (ValidChannel(ch) && k >= 0) {
    CheckInMains(ctx, ch, 0, k, true);
    TSettings &set = ctx.Main.Setting();
    const Extended value = ctx.Main.Tables().SensitivityContents[static_cast<size_t>(k)].Value;
    // The value 0 belongs to the closing item of the list and means autoranging; a real range
    // switches autoranging off again.
    if (value == 0) {
      set.SetAutoRanging(ch, true);
    } else {
      set.SetAutoRanging(ch, false);
      set.SetSensitivity(ch, value);
    }
  }
  ctx.MenuChannel = 0;
}

void HandleCouplingMenu(TMenuContext &ctx, TMenuItem &s) {
  const int ch = ctx.MenuChannel;
  // Coupling 0 is the first item. A sender outside the channel menus counts as the second one and
  // gives 1.
  const bool ac = ListMenuOf(ctx, s) != cmNone && s.MenuIndex() == 0;
  if (ValidChannel(ch)) ctx.Main.Setting().SetCoupling(ch, ac ? 0 : 1);
  ctx.MenuChannel = 0;
}

void HandleInvertMenu(TMenuContext &ctx, TMenuItem &s) {
  const int ch = ctx.MenuChannel;
  const TChannelMenu menu = ListMenuOf(ctx, s);
  // The spectrum's menus are left out on purpose of this test, as their item 5 holds the axis
  // type. MenuChannel keeps its value here.
  const bool on = (menu == cmPopup || menu == cmScope || menu == cmTrans) && s.MenuIndex() == 0;
  if (ValidChannel(ch)) ctx.Main.Setting().SetInvert(ch, on ? itInvertOn : itInvertOff);
}

void HandleSpectrumAxisTypeMenu(TMenuContext &ctx, TMenuItem &s) {
  const int ch = ctx.MenuChannel;
  const TChannelMenu menu = ListMenuOf(ctx, s);
  const TAxisType type = (menu == cmSpectrum || menu == cmVert) && s.MenuIndex() == 0 ? atLin : atLog;
  TSettings &set = ctx.Main.Setting();
  if (ValidChannel(ch)) {
    set.SetAxisType(ch, type);
    // In hold mode the reference settings follow the new axis type, and each reference spectrum is
    // marked pending if its trace is active. Reference r is trace r + 4, so 1 to 4 read
    // TraceActive[5] to [8].
    if (set.amAcquisitionMode() == amHold) {
      ctx.Main.ReferenceSetting().SetAxisType(ch, type);
      if (ctx.Spectrum)
        for (int r = 1; r <= 4; ++r) ctx.Spectrum->SetRefSpectrumPending(r, set.TraceActive[r + 4]);
    }
  }
  if (ctx.Spectrum) ctx.Spectrum->NewMeasurement();
}

void HandleUnitsMenu(TMenuContext &ctx, TMenuItem &s) {
  const int k = ChooseInLists(ChannelLists(ctx, 6), s);
  const int ch = ctx.MenuChannel;
  CheckAt(ctx.Menus.Scope.ChannelAdjustMenu[6], k);
  if (k < 0 || !ValidChannel(ch)) return;
  TSettings &set = ctx.Main.Setting();
  const auto units = ctx.Main.Tables().UnitsContents;
  // A position past the end of the table is treated like an empty unit: both mean the user-defined
  // item and lead to the dialog.
  std::string u = k < static_cast<int>(units.size()) ? units[static_cast<size_t>(k)].UnitSymbol.str() : "";
  if (u.empty()) {
    TStringInputRequest r;
    r.Prompt = ctx.AText(8836);
    r.MaxLength = 5;
    r.Text = set.GetUnits(ch);
    r.Over = s.Owner;
    // Taken before the dialog opens, so that cancelling writes the channel's present unit back
    // unchanged.
    u = r.Text;
    if (ctx.Dialogs.StringInput(r)) u = r.Text.substr(0, 5);
  }
  set.SetUnits(ch, u);
  // The spectrum's main menu is excluded from this mark, unlike for range and mouse sensitivity.
  CheckInMains(ctx, ch, 6, k, false);
}

void HandleMouseSensMenu(TMenuContext &ctx, TMenuItem &s) {
  const int k = ChooseInLists(ChannelLists(ctx, 10), s);
  CheckAt(ctx.Menus.Scope.ChannelAdjustMenu[10], k);
  if (ctx.Menus.Spectrum.VertMenu.Count() > 10) CheckAt(ctx.Menus.Spectrum.VertMenu[10], k);
  const int ch = ctx.MenuChannel;
  if (!ValidChannel(ch) || k < 0) return;
  CheckInMains(ctx, ch, 10, k, true);
  const int32_t steps =
      static_cast<int32_t>(Round(ctx.Main.Tables().MouseSensContents[static_cast<size_t>(k)].Value));
  ctx.Main.AppSetting().SetMouseAdjustSens(ch, steps);
  // The scope window gets the step directly, in addition to the stored setting.
  ctx.Scope.SetAxisOffsetStep(ch, steps);
}

void HandleVertViewMenu(TMenuContext &ctx, TMenuItem &s) {
  TMenuItem &v = ctx.Menus.Scope.VertViewMenu;
  const int k = v.IndexOf(&s);
  if (k < 0 || k > 3) return;
  const TPopupSource src = v.PopupComponent;
  TMenuWindow w = mwScope;
  int ch = 1;
  // If the popup was not opened from a view button of the scope or recorder, the choice applies to
  // the scope's channel 1.
  if (src.Control == pcViewButton && (src.Window == mwScope || src.Window == mwTrans) && ValidChannel(src.Index)) {
    w = src.Window;
    ch = src.Index;
  }
  const int tag = k == 0 ? 4 : k;  // the view before the chosen one; the click steps on
  if (w == mwTrans && ctx.Trans)
    ctx.Trans->FullViewButtonClick(ch, tag);
  else if (w == mwScope)
    ctx.Scope.FullViewButtonClick(ch, tag);
}
