// The scope's cursor readout routines between the cursors, the values window
// and the settings' cursor blocks.
#include <gtest/gtest.h>

#include "ValuesTestHost.h"
#include "scope/ScopeCursorReadout.h"
#include "scope/ValuesWindow.h"

namespace {

struct TFakeCursors : IScopeCursors {
  int W = 402, H = 322;
  int hL = 100, hR = 300, vL = 80, vR = 240;
  int32_t left = 100, right = 500;
  Extended leftVolt = 1, rightVolt = -1;
  Extended gainHor = 0, gainVert = 0, offsetVert = 0, sens = 8;
  int32_t offsetHor = 0, totalHor = 0;
  int holds = 0, releases = 0;
  bool tracking = false, visible = true;
  int Width() const override { return W; }
  int Height() const override { return H; }
  int LeftCursorPosHor() const override { return hL; }
  int RightCursorPosHor() const override { return hR; }
  int LeftCursorPosVert() const override { return vL; }
  int RightCursorPosVert() const override { return vR; }
  int32_t LeftCursorSampleNr() const override { return left; }
  void SetLeftCursorSampleNr(int32_t n) override { left = n; }
  int32_t RightCursorSampleNr() const override { return right; }
  void SetRightCursorSampleNr(int32_t n) override { right = n; }
  Extended LeftCursorVoltValue() const override { return leftVolt; }
  void SetLeftCursorVoltValue(Extended v) override { leftVolt = v; }
  Extended RightCursorVoltValue() const override { return rightVolt; }
  void SetRightCursorVoltValue(Extended v) override { rightVolt = v; }
  void SetGainFactorHor(Extended g) override { gainHor = g; }
  void SetSamplesOffsetHor(int32_t n) override { offsetHor = n; }
  void SetSamplesTotalHor(int32_t n) override { totalHor = n; }
  void SetGainFactorVert(Extended g) override { gainVert = g; }
  void SetVoltOffsetVert(Extended v) override { offsetVert = v; }
  Extended Sensitivity() const override { return sens; }
  void SetSensitivity(Extended v) override { sens = v; }
  void DisableOnChange() override { ++holds; }
  void EnableOnChange() override { ++releases; }
  void SetAutoTracking(bool on) override { tracking = on; }
  void SetVisible(bool on) override { visible = on; }
};

class CursorReadoutTest : public ::testing::Test {
 protected:
  CursorReadoutTest() : host(2), w(&host) {
    link.Setting = &host.settings;
    link.Window = &w;
    link.Cursors = &cursors;
    link.nCursorChannel = &cursorChannel;
    link.LargestRange = 80;
    link.SetCursorMark = [this](int mark, int32_t n) { marks[mark] = n; };
    host.settings.TraceActive[1] = host.settings.TraceActive[2] = true;
    host.settings.SetRecordLength(1000);
    host.settings.SetPostSamples(500);
  }
  TValuesTestHost host;
  TVoltmeterValuesWindow w;
  TFakeCursors cursors;
  uint16_t cursorChannel = 1;
  int32_t marks[3] = {0, 0, 0};
  TScopeCursorLink link;
};

}  // namespace

TEST_F(CursorReadoutTest, HiddenWindowKeepsItsInputs) {
  UpdateScopeCursorValues(link);
  EXPECT_EQ(w.LeftSampleNr, 10);
  EXPECT_EQ(w.RightSampleNr, 190);
}

TEST_F(CursorReadoutTest, CursorsIntoTheWindowAndXYPointsByTheVoltCursors) {
  w.show();
  UpdateScopeCursorValues(link);
  EXPECT_EQ(w.LeftSampleNr, 100);
  EXPECT_EQ(w.RightSampleNr, 500);
  EXPECT_EQ(w.LeftVoltValue, 1);
  EXPECT_NEAR(static_cast<double>(w.XLeftDivisions), 8.0 * 100 / 400 - 4, 1e-12);
  EXPECT_NEAR(static_cast<double>(w.YUpperDivisions), 4 - 8.0 * 80 / 320, 1e-12);
  // First volt cursor below the second: point 1 is the second pair.
  cursors.vL = 250;
  cursors.vR = 40;
  UpdateScopeCursorValues(link);
  EXPECT_NEAR(static_cast<double>(w.XLeftDivisions), 8.0 * 300 / 400 - 4, 1e-12);
  EXPECT_NEAR(static_cast<double>(w.YUpperDivisions), 4 - 8.0 * 40 / 320, 1e-12);
  EXPECT_NEAR(static_cast<double>(w.YLowerDivisions), 4 - 8.0 * 250 / 320, 1e-12);
  // The window's corrections go back: cursors in the wrong order are reset.
  cursors.left = 600;
  cursors.right = 200;
  UpdateScopeCursorValues(link);
  EXPECT_EQ(cursors.left, 1);
  EXPECT_EQ(cursors.right, 999);
  // A control without size changes nothing.
  cursors.W = 2;
  cursors.left = 5;
  UpdateScopeCursorValues(link);
  EXPECT_EQ(w.LeftSampleNr, 1);
}

