// Shapes of the built menus: counts, the positions handlers rely on, handler
// bindings, and what the instrument's capabilities hide.
#include "menus/VoltMenus.h"
#include "menus_fixture.h"

using namespace menutest;

namespace {

// Looks one level down only: a leaf gives 0, and a menu without items gives an empty vector.
std::vector<int> Counts(const TMenuItem &m) {
  std::vector<int> c;
  for (int i = 0; i < m.Count(); ++i) c.push_back(m[i].Count());
  return c;
}

// Adds the items of every depth by recursion and leaves out the root itself, so an item appended
// anywhere in the tree changes the sum, which a comparison of top-level counts could miss.
int TotalItems(const TMenuItem &m) {
  int n = m.Count();
  for (int i = 0; i < m.Count(); ++i) n += TotalItems(m[i]);
  return n;
}

}  // namespace

// Items are addressed by index path, so an item put in or taken out shifts all those after it at
// that level. The counts catch the shift, and the handlers checked at single paths show that the
// right item stands there.
TEST(MenuTree, ScopeMainMenu) {
  Rig r;
  const TMenuItem &main = r.menus.Scope.MainMenu;
  // One count for each top-level menu in order; indices 2 to 5 are the four channel menus, 13
  // items each.
  EXPECT_EQ(Counts(main), (std::vector<int>{13, 17, 13, 13, 13, 13, 10, 8, 4, 6, 8, 5, 3}));
  EXPECT_EQ(Counts(main[1]), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 10, 20, 0, 0, 0}));
  EXPECT_EQ(Counts(main[6]), (std::vector<int>{26, 8, 11, 0, 0, 0, 0, 0, 0, 4}));
  EXPECT_EQ(Counts(main[7]), (std::vector<int>{14, 9, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(main.At({11, 3}).Count(), 3);
  EXPECT_EQ(main.At({0, 7}).Count(), 1);
  // A hidden item stays in the tree with its child and handler, so the indices of the items after
  // it hold.
  EXPECT_FALSE(main.At({0, 7}).Visible);
  EXPECT_EQ(main.At({0, 7, 0}).OnClick, hFileExportClick);
  // Compares child counts only: captions and handlers could still differ between the popup and the
  // four copies.
  for (int c = 2; c <= 5; ++c) EXPECT_EQ(Counts(main[c]), Counts(r.menus.Scope.ChannelAdjustMenu)) << c;
  EXPECT_EQ(main.At({2, 1, 0}).OnClick, hCouplingMenuClick);
  EXPECT_EQ(main.At({3, 0, 2}).OnClick, hSensitivityMenuClick);
  EXPECT_EQ(main.At({1, 13, 5}).OnClick, hAverageMenuClick);
  EXPECT_EQ(main.At({11, 3, 1}).OnClick, hSettingsMenuItemClick);
  EXPECT_EQ(main.At({12, 2}).OnClick, hHelpMenuItemClick);
  EXPECT_EQ(main[0].OnClick, hMainMenuItemClick);
  EXPECT_EQ(main[4].OnClick, hNone);  // MainMenuItem12
  for (int k : {6, 7, 8}) EXPECT_FALSE(main.At({6, k}).Visible);
  EXPECT_EQ(r.menus.Scope.AverageMenu.Count(), 20);
  EXPECT_EQ(r.menus.Scope.AverageMenu[3].OnClick, hAverageMenuClick);
  EXPECT_EQ(r.menus.Scope.AverageMenu[3].Caption, main.At({1, 13, 3}).Caption);
}

TEST(MenuTree, SpectrumMenusAndPopups) {
  Rig r;
  const TMenuItem &main = r.menus.Spectrum.MainMenu;
  EXPECT_EQ(Counts(main), (std::vector<int>{13, 18, 13, 13, 13, 13, 10, 4, 8, 6, 3}));
  EXPECT_FALSE(main.At({0, 7}).Visible);
  EXPECT_EQ(main.At({0, 7}).Count(), 0);
  EXPECT_EQ(main.At({1, 9}).Count(), 20);
  EXPECT_EQ(main.At({1, 14}).Count(), 9);
  EXPECT_EQ(main.At({1, 15}).Count(), 2);
  // The same handler as in the scope's channel menu, while the axis type items below have one of
  // the spectrum's own.
  EXPECT_EQ(main.At({2, 1, 0}).OnClick, hCouplingMenuClick);
  EXPECT_EQ(main.At({2, 5, 1}).OnClick, hSpectrumAxisTypeMenuClick);
  EXPECT_EQ(main.At({2, 5, 1}).Owner, mwSpectrum);
  // 65536 down to 64: eleven lengths for a longest record of 65520.
  EXPECT_EQ(main.At({6, 1}).Count(), 11);
  // Where the scope has 11 and 4 children, the spectrum keeps empty, hidden items. Both menus thus
  // have ten places here.
  EXPECT_EQ(main.At({6, 2}).Count(), 0);
  EXPECT_EQ(main.At({6, 9}).Count(), 0);
  EXPECT_FALSE(main.At({6, 2}).Visible);
  EXPECT_FALSE(main.At({6, 9}).Visible);
  EXPECT_EQ(main.At({6, 5}).Count(), 4);
  EXPECT_EQ(main.At({6, 5, 3}).OnClick, hSpectrumHorAxisTypeMenuClick);
  EXPECT_EQ(main.At({9, 3}).Count(), 2);
  EXPECT_EQ(main.At({9, 4}).Count(), 2);
  EXPECT_EQ(main.At({9, 4, 0}).OnClick, hSpectrumInterpolationMenuClick);
  // The scope's own list keeps its own lengths.
  EXPECT_EQ(r.Scope({6, 1}).Count(), 8);
  const TSpectrumMenus &sp = r.menus.Spectrum;
  // The popups must follow the main menu's shape, so that one index means the same place in both.
  EXPECT_EQ(Counts(sp.HorizontalMenu), Counts(main[6]));
  EXPECT_EQ(Counts(sp.VertMenu), Counts(main[2]));
  EXPECT_EQ(sp.THDMenu[0].Count(), 9);
  EXPECT_EQ(sp.AverageMenu.Count(), 20);
  EXPECT_EQ(sp.AverageMenu[0].OnClick, hSpectrumAverageMenuClick);
}

TEST(MenuTree, RecorderMenusAndPopup) {
  Rig r;
  const TMenuItem &main = r.menus.Trans.MainMenu;
  // Hidden items are counted too: the channel menus still show 13 here although two of their items
  // are checked as hidden below.
  EXPECT_EQ(Counts(main), (std::vector<int>{13, 16, 13, 13, 13, 13, 10, 8, 4, 6, 9, 6, 3}));
  EXPECT_EQ(main.At({1, 6}).Count(), 6);
  EXPECT_EQ(main.At({1, 12}).Count(), 2);
  EXPECT_EQ(main.At({1, 12, 1}).OnClick, hTransScrollMenuItemClick);
  EXPECT_EQ(main.At({6, 0}).Count(), 0);
  EXPECT_EQ(main.At({6, 2}).Count(), 0);
  EXPECT_FALSE(main.At({6, 2}).Visible);
  EXPECT_EQ(main.At({6, 1, 3}).OnClick, hTransRecLenMenuItemClick);
  EXPECT_EQ(main.At({6, 9}).Count(), 4);
  EXPECT_FALSE(main.At({7, 6}).Visible);
  EXPECT_EQ(main.At({10, 8}).OnClick, hReferenceMenuItemClick);
  EXPECT_EQ(main.At({11, 3}).Count(), 2);
  EXPECT_EQ(main.At({11, 3, 0}).OnClick, hTransHorAxisTypeMenuClick);
  EXPECT_EQ(main.At({11, 4}).Count(), 3);
  for (int c = 2; c <= 5; ++c) {
    EXPECT_FALSE(main.At({c, 11}).Visible);
    EXPECT_FALSE(main.At({c, 12}).Visible);
  }
  const TMenuItem &h = r.menus.Trans.HorizontalMenu;
  // Equal counts say nothing of visibility: the item at 9 has four children in both menus, yet is
  // hidden in this popup.
  EXPECT_EQ(Counts(h), Counts(main[6]));
  EXPECT_EQ(h[1][0].OnClick, hTransRecLenMenuItemClick);
  EXPECT_FALSE(h[2].Visible);
  EXPECT_FALSE(h[9].Visible);
}

// The Rig comes with its menus built, so each build call here is a second one and must leave the
// trees as they are.
TEST(MenuTree, BuildingTwiceAddsNothing) {
  Rig r;
  const int scope = TotalItems(r.menus.Scope.MainMenu), trans = TotalItems(r.menus.Trans.MainMenu),
            spectrum = TotalItems(r.menus.Spectrum.MainMenu);
  BuildScopeMenusOnce(r.menus);
  BuildTransMenusOnce(r.menus);
  CreateSpectrumMenusOnce(r.menus, r.main.Tables().SpectrumLengthContents);
  EXPECT_EQ(TotalItems(r.menus.Scope.MainMenu), scope);
  EXPECT_EQ(TotalItems(r.menus.Trans.MainMenu), trans);
  EXPECT_EQ(TotalItems(r.menus.Spectrum.MainMenu), spectrum);
  // The average popups are roots of their own, outside the main menu totals, and need a check of
  // their own.
  EXPECT_EQ(r.menus.Scope.AverageMenu.Count(), 20);
  EXPECT_EQ(r.menus.Spectrum.AverageMenu.Count(), 20);
}

// Each row changes the default capabilities, builds the menus and then looks at the trigger items.
// Rows also list items that must stay visible, so that hiding too much fails as well.
TEST(MenuTree, CapabilitiesHideWhatTheInstrumentLacks) {
  struct Case {
    const char *name;
    // Lambdas without captures convert to this plain function pointer, so each row carries its own
    // change.
    void (*set)(TMenuCapabilities &);
    std::vector<std::vector<int>> hiddenInTrigger;  // paths under scope [7] and TriggerMenu
    std::vector<std::vector<int>> shownInTrigger;
  };
  // The first row fixes the base the others depart from: {0, 13} is hidden there and shown once
  // bHasPxiExtTrigger is set, {0, 7} is shown there and hidden once bHasAndOrTrigger is cleared.
  const Case cases[] = {
      {"defaults", [](TMenuCapabilities &) {}, {{0, 4}, {0, 13}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {0, 10}},
       {{0, 5}, {0, 7}, {0, 8}, {0, 9}, {1, 2}, {1, 3}}},
      {"no and/or", [](TMenuCapabilities &c) { c.bHasAndOrTrigger = false; }, {{0, 7}, {0, 8}}, {{0, 9}}},
      {"no xor", [](TMenuCapabilities &c) { c.bHasXorTrigger = false; }, {{0, 9}}, {{0, 7}}},
      {"no window", [](TMenuCapabilities &c) { c.bHasWindowTrigger = false; }, {{1, 2}, {1, 3}}, {{1, 0}}},
      {"pxi", [](TMenuCapabilities &c) { c.bHasPxiExtTrigger = true; }, {}, {{0, 13}}},
      {"tv and generator", [](TMenuCapabilities &c) { c.bHasTVFrameTrigger = c.bHasTVLineTrigger = c.bHasGeneratorTrigger = true; },
       {}, {{1, 4}, {1, 5}, {1, 6}, {0, 10}, {0, 11}, {0, 12}}},
      {"analog ext only", [](TMenuCapabilities &c) { c.bHasDigitalExtTrigger = false; c.bHasAnalogExtTrigger = true; },
       {{0, 5}}, {{0, 6}}},
  };
  for (const Case &c : cases) {
    // A new Rig for each row keeps one row's change out of the next. The capabilities go in before
    // the build, because the build sets the visibility from them.
    Rig r(2, false);
    c.set(r.driver.Caps);
    BuildAndCaptionAllMenus(r.ctx);
    // The first index picks the submenu and the second the item in it: {1, 4} is item 4 of submenu
    // 1 under whichever trigger menu is passed.
    auto at = [](TMenuItem &m, const std::vector<int> &p) { return &m.At({p[0], p[1]}); };
    // The popup and its places in the scope's and the recorder's main menu are separate items, and
    // each must have been hidden or shown by itself.
    for (TMenuItem *trig : {&r.menus.Scope.TriggerMenu, &r.Scope({7}), &r.Trans({7})}) {
      for (const auto &p : c.hiddenInTrigger) EXPECT_FALSE(at(*trig, p)->Visible) << c.name << " " << p[0] << "," << p[1];
      for (const auto &p : c.shownInTrigger) EXPECT_TRUE(at(*trig, p)->Visible) << c.name << " " << p[0] << "," << p[1];
    }
  }
  // No DC level: every DC-offset item hidden, in the popup and all copies.
  Rig r(2, false);
  r.driver.Caps.bHasDCLevel = false;
  BuildAndCaptionAllMenus(r.ctx);
  EXPECT_FALSE(r.menus.Scope.ChannelAdjustMenu[2].Visible);
  for (int c = 2; c <= 5; ++c) {
    EXPECT_FALSE(r.Scope({c, 2}).Visible);
    EXPECT_FALSE(r.Trans({c, 2}).Visible);
    EXPECT_FALSE(r.Spect({c, 2}).Visible);
  }
  // The counterpart with the default capabilities: without it, an item that is hidden in any case
  // would pass the checks above.
  Rig withDC;
  EXPECT_TRUE(withDC.Scope({2, 2}).Visible);
}

TEST(MenuTree, VoltmeterChannelMenus) {
  struct Case { int channels; TCh2MeasureMode avo; int ch2Ranges; };
  // The last number is the length of channel 2's range list, which follows the measure mode: ten
  // for volts and ohms, four for amperes. Channel 1 keeps ten in all three cases.
  for (const Case c : {Case{2, VoltMeasure, 10}, Case{1, OhmMeasure, 10}, Case{4, AmpMeasure, 4}}) {
    TMenuSet m;
    BuildVoltMenus(m, c.channels, 9, c.avo);
    TMenuItem &main = m.Volt.MainMenu;
    EXPECT_EQ(Counts(main), (std::vector<int>{6, 8, 10, 10, 10, 10, 3, 7, 3}));
    EXPECT_EQ(main.At({2, 0}).Count(), 10);
    EXPECT_EQ(main.At({3, 0}).Count(), c.ch2Ranges);
    EXPECT_FALSE(main.At({2, 3}).Visible);
    // The tag is not the index: the child at 2 carries 4.
    EXPECT_EQ(main.At({2, 3, 2}).Tag, 4);
    EXPECT_EQ(main.At({4, 2}).OnClick, hChannelAdjustMenuItemClick);
    EXPECT_EQ(Counts(main.At({2, 7})), (std::vector<int>{11, 18, 13, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // With 1 channel both are true, with 2 only ch3Hidden, with 4 neither.
    const bool ch3Hidden = c.channels <= 2, ch2Hidden = c.channels == 1;
    EXPECT_EQ(main.At({2, 8, 1, 2}).Visible, !ch3Hidden);
    EXPECT_EQ(main.At({2, 9, 1, 1}).Visible, !ch2Hidden);
    // Hidden for exactly two channels, so the cases of one and of four channels both expect it
    // visible.
    EXPECT_EQ(main.At({3, 7, 1, 3}).Visible, !(c.channels == 2));
  }
  TMenuSet m;
  BuildVoltMenus(m, 2, 9, VoltMeasure);
  m.Volt.MainMenu.At({3, 0}).Checked = true;
  // Building the list again replaces the ten volt ranges with ten ohm ranges; appending them would
  // give 20.
  BuildVoltInputRangeMenu(m, 3, 9, OhmMeasure);
  EXPECT_EQ(m.Volt.MainMenu.At({3, 0}).Count(), 10);
}

// A wrong path throws instead of giving some other item, so a mistaken index in these tests cannot
// pass unnoticed.
TEST(MenuTree, ListIndexBeyondTheEndIsAnError) {
  TMenuSet m;
  EXPECT_THROW(m.Scope.FileMenu[13], EListError);
  EXPECT_THROW(m.Scope.MainMenu.At({0, 0}), EListError);  // not built yet
}
