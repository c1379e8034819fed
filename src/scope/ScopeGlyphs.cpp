#include "scope/ScopeGlyphs.h"

#include <QPainter>
#include <cstring>

namespace {

QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QPixmap Blank() {
  QPixmap p(15, 13);
  p.fill(Qt::transparent);
  return p;
}

}  // namespace

QPixmap ScopeGlyph(const char *name) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setPen(Qt::black);
  const QBrush black(Qt::black);
  auto is = [name](const char *n) { return std::strcmp(name, n) == 0; };
  if (is("PLAY")) {
    const QPoint tri[3] = {{4, 1}, {4, 11}, {11, 6}};
    g.setBrush(black);
    g.drawPolygon(tri, 3);
  } else if (is("PAUSE")) {
    g.fillRect(4, 2, 3, 9, black);
    g.fillRect(9, 2, 3, 9, black);
  } else if (is("FULL_BMP") || is("TOP_BMP") || is("BOT_BMP") || is("USER_BMP")) {
    // A screen with the part the channel uses filled.
    g.drawRect(1, 1, 12, 10);
    if (is("FULL_BMP")) g.fillRect(3, 3, 9, 7, Qt::darkGreen);
    if (is("TOP_BMP")) g.fillRect(3, 3, 9, 3, Qt::darkGreen);
    if (is("BOT_BMP")) g.fillRect(3, 7, 9, 3, Qt::darkGreen);
    if (is("USER_BMP")) {
      g.setPen(Qt::darkGreen);
      g.drawText(QRect(1, 1, 13, 11), Qt::AlignCenter, "U");
    }
  } else if (is("HFULL_BMP") || is("RIGHT_BMP") || is("HFULLR_BMP")) {
    // A time axis with the trigger point marked.
    g.drawLine(1, 10, 13, 10);
    const int trig = is("HFULLR_BMP") ? 2 : is("RIGHT_BMP") ? 3 : 7;
    g.drawLine(trig, 2, trig, 10);
    g.fillRect(is("RIGHT_BMP") ? 3 : 1, 5, is("RIGHT_BMP") ? 11 : 13, 3, Qt::darkGreen);
  }
  return p;
}

QPixmap ShowButtonGlyph(TColor channelColor, bool on) {
  QPixmap p(10, 10);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(ToQColor(channelColor), 2));
  g.setBrush(on ? QBrush(ToQColor(channelColor)) : Qt::NoBrush);
  g.drawEllipse(QRectF(1.5, 1.5, 7, 7));
  return p;
}
