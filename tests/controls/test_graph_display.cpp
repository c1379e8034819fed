#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <random>

#include "QtTestApp.h"
#include "controls/ControlMessages.h"
#include "controls/ControlTypes.h"
#include "controls/GraphDisplay.h"

namespace {

class GraphDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    plot = std::make_unique<TGraphDisplay>();
    plot->show();
  }
  QRgb Px(int x, int y) { return plot->BackBuffer().pixel(x, y) & 0xFFFFFFu; }
  std::unique_ptr<TGraphDisplay> plot;
};

constexpr QRgb kWhite = 0xFFFFFF, kGrey = 0x808080, kLime = 0x00FF00;

TEST_F(GraphDisplayTest, FreshPlotShowsGridOnlyThenOneRowStrokeOnCentreRow) {
  QImage before = plot->BackBuffer().copy();
  // Frame: outline on x = 0, y = 0, x = W-2, y = H-2; bottom row and right column background.
  EXPECT_EQ(Px(0, 0), kGrey);
  EXPECT_EQ(Px(198, 50), kGrey);
  EXPECT_EQ(Px(50, 98), kGrey);
  EXPECT_EQ(Px(199, 50), kWhite);
  EXPECT_EQ(Px(50, 99), kWhite);
  // A grid dot: row 1 * (99 div 8) = 12 at x = Round(198 / 50 * 1) = 4.
  EXPECT_EQ(Px(4, 12), kGrey);
  plot->DrawTrace(1);
  const int centre = plot->CentreRow();
  EXPECT_EQ(centre, 49);
  for (int c = 1; c <= 197; ++c) {
    EXPECT_EQ(Px(c, centre), (before.pixel(c, centre) ^ kLime ^ kWhite) & 0xFFFFFF) << c;
  }
  // Over background the stroke shows in the trace colour.
  EXPECT_EQ(Px(100, centre), kLime);
  EXPECT_EQ(Px(100, centre - 1), before.pixel(100, centre - 1) & 0xFFFFFF);
  EXPECT_EQ(Px(100, centre + 1), before.pixel(100, centre + 1) & 0xFFFFFF);
}

TEST_F(GraphDisplayTest, TwoXorStrokesOverTheSameColumnRestoreTheBackground) {
  plot->DrawTrace(1);  // measures the pens, draws row CentreRow
  QImage base = plot->BackBuffer().copy();
  // Same points again: each column's stroke is erased and drawn once more.
  plot->DrawTrace(1);
  EXPECT_EQ(plot->BackBuffer(), base);
  // One column changed: only that column changes.
  plot->TracePoints[1][2 * 40 - 2] = -20;
  plot->TracePoints[1][2 * 40 - 1] = 10;
  plot->DrawTrace(1);
  const QImage &now = plot->BackBuffer();
  for (int x = 0; x < plot->Width(); ++x)
    for (int y = 0; y < plot->Height(); ++y)
      if (x != 40) {
        ASSERT_EQ(now.pixel(x, y), base.pixel(x, y)) << x << "," << y;
      }
  for (int y = 49 - 20; y <= 49 + 10; ++y)
    if (y != 49) {
      EXPECT_NE(now.pixel(40, y), base.pixel(40, y)) << y;
    }
  // XOR the same stroke twice directly: the background comes back exactly.
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(qRgb(12, 200, 77));
  QImage orig = img.copy();
  TGdiCanvas cv(&img);
  cv.XorColumn(3, 1, 8, qRgb(255, 0, 128));
  EXPECT_NE(img, orig);
  cv.XorColumn(3, 1, 8, qRgb(255, 0, 128));
  EXPECT_EQ(img, orig);
}

