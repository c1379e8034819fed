/*
 * Builds the main menus of the scope, recorder and spectrum analyser by cloning the scope's popup
 * menus and adding new items with a click handler. The scope's popups are the shared masters, so
 * their content and trigger visibility are settled first, and edits for one window are made on its
 * clones. Items are addressed by index paths such as {1, 13}, so the order of additions fixes each
 * address. BuildAndCaptionAllMenus runs the whole sequence, and a flag per window keeps a second
 * run from building again.
 */
#include "menus/MenuBuild.h"

#include "menus/MenuCaptions.h"
#include "menus/MenuContext.h"

namespace {

// A negative count takes the whole master; otherwise the first count items are cloned, so 6 takes
// items 0 to 5 and the master must have that many.
void CloneAll(TMenuItem &target, const TMenuItem &master, TMenuWindow owner, bool withSubItems, int count = -1) {
  const int n = count < 0 ? master.Count() : count;
  for (int i = 0; i < n; ++i) CloneMenuItem(target, master[i], owner, withSubItems);
}

void AddNew(TMenuItem &parent, int n, THandlerId onClick, const char *caption = "") {
  for (int i = 0; i < n; ++i) parent.Add(onClick).Caption = caption;
}

// Recorder and its popup: sub-items only under [1] and [3..9]; the
// record-length items run the recorder's own handler; [2] hidden.
void CloneTransHorizontal(TMenuItem &target, const TMenuItem &master) {
  for (int i = 0; i < master.Count(); ++i) {
    TMenuItem &c = CloneMenuItem(target, master[i], mwTrans, false);
    if (i == 0 || i == 2) continue;
    for (int j = 0; j < master[i].Count(); ++j) {
      TMenuItem &s = CloneMenuItem(c, master[i][j], mwTrans, false);
      if (i == 1) s.OnClick = hTransRecLenMenuItemClick;
    }
  }
  // Set on the clone, so the scope's own item keeps its visibility; hiding instead of leaving it
  // out keeps items 3 and up at the master's positions.
  target[2].Visible = false;
}

}  // namespace

void BuildScopeMenus(TMenuSet &m) {
  TScopeMenus &s = m.Scope;
  TMenuItem &main = s.MainMenu;
  CloneAll(main[0], s.FileMenu, mwScope, true);
  main.At({0, 7}).Add(hFileExportClick);
  // Creates positions 0 to 16, which must exist before the paths {1, 11} to {1, 13} below can be
  // used.
  AddNew(main[1], 17, hMeasureMenuItemClick);
  AddNew(main.At({1, 11}), 2, hEnvelopeModeMenuItemClick);
  AddNew(main.At({1, 12}), 10, hEnvelopeNumberMenuItemClick);
  AddNew(main.At({1, 13}), 20, hAverageMenuClick);
  // Channel c goes to position c + 1, so channels 1 to 4 fill 2 to 5, all from one master.
  for (int c = 1; c <= 4; ++c) CloneAll(main[c + 1], s.ChannelAdjustMenu, mwScope, true);
  CloneAll(main[6], s.HorizontalMenu, mwScope, true);
  CloneAll(main[7], s.TriggerMenu, mwScope, true);
  CloneAll(main[8], s.CursorsMenu, mwScope, false);
  CloneAll(main[9], s.MathMenu, mwScope, false, 6);
  CloneAll(main[10], s.ReferenceMenu, mwScope, false);
  AddNew(main[11], 5, hSettingsMenuItemClick);
  AddNew(main.At({11, 3}), 3, hSettingsMenuItemClick);
  AddNew(main[12], 3, hHelpMenuItemClick);
  s.MenusBuilt = true;
}

// BuildScopeMenus sets the flag itself, so calling it directly first makes this return without
// filling AverageMenu. The 20 in the loop must match the number of items added under {1, 13}.
void BuildScopeMenusOnce(TMenuSet &m) {
  if (m.Scope.MenusBuilt) return;
  BuildScopeMenus(m);
  const TMenuItem &avg = m.Scope.MainMenu.At({1, 13});
  for (int k = 0; k < 20; ++k) {
    TMenuItem &i = m.Scope.AverageMenu.Add(avg[k].OnClick);
    i.Caption = avg[k].Caption;
  }
}

