// The drawn calibration report: grey header band and range column, white
// value cells, marked cells inverted, a new page after three blocks, and the
// failure line only when a cell sits at a bound.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "driver/CalReport.h"
#include "driver/ui/CalReportPainter.h"
#include "QtTestApp.h"

namespace {

// rows calibration rows, 3 ranges, two gains and two offsets each; the gain
// cells of row 0 at range 1 both sit at the upper bound.
TCalReportInput Input(int rows) {
  TCalReportInput in;
  in.Title = "KV520 14-12-2026, 12:00:00";
  in.CalibrationDate = "Calibration date: 01-01-2026, 00:00:00";
  in.SerialNumber = "Serial number: 12345";
  in.FailedText = "Calibration has failed";
  in.SensitivityString = "Sens.";
  in.SensitivityList = {"0.20V", "0.80V", "8.00V"};
  in.Ranges = 3;
  for (int r = 0; r < rows; ++r) {
    in.RowNames.push_back("Ch" + std::to_string(r + 1));
    in.ColumnNames.push_back({"Gain1", "Gain2", "Offset1", "Offset2"});
  }
  in.Cell = [](int r, int c, int i) { return std::string(r == 0 && i == 1 && c < 2 ? "32767" : "100"); };
  return in;
}

}  // namespace

TEST(CalReportPainter, BandsCellsMarksAndPages) {
  EnsureQApp();
  QImage page(3000, 2000, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  const bool failed = PaintCalibrationReport(p, page.rect(), Input(2), [] { FAIL() << "one block, one page"; });
  p.end();
  EXPECT_TRUE(failed);
  {
    // Ten rows make four blocks: three on the first page, one on the next.
    QImage scratch(3000, 2000, QImage::Format_RGB32);
    QPainter q(&scratch);
    int pages = 0;
    PaintCalibrationReport(q, scratch.rect(), Input(10), [&] { ++pages; });
    EXPECT_EQ(pages, 1);
  }

  // Layout quantities as the report measures them.
  QFont font("Liberation Sans");
  font.setPointSize(7);
  const QFontMetrics fm(font, &page);
  const int cw = fm.horizontalAdvance('X'), th = fm.height(), lh = th * 3 / 2, cell = 12 * cw;
  const int tableTop = int(std::nearbyint(2000 * 0.05)) + lh;
  // Inside the header band right of the row-name text, and inside the range column.
  EXPECT_EQ(page.pixelColor(cell + 2, tableTop + lh + 2), QColor(238, 238, 238));
  EXPECT_EQ(page.pixelColor(2, tableTop + 3 * lh - 2), QColor(238, 238, 238));
  // Row 0, range 1 (the fourth line): its gain cells are inverted, its offset cells white.
  const int line = tableTop + 3 * lh;
  EXPECT_EQ(page.pixelColor(cell + 3, line + 2), QColor(Qt::black));
  EXPECT_EQ(page.pixelColor(cell + 2 * cell + 3, line + 2), QColor(Qt::white));
  // Range 0 of row 0: white cells.
  EXPECT_EQ(page.pixelColor(cell + 3, tableTop + 2 * lh + 2), QColor(Qt::white));
}

TEST(CalReportPainter, ModelSetsPrintMarkedCellsLikeTheOthers) {
  EnsureQApp();
  QImage page(3000, 2000, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  TCalReportInput in = Input(2);
  in.MarksVisible = false;
  in.CheckGains = false;
  in.CheckOffsets = false;
  EXPECT_FALSE(PaintCalibrationReport(p, page.rect(), in, [] { FAIL() << "one block needs no new page"; }));
}
