// Captions against the English language file: key hints, joined texts, the
// value lists and their user-defined items.
#include "menus_fixture.h"

using namespace menutest;

// Captions are read from menus already built and captioned. A brace list is a path of zero-based
// indexes from the main menu down, so {0, 3, 0} is the first entry of the fourth item under File.
// Adding or removing an item shifts the paths of the items behind it, here and in the check and
// handler tests.
TEST(MenuCaptions, ScopeMainMenuInEnglish) {
  Rig r;
  EXPECT_EQ(r.Scope({0}).Caption, "&File");
  EXPECT_EQ(r.Scope({3}).Caption, "Ch&2");
  EXPECT_EQ(r.Scope({0, 0}).Caption, "&Save instrument setting ...");
  EXPECT_EQ(r.Scope({0, 3, 0}).Caption, "&Binary");
  EXPECT_EQ(r.Scope({0, 7}).Caption, "Export waveform");
  EXPECT_EQ(r.Scope({0, 7, 0}).Caption, "DasyLab .ASC");
  EXPECT_EQ(r.Scope({0, 9}).Caption, BS("&Print ...", "<Ctrl+P>"));
  EXPECT_EQ(r.Scope({2, 0}).Caption, BS("&Sensitivity", "<F5/F6>"));
  EXPECT_EQ(r.Scope({2, 1, 0}).Caption, BS("Coupling &AC", "<A>"));
  EXPECT_EQ(r.Scope({5, 5}).Caption, BS("&Invert", "<Shift+Ctrl+I>"));
  EXPECT_EQ(r.Scope({3, 0}).Caption, BS("&Sensitivity", "<F7/F8>"));
  EXPECT_EQ(r.Scope({1, 8}).Caption, BS("&Stop continuous measuring", "<S>"));
  EXPECT_EQ(r.Scope({1, 13}).Caption, "Perform averaging of");
  EXPECT_EQ(r.Scope({1, 13, 0}).Caption, "1 measurement");
  EXPECT_EQ(r.Scope({1, 13, 1}).Caption, "4 measurements");
  EXPECT_EQ(r.Scope({1, 13, 15}).Caption, "65535 measurements");
  // The averaging popup and the main menu's averaging list must agree index by index, since a
  // click on either stores the number by position.
  EXPECT_EQ(r.menus.Scope.AverageMenu[15].Caption, "65535 measurements");
  EXPECT_EQ(r.Scope({1, 12, 8}).Caption, "infinite measurements");
  EXPECT_EQ(r.Scope({6, 0}).Caption, BS("Sample &frequency", "<F3/F4>"));
  EXPECT_EQ(r.Scope({6, 9, 3}).Caption, "  &4 steps per screen");
  EXPECT_EQ(r.Scope({7, 2}).Caption, "Ch1 Level and Hysteresis ...");
  EXPECT_EQ(r.Scope({10, 3}).Caption, "Display Ref&2");
  EXPECT_EQ(r.Scope({11, 3, 2}).Caption, "Quadratical");
  EXPECT_EQ(r.Scope({12, 2}).Caption, "&About");
  Rig four(4);
  // With four channels the second channel's menu shows Shift+F5/F6 where the default rig above
  // shows F7/F8, so the hint depends on the channel count as well as on the channel.
  EXPECT_EQ(four.Scope({3, 0}).Caption, BS("&Sensitivity", "<Shift+F5/F6>"));
}

TEST(MenuCaptions, ValueListsAndUserDefinedItems) {
  Rig r;
  const TMenuItem &freq = r.menus.Scope.HorizontalMenu[0];
  // The list has a fixed 26 items. Ten rates fill 0 to 9, the user-defined item takes the first
  // free place, 10, and the rest up to 25 stay in the menu hidden. The count is asserted because
  // the indexing below relies on it.
  ASSERT_EQ(freq.Count(), 26);
  EXPECT_EQ(freq[9].Caption, "f9");
  EXPECT_TRUE(freq[9].Visible);
  EXPECT_EQ(freq[10].Caption, "User defined ...");
  EXPECT_TRUE(freq[10].Visible);
  EXPECT_FALSE(freq[11].Visible);
  EXPECT_FALSE(r.Scope({6, 0, 25}).Visible);
  // The spectrum captions the same list with a frequency range, half the sampling rate: 25.00MHz
  // stands for 50 MHz. Its user-defined item follows the same rule, storing 2000 for an answer of
  // 1000.
  EXPECT_EQ(r.Spect({6, 0, 0}).Caption, "25.00MHz");
  EXPECT_EQ(r.Spect({6, 0, 10}).Caption, "User defined ...");
  // Pre-trigger: entry 0 is the 0 % choice, the user item the first unused after it.
  const TMenuItem &pre = r.menus.Scope.HorizontalMenu[2];
  EXPECT_EQ(pre.Count(), 11);
  EXPECT_EQ(pre[0].Caption, "0 %");
  EXPECT_EQ(pre[10].Caption, "User defined ...");
  const TMenuItem &len = r.menus.Scope.HorizontalMenu[1];
  EXPECT_EQ(len.Count(), 8);
  EXPECT_EQ(len[7].Caption, "User defined ...");
  const TMenuItem &sens = r.menus.Scope.ChannelAdjustMenu[0];
  // Nine ranges at 0 to 8 and Autoranging behind them.
  EXPECT_EQ(sens.Count(), 10);
  EXPECT_EQ(sens[9].Caption, "&Autoranging");
  // Twelve units: thirteen items, the last user defined.
  const TMenuItem &units = r.menus.Scope.ChannelAdjustMenu[6];
  EXPECT_EQ(units.Count(), 13);
  EXPECT_EQ(units[11].Caption, "unit K");
  EXPECT_EQ(units[12].Caption, "User defined ...");
  EXPECT_EQ(r.menus.Scope.VertViewMenu[0].Caption, "Standard setting: offset 0 and gain 1");
  EXPECT_EQ(r.menus.Scope.VertViewMenu[1].Caption, "Split screen: upper half");
  EXPECT_EQ(r.menus.Scope.HorViewMenu[0].Caption, "50% pre trigger, view post trigger");
  // This list starts at 2, unlike averaging, which starts at 1; its item 3 stands for 16.
  EXPECT_EQ(r.menus.Scope.EnvelopeMenu.At({1, 0}).Caption, "2 measurements");
  EXPECT_EQ(r.menus.Scope.CommentPopup[0].Caption, "Comment text ...");
  EXPECT_EQ(r.menus.Scope.CommentPopup.At({3, 4}).Caption, "Square");
}

