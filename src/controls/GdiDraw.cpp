#include "controls/GdiDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "controls/ColorResolve.h"

int ScreenBitsPerPixel = 32;

QRgb ColorToRgb(TColor c) {
  if (c < 0) return ColorToQColor(c).rgb() | 0xFF000000u;
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor RgbToColor(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }

QColor ToQColor(TColor c) { return QColor::fromRgb(ColorToRgb(c)); }

TGdiCanvas::TGdiCanvas(QImage *image, QPoint origin, QRect clip) { Attach(image, origin, clip); }

void TGdiCanvas::Attach(QImage *image, QPoint origin, QRect clip) {
  img_ = image;
  origin_ = origin;
  clip_ = clip;
}

bool TGdiCanvas::Inside(int x, int y) const {
  if (!clip_.isEmpty() && !clip_.contains(x, y)) return false;
  int ix = x + origin_.x(), iy = y + origin_.y();
  return ix >= 0 && iy >= 0 && ix < img_->width() && iy < img_->height();
}

void TGdiCanvas::Plot(int x, int y, QRgb rgb) {
  if (!IsValid() || !Inside(x, y)) return;
  auto *line = reinterpret_cast<QRgb *>(img_->scanLine(y + origin_.y()));
  QRgb &p = line[x + origin_.x()];
  if (PenMode == pmXor)
    p = (p ^ (rgb & 0x00FFFFFFu)) | 0xFF000000u;
  else
    p = rgb | 0xFF000000u;
}

void TGdiCanvas::LineTo(int x, int y) {
  const QRgb pen = ColorToRgb(PenColor);
  int x0 = curX_, y0 = curY_;
  const int dx = std::abs(x - x0), dy = std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx - dy;
  // Bresenham; the end point is left out.
  while (!(x0 == x && y0 == y)) {
    if (PenStyle == psSolid || ((x0 + y0) & 1) == 0) Plot(x0, y0, pen);
    const int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x0 += sx; }
    if (e2 < dx) { err += dx; y0 += sy; }
  }
  curX_ = x;
  curY_ = y;
}

void TGdiCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  if (r - l < 1 || b - t < 1) return;
  const QRgb pen = ColorToRgb(PenColor);
  auto dot = [&](int x, int y) {
    if (PenStyle == psSolid || ((x + y) & 1) == 0) Plot(x, y, pen);
  };
  // Every outline pixel once, so that an XOR rectangle drawn twice vanishes.
  for (int x = l; x <= r - 1; ++x) dot(x, t);
  if (b - 1 > t)
    for (int x = l; x <= r - 1; ++x) dot(x, b - 1);
  for (int y = t + 1; y <= b - 2; ++y) {
    dot(l, y);
    if (r - 1 > l) dot(r - 1, y);
  }
  if (BrushStyle == bsSolid && r - l > 2 && b - t > 2) {
    const QRgb brush = ColorToRgb(BrushColor);
    if (PenMode == pmXor && (brush & 0x00FFFFFFu) == 0) return;  // XOR with black: no change
    if (PenMode == pmCopy) {
      const TColor keep = BrushColor;
      FillRect(l + 1, t + 1, r - 1, b - 1);
      BrushColor = keep;
      return;
    }
    for (int y = t + 1; y <= b - 2; ++y)
      for (int x = l + 1; x <= r - 2; ++x) Plot(x, y, brush);
  }
}

void TGdiCanvas::FillRect(int x1, int y1, int x2, int y2) {
  if (!IsValid()) return;
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  const QRgb brush = ColorToRgb(BrushColor) | 0xFF000000u;
  QRect area(QPoint(l, t), QPoint(r - 1, b - 1));
  if (!clip_.isEmpty()) area &= clip_;
  area.translate(origin_);
  area &= img_->rect();
  if (area.isEmpty()) return;
  for (int iy = area.top(); iy <= area.bottom(); ++iy) {
    auto *line = reinterpret_cast<QRgb *>(img_->scanLine(iy));
    std::fill(line + area.left(), line + area.right() + 1, brush);
  }
}

TColor TGdiCanvas::Pixel(int x, int y) const {
  if (!IsValid() || !Inside(x, y)) return -1;
  return RgbToColor(img_->pixel(x + origin_.x(), y + origin_.y()));
}

void TGdiCanvas::SetPixel(int x, int y, TColor c) {
  if (!IsValid() || !Inside(x, y)) return;
  reinterpret_cast<QRgb *>(img_->scanLine(y + origin_.y()))[x + origin_.x()] =
      ColorToRgb(c) | 0xFF000000u;
}

int TGdiCanvas::TextOut(int x, int y, const QString &text, const QFont &font, TColor fg, TColor bg) {
  const QFontMetrics fm(font);
  const int w = fm.horizontalAdvance(text), h = fm.height();
  if (!IsValid()) return h;
  QPainter p(img_);
  p.translate(origin_);
  if (!clip_.isEmpty()) p.setClipRect(clip_);
  p.fillRect(QRect(x, y, w, h), ToQColor(bg));
  p.setFont(font);
  p.setPen(ToQColor(fg));
  p.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop, text);
  return h;
}

void TGdiCanvas::XorColumn(int x, int y1, int y2, QRgb pen) {
  if (!IsValid()) return;
  const int ix = x + origin_.x();
  if (ix < 0 || ix >= img_->width()) return;
  if (!clip_.isEmpty()) {
    if (x < clip_.left() || x > clip_.right()) return;
    y1 = std::max(y1, clip_.top());
    y2 = std::min(y2, clip_.bottom());
  }
  int a = std::max(y1 + origin_.y(), 0), b = std::min(y2 + origin_.y(), img_->height() - 1);
  const QRgb m = pen & 0x00FFFFFFu;
  uchar *bits = img_->bits();
  const qsizetype bpl = img_->bytesPerLine();
  for (int iy = a; iy <= b; ++iy) reinterpret_cast<QRgb *>(bits + iy * bpl)[ix] ^= m;
}

int TextHeight(const QFont &font, const QString &) { return QFontMetrics(font).height(); }
int TextWidth(const QFont &font, const QString &text) { return QFontMetrics(font).horizontalAdvance(text); }
