/*
 * Draws a round lamp from two rectangles, body and spot, and a handful of colours. The setters
 * store a value and ask for a repaint, and a new ring width or size also goes through PlaceShapes,
 * which recomputes the rectangles that paintEvent fills. Resizing forces the widget square.
 */
#include "controls/Led.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"

TLed::TLed(QWidget *parent) : QWidget(parent) {
  FSizing = true;
  resize(20, 20);
  FSizing = false;
  PlaceShapes();
}

// With the default ring at 20 pixels, the margin is 20 / 4 = 5 and the body is 20 - 11 = 9 wide at
// (5, 5). The spot is then 9 / 4 = 2 wide at 5 + 9 / 6 + 1 = 7.
void TLed::PlaceShapes() {
  const int D = width(), r = FRingWidth;
  if (r == -1) {
    const int l = D / 4, t = D / 4;
    FBody = QRect(l, t, D - (2 * l + 1), D - (2 * t + 1));
  } else if (r == 0) {
    FBody = QRect(0, 0, D, D);
  } else {
    FBody = QRect(r, r, D - (2 * r + 1), D - (2 * r + 1));
  }
  FSpot = QRect(FBody.left() + FBody.width() / 6 + 1, FBody.top() + FBody.height() / 6 + 1, FBody.width() / 4,
                FBody.height() / 4);
  update();
}

void TLed::SetLedOn(bool b) {
  if (b == FOn) return;
  FOn = b;
  FBodyColor = b ? FEnabledColor : FDisabledColor;
  update();
}

void TLed::SetEnabledColor(TColor c) {
  if (c == FEnabledColor) return;
  FEnabledColor = c;
  if (FOn) {
    FBodyColor = c;
    update();
  }
}

void TLed::SetDisabledColor(TColor c) {
  if (c == FDisabledColor) return;
  FDisabledColor = c;
  if (!FOn) {
    FBodyColor = c;
    update();
  }
}

void TLed::SetBorderColor(TColor c) {
  if (c == FBorderColor) return;
  FBorderColor = c;
  update();
}

void TLed::SetBorderShadowColor(TColor c) {
  if (c == FBorderShadowColor) return;
  // The highlight spot takes this colour too, so a different blink colour has to be set after this
  // call.
  FBorderShadowColor = c;
  FSpotColor = c;
  update();
}

void TLed::SetLedBlinkColor(TColor c) {
  if (c == FSpotColor) return;
  FSpotColor = c;
  update();
}

void TLed::SetRingWidth(int r) {
  // The upper limit leaves a body at least 3 pixels across: a width of 20 allows a ring of 8, and
  // 20 - 17 = 3.
  if (r == FRingWidth || r < -1 || r > (width() - 4) / 2) return;
  FRingWidth = r;
  PlaceShapes();
}

void TLed::SetHeight(int h) {
  if (h == height() || h < 8) return;
  resize(h, h);
}

void TLed::SetWidth(int w) {
  if (w == width() || w <= 7) return;
  resize(w, w);
}

// The height decides only when it is the smaller side and at least 8: 30 x 20 becomes 20 x 20, but
// 30 x 5 becomes 30 x 30.
void TLed::resizeEvent(QResizeEvent *e) {
  if (FSizing) return;
  const int w = e->size().width(), h = e->size().height();
  int s;
  if (h < w && h >= 8) {
    s = h;
  } else if (w >= 8) {
    s = w;
  } else {
    s = 8;
  }
  // The nested resize can deliver another resize event at once; the flag makes that one return
  // early.
  FSizing = true;
  if (s != w || s != h) resize(s, s);
  FSizing = false;
  PlaceShapes();
}

void TLed::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int W = width(), H = height();
  if (FRingWidth != 0) {
    p.setPen(Qt::black);
    p.setBrush(ColorToQColor(FBorderColor));
    GdiEllipse(p, 0, 0, W - 1, H - 1);
    const QColor shade = ColorToQColor(FBorderShadowColor);
    p.setPen(shade);
    p.setBrush(shade);
    const double w2 = (W - 2) / 2.0, h2 = (H - 2) / 2.0;
    GdiPie(p, 1, 1, W - 2, H - 2, int(std::trunc(-std::cos(2 * M_PI / 3) * w2)),
           int(std::trunc((1 - std::sin(2 * M_PI / 3)) * h2)), int(std::trunc((-1 - std::cos(5 * M_PI / 6)) * w2)),
           int(std::trunc((1 - std::sin(5 * M_PI / 6)) * h2)));
  }
  p.setPen(Qt::black);
  p.setBrush(ColorToQColor(FBodyColor));
  GdiEllipse(p, FBody.left(), FBody.top(), FBody.left() + FBody.width(), FBody.top() + FBody.height());
  const QColor spot = ColorToQColor(FSpotColor);
  p.setPen(spot);
  p.setBrush(spot);
  GdiEllipse(p, FSpot.left(), FSpot.top(), FSpot.left() + FSpot.width(), FSpot.top() + FSpot.height());
}
