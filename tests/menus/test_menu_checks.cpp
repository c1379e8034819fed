// Check marks set when menus open, for combinations of settings.
#include "menus_fixture.h"

using namespace menutest;

namespace {
// Collects the check marks of the first n items so that a whole menu is compared at once and a
// stray mark fails too. The caller must keep n within the item count, as nothing here tests it.
std::vector<bool> Marks(const TMenuItem &m, int n) {
  std::vector<bool> v;
  for (int i = 0; i < n; ++i) v.push_back(m[i].Checked);
  return v;
}
}  // namespace

// With four channels each active channel has its own mark, so mCh12 marks items 0 and 1. With two
// channels the same mode marks the single dual item, 4, and leaves the channel items clear.
TEST(MenuChecks, MeasureMenuByModeAndChannelCount) {
  struct Case { TMeasureMode mode; int channels; std::vector<bool> marks; };
  const Case cases[] = {
      {mCh12, 4, {1, 1, 0, 0, 0, 0}}, {mCh12, 2, {0, 0, 0, 0, 1, 0}}, {mXY, 2, {0, 0, 0, 0, 0, 1}},
      {mCh13, 4, {1, 0, 1, 0, 0, 0}}, {mCh2, 2, {0, 1, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    Rig r(c.channels);
    // The mode is set before the menu opens, because opening is what brings the marks up to date.
    r.main.setting.SetMeasureMode(c.mode);
    r.Open(mwScope, r.Scope({1}));
    EXPECT_EQ(Marks(r.Scope({1}), 6), c.marks) << int(c.mode) << " " << c.channels;
  }
}

// An open list marks one item: the entry that matches the setting or, where none does, its last
// item. The cases share one rig and run in order, so a setting made by one case still holds in the
// next; the range of 7, for example, is tried with auto ranging already switched off.
TEST(MenuChecks, ListsFirstMatchElseLast) {
  Rig r;
  TSettings &s = r.main.setting;
  struct Case { std::function<void()> set; std::vector<int> path; int checked; };
  const Case cases[] = {
      {[&] { s.SetSampleFrequency(1e6); }, {6, 0}, 5},
      {[&] { s.SetSampleFrequency(3e6); }, {6, 0}, 25},  // unknown: the last item, hidden
      {[&] { s.SetRecordLength(5000); }, {6, 1}, 2},
      {[&] { s.SetRecordLength(1234); }, {6, 1}, 7},
      {[&] { s.SetPreTrigValue(30); }, {6, 2}, 3},
      {[&] { s.SetAutoRanging(1, false); s.SetSensitivity(1, 8); }, {2, 0}, 5},
      {[&] { s.SetSensitivity(1, 7); }, {2, 0}, 9},  // not in the table: Autoranging
      {[&] { s.SetAutoRanging(1, true); s.SetSensitivity(1, 8); }, {2, 0}, 9},
      {[&] { s.SetUnits(2, "Hz"); }, {3, 6}, 7},
      {[&] { s.SetUnits(2, "xyz"); }, {3, 6}, 12},
      {[&] { r.main.app.SetMouseAdjustSens(1, 32); }, {2, 10}, 3},
      {[&] { s.SetAveragingNumber(6); }, {1, 13}, 6},
      {[&] { s.SetTriggerSource(tsAnaExt); }, {7, 0}, 6},
      {[&] { s.SetTriggerSource(tsGenNew); }, {7, 0}, 11},
      {[&] { s.SetTriggerKind(tkFalling); }, {7, 1}, 1},
      {[&] { s.SetScopeCursorType(ctSmallCursors); }, {8}, 3},
      {[&] { r.main.app.SetMouseAdjustSensHor(7); }, {6, 9}, 2},
      {[&] { r.main.app.SetScopeInterpolation(itLinear); }, {11, 3}, 1},
  };
  for (const Case &c : cases) {
    c.set();
    // A path of one index names a top-level menu used as a list itself, as the cursor menu is.
    TMenuItem &list = c.path.size() == 1 ? r.Scope({c.path[0]}) : r.Scope({c.path[0], c.path[1]});
    r.Open(mwScope, list);
    // Each item is compared, so a mark left over from the preceding case is caught as well as a
    // missing one.
    for (int i = 0; i < list.Count(); ++i)
      EXPECT_EQ(list[i].Checked, i == c.checked) << c.path[0] << "," << (c.path.size() > 1 ? c.path[1] : -1) << " item " << i;
  }
  // Opening a channel menu tells the channel commands their channel.
  r.Open(mwScope, r.Scope({4}));
  // Channel menus begin at main menu index 2, so index 4 is channel 3.
  EXPECT_EQ(r.ctx.MenuChannel, 3);
  // Envelope count not in the table: nothing checked.
  s.SetEnvelopeNumber(1000);
  r.Open(mwScope, r.Scope({1, 12}));
  EXPECT_EQ(Marks(r.Scope({1, 12}), 10), std::vector<bool>(10, false));
  // Source without an item checks none.
  s.SetTriggerSource(tsNeverTrig);
  r.Open(mwScope, r.Scope({7, 0}));
  EXPECT_EQ(Marks(r.Scope({7, 0}), 14), std::vector<bool>(14, false));
}

// Enabling, visibility and marks are refreshed on opening, so each change of a setting below is
// followed by another opening before anything is checked.
TEST(MenuChecks, EnablingAndPopups) {
  Rig r;
  TSettings &s = r.main.setting;
  s.SetMeasureMode(mCh1);
  r.Open(mwScope, r.Scope({9}));
  EXPECT_FALSE(r.Scope({9, 2}).Enabled);
  s.SetMeasureMode(mCh12);
  r.Open(mwScope, r.Scope({9}));
  EXPECT_TRUE(r.Scope({9, 4}).Enabled);

  // Popup on the recorder's axis: the current range, not Autoranging, which is hidden.
  TMenuItem &p = r.menus.Scope.ChannelAdjustMenu;
  s.SetAutoRanging(2, true);
  s.SetSensitivity(2, 8);
  // The popup is shared by windows and channels. The control it opens on, given as kind, window
  // and channel, decides which channel the commands act on and which items are offered.
  p.PopupComponent = {pcVertAxis, mwTrans, 2};
  MenuPopup(r.ctx, p);
  EXPECT_EQ(r.ctx.MenuChannel, 2);
  EXPECT_TRUE(p.At({0, 5}).Checked);
  EXPECT_FALSE(p.At({0, 9}).Checked);
  EXPECT_FALSE(p.At({0, 9}).Visible);
  EXPECT_EQ(p[0].Caption, BS("&Sensitivity", "<F7/F8>"));
  // Opening the same popup on the scope must bring back the Autoranging item that the recorder's
  // opening has hidden.
  p.PopupComponent = {pcVertAxis, mwScope, 2};
  MenuPopup(r.ctx, p);
  EXPECT_TRUE(p.At({0, 9}).Checked);
  EXPECT_TRUE(p.At({0, 9}).Visible);
  // A range not in the table: no item in the popup (the main menu checks Autoranging).
  s.SetAutoRanging(2, false);
  s.SetSensitivity(2, 7);
  MenuPopup(r.ctx, p);
  EXPECT_EQ(Marks(p[0], p[0].Count()), std::vector<bool>(p[0].Count(), false));

  // Time-base views.
  struct View { int32_t rl, post, offset; Extended gain; int item, tag; };
  // With 10000 samples and gain 2 the screen holds 5000. Offset 5000 shows exactly the half after
  // the trigger, item 0; at 4999 no preset fits and item 4 is marked. Gain 1 at offset 0 is item
  // 1, or item 2 when the whole record lies after the trigger.
  for (const View v : {View{10000, 5000, 5000, 2, 0, 2}, View{10000, 5000, 4999, 2, 4, 5}, View{10000, 5000, 0, 1, 1, 1},
                       View{10000, 10000, 0, 1, 2, 3}}) {
    s.SetRecordLength(v.rl);
    s.SetPostSamples(v.post);
    s.SetHorGain(v.gain);
    s.SetHorOffset(v.offset);
    MenuPopup(r.ctx, r.menus.Scope.HorViewMenu);
    EXPECT_TRUE(r.menus.Scope.HorViewMenu[v.item].Checked) << v.offset;
    // The tag numbers the views in another order than the menu does: item 0 gives 2 and item 1
    // gives 1.
    EXPECT_EQ(r.scope.TimebaseViewTag, v.tag);
  }
  // Cursor popup: the window comes from the control it opened on.
  s.SetTransCursorType(ctLargeCursors);
  r.menus.Scope.CursorsMenu.PopupComponent = {pcGraph, mwTrans, 0};
  MenuPopup(r.ctx, r.menus.Scope.CursorsMenu);
  EXPECT_EQ(r.menus.Scope.CursorsMenu.Tag, 3);
  EXPECT_TRUE(r.menus.Scope.CursorsMenu[2].Checked);
  // Vertical view of channel 3's button.
  s.SetSensitivity(3, 4);
  s.SetGain(3, 0.5L);
  s.SetOffset(3, 2);
  r.menus.Scope.VertViewMenu.PopupComponent = {pcViewButton, mwScope, 3};
  MenuPopup(r.ctx, r.menus.Scope.VertViewMenu);
  EXPECT_TRUE(r.menus.Scope.VertViewMenu[1].Checked);
}