TEST(MenuCaptions, SpectrumAndRecorderInEnglish) {
  Rig r;
  EXPECT_EQ(r.Spect({6}).Caption, "Fre&quency axis");
  EXPECT_EQ(r.Spect({1, 15, 0}).Caption, "dB");
  EXPECT_EQ(r.Spect({1, 15, 1}).Caption, "%");
  EXPECT_EQ(r.Spect({1, 14, 4}).Caption, "10");
  EXPECT_EQ(r.Spect({1, 14, 8}).Caption, "User defined ...");
  // A hidden item keeps its index, so the harmonics command behind it is still reached as {1, 17}.
  EXPECT_FALSE(r.Spect({1, 16}).Visible);
  EXPECT_EQ(r.Spect({2, 0}).Caption, BS("&Sensitivity", "<F5/F6>"));
  // Position 5 of a channel menu is the axis type here but Invert in the scope, so a path has a
  // meaning only together with its window.
  EXPECT_EQ(r.Spect({3, 5}).Caption, BS("Axis type", "<Shift+L>"));
  EXPECT_EQ(r.Spect({2, 5, 1}).Caption, "Logarithmic");
  EXPECT_EQ(r.Spect({6, 0}).Caption, BS("&Frequency range", "<F3/F4>"));
  // The caption counts components, half the transform length: this item stands for 65536.
  EXPECT_EQ(r.Spect({6, 1, 0}).Caption, "32768 components");
  EXPECT_EQ(r.Spect({6, 5, 3}).Caption, "1/3 Octave bands");
  EXPECT_EQ(r.Spect({9, 2}).Caption, "FFT window function ...");
  EXPECT_EQ(r.Trans({1, 9}).Caption, BS("Start measuring", "<S>"));
  EXPECT_EQ(r.Trans({1, 12, 1}).Caption, "&Roll mode");
  EXPECT_EQ(r.Trans({6, 0}).Caption, "Sampling speed ...");
  EXPECT_EQ(r.Trans({7, 3}).Caption, "&Level Ch2 ...");
  EXPECT_EQ(r.Trans({10, 8}).Caption, "Show &references while measuring");
  EXPECT_EQ(r.Trans({11, 3, 0}).Caption, "Date / time");
  EXPECT_FALSE(r.Trans({2, 0, 9}).Visible);  // the recorder never offers auto ranging
  EXPECT_EQ(r.menus.Trans.HorizontalMenu[0].Caption, "Sampling speed ...");
  // Captioning also reaches the recorder's cursor readout, which leaves its trace in the window's
  // log rather than in a menu.
  EXPECT_NE(std::find(r.trans.log.begin(), r.trans.log.end(), "ValuesCaption Transient recorder cursor readout"),
            r.trans.log.end());
}

TEST(MenuCaptions, BeforeBuildingAndAfterAnInstrumentChange) {
  Rig r(2, false);
  CaptionScopeMenus(r.ctx);  // nothing built yet: no effect, no error
  // The top-level item exists before building, but has no children yet.
  EXPECT_EQ(r.menus.Scope.MainMenu[0].Count(), 0);
  BuildAndCaptionAllMenus(r.ctx);
  // Fewer ranges: the popup list shrinks, the clones keep their length and old captions.
  r.main.sensitivity[5] = E(0, "");
  FillScopeMenuTexts(r.ctx);
  // A zero value at entry 5 ends the table although entries 6 to 8 are still filled: five ranges
  // plus Autoranging make six items.
  EXPECT_EQ(r.menus.Scope.ChannelAdjustMenu[0].Count(), 6);
  EXPECT_EQ(r.menus.Scope.ChannelAdjustMenu[0][5].Caption, "&Autoranging");
  EXPECT_EQ(r.Scope({2, 0}).Count(), 10);
  // Index 5 takes the new caption because the popup has an item there; index 9 has no counterpart
  // in the popup any more and keeps its earlier text.
  EXPECT_EQ(r.Scope({2, 0, 5}).Caption, "&Autoranging");
  EXPECT_EQ(r.Scope({2, 0, 9}).Caption, "&Autoranging");
  // More ranges again: the popup gets its items back, each standing for its entry.
  r.main.sensitivity[5] = E(8, "r5");
  FillScopeMenuTexts(r.ctx);
  // Restoring entry 5 alone brings back four items, since the entries behind it were never
  // cleared. Recreated items need their click handler as well as their caption, which the last
  // item proves.
  ASSERT_EQ(r.menus.Scope.ChannelAdjustMenu[0].Count(), 10);
  EXPECT_EQ(r.menus.Scope.ChannelAdjustMenu[0][5].Caption, "r5");
  EXPECT_EQ(r.menus.Scope.ChannelAdjustMenu[0][9].OnClick, hSensitivityMenuClick);
}
