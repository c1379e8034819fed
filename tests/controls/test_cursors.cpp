#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "ControlTestHelpers.h"
#include "controls/GraphDisplay.h"
#include "controls/VoltSampleCursors.h"

namespace {

class CursorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    plot = std::make_unique<TGraphDisplay>();
    plot->resize(402, 202);
    cur = new TVoltSampleCursors(plot.get());
    plot->show();
    cur->resize(402, 202);
    cur->SetBackgroundColor(plot->clBackColor());
    cur->OnChange = [this](QObject *) { ++changes; };
  }
  std::unique_ptr<TGraphDisplay> plot;
  TVoltSampleCursors *cur = nullptr;
  int changes = 0;
};

TEST_F(CursorsTest, SampleAndPixelMappingThroughZoom) {
  cur->SetSamplesTotalHor(1000);
  cur->SetGainFactorHor(2);
  cur->SetSamplesOffsetHor(100);
  EXPECT_EQ(cur->SampleToPixel(300), 160);
  EXPECT_EQ(cur->PixelToSample(160), 300);
  cur->SetGainFactorHor(1);
  cur->SetSamplesOffsetHor(0);
  EXPECT_EQ(cur->PixelToSample(400), 999);
  // Writing the total as a sample number is accepted and snaps to the last.
  cur->SetRightCursorSampleNr(1000);
  EXPECT_EQ(cur->RightCursorPosHor(), 400);
  EXPECT_EQ(cur->RightCursorSampleNr(), 999);
  cur->SetGainFactorHor(0.5L);  // refused
  EXPECT_EQ(cur->GainFactorHor(), 1);
}

TEST_F(CursorsTest, SamplesStayThroughZoomResizeAndTotal) {
  cur->SetRightCursorSampleNr(500);  // right first, so the left never passes it
  cur->SetLeftCursorSampleNr(100);
  cur->SetGainFactorHor(4);
  EXPECT_EQ(cur->LeftCursorSampleNr(), 100);
  EXPECT_EQ(cur->RightCursorSampleNr(), 500);
  EXPECT_EQ(cur->LeftCursorPosHor(), 160);
  EXPECT_EQ(cur->RightCursorPosHor(), 800);  // outside the plot
  cur->SetGainFactorHor(1);
  const int left = cur->LeftCursorPosHor();
  plot->resize(802, 202);  // the plot's broadcast resizes the cursors
  EXPECT_EQ(cur->width(), 802);
  EXPECT_EQ(cur->LeftCursorPosHor(), 2 * left);
  EXPECT_EQ(cur->LeftCursorSampleNr(), 100);
  cur->SetSamplesTotalHor(10);
  EXPECT_EQ(cur->LeftCursorSampleNr(), 8);
  EXPECT_EQ(cur->RightCursorSampleNr(), 9);
}

// The places a window gives (its stored cursors) outlive every reshaping of
// the record shown: a shorter record draws and measures them at its end, a
// record of their length shows them again, and only a move by the user (a
// drag, a key or menu step on the record shown) changes them. Every window
// stores the places, so none writes a clamped cursor back.
TEST_F(CursorsTest, PlacesOutliveAShorterRecordAndChangeOnlyWithAMove) {
  cur->SetCursorType(ctHorizontalVertical);
  cur->show();
  cur->SetSamplesTotalHor(1000);
  cur->SetCursorSampleNrs(300, 700);
  auto places = [&] { return std::pair(cur->LeftCursorPlace(), cur->RightCursorPlace()); };
  auto shown = [&] { return std::pair(cur->LeftCursorSampleNr(), cur->RightCursorSampleNr()); };
  EXPECT_EQ(shown(), std::pair(300, 700));
  const std::function<void()> reshapes[] = {
      [&] { cur->SetSamplesTotalHor(3); },       [&] { cur->SetGainFactorHor(4); },
      [&] { cur->SetSamplesOffsetHor(1); },      [&] { plot->resize(802, 202); },
      [&] { cur->SetDisplayMode(dmXY); },        [&] { cur->SetDisplayMode(dmYt); },
      [&] { cur->SetSamplesOffsetHor(0); },      [&] { cur->SetGainFactorHor(1); }};
  for (const auto &reshape : reshapes) {
    reshape();
    EXPECT_EQ(places(), std::pair(300, 700));
  }
  EXPECT_EQ(shown(), std::pair(1, 2));  // at the end of the three samples
  cur->SetSamplesTotalHor(1000);
  EXPECT_EQ(shown(), std::pair(300, 700));
  // Places beyond the record shown are taken, shown at its end.
  cur->SetSamplesTotalHor(300);
  cur->SetCursorSampleNrs(1500, 1800);
  EXPECT_EQ(places(), std::pair(1500, 1800));
  EXPECT_EQ(shown(), std::pair(298, 299));
  // A step of the left cursor on the record shown places both where they are shown.
  cur->SetLeftCursorSampleNr(100);
  EXPECT_EQ(places(), std::pair(100, 299));
  // So does a drag.
  cur->SetCursorSampleNrs(1500, 1800);
  const int x = cur->LeftCursorPosHor();
  Move(cur, {x, 50}, Qt::NoButton);
  Press(cur, {x, 50});
  Move(cur, {x - 200, 50});
  Release(cur, {x - 200, 50});
  EXPECT_EQ(places(), shown());
  EXPECT_LT(cur->LeftCursorPlace(), 298);
}