// Strokes redrawn over and over, in every arrangement against the previous
// stroke of their column (apart, touching, overlapping, nested, equal,
// pinned at the edges, none where nothing was measured): the plot always
// shows the grid with just the newest strokes XORed in.
TEST_F(GraphDisplayTest, RedrawnStrokesLeaveOnlyTheNewestOverTheGrid) {
  const QImage grid = plot->BackBuffer().copy();
  const QRgb pen = kLime ^ kWhite;
  const int centre = plot->CentreRow(), lastRow = plot->Height() - 3;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> offset(-60, 60), near(-3, 3);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    for (int c = 1; c <= 197; ++c) {
      int32_t *p = &plot->TracePoints[1][2 * c - 2];
      const bool none = p[0] == kNoStrokeLow && p[1] == kNoStrokeHigh;
      if (round % 5 == 4 && c % 3 != 0) {
        // A column without a stroke, as before a short record's first sample.
        p[0] = kNoStrokeLow;
        p[1] = kNoStrokeHigh;
      } else if (round % 3 == 2 && !none) {
        // Small moves keep most strokes overlapping the last ones.
        p[0] += near(rng);
        p[1] += near(rng);
      } else if (round % 4 != 3 || c % 2 == 0 || none) {
        p[0] = offset(rng);
        p[1] = offset(rng);
      }
    }
    plot->DrawTrace(1);
    const QImage &now = plot->BackBuffer();
    for (int x = 0; x < plot->Width(); ++x) {
      int top = 0, bottom = -1;
      const bool none = x >= 1 && x <= 197 && plot->TracePoints[1][2 * x - 2] == kNoStrokeLow &&
                        plot->TracePoints[1][2 * x - 1] == kNoStrokeHigh;
      if (x >= 1 && x <= 197 && !none) {
        const int a = std::clamp(plot->TracePoints[1][2 * x - 2], 1 - centre, lastRow - centre);
        const int b = std::clamp(plot->TracePoints[1][2 * x - 1], 1 - centre, lastRow - centre);
        top = centre + std::min(a, b);
        bottom = centre + std::max(a, b);
      }
      for (int y = 0; y < plot->Height(); ++y) {
        const QRgb want = (grid.pixel(x, y) ^ (y >= top && y <= bottom ? pen : 0)) & 0xFFFFFF;
        ASSERT_EQ(now.pixel(x, y) & 0xFFFFFF, want) << x << "," << y;
      }
    }
  }
}

TEST_F(GraphDisplayTest, OffsetsOutsideArePinnedAndErasedExactly) {
  plot->TraceShown[2] = false;
  QImage grid = plot->BackBuffer().copy();
  for (int c = 1; c <= 197; ++c) {
    plot->TracePoints[2][2 * c - 2] = 100000;
    plot->TracePoints[2][2 * c - 1] = -100000;
  }
  plot->DrawTrace(2);
  const QRgb aqua = 0x00FFFF;
  EXPECT_EQ(Px(10, 1), aqua);    // row 1
  EXPECT_EQ(Px(10, 97), aqua);   // row Height - 3
  EXPECT_EQ(Px(10, 0), kGrey);   // frame untouched
  EXPECT_EQ(Px(10, 98), kGrey);
  // Back to the centre: the erase removes exactly what was drawn.
  for (int c = 1; c <= 197; ++c) plot->TracePoints[2][2 * c - 2] = plot->TracePoints[2][2 * c - 1] = 0;
  plot->DrawTrace(2);
  for (int y = 0; y < 100; ++y)
    if (y != 49) {
      EXPECT_EQ(Px(10, y), grid.pixel(10, y) & 0xFFFFFF) << y;
    }
}

TEST_F(GraphDisplayTest, EqualEndsCoverOnePixelInEitherOrder) {
  plot->TracePoints[1][0] = 5;
  plot->TracePoints[1][1] = 5;
  plot->TracePoints[1][2] = 3;   // column 2: ends 3 and -2 ...
  plot->TracePoints[1][3] = -2;
  plot->TracePoints[3][2] = -2;  // ... trace 3 the same stroke reversed
  plot->TracePoints[3][3] = 3;
  plot->DrawTrace(1);
  EXPECT_EQ(Px(1, 49 + 5), kLime);
  EXPECT_NE(Px(1, 49 + 4), kLime);
  EXPECT_NE(Px(1, 49 + 6), kLime);
  for (int y = 47; y <= 52; ++y) EXPECT_EQ(Px(2, y), kLime) << y;
  plot->DrawTrace(3);  // same rows XOR orange over lime
  const QRgb both = kLime ^ 0xFF8000 ^ kWhite;
  for (int y = 47; y <= 52; ++y) EXPECT_EQ(Px(2, y), both) << y;
}