void CloneTransHorizontalMenu(TMenuSet &m) { CloneTransHorizontal(m.Trans.HorizontalMenu, m.Scope.HorizontalMenu); }

void BuildTransMenus(TMenuSet &m) {
  const TScopeMenus &s = m.Scope;
  TMenuItem &main = m.Trans.MainMenu;
  CloneAll(main[0], s.FileMenu, mwTrans, true);
  main.At({0, 7}).Add(hFileExportClick);
  AddNew(main[1], 16, hMeasureMenuItemClick, "-");
  AddNew(main.At({1, 12}), 2, hTransScrollMenuItemClick);
  AddNew(main.At({1, 6}), 6, hTransScrollMenuItemClick);
  for (int c = 1; c <= 4; ++c) CloneAll(main[c + 1], s.ChannelAdjustMenu, mwTrans, true);
  CloneTransHorizontal(main[6], s.HorizontalMenu);
  CloneAll(main[7], s.TriggerMenu, mwTrans, true);
  main.At({7, 6}).Visible = false;
  CloneAll(main[8], s.CursorsMenu, mwTrans, false);
  CloneAll(main[9], s.MathMenu, mwTrans, false);
  CloneAll(main[10], s.ReferenceMenu, mwTrans, false);
  // One item more than the scope's list, sharing the last item's handler; ReferenceMenu must not
  // be empty, or the index would be -1.
  main[10].Add(s.ReferenceMenu[s.ReferenceMenu.Count() - 1].OnClick);
  AddNew(main[11], 6, hSettingsMenuItemClick);
  AddNew(main.At({11, 3}), 2, hTransHorAxisTypeMenuClick);
  AddNew(main.At({11, 4}), 3, hSettingsMenuItemClick);
  AddNew(main[12], 3, hHelpMenuItemClick);
  CloneTransHorizontalMenu(m);
}

// The flag is set here and not in BuildTransMenus, so a direct call to that function leaves it
// clear and a later call here builds again.
void BuildTransMenusOnce(TMenuSet &m) {
  if (!m.Trans.MenusBuilt) BuildTransMenus(m);
  m.Trans.MenusBuilt = true;
}

void BuildSpectrumMenus(TMenuSet &m, std::span<const TMenuItemContent> spectrumLengths) {
  const TScopeMenus &s = m.Scope;
  TMenuItem &main = m.Spectrum.MainMenu;
  CloneAll(main[0], s.FileMenu, mwSpectrum, true);
  main.At({0, 7}).Visible = false;
  AddNew(main[1], 18, hMeasureMenuItemClick);
  AddNew(main.At({1, 14}), 9, hSpectrumTHDMenuItemClick);
  AddNew(main.At({1, 9}), 20, hSpectrumAverageMenuClick);
  AddNew(main.At({1, 15}), 2, hSpectrumTHDPresentMenuItemClick);
  for (int c = 1; c <= 4; ++c) {
    CloneAll(main[c + 1], s.ChannelAdjustMenu, mwSpectrum, true);
    // The first two items under the channel's item 5 were cloned with the scope's handlers; these
    // replace them for this window.
    main.At({c + 1, 5, 0}).OnClick = hSpectrumAxisTypeMenuClick;
    main.At({c + 1, 5, 1}).OnClick = hSpectrumAxisTypeMenuClick;
  }
  CloneAll(main[6], s.HorizontalMenu, mwSpectrum, true);
  AddNew(main.At({6, 5}), 4, hSpectrumHorAxisTypeMenuClick);
  while (main.At({6, 2}).Count() > 0) main.At({6, 2}).Delete(0);
  while (main.At({6, 9}).Count() > 0) main.At({6, 9}).Delete(0);
  // Items 2 and 9 are emptied and hidden but stay in place, so their neighbours keep their
  // positions.
  main.At({6, 2}).Visible = false;
  main.At({6, 9}).Visible = false;
  TMenuItem &lengths = main.At({6, 1});
  // Trims from the end and stops at the first non-zero value, so list position and table index
  // stay equal. With values 1000, 2000, 4000, 0, 0, five cloned items shrink to three, and two
  // grow to three in the next loop. The table needs an entry for each cloned item.
  while (lengths.Count() > 0 && spectrumLengths[static_cast<size_t>(lengths.Count() - 1)].Value == 0)
    lengths.Delete(lengths.Count() - 1);
  // A scope list shorter than the spectrum's table still offers every length
  // the spectrum analyser can use.
  while (lengths.Count() < static_cast<int>(spectrumLengths.size()) &&
         spectrumLengths[static_cast<size_t>(lengths.Count())].Value != 0)
    lengths.Add(hRecLenMenuItemClick);
  // No trigger or math menu is cloned here, so cursors sit at 7, settings at 9 and help at 10,
  // unlike in the other two windows.
  CloneAll(main[7], s.CursorsMenu, mwSpectrum, false);
  CloneAll(main[8], s.ReferenceMenu, mwSpectrum, false);
  AddNew(main[9], 6, hSettingsMenuItemClick);
  AddNew(main.At({9, 3}), 2, hSpectrumLogRangeMenuClick);
  AddNew(main.At({9, 4}), 2, hSpectrumInterpolationMenuClick);
  AddNew(main[10], 3, hHelpMenuItemClick);
}

