/*
 * Paints each slide show picture from scratch with QPainter, so no image files are needed.
 * AboutPicture makes the image and picks a painting function by name. The instrument pictures
 * share DrawCase, which paints the case and hands back the screen area; the function then fills
 * that area with a grid, curves, bars or digits. Curves go through Trace, which scales a function
 * of 0 to 1 into a given rectangle.
 */
#include "app/AboutPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The instrument box: a grey case with a dark screen; returns the screen.
QRectF DrawCase(QPainter &p, const QString &label) {
  // Painted from back to front: the background, the body, the screen, then knobs and keys, each
  // over what is already there.
  QLinearGradient bg(0, 0, 0, AboutPictureHeight);
  bg.setColorAt(0, QColor(70, 90, 130));
  bg.setColorAt(1, QColor(20, 30, 55));
  p.fillRect(0, 0, AboutPictureWidth, AboutPictureHeight, bg);
  QLinearGradient body(0, 12, 0, 150);
  body.setColorAt(0, QColor(225, 225, 220));
  body.setColorAt(1, QColor(160, 160, 155));
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(14, 12, 221, 138), 8, 8);
  const QRectF screen(24, 22, 150, 106);
  p.setBrush(QColor(8, 20, 12));
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.drawRoundedRect(screen, 4, 4);
  // Knobs and keys on the right.
  p.setPen(QPen(QColor(50, 50, 50), 1));
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor(90, 90, 95));
    p.drawEllipse(QPointF(204, 38 + 34 * i), 11, 11);
    p.setBrush(QColor(200, 200, 205));
    p.drawEllipse(QPointF(204, 38 + 34 * i), 4, 4);
  }
  p.setBrush(QColor(200, 60, 40));
  p.drawRect(QRectF(30, 134, 14, 8));
  p.setBrush(QColor(70, 70, 70));
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(60 + 22 * i, 134, 16, 8));
  QFont f("Liberation Sans");
  f.setPixelSize(17);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(235, 235, 245));
  p.drawText(QRectF(0, 152, AboutPictureWidth, 28), Qt::AlignCenter, label);
  // The inset of 4 keeps drawings off the screen's border: 150 x 106 at (24, 22) becomes 142 x 98
  // at (28, 26).
  return screen.adjusted(4, 4, -4, -4);
}

void DrawGrid(QPainter &p, const QRectF &s) {
  p.setPen(QPen(QColor(50, 90, 60), 1, Qt::DotLine));
  // Starts at 1 and stops before 10, so the nine inner lines make ten divisions and none lies on
  // the edge; the rows make eight in the same way.
  for (int i = 1; i < 10; ++i) p.drawLine(QPointF(s.left() + s.width() * i / 10, s.top()), QPointF(s.left() + s.width() * i / 10, s.bottom()));
  for (int j = 1; j < 8; ++j) p.drawLine(QPointF(s.left(), s.top() + s.height() * j / 8), QPointF(s.right(), s.top() + s.height() * j / 8));
}

// Draws f over t = 0 to 1 as 201 joined points. A value of 1 lies on the top edge of s, 0 on the
// middle and -1 on the bottom; the minus sign is there because y grows downwards. Nothing is
// clipped, so f must stay within -1 to 1 to remain inside s.
template <class F>
void Trace(QPainter &p, const QRectF &s, QColor c, F f) {
  QPainterPath path;
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    const QPointF pt(s.left() + t * s.width(), s.center().y() - f(t) * s.height() / 2);
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  // DrawCase leaves a grey brush set, which would fill the area under the curve.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(c, 1.6));
  p.drawPath(path);
}

void Maker(QPainter &p) {
  QLinearGradient bg(0, 0, AboutPictureWidth, AboutPictureHeight);
  bg.setColorAt(0, QColor(10, 40, 110));
  bg.setColorAt(1, QColor(0, 120, 160));
  p.fillRect(0, 0, AboutPictureWidth, AboutPictureHeight, bg);
  const QRectF wave(10, 20, 229, 90);
  // Three periods that die away: the factor falls from 1 at the left to exp(-1.5), about 0.22, at
  // the right.
  Trace(p, wave, QColor(120, 255, 140), [](double t) { return 0.8 * std::sin(2 * Pi * 3 * t) * std::exp(-1.5 * t); });
  Trace(p, wave, QColor(255, 230, 90), [](double t) { return 0.5 * std::cos(2 * Pi * 2 * t); });
  QFont f("Liberation Sans");
  f.setPixelSize(40);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 105, AboutPictureWidth, 46), Qt::AlignCenter, QStringLiteral("Quorel"));
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRectF(0, 148, AboutPictureWidth, 24), Qt::AlignCenter, QStringLiteral("measuring instruments"));
}

