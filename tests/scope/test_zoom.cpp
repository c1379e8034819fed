// Zoom and pan steps, the zoom rectangle with its undo stack, the time-base
// views, the axis double-click, and the auto setup's start and stop.
#include <gtest/gtest.h>

#include "ScopeFakes.h"
#include "scope/ScopeAutoSetup.h"
#include "scope/ScopeZoom.h"
#include "shared/Global.h"

namespace {

// The record is 1000 samples at 1000 samples per second, so it lasts one second and a sample index
// equals a time in milliseconds. With 50 percent pre-trigger the trigger is at sample 500, which
// the expected offsets below build on.
struct ZoomFixture : ::testing::Test {
  ZoomFixture() {
    s.SetRecordLength(1000);
    s.SetSampleFrequency(1000);
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(50);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.SetMeasureMode(mCh12);
    InitZoomHistory(st, 2);
  }
  void View(Extended gain, int32_t off) {
    s.SetHorGain(gain);
    s.SetHorOffset(off);
  }
  TSettings s;
  TScopeState st;
  TFakeHost host{2};
};

// A half step is a factor of the square root of 2. Gain 3 is nearest to 2^1.5, about 2.83, so
// zooming in gives 2^2 = 4 and zooming out 2^1 = 2. At offset 500 the lower limit is 1000 / (1000
// - 500) = 2, which keeps the view inside the record.
TEST_F(ZoomFixture, HalfStepZoomKeepsItsLimits) {
  struct Case {
    Extended gain;
    int32_t off;
    bool in;
    Extended expected;
  } cases[] = {
      {1, 0, false, 1},          // never below the whole record
      {2, 500, false, 2},        // limited by RL / (RL - off)
      {3, 0, true, 4},           // 3 is rounded to its half step first
      {3, 0, false, 2},
      {1, 0, true, std::sqrt(2.0L)},
  };
  for (const Case &c : cases) {
    View(c.gain, c.off);
    if (c.in) ZoomInHorizontal(s, host); else ZoomOutHorizontal(s);
    EXPECT_NEAR(static_cast<double>(s.rHorGain()), static_cast<double>(c.expected), 1e-9) << c.gain << " " << c.in;
  }
  // Zooming in stops at the scroll bar's largest gain.
  host.maxGain = 4;
  // Another half step would give about 5.66, so the gain must stay at 4.
  View(4, 0);
  ZoomInHorizontal(s, host);
  EXPECT_EQ(s.rHorGain(), 4);
}

// At gain 2 the view spans 500 samples and a step is 125. The results lie on multiples of the
// step: 130 goes right to 250 and not 255, and left to 0. From 450 the right end stops it at 1000
// - 500 = 500.
TEST_F(ZoomFixture, PanMovesByQuarterSpansWithinTheRecord) {
  struct Case {
    Extended gain;
    int32_t off;
    bool right;
    int32_t expected;
  } cases[] = {
      {2, 0, true, 125}, {2, 130, true, 250}, {2, 450, true, 500},  // never past the end
      {2, 130, false, 0}, {2, 260, false, 125}, {2, 50, false, 0},
      // More gain than samples: the step is one sample instead of a division by zero.
      {1000, 10, true, 11}, {1000, 10, false, 9}, {4000, 10, true, 11},
  };
  for (const Case &c : cases) {
    s.SetHorGain(c.gain);
    s.SetHorOffset(c.off);
    if (c.right) PanRight(s); else PanLeft(s);
    EXPECT_EQ(s.lHorOffset(), c.expected) << c.gain << " " << c.off << " " << c.right;
  }
}

TEST_F(ZoomFixture, KeepRightZoomsHoldTheRightEdge) {
  View(4, 100);  // shows 100..350
  ZoomOutKeepRight(s);
  // At 2^1.5 the span would be 354 samples, more than the 350 left of the right edge. The offset
  // therefore stops at 0, and the gain is set to show exactly 350.
  EXPECT_EQ(s.lHorOffset(), 0);
  EXPECT_EQ(s.lHorOffset() + Round(1000 / s.rHorGain()), 350);
  View(4, 600);
  ZoomOutKeepRight(s);  // 2^1.5: span 354, right edge 850 kept
  EXPECT_EQ(s.lHorOffset(), 496);
  View(2, 200);
  ZoomInKeepRight(s, host);  // 2^1.5: span 354, right edge 700 kept
  EXPECT_EQ(s.lHorOffset(), 346);
  // With the gain already at its limit the offset must not move either, or the view would slide
  // without zooming.
  host.maxGain = 2;
  View(2, 200);
  ZoomInKeepRight(s, host);
  EXPECT_EQ(s.rHorGain(), 2);
  EXPECT_EQ(s.lHorOffset(), 200);
}

TEST_F(ZoomFixture, TenRectanglesLeaveNineUndoSteps) {
  // The gains run from 2 to 11. After ten rectangles nine undo steps remain, yet the last of them
  // returns to gain 1, the view before the first rectangle. The starting view is thus kept when
  // the stack is full.
  for (int i = 1; i <= 10; ++i) {
    host.zoom.ZoomHorGain = 1 + i;
    host.zoom.ZoomHorStart = -0.5L + i * 0.01L;  // seconds from the trigger
    host.zoom.ZoomGains[1] = host.zoom.ZoomGains[2] = 1 + i * 0.25L;
    host.zoom.ZoomOffsets[1] = host.zoom.ZoomOffsets[2] = 0;
    StopScopeZoom(st, s, host);
  }
  EXPECT_EQ(st.nZoomIndex, 9);
  EXPECT_EQ(s.rHorGain(), 11);
  EXPECT_EQ(s.lHorOffset(), -400 + 500);  // Round(-0.4 s x 1000 S/s) + pre-trigger samples
  // MaxAxisGain is a global that another test here sets to 4, so the expected gain takes its
  // present value into account.
  EXPECT_EQ(s.GetGain(1), 3.5L > MaxAxisGain ? MaxAxisGain : 3.5L);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(host.undoEnabled);
    UndoScopeZoom(st, s, host);
  }
  EXPECT_FALSE(host.undoEnabled);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
  EXPECT_EQ(s.GetGain(1), 1);
  EXPECT_EQ(s.GetGain(2), 1);
  // The offset of a rectangle counts from the trigger point.
  host.zoom.ZoomHorGain = 4;
  // Round(-0.2 x 1000) + 500 gives sample 300.
  host.zoom.ZoomHorStart = -0.2L;
  host.zoom.ZoomGains[1] = host.zoom.ZoomGains[2] = 1;
  StopScopeZoom(st, s, host);
  EXPECT_EQ(s.lHorOffset(), 300);
  EXPECT_FALSE(host.zoomDown);
}