void CreateSpectrumMenusOnce(TMenuSet &m, std::span<const TMenuItemContent> spectrumLengths) {
  TSpectrumMenus &sp = m.Spectrum;
  if (!sp.MenusCreated) {
    BuildSpectrumMenus(m, spectrumLengths);
    // The popups are copied from the finished main menu, so they take over its trimmed lengths and
    // replaced handlers; VertMenu comes from channel 1's entry at position 2.
    CloneAll(sp.HorizontalMenu, sp.MainMenu[6], mwSpectrum, true);
    CloneAll(sp.VertMenu, sp.MainMenu[2], mwSpectrum, true);
    AddNew(sp.THDMenu[0], 9, hSpectrumTHDMenuItemClick);
    const TMenuItem &avg = sp.MainMenu.At({1, 9});
    for (int k = 0; k < avg.Count(); ++k) {
      TMenuItem &i = sp.AverageMenu.Add(avg[k].OnClick);
      i.Caption = avg[k].Caption;
    }
  }
  sp.MenusCreated = true;
}

void ShowGeneratorTriggerSources(TMenuSet &m, bool hasGeneratorSources) {
  for (int k = 10; k <= 12; ++k) m.Scope.TriggerMenu.At({0, k}).Visible = hasGeneratorSources;
}

void FitTriggerMenus(TMenuSet &m, bool tvFrame, bool tvLine, bool digitalExt, bool analogExt) {
  TMenuItem &t = m.Scope.TriggerMenu;
  t.At({1, 5}).Visible = tvFrame;
  t.At({1, 6}).Visible = tvFrame;
  t.At({1, 4}).Visible = tvLine;
  t.At({0, 5}).Visible = digitalExt;
  t.At({0, 6}).Visible = analogExt;
}

// Trigger fitting changes just the scope's popup, so it must precede the builds that clone it.
// Captioning follows each build because the items must exist first. On a repeated call the builds
// are skipped while fitting and captioning run again.
void BuildAndCaptionAllMenus(TMenuContext &ctx) {
  const TMenuCapabilities &caps = ctx.Caps();
  ctx.Main.FillMenuContents();
  ShowGeneratorTriggerSources(ctx.Menus, caps.bHasGeneratorTrigger);
  FillScopeMenuTexts(ctx);
  FitTriggerMenus(ctx.Menus, caps.bHasTVFrameTrigger, caps.bHasTVLineTrigger, caps.bHasDigitalExtTrigger,
                  caps.bHasAnalogExtTrigger);
  BuildScopeMenusOnce(ctx.Menus);
  CaptionScopeMainMenu(ctx);
  BuildTransMenusOnce(ctx.Menus);
  CaptionTransMenus(ctx);
  CreateSpectrumMenusOnce(ctx.Menus, ctx.Main.Tables().SpectrumLengthContents);
  CaptionSpectrumMenus(ctx);
}
