/*
 * Paints a calibration report as table blocks, with up to three report rows side by side in a
 * block and three blocks on a page. All distances derive from the font's size, so the layout
 * follows the resolution of the paint device. Each block gets its grid and headings first and its
 * value cells last, while failures are gathered for the closing note and the return value.
 */
#include "driver/ui/CalReportPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "driver/CalReport.h"

bool PaintCalibrationReport(QPainter &p, const QRect &page, const TCalReportInput &in,
                            const std::function<void()> &newPage) {
  const QFont saved = p.font();
  QFont font("Liberation Sans");
  font.setPointSize(7);
  p.setFont(font);
  const QFontMetrics fm(p.font());
  const int cw = std::max(1, fm.horizontalAdvance('X'));
  const int th = std::max(1, fm.height());
  const int lh = th * 3 / 2;
  const int cell = 12 * cw;
  const int G = in.Gains, O = in.Offsets, N = in.Ranges;
  const int rows = static_cast<int>(in.RowNames.size());
  // Rounds up: 7 rows give 3 blocks, the last with a single row. Without rows there are no blocks,
  // so only the title is painted and the result is false.
  const int blocks = (rows + 2) / 3;
  // Two heading lines and N value lines, plus two lines of space before the next block.
  const int blockHeight = (N + 4) * lh;
  const QColor grey(238, 238, 238);
  const QPen thin(Qt::black, 1), wide(Qt::black, 3);
  const int left = page.left();

  auto text = [&](int x, int y, int w, Qt::Alignment a, const QString &s) {
    p.drawText(QRect(x, y + th / 4, w, th), a | Qt::AlignTop | Qt::TextDontClip, s);
  };
  auto plainText = [&](int x, int y, const QString &s) {
    p.setPen(Qt::black);
    p.drawText(QRect(x, y, page.width(), th), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
  };

  int y = page.top() + static_cast<int>(std::nearbyint(page.height() * 0.05));
  plainText(left, y, QString::fromStdString(in.Title));
  y += lh;
  const int tableTop = y;
  bool failed = false;
  for (int b = 1; b <= blocks; ++b) {
    const int first = (b - 1) * 3, h = std::min(3, rows - first);
    // The position repeats every three blocks, so block 4 starts at the height of block 1 on the
    // next page.
    const int top = tableTop + ((b - 1) % 3) * blockHeight;
    const int tableWidth = (h * (G + O) + 1) * cell;
    p.setPen(thin);
    p.setBrush(grey);
    p.drawRect(left, top, tableWidth, 2 * lh);
    p.drawRect(left, top, cell, (N + 2) * lh);
    p.setPen(wide);
    for (int k = 1; k <= h; ++k) {
      const int x = left + cell + k * (G + O) * cell;
      p.drawLine(x, top, x, top + (N + 2) * lh);
    }
    p.setPen(thin);
    // Thin lines start one line lower than the wide ones, which leaves the top line open for a
    // name across its whole group.
    for (int k = 1; k <= h * (G + O); ++k) {
      const int x = left + cell + k * cell;
      p.drawLine(x, top + lh, x, top + (N + 2) * lh);
    }
    for (int j = 1; j <= N + 2; ++j) p.drawLine(left, top + j * lh, left + tableWidth, top + j * lh);
    // Row names over their groups, then the column heads.
    p.setPen(Qt::black);
    for (int k = 0; k < h; ++k)
      text(left + cell + k * (G + O) * cell, top, (G + O) * cell, Qt::AlignHCenter, QString::fromStdString(in.RowNames[size_t(first + k)]));
    text(left, top + lh, cell - cw, Qt::AlignRight, QString::fromStdString(in.SensitivityString));
    for (int k = 0; k < h; ++k) {
      const auto &names = in.ColumnNames[size_t(first + k)];
      for (int c = 0; c < G + O; ++c)
        text(left + cell + (k * (G + O) + c) * cell, top + lh, cell, Qt::AlignHCenter,
             size_t(c) < names.size() ? QString::fromStdString(names[size_t(c)]) : QString());
    }
    for (int i = 0; i < N; ++i) {
      const int ly = top + (i + 2) * lh;
      p.setPen(Qt::black);
      text(left, ly, cell - cw, Qt::AlignRight,
           size_t(i) < in.SensitivityList.size() ? QString::fromStdString(in.SensitivityList[size_t(i)]) : QString());
      for (int k = 0; k < h; ++k) {
        const int r = first + k;
        const bool gainMark = CalReportGainMark(in, r, i);
        // Offset cells keep the gain cells' look when their own check does not run.
        const bool offsetMark = in.CheckOffsets ? CalReportOffsetMark(in, r, i) : gainMark;
        // Doesn't depend on MarksVisible: with the marks hidden a failure still counts.
        failed = failed || gainMark || (in.CheckOffsets && offsetMark);
        for (int c = 0; c < G + O; ++c) {
          const bool inverted = (c < G ? gainMark : offsetMark) && in.MarksVisible;
          const QRect box(left + cell + (k * (G + O) + c) * cell, ly, cell, lh);
          p.setPen(thin);
          p.setBrush(inverted ? Qt::black : Qt::white);
          p.drawRect(box);
          p.setPen(inverted ? Qt::white : Qt::black);
          text(box.left(), ly, cell, Qt::AlignHCenter, QString::fromStdString(in.Cell(r, c, i)));
        }
      }
    }
    const bool last = b == blocks;
    // The footer closes each page, after every third block or after the last one. With 4 blocks it
    // follows blocks 3 and 4.
    if (b % 3 == 0 || last) {
      int fy = top + (N + 2) * lh + lh;
      plainText(left, fy, QString::fromStdString(in.CalibrationDate));
      plainText(left, fy += lh, QString::fromStdString(in.SerialNumber));
      if (last && failed) {
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        plainText(left, fy + lh, QString::fromStdString(in.FailedText));
        p.setFont(font);
      }
      // Called only between pages, so the caller has to provide the first page and finish the
      // last. An empty function is skipped.
      if (!last && newPage) newPage();
    }
  }
  // Only the font is restored; pen and brush stay as the last drawing step set them.
  p.setFont(saved);
  return failed;
}