TEST_F(ZoomFixture, RectangleCapsVerticalGainAndInXYOnlyTouchesChannels) {
  s.SetMeasureMode(mXY);
  MaxAxisGain = 4;
  host.zoom.ZoomHorGain = 5;
  // Channel 1's gain of 8 is cut to 4, and its offset shrinks by the same ratio, 1 x 4 / 8 = 0.5.
  // Channel 2 is below the limit and keeps both values. The horizontal gain of 5 is ignored in XY
  // mode.
  host.zoom.ZoomGains[1] = 8;
  host.zoom.ZoomOffsets[1] = 1;
  host.zoom.ZoomGains[2] = 2;
  host.zoom.ZoomOffsets[2] = -0.5L;
  StopScopeZoom(st, s, host);
  EXPECT_EQ(s.GetGain(1), 4);
  EXPECT_EQ(s.GetOffset(1), 0.5L);
  EXPECT_EQ(s.GetGain(2), 2);
  EXPECT_EQ(s.GetOffset(2), -0.5L);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(host.log.back(), "Start");
}

TEST_F(ZoomFixture, TimebaseViewsCycleAndRememberTheUserView) {
  View(3, 123);
  // 5 means that the settings match none of the four fixed views. The cycle reads this tag to know
  // where it stands, and stores the user's gain and offset when it leaves from there.
  host.viewTag = MatchTimebaseView(s);
  EXPECT_EQ(host.viewTag, 5);
  CycleTimebaseFullView(st, s, host);  // user -> view 1
  EXPECT_EQ(s.rHorGain(), 2);
  EXPECT_EQ(s.lHorOffset(), 500);
  EXPECT_EQ(MatchTimebaseView(s), 1);
  EXPECT_EQ(host.viewTag, 0);
  const int expected[] = {2, 3, 4};
  for (int v : expected) {
    // The first step left 0 in the tag, so it is set again from the present view before each
    // further step.
    host.viewTag = MatchTimebaseView(s);
    CycleTimebaseFullView(st, s, host);
    EXPECT_EQ(MatchTimebaseView(s), v);
  }
  host.viewTag = MatchTimebaseView(s);
  CycleTimebaseFullView(st, s, host);  // view 4 -> the remembered user view
  EXPECT_EQ(s.rHorGain(), 3);
  EXPECT_EQ(s.lHorOffset(), 123);
  EXPECT_EQ(s.rPreTrigValue(), 50);
  // A menu item stores its position: position 2 selects view 3.
  host.viewTag = 2;
  CycleTimebaseFullView(st, s, host);
  EXPECT_EQ(MatchTimebaseView(s), 3);
}

