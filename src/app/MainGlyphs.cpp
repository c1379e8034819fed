/*
 * Draws the button icons in code, with no image resources. Apart from the gear-like settings
 * glyph, each icon comes from a drawing callback that TwoGlyphs runs twice through Screen, once on
 * a black and once on a dark green rounded screen. The callbacks work in the rectangle they are
 * handed, so their shapes follow the screen's size. They must draw the same thing on each run.
 */
#include "app/MainGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <cmath>
#include <cstring>

namespace {

QPixmap Screen(bool down, const std::function<void(QPainter &, const QRectF &)> &content) {
  QPixmap pm(40, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(down ? QColor(0, 60, 0) : QColor(0, 0, 0));
  QRectF r(2, 2, 36, 28);
  p.drawRoundedRect(r, 3, 3);
  // The content gets 30 by 22 pixels from (5, 5). The screen's brush is still set, so an open path
  // drawn without its own brush fills in the background colour and only its stroke shows.
  content(p, r.adjusted(3, 3, -3, -3));
  return pm;
}

QIcon TwoGlyphs(const std::function<void(QPainter &, const QRectF &)> &content) {
  QIcon icon;
  icon.addPixmap(Screen(false, content), QIcon::Normal, QIcon::Off);
  // Qt picks the On pixmap while a checkable button is checked.
  icon.addPixmap(Screen(true, content), QIcon::Normal, QIcon::On);
  return icon;
}

void Sine(QPainter &p, const QRectF &r, QColor c, double cycles) {
  QPainterPath path;
  for (int i = 0; i <= 60; ++i) {
    double x = r.left() + r.width() * i / 60.0;
    // Subtracted because y grows downwards; 0.4 of 22 pixels swings 8.8 either side of the centre.
    double y = r.center().y() - r.height() * 0.4 * std::sin(cycles * 2 * M_PI * i / 60.0);
    if (i == 0)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  p.setPen(QPen(c, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace

QIcon MainButtonGlyph(const char *name) {
  if (std::strcmp(name, "MAIN_SCOPE") == 0)
    return TwoGlyphs([](QPainter &p, const QRectF &r) { Sine(p, r, QColor(0, 255, 0), 2); });
  if (std::strcmp(name, "MAIN_VOLTMETER") == 0)
    return TwoGlyphs([](QPainter &p, const QRectF &r) {
      p.setPen(QColor(255, 60, 60));
      QFont f("Liberation Mono");
      f.setBold(true);
      // The digits fit the screen's width, not only its height.
      int size = int(r.height() * 0.8);
      // Tries 17 pixels first and shrinks by one until the text fits; 5 is the smallest size set,
      // whether it fits or not.
      do {
        f.setPixelSize(size);
      } while (--size > 4 && QFontMetricsF(f).horizontalAdvance("1.23") > r.width());
      p.setFont(f);
      p.drawText(r, Qt::AlignCenter, "1.23");
    });
  // Any name not matched above ends here, not just "MAIN_TRANS".
  return TwoGlyphs([](QPainter &p, const QRectF &r) {
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    // i % 5 restarts the ramp every fifth step: heights climb from 0.2 to 0.68, then drop back,
    // giving four teeth.
    for (int i = 0; i <= 20; ++i)
      path.lineTo(r.left() + r.width() * i / 20.0, r.bottom() - r.height() * (0.2 + 0.6 * (i % 5) / 5.0));
    p.setPen(QPen(QColor(255, 255, 0), 1.2));
    p.drawPath(path);
  });
}

void SetMainButtonGlyphs(QToolButton *scope, QToolButton *volt, QToolButton *trans) {
  // The old glyphs go first; each button gets its up and down glyph.
  for (auto [b, name] : {std::pair{scope, "MAIN_SCOPE"}, {volt, "MAIN_VOLTMETER"}, {trans, "MAIN_TRANS"}}) {
    b->setIcon(QIcon());
    b->setIcon(MainButtonGlyph(name));
    // Matches the pixmap size, so the glyph is not scaled.
    b->setIconSize(QSize(40, 32));
  }
}

QIcon SpectrumGlyph() {
  return TwoGlyphs([](QPainter &p, const QRectF &r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 200, 255));
    const double h[8] = {0.9, 0.4, 0.7, 0.2, 0.5, 0.15, 0.3, 0.1};
    for (int i = 0; i < 8; ++i) {
      // 30 / 8 gives 3.75 pixels a bar, 1.75 of them painted.
      double w = r.width() / 8;
      p.drawRect(QRectF(r.left() + i * w + 1, r.bottom() - r.height() * h[i], w - 2, r.height() * h[i]));
    }
  });
}

QIcon GeneratorGlyph() {
  return TwoGlyphs([](QPainter &p, const QRectF &r) {
    QPainterPath path;
    const double y0 = r.top() + r.height() * 0.2, y1 = r.bottom() - r.height() * 0.2;
    path.moveTo(r.left(), y1);
    for (int i = 0; i < 4; ++i) {
      double x = r.left() + r.width() * i / 4.0, w = r.width() / 4.0;
      // The rising edge: the path stands at y1 from the previous period.
      path.lineTo(x, y0);
      path.lineTo(x + w / 2, y0);
      path.lineTo(x + w / 2, y1);
      path.lineTo(x + w, y1);
    }
    p.setPen(QPen(QColor(255, 128, 0), 1.5));
    p.drawPath(path);
  });
}

QIcon SettingsGlyph() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(80, 80, 80), 3));
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    p.drawLine(QPointF(16 + 8 * std::cos(a), 16 + 8 * std::sin(a)), QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a)));
  }
  // Painted after the spokes, so the disc covers their inner ends.
  p.setBrush(QColor(160, 160, 160));
  p.drawEllipse(QPointF(16, 16), 8, 8);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 16), 3, 3);
  return QIcon(pm);
}
