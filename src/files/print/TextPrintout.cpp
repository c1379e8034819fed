/*
 * Each line's height comes from the metrics of the font on the device itself, so the line count
 * per page follows its resolution.
 */
#include "files/print/TextPrintout.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

int DrawTextPages(QPagedPaintDevice &dev, QPainter &p, const QStringList &lines, const QString &fontName, int pointSize) {
  QFont f(fontName);
  f.setPointSize(pointSize);
  p.setFont(f);
  p.setPen(Qt::black);
  const QFontMetrics fm(f, &dev);
  const int left = int(dev.width() * 0.05), bottom = int(dev.height() * 0.95), lh = fm.height();
  int y = lh, pages = 1;
  for (const QString &line : lines) {
    // A page still without text takes its line however tall, so no blank page is made.
    if (y + lh > bottom && y > lh) {
      dev.newPage();
      ++pages;
      y = lh;
    }
    p.drawText(left, y + fm.ascent(), line);
    y += lh;
  }
  return pages;
}