void Scope(QPainter &p) {
  const QRectF s = DrawCase(p, QStringLiteral("Oscilloscope"));
  DrawGrid(p, s);
  Trace(p, s, QColor(0, 255, 0), [](double t) { return 0.7 * std::sin(2 * Pi * 2.5 * t); });
  // A square wave of four periods: t = 0.1 gives 0.4 and the high level, t = 0.2 gives 0.8 and the
  // low one.
  Trace(p, s, QColor(0, 255, 255), [](double t) { return std::fmod(t * 4, 1.0) < 0.5 ? 0.35 : -0.35; });
}

void Spectrum(QPainter &p) {
  const QRectF s = DrawCase(p, QStringLiteral("Spectrum analyser"));
  DrawGrid(p, s);
  p.setPen(QPen(QColor(0, 255, 0), 2));
  for (int i = 0; i < 36; ++i) {
    const double x = s.left() + 3 + i * (s.width() - 6) / 35;
    double h = 0.06 + 0.04 * std::fabs(std::sin(i * 1.7));
    // Every sixth bar from i = 2 is a peak. i / 6 is a whole-number division, so bars 2, 8 and 14
    // get 0.9, 0.45 and 0.3 of the screen height.
    if (i % 6 == 2) h = 0.9 / (1 + i / 6);
    p.drawLine(QPointF(x, s.bottom()), QPointF(x, s.bottom() - h * s.height()));
  }
}

void Volt(QPainter &p) {
  const QRectF s = DrawCase(p, QStringLiteral("Voltmeter"));
  QFont f("Liberation Mono");
  f.setPixelSize(34);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(255, 60, 40));
  // The digits share the screen by halves: voltage in the upper one, frequency in the lower.
  p.drawText(s.adjusted(0, 0, 0, -s.height() / 2), Qt::AlignCenter, QStringLiteral("12.34 V"));
  p.setPen(QColor(0, 255, 0));
  f.setPixelSize(24);
  p.setFont(f);
  p.drawText(s.adjusted(0, s.height() / 2, 0, 0), Qt::AlignCenter, QStringLiteral("50.00 Hz"));
}

void Trans(QPainter &p) {
  const QRectF s = DrawCase(p, QStringLiteral("Transient recorder"));
  DrawGrid(p, s);
  Trace(p, s, QColor(255, 255, 0), [](double t) {
    // The short pulse adds 0.5 to at most 0.45 from the two sines, so the sum stays below 1 and on
    // the screen.
    return 0.3 * std::sin(2 * Pi * 1.2 * t) + 0.15 * std::sin(2 * Pi * 9 * t) + (t > 0.62 && t < 0.66 ? 0.5 : 0.0);
  });
}

void Func(QPainter &p) {
  const QRectF s = DrawCase(p, QStringLiteral("Function generator"));
  const double h = s.height() / 3;
  const QRectF r1(s.left(), s.top(), s.width(), h), r2(s.left(), s.top() + h, s.width(), h),
      r3(s.left(), s.top() + 2 * h, s.width(), h);
  Trace(p, r1, QColor(0, 255, 0), [](double t) { return 0.8 * std::sin(2 * Pi * 3 * t); });
  Trace(p, r2, QColor(0, 255, 255), [](double t) { return std::fmod(t * 3, 1.0) < 0.5 ? 0.7 : -0.7; });
  Trace(p, r3, QColor(255, 200, 0), [](double t) {
    const double u = std::fmod(t * 3, 1.0);
    // A triangle wave: u = 0 gives -1, 0.25 gives 0, and both branches meet at 1 for u = 0.5
    // before the fall back to -1.
    return 0.8 * (u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
  });
}

}  // namespace

QImage AboutPicture(std::string_view name) {
  QImage img(AboutPictureWidth, AboutPictureHeight, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Names are compared exactly. A new picture needs its branch here and its name in TAboutBox's
  // PictureNames; without the branch the maker's picture appears and no error is given.
  if (name == "ABOUT_SCOPE") Scope(p);
  else if (name == "ABOUT_SPECTR") Spectrum(p);
  else if (name == "ABOUT_VOLT") Volt(p);
  else if (name == "ABOUT_TRANS") Trans(p);
  else if (name == "ABOUT_FUNC") Func(p);
  else Maker(p);
  return img;
}