TEST_F(CursorsTest, TotalReductionCases) {
  cur->SetLeftCursorSampleNr(8);
  cur->SetRightCursorSampleNr(500);
  cur->SetSamplesTotalHor(10);
  EXPECT_EQ(cur->LeftCursorSampleNr(), 8);
  EXPECT_EQ(cur->RightCursorSampleNr(), 9);
}

TEST_F(CursorsTest, VoltRowMapping) {
  EXPECT_EQ(cur->VoltToRow(4), 50);
  EXPECT_EQ(cur->VoltToRow(-4), 150);
  EXPECT_EQ(cur->RowToVolt(50), 4);
  cur->SetLeftCursorVoltValue(4);
  cur->SetRightCursorVoltValue(-4);
  cur->UpdatePositions();
  EXPECT_EQ(cur->LeftCursorPosVert(), 50);
  cur->SetSensitivity(4);
  EXPECT_EQ(cur->LeftCursorVoltValue(), 4);
  EXPECT_EQ(cur->LeftCursorPosVert(), 0);
  const int before = changes;
  cur->SetLeftCursorVoltValue(4 + 1e-7L);
  EXPECT_EQ(changes, before);
}

// A cursor far off the screen, or on a deep zoom of a small range, lies off
// the plot on its own side, however far: its row never overflows.
TEST_F(CursorsTest, FarValuesAndDeepZoomsGiveRowsOffThePlotOnTheirSide) {
  const struct {
    Extended sensitivity, gain, volts;
  } cases[] = {{0.02L, 2560, 80}, {1e-3L, 2560, 1e6L}, {0.2L, 1, 1e23L}, {0.2L, 1, 1e308L}};
  for (const auto &c : cases) {
    for (const int side : {1, -1}) {
      SCOPED_TRACE(testing::Message() << c.sensitivity << " V, gain " << c.gain << ", " << side * c.volts << " V");
      cur->SetSensitivity(c.sensitivity);
      cur->SetGainFactorVert(c.gain);
      cur->SetLeftCursorVoltValue(side * c.volts);
      cur->SetRightCursorVoltValue(0);
      if (side > 0) {
        EXPECT_LT(cur->LeftCursorPosVert(), 0);
      } else {
        EXPECT_GT(cur->LeftCursorPosVert(), cur->height());
      }
      EXPECT_EQ(cur->RightCursorPosVert(), 100);
    }
  }
}

TEST_F(CursorsTest, XorLinesMoveWithoutTouchingThePlot) {
  plot->Repaint();
  const QImage bare = plot->BackBuffer().copy();
  cur->SetCursorType(ctHorizontalVertical);
  cur->show();
  const QImage with = plot->BackBuffer().copy();
  const int x = cur->LeftCursorPosHor();
  EXPECT_NE(with.pixel(x, 100), bare.pixel(x, 100));
  EXPECT_EQ(with.pixel(x, 0), bare.pixel(x, 0));  // lines run from row 1 to Height-3
  cur->SetLeftCursorPosHor(x + 30);
  EXPECT_EQ(plot->BackBuffer().pixel(x, 100), bare.pixel(x, 100));
  EXPECT_NE(plot->BackBuffer().pixel(x + 30, 100), bare.pixel(x + 30, 100));
  cur->hide();
  EXPECT_EQ(plot->BackBuffer(), bare);
  // Cursors black over white: the pen is white.
  EXPECT_EQ(cur->XorColor(), TColor(0xFFFFFF));
}

