// Window layout for sizes, channel counts and the simple interface.
#include <gtest/gtest.h>

#include "scope/ScopeLayout.h"

namespace {

// A display whose axes stand left (1, 3) and right (2, 4) of the plot.
TDisplayGeometry Geometry(int width) {
  // The plot keeps 60 pixels free on each side. The axes are 50 wide at the window's edges, so 10
  // pixels stay between axis and plot. Slot 0 of the axis arrays is left alone, as channels count
  // from 1.
  TDisplayGeometry g;
  g.PlotLeft = 60;
  g.PlotWidth = width - 120;
  g.VerticalAxes[1] = {0, 0, 50, 300};
  g.VerticalAxes[2] = {width - 50, 0, 50, 300};
  g.VerticalAxes[3] = {0, 0, 50, 300};
  g.VerticalAxes[4] = {width - 50, 0, 50, 300};
  for (int n = 1; n <= 4; ++n) g.AxisVisible[n] = true;
  return g;
}

TScopeLayoutInput Input(int width, int height, int channels, bool simple = false) {
  TScopeLayoutInput in;
  in.ClientWidth = width;
  in.ClientHeight = height;
  in.nChannels = channels;
  in.SimpleMode = simple;
  // The pixel sums expected below rest on these default widths, so a change to them moves the
  // expected numbers too.
  in.ToolWidths = DefaultToolWidths();
  return in;
}

TEST(ScopeLayout, StackAndBarsForWindowSizes) {
  for (int width : {700, 892, 1601}) {
    for (int height : {400, 516, 900}) {
      const TScopeLayoutInput in = Input(width, height, 2);
      const TScopeLayout l = ArrangeScopeLayout(in, Geometry(width));
      // The stack is checked from the bottom up: the hint bar ends at the client height and the
      // scroll bar panel ends where the hint bar starts.
      EXPECT_EQ(l.HintBar.Top + l.HintBar.Height, height);
      EXPECT_EQ(l.ScrollBarPanel.Top + l.ScrollBarPanel.Height, l.HintBar.Top);
      EXPECT_EQ(l.Display.Top, in.ReadoutTop + in.ReadoutHeight);
      // The fixed rows take 100 pixels together, so a height of 400 leaves 300 for the display.
      EXPECT_EQ(l.Display.Height, height - (19 + 36 + 20 + 25));
      EXPECT_EQ(l.Readout.Left, 60);
      EXPECT_EQ(l.ReadoutDisplayWidth, width - 124);
      EXPECT_EQ(l.ScrollBar.Width % 2, 0) << width;
      // The width is kept even, and the -1 leaves room for rounding down: 1601 gives 1481 + 32 =
      // 1513, so 1512 passes.
      EXPECT_GE(l.ScrollBar.Width, width - 120 + 2 * 16 - 1);
      EXPECT_EQ(l.ScrollBar.Left, 60 - 16 + 1);
      EXPECT_EQ(l.TriggerPosBar.Width, l.ScrollBar.Width + 3);
      // The right-hand group ends 3 pixels before the edge.
      EXPECT_EQ(l.ChannelTools[2][ctAuto].Right(), width - 3);
      // The minimum is the same for each of the nine sizes, as it does not follow the client size.
      EXPECT_EQ(l.MinWidth, 641);
    }
  }
}

TEST(ScopeLayout, MiddleGroupByChannelCount) {
  // One channel: the comment button 6 pixels right of the channel-1 group,
  // no math and no references 2..4.
  TScopeLayout one = ArrangeScopeLayout(Input(892, 516, 1), Geometry(892));
  EXPECT_EQ(one.Tools[tbComment].Left, one.ChannelTools[1][ctFullView].Right() + 3 + 6);
  // Right() is the first pixel past a button, so -1 makes neighbours overlap by one pixel. The
  // read button follows the last reference shown: 1, 2 or 4 here.
  EXPECT_EQ(one.Tools[tbReadWav].Left, one.Tools[tbRef1].Right() - 1);
  EXPECT_EQ(one.Tools[tbZoom].Left, one.Tools[tbSaveWav].Right() + 3);
  EXPECT_EQ(one.MinWidth, 452);
  // Two channels: centred between the groups.
  TScopeLayout two = ArrangeScopeLayout(Input(892, 516, 2), Geometry(892));
  const int mid = (two.LeftLimit + two.RightLimit) / 2;
  EXPECT_EQ(two.Tools[tbComment].Left, mid - two.MiddleWidth / 2);
  EXPECT_EQ(two.Tools[tbReadWav].Left, two.Tools[tbRef2].Right() - 1);
  // This comes to 375, and integer halving puts the comment button 187 pixels left of the middle.
  EXPECT_EQ(two.MiddleWidth, 14 * 21 + 5 * 19 + 26 - 2 * 20);
  // Four channels measured: groups 2 and 4 in the second row.
  TScopeLayoutInput four = Input(892, 516, 4);
  four.MeasureMode = mCh1234;
  TScopeLayout l4 = ArrangeScopeLayout(four, Geometry(892));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(l4.ChannelTools[n][ctAuto].Top, (n % 2 == 0) ? 24 : 2) << n;
  EXPECT_EQ(l4.Tools[tbReadWav].Left, l4.Tools[tbRef4].Right() - 1);
  EXPECT_EQ(l4.MinWidth, 666);
  // The row depends on the mode as well as the channel: XY puts group 3 in the second row, while
  // four measured channels leave it in the first.
  EXPECT_EQ(ChannelGroupTop(mXY, 3), 24);
  EXPECT_EQ(ChannelGroupTop(mNone, 2), 2);
}

TEST(ScopeLayout, SimpleInterface) {
  TScopeLayout l = ArrangeScopeLayout(Input(892, 516, 2, true), Geometry(892));
  EXPECT_EQ(l.Display.Height, 516 - (19 + 20 + 25));
  EXPECT_EQ(l.MiddleWidth, 5 * 21 + 7);
  // The probe buttons mirror each other: right of full view on channel 1, left of it on channel 2,
  // so both face the middle.
  EXPECT_EQ(l.ChannelTools[1][ctProbe].Left, l.ChannelTools[1][ctFullView].Right() - 1);
  EXPECT_EQ(l.ChannelTools[2][ctProbe].Right(), l.ChannelTools[2][ctFullView].Left + 1);
  EXPECT_EQ(l.LeftLimit, l.ChannelTools[1][ctProbe].Right() + 3);
  EXPECT_EQ(l.Tools[tbAutoSetup].Left, l.Tools[tbMath].Right() + 3);
  // Switching on twice: only the first call is a switch.
  std::array<bool, 5> refs{false, true, true, false, false};
  // The third argument tells whether the advanced parts show now. Simple mode with them showing is
  // a switch; with them already hidden it is not.
  TSimpleModeVisibility v = ScopeSimpleModeVisibility(true, 2, true, refs);
  EXPECT_TRUE(v.Changed);
  EXPECT_FALSE(v.Advanced);
  EXPECT_TRUE(v.Probe[1] && v.Probe[2] && !v.Probe[3]);
  // References 1 and 2 are on in refs, yet simple mode hides their buttons.
  EXPECT_FALSE(v.RefButtons[1] || v.RefButtons[2]);
  EXPECT_FALSE(ScopeSimpleModeVisibility(true, 2, false, refs).Changed);
  TSimpleModeVisibility off = ScopeSimpleModeVisibility(false, 4, false, refs);
  EXPECT_TRUE(off.Changed && off.Advanced && off.RefButtons[4] && !off.Probe[1]);
}

TEST(ScopeLayout, MinimumSizes) {
  TScopeLayoutInput in = Input(892, 516, 2);
  in.FrameWidth = 8;
  in.FrameHeight = 50;
  in.InstrumentType = 22;
  TScopeLayout l = ArrangeScopeLayout(in, Geometry(892));
  EXPECT_EQ(l.MinHeight, 269);
  // The form's minimum adds the frame to the client's: 641 + 8 = 649, and 269 + 50 = 319 for the
  // height.
  EXPECT_EQ(l.FormMinWidth, 649);
  EXPECT_EQ(l.FormMinHeight, 319);
  in.Screen96Dpi = false;
  l = ArrangeScopeLayout(in, Geometry(892));
  EXPECT_EQ(l.MinWidth, 724);
  // The input is reused, so this adds to the DPI change before it: 641, then 724, then 868.
  in.VrkSimpleMode = true;
  l = ArrangeScopeLayout(in, Geometry(892));
  EXPECT_EQ(l.MinWidth, 868);
}

}  // namespace