TEST_F(CursorReadoutTest, ScalesAndPlacementPerChannel) {
  host.settings.SetGain(2, 2);
  host.settings.SetInvert(2, itInvertOn);
  host.settings.SetSensitivity(2, 4);
  host.settings.SetOffset(2, 0.5L);
  host.settings.SetScopeCursorType(ctLargeCursors);
  host.settings.SetMeasureMode(mCh12);
  // No usable block for channel 2 (200 V with an 80 V largest range): defaults.
  host.settings.CursorBlocks[cbScope][2] = {10, 20, 200, 0};
  w.ActiveChannel = 2;
  SetScopeCursorScales(link);
  EXPECT_EQ(cursors.gainVert, -2);
  EXPECT_EQ(cursors.offsetVert, 0.5L);
  EXPECT_EQ(cursors.sens, 4);
  EXPECT_EQ(cursors.totalHor, 1000);
  EXPECT_EQ(cursors.left, 625);
  EXPECT_EQ(cursors.right, 875);
  // A quarter of the shown span either side of its middle: at gain -2 and
  // an offset of 0.5 V the plot shows 2.25 .. -1.75 V (half the range, -2
  // V, would stand below it).
  EXPECT_EQ(cursors.leftVolt, 1.25L);
  EXPECT_EQ(cursors.rightVolt, -0.75L);
  EXPECT_EQ(cursorChannel, 2);
  EXPECT_EQ(marks[1], 625);
  EXPECT_EQ(marks[2], 875);
  EXPECT_EQ(cursors.holds, cursors.releases);
  // Channel 1's cursors were kept in its block.
  EXPECT_EQ(host.settings.CursorBlocks[cbScope][1].LeftSampleNr, 100);
  EXPECT_EQ(host.settings.CursorBlocks[cbScope][1].LeftVoltValue, 1);

  // Back to channel 1: its stored cursors.
  cursors.left = 700;
  w.ActiveChannel = 1;
  SetScopeCursorScales(link);
  EXPECT_EQ(cursors.left, 100);
  EXPECT_EQ(cursors.right, 500);
  EXPECT_EQ(host.settings.CursorBlocks[cbScope][2].LeftSampleNr, 700);
  // A place beyond the record is kept as stored, not replaced by a default
  // (the cursors show it at the record's end).
  host.settings.SetPostSamples(4);
  host.settings.CursorBlocks[cbScope][1] = {10, 5000, 0.5L, -0.5L};
  cursorChannel = 1;
  SetScopeCursorScales(link);
  EXPECT_EQ(cursors.left, 10);
  EXPECT_EQ(cursors.right, 5000);
  EXPECT_EQ(cursors.leftVolt, 0.5L);
  // XY mode: the scroll-bar marks are hidden.
  host.settings.SetMeasureMode(mXY);
  SetScopeCursorScales(link);
  EXPECT_EQ(marks[1], -1);
  EXPECT_EQ(marks[2], -1);
}

// The volt cursors of a channel stand as its block stores them, also where
// its plot does not show them (a settings file's +-40 V on the 0.1 V range
// saves back as +-40 V), with the time cursors kept. Only a block never
// placed (beyond any range) takes a quarter of the shown span either side
// of its middle.
TEST_F(CursorReadoutTest, VoltCursorsOfAChannelStandAsStored) {
  host.settings.SetMeasureMode(mCh12);
  host.settings.SetSensitivity(2, 0.1L);
  const struct {
    const char *name;
    Extended left, right, gain, offset;
    Extended wantLeft, wantRight;
  } cases[] = {
      {"stored at plus and minus 40 V on the 0.1 V range", 40, -40, 1, 0, 40, -40},
      {"one of them outside", 0.05L, -0.3L, 1, 0, 0.05L, -0.3L},
      {"zoomed in four times and moved", 0.1L, -0.1L, 4, 0.1L, 0.1L, -0.1L},
      {"both shown", 0.08L, -0.02L, 1, 0, 0.08L, -0.02L},
      // At gain 4 and an offset of 0.1 V the plot shows 0 .. -0.05 V.
      {"never placed", 1e6L, 1e6L, 4, 0.1L, -0.0125L, -0.0375L},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    host.settings.SetGain(2, c.gain);
    host.settings.SetOffset(2, c.offset);
    host.settings.CursorBlocks[cbScope][2] = {300, 700, c.left, c.right};
    cursorChannel = 1;
    w.ActiveChannel = 2;
    SetScopeCursorScales(link);
    EXPECT_NEAR(double(cursors.leftVolt), double(c.wantLeft), 1e-12);
    EXPECT_NEAR(double(cursors.rightVolt), double(c.wantRight), 1e-12);
    if (c.left < 1e6L) {
      EXPECT_EQ(cursors.left, 300);
      EXPECT_EQ(cursors.right, 700);
    }
  }
}

TEST_F(CursorReadoutTest, UnmeasuredChannelSnapsBackAndClosingStoresAndHides) {
  w.show();
  host.settings.TraceActive[2] = false;
  int changes = 0;
  w.OnChannelChange = [&](QObject *) {
    ++changes;
    SetScopeCursorScales(link);
  };
  w.MeasureChButtonClick(2);
  EXPECT_EQ(w.ActiveChannel, 1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(cursors.holds, cursors.releases);

  host.settings.SetScopeCursorType(ctLargeCursors);
  cursors.left = 321;
  HideScopeCursors(link);
  EXPECT_EQ(host.settings.CursorBlocks[cbScope][1].LeftSampleNr, 321);
  EXPECT_EQ(host.settings.ctScopeCursorType(), ctNoCursors);
  EXPECT_FALSE(cursors.visible);

  w.DisplayPopupMenuPopup();
  w.AutoTrackingCursorMenuItemClick();
  ApplyScopeCursorTracking(link);
  EXPECT_TRUE(cursors.tracking);
}
