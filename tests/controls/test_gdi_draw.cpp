/*
 * Pins down which pixels the line and rectangle routines touch, first against hand-written lists,
 * then by drawing each shape through the canvas and through a painter on twin images that must end
 * up equal.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "QtTestApp.h"
#include "controls/CanvasOps.h"
#include "controls/GdiDraw.h"

namespace {

// Keeps the pixels in the order they are visited, so the comparison checks direction as well as
// coverage.
std::vector<QPoint> LinePixels(int x1, int y1, int x2, int y2) {
  std::vector<QPoint> pts;
  GdiLinePixels(x1, y1, x2, y2, [&](int x, int y) { pts.emplace_back(x, y); });
  return pts;
}

TEST(GdiDrawTest, LinePixelsLeaveOutTheEndAndStepTheMajorAxisAloneOnTies) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<QPoint> want;
  };
  // From (0,0) to (4,2), x = 1 lies at height 0.5 and stays on row 0; coming back, x = 3 lies at
  // 1.5 and stays on row 2. A tie thus keeps the row already reached, and the two directions
  // differ.
  const Case cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},
      {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
      {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {2, 2, 2, 2, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LinePixels(c.x1, c.y1, c.x2, c.y2), c.want) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
}

// The back-buffer canvas and the QPainter helpers of the small controls must
// cover the very same pixels.
class SameRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    a = QImage(20, 20, QImage::Format_RGB32);
    a.fill(Qt::white);
    b = a.copy();
  }
  QImage a, b;
};

TEST_F(SameRuleTest, LinesOnCanvasAndPainterMatch) {
  // Covers every direction and the zero-length line; ends from 2 to 16 stay inside the 20-pixel
  // image, so clipping plays no part.
  for (int dx = -7; dx <= 7; ++dx)
    for (int dy = -7; dy <= 7; ++dy) {
      // Fresh white images keep earlier lines from hiding a mismatch.
      SetUp();
      TGdiCanvas cv(&a);
      cv.PenColor = clBlack;
      cv.Line(9, 9, 9 + dx, 9 + dy);
      {
        // The inner scope ends the painter before b is compared.
        QPainter p(&b);
        p.setPen(Qt::black);
        GdiLine(p, 9, 9, 9 + dx, 9 + dy);
      }
      ASSERT_EQ(a, b) << "line to offset " << dx << "," << dy;
    }
}

TEST_F(SameRuleTest, RectanglesOnCanvasAndPainterMatch) {
  // Negative sizes give reversed corners, zero gives empty extents.
  for (bool filled : {true, false})
    for (int w = -4; w <= 4; ++w)
      for (int h = -4; h <= 4; ++h) {
        SetUp();
        TGdiCanvas cv(&a);
        cv.PenColor = clBlack;
        cv.BrushColor = clRed;
        cv.BrushStyle = filled ? bsSolid : bsClear;
        cv.Rectangle(9, 9, 9 + w, 9 + h);
        {
          QPainter p(&b);
          p.setPen(Qt::black);
          p.setBrush(filled ? QBrush(Qt::red) : QBrush(Qt::NoBrush));
          GdiRectangle(p, 9, 9, 9 + w, 9 + h);
        }
        ASSERT_EQ(a, b) << "rectangle " << w << "x" << h << (filled ? " filled" : " clear");
      }
}

}  // namespace