TEST_F(ZoomFixture, AxisDoubleClickSwitchesAChannelButNeverTheLast) {
  TFakePlot plot(400, 300);
  s.SetShowChannel(1, true);
  s.SetShowChannel(2, true);
  // Axis 1 stands for channel 1 and axis 2 for channel 2. A double-click hides a channel that is
  // shown or brings back a hidden one, but is refused for the only channel left, in XY mode and
  // for axis 0.
  struct Case {
    TMeasureMode from;
    int axis;
    TMeasureMode to;
    bool applied;
  } cases[] = {{mCh12, 1, mCh2, true}, {mCh2, 1, mCh12, true}, {mCh1, 1, mCh1, false},
               {mCh12, 2, mCh1, true}, {mCh1, 2, mCh12, true}, {mCh2, 2, mCh2, false},
               {mXY, 1, mXY, false}, {mCh12, 0, mCh12, false}};
  for (const Case &c : cases) {
    s.SetMeasureMode(c.from);
    EXPECT_EQ(HandleScopeAxisDblClick(s, &plot, c.axis), c.applied);
    EXPECT_EQ(s.mMeasureMode(), c.to);
    if (c.applied) {
      EXPECT_EQ(plot.shown[1], c.to != mCh2);
      EXPECT_EQ(plot.shown[2], c.to != mCh1);
    }
  }
  // The results fit limits at 50 - 20 = 30 on the left and 50 + 300 + 20 = 370 on the right, so 10
  // is side 1, 40 is neither and 371 is side 2.
  EXPECT_EQ(ClickedAxisSideFor(10, 50, 300, 20, 20), 1);
  EXPECT_EQ(ClickedAxisSideFor(40, 50, 300, 20, 20), 0);
  EXPECT_EQ(ClickedAxisSideFor(371, 50, 300, 20, 20), 2);
}

TEST(ScopeAutoSetup, StartSetsTheSearchAndStopRestoresTheTimeOut) {
  struct Case {
    TMeasureMode mode;
    TTrigSource source;
    TTrigSource expectedSource;
    // Indexed by channel number, so element 0 is unused. The channels that can trigger get mode 1:
    // one for a channel source, both for tsOr, none for an external source. A source channel that
    // is not measured is replaced, as in the second case.
    std::array<int, 5> levelModes;
  } cases[] = {
      {mCh12, tsCh2, tsCh2, {0, 0, 1, 0, 0}},
      {mCh1, tsCh2, tsCh1, {0, 1, 0, 0, 0}},
      {mCh12, tsExternal, tsExternal, {0, 0, 0, 0, 0}},
      {mCh12, tsOr, tsOr, {0, 1, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    TSettings s;
    TScopeState st;
    TFakeHost host{2};
    host.doubleRate = true;
    s.SetMeasureMode(c.mode);
    s.SetTriggerSource(c.source);
    // Time-out, acquisition mode and trigger level get values the search changes, so the
    // cancelling call below has something to restore.
    s.SetTrigTimeOut(3);
    s.SetAcquisitionMode(amHold);
    s.SetTrigLevel(1, 0.7L);
    RunScopeAutoSetup(st, s, host);
    EXPECT_TRUE(st.bAutoSetupActive && st.bAutoTimebase && host.autoSetupDown);
    EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
    EXPECT_EQ(s.GetTrigLevel(1), 0);
    EXPECT_TRUE(s.GetAutoRanging(1) && s.GetAutoRanging(2));
    EXPECT_EQ(s.rSampleFrequency(), 100e6L);  // twice the maximum with double rate
    EXPECT_EQ(s.rTrigTimeOut(), 0);
    EXPECT_EQ(s.tsTriggerSource(), c.expectedSource);
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(s.GetAutoLevelMode(ch), c.levelModes[ch]) << ch;
    // Pressed again: cancelled, every setting as it was before.
    RunScopeAutoSetup(st, s, host);
    EXPECT_FALSE(st.bAutoSetupActive || st.bAutoTimebase);
    EXPECT_EQ(s.rTrigTimeOut(), 3);
    EXPECT_EQ(s.GetAutoLevelMode(1), 0);
    EXPECT_EQ(s.GetAutoLevelMode(2), 0);
    EXPECT_EQ(s.amAcquisitionMode(), amHold);
    EXPECT_EQ(s.GetTrigLevel(1), 0.7L);
    EXPECT_EQ(s.tsTriggerSource(), c.source);
  }
}

}  // namespace