TEST_F(GraphDisplayTest, RepaintRedrawsShownTracesWithoutErasing) {
  plot->TraceShown[1] = true;
  plot->TracePoints[1][20] = -10;
  plot->Repaint();
  QImage a = plot->BackBuffer().copy();
  plot->Repaint();
  EXPECT_EQ(plot->BackBuffer(), a);
  EXPECT_EQ(a.pixel(11, 40) & 0xFFFFFF, kLime);
  // grab() shows the back buffer.
  QImage shot = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(11, 40) & 0xFFFFFF, kLime);
}

// A colour change draws the picture once, as a repaint after it would: the
// pens measured while drawing need no second picture.
TEST_F(GraphDisplayTest, ColourChangesDrawThePictureOnce) {
  struct TCounter : QWidget, TPlotOverlay {
    using QWidget::QWidget;
    int Pictures = 0;
    void PlotRepainted() override { ++Pictures; }
  };
  auto *counter = new TCounter(plot.get());
  counter->show();
  plot->TraceShown[1] = plot->TraceShown[4] = true;
  plot->TracePoints[1][20] = -10;
  const std::function<void()> changes[] = {
      [&] { plot->UpdateTraceColors(); },
      [&] { plot->SetBackColor(clBlack); },
      [&] { plot->SetTraceColor(4, clRed); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    counter->Pictures = 0;
    changes[i]();
    EXPECT_EQ(counter->Pictures, 1) << i;
    const QImage once = plot->BackBuffer().copy();
    plot->Repaint();
    EXPECT_EQ(plot->BackBuffer(), once) << i;
  }
  EXPECT_EQ(plot->XorPen(4), TColor(0x0000FF ^ 0x000000));
}

TEST_F(GraphDisplayTest, XYCurveNeedsThreePoints) {
  QImage grid = plot->BackBuffer().copy();
  plot->XYPointCount = 2;
  plot->TracePoints[1][0] = -50; plot->TracePoints[2][0] = 0;
  plot->TracePoints[1][1] = 50; plot->TracePoints[2][1] = 0;
  plot->DrawXYCurve(1);
  EXPECT_EQ(plot->BackBuffer(), grid);
  plot->XYPointCount = 3;
  plot->TracePoints[1][2] = 50; plot->TracePoints[2][2] = 20;
  plot->DrawXYCurve(1);
  // Offsets count from the centre row the Yt strokes use (row 49, see
  // above): horizontal from (49, 49) to (149, 49), end point set too, then
  // down to (149, 69).
  EXPECT_EQ(Px(49, 49), kLime);
  EXPECT_EQ(Px(149, 49), kLime);
  EXPECT_EQ(Px(149, 69), kLime);
  EXPECT_NE(Px(149, 70), kLime);
  EXPECT_NE(Px(100, 50), kLime);
}

// A point of kNoStrokeLow across and kNoStrokeHigh up was not measured:
// the curve breaks there, with no line to or from it; a measured point
// between two such stands alone as its dot.
TEST_F(GraphDisplayTest, XYCurveBreaksAtPointsNotMeasured) {
  const int32_t none[2] = {kNoStrokeLow, kNoStrokeHigh};
  const int32_t pts[][2] = {{-50, 0}, {0, 0}, {none[0], none[1]}, {50, 30}, {none[0], none[1]}, {-50, 30}, {-40, 30}};
  plot->XYPointCount = 7;
  for (int k = 0; k < 7; ++k) {
    plot->TracePoints[1][size_t(k)] = pts[k][0];
    plot->TracePoints[2][size_t(k)] = pts[k][1];
  }
  plot->DrawXYCurve(1);
  // Centre (99, 49): points 0 and 1 joined along row 49, point 3 a dot at
  // (149, 79), points 5 and 6 joined along row 79.
  for (int x = 49; x <= 99; ++x) EXPECT_EQ(Px(x, 49), kLime) << x;
  EXPECT_EQ(Px(149, 79), kLime);
  for (int x = 49; x <= 59; ++x) EXPECT_EQ(Px(x, 79), kLime) << x;
  // Nothing between 1 and 3, nor between 3 and 5, nor toward the far edge.
  for (const auto &[x, y] : {std::pair{124, 64}, std::pair{112, 56}, std::pair{137, 72}, std::pair{100, 79},
                             std::pair{120, 79}, std::pair{148, 79}, std::pair{0, 49}, std::pair{1, 50}})
    EXPECT_NE(Px(x, y), kLime) << x << ", " << y;
  int lime = 0;
  for (int y = 0; y < plot->BackBuffer().height(); ++y)
    for (int x = 0; x < plot->BackBuffer().width(); ++x) lime += Px(x, y) == kLime;
  EXPECT_EQ(lime, 51 + 1 + 11);
  // What the time display leaves in the buffers before the XY points are
  // made (columns without a stroke: kNoStrokeLow, kNoStrokeHigh in each
  // trace's buffer) has no place either: nothing runs off toward it.
  const int32_t left[][3] = {{1, kNoStrokeLow, kNoStrokeLow}, {5, kNoStrokeHigh, kNoStrokeHigh}, {6, 10, kNoStrokeLow}};
  for (const auto &[k, x, y] : left) {
    plot->TracePoints[1][size_t(k)] = x;
    plot->TracePoints[2][size_t(k)] = y;
  }
  plot->DrawXYCurve(1);
  lime = 0;
  for (int y = 0; y < plot->BackBuffer().height(); ++y)
    for (int x = 0; x < plot->BackBuffer().width(); ++x) lime += Px(x, y) == kLime;
  // The grid was drawn again: points 0 and 3 stand alone.
  EXPECT_EQ(lime, 2);
  EXPECT_EQ(Px(49, 49), kLime);
  EXPECT_EQ(Px(149, 79), kLime);
}

TEST_F(GraphDisplayTest, PropertyGuardsAndColourRules) {
  plot->SetWidth(150);
  EXPECT_EQ(plot->Width(), 200);
  plot->resize(150, 80);  // a size message below the minimum is raised
  EXPECT_EQ(plot->Width(), 200);
  EXPECT_EQ(plot->Height(), 100);
  plot->SetWidth(300);
  EXPECT_EQ(plot->Width(), 300);
  EXPECT_THROW(plot->DrawTrace(0), std::out_of_range);
  EXPECT_THROW(plot->SetTraceColor(10, clRed), std::out_of_range);
  plot->DrawTrace(1);
  EXPECT_FALSE(plot->XorPensStale());
  EXPECT_EQ(plot->XorPen(1), TColor(0x00FF00 ^ 0xFFFFFF));
  // Same background again still marks the pens stale.
  plot->SetBackColor(plot->clBackColor());
  EXPECT_TRUE(plot->XorPensStale());
  // A non-standard colour keeps the previous pen.
  plot->SetTraceColor(1, 0x123456);
  plot->DrawTrace(1);
  EXPECT_EQ(plot->XorPen(1), TColor(0x00FF00 ^ 0xFFFFFF));
}

TEST_F(GraphDisplayTest, MeasuredPensOnShallowScreens) {
  const int keep = ScreenBitsPerPixel;
  ScreenBitsPerPixel = 16;
  plot->SetBackColor(clBlack);
  plot->DrawTrace(1);
  EXPECT_EQ(plot->XorPen(1), TColor(0x00FF00));
  EXPECT_EQ(Px(50, 49), kLime);
  ScreenBitsPerPixel = keep;
}

TEST_F(GraphDisplayTest, LogGridKeepsPositionsWhenLimitsMeet) {
  plot->SetHorAxisType(atLog);
  auto before = plot->LogGridPositions();
  EXPECT_NE(before[1], 0);
  plot->SetHoldUpdating(true);
  plot->SetLoFreq(10000);  // equals rHiFreq
  EXPECT_EQ(plot->LogGridPositions(), before);
}

class SizeProbe : public QWidget {
 public:
  using QWidget::QWidget;
  int w = 0, h = 0, count = 0;
  bool event(QEvent *e) override {
    if (e->type() == WM_SCOPERESIZED()) {
      auto *m = static_cast<TControlMessage *>(e);
      w = int(m->WParam);
      h = int(m->LParam);
      ++count;
      return true;
    }
    return QWidget::event(e);
  }
};

TEST_F(GraphDisplayTest, ResizeBroadcastsNewSizeToChildren) {
  auto *probe = new SizeProbe(plot.get());
  plot->resize(400, 300);
  EXPECT_EQ(probe->w, 400);
  EXPECT_EQ(probe->h, 300);
  EXPECT_GE(probe->count, 1);
  EXPECT_EQ(RegisterWindowMessage("WM_SCOPERESIZED"), WM_SCOPERESIZED());
  EXPECT_NE(WM_SCOPERESIZED(), WM_TRIGGERRESIZE());
}

}  // namespace