TEST_F(CursorsTest, DragPastTheOtherCursorPassesTheDrag) {
  cur->SetCursorType(ctHorizontalVertical);
  cur->show();
  cur->SetSamplesTotalHor(400);  // one sample per column
  cur->SetRightCursorSampleNr(200);
  cur->SetLeftCursorSampleNr(100);
  cur->SetLeftCursorPosVert(40);
  cur->SetRightCursorPosVert(160);
  const int lx = cur->LeftCursorPosHor(), rx = cur->RightCursorPosHor();
  Move(cur, {lx, 100}, Qt::NoButton);
  EXPECT_EQ(cur->HoverRegion(), TVoltSampleCursors::crgLeftTime);
  Press(cur, {lx, 100});
  changes = 0;
  Move(cur, {rx + 20, 100});
  EXPECT_EQ(cur->DragRegion(), TVoltSampleCursors::crgRightTime);
  EXPECT_EQ(cur->RightCursorSampleNr(), 201);  // one sample on
  EXPECT_EQ(cur->LeftCursorPosHor(), rx);       // the left one stops at the right one's column
  EXPECT_EQ(cur->LeftCursorPosVert(), 160);       // rows swapped
  EXPECT_EQ(cur->RightCursorPosVert(), 40);
  EXPECT_GT(changes, 0);  // every step reports
  Release(cur, {rx + 20, 100});
  EXPECT_EQ(cur->DragRegion(), TVoltSampleCursors::crgNone);
  EXPECT_EQ(cur->RightCursorPosHor(), cur->SampleToPixel(cur->RightCursorSampleNr()));
}

TEST_F(CursorsTest, CompactModeRulesAndEdgeCatching) {
  cur->SetDrawSmallCursors(true);
  EXPECT_FALSE(cur->DrawSmallCursors());  // refused while only time cursors
  cur->SetCursorType(ctHorizontalVertical);
  cur->SetDrawSmallCursors(true);
  EXPECT_EQ(cur->GrabDistance(), 16);
  cur->SetDrawSmallCursors(false);
  cur->show();
  cur->SetLeftCursorPosVert(250);  // below the plot
  Move(cur, {300, 196}, Qt::NoButton);
  EXPECT_EQ(cur->HoverRegion(), TVoltSampleCursors::crgFirstVolt);
  Press(cur, {300, 196});
  Move(cur, {300, 120});
  Release(cur, {300, 120});
  EXPECT_EQ(cur->LeftCursorPosVert(), 120);
  // Auto tracking: the volt line cannot be grabbed.
  cur->AutoTracking = true;
  Move(cur, {300, 120}, Qt::NoButton);
  EXPECT_EQ(cur->HoverRegion(), TVoltSampleCursors::crgNone);
}

TEST_F(CursorsTest, RangeCursorDragReportsOnceAndRightClickRestores) {
  TSampleRangeCursors range(plot.get());
  range.resize(402, 202);
  range.show();
  int n = 0;
  range.OnChange = [&](QObject *) { ++n; };
  const int x = range.LeftCursorPos();
  Press(&range, {x, 50});
  Move(&range, {x + 5, 50});
  Move(&range, {x + 8, 50});
  EXPECT_EQ(n, 0);
  Release(&range, {x + 8, 50});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(range.LeftCursorPos(), x + 8);
  Press(&range, {x + 8, 50});
  Move(&range, {x + 2, 50});
  Press(&range, {x + 2, 50}, Qt::RightButton);
  EXPECT_EQ(range.LeftCursorPos(), x + 8);
  EXPECT_EQ(n, 1);
  range.EnableOnChange();  // fires although nothing moved
  EXPECT_EQ(n, 2);
  range.SetLeftCursorPos(300);  // right of the right cursor: roles swap
  EXPECT_EQ(range.LeftCursorPos(), 20);
  EXPECT_EQ(range.RightCursorPos(), 300);
}

}  // namespace

// In XY mode each new curve redraws the grid; the cursors drawn on the plot
// come back with it, exactly as a full repaint shows them.
TEST_F(CursorsTest, CursorsStayOnTheXYCurveAfterEachNewCurve) {
  cur->SetDisplayMode(dmXY);
  cur->SetSamplesTotalHor(cur->width() - 2);
  cur->SetVisible(true);
  plot->XYMode = true;
  plot->TraceShown[1] = true;
  plot->XYPointCount = 3;
  plot->TracePoints[1][0] = -50; plot->TracePoints[2][0] = 0;
  plot->TracePoints[1][1] = 50; plot->TracePoints[2][1] = 0;
  plot->TracePoints[1][2] = 50; plot->TracePoints[2][2] = 20;
  plot->Repaint();
  const QImage full = plot->BackBuffer().copy();
  // The plain grid and curve differ from it along the cursors.
  cur->SetVisible(false);
  plot->Repaint();
  const QImage bare = plot->BackBuffer().copy();
  ASSERT_NE(full, bare);
  cur->SetVisible(true);
  plot->Repaint();
  for (int record = 0; record < 3; ++record) {
    plot->DrawXYCurve(1);
    EXPECT_EQ(plot->BackBuffer(), full) << "record " << record;
  }
}
