/*
 * Draws straight into the pixels of a 32-bit QImage that the canvas points to but does not own.
 * Shapes come in canvas coordinates, are limited by the clip in those coordinates, and are then
 * moved by the origin and limited to the image. Lines and patterned or XOR outlines go pixel by
 * pixel through Plot, solid copy areas row by row through FillArea, and text through a QPainter.
 * Colours enter as TColor and are turned into QRgb by ColorToRgb.
 */
#include "controls/GdiDraw.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "controls/ColorResolve.h"

int ScreenBitsPerPixel = 32;

// Negative values are system colours and are looked up. The rest hold red in the lowest byte, the
// reverse of QRgb: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
QRgb ColorToRgb(TColor c) {
  if (c < 0) return ColorToQColor(c).rgb() | 0xFF000000u;
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Drops the alpha and gives 0 to 0xFFFFFF, so a system colour does not come back as the negative
// value it started from.
TColor RgbToColor(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }

QColor ToQColor(TColor c) { return QColor::fromRgb(ColorToRgb(c)); }

TGdiCanvas::TGdiCanvas(QImage *image, QPoint origin, QRect clip) { Attach(image, origin, clip); }

void TGdiCanvas::Attach(QImage *image, QPoint origin, QRect clip) {
  img_ = image;
  origin_ = origin;
  clip_ = clip;
}

// Reads img_ unchecked, so callers test IsValid first.
bool TGdiCanvas::Inside(int x, int y) const {
  if (!clip_.isEmpty() && !clip_.contains(x, y)) return false;
  int ix = x + origin_.x(), iy = y + origin_.y();
  return ix >= 0 && iy >= 0 && ix < img_->width() && iy < img_->height();
}

void TGdiCanvas::Plot(int x, int y, QRgb rgb) {
  if (!IsValid() || !Inside(x, y)) return;
  auto *line = reinterpret_cast<QRgb *>(img_->scanLine(y + origin_.y()));
  QRgb &p = line[x + origin_.x()];
  // XOR touches only the colour bits and the alpha is set to opaque, so plotting the same pixel
  // twice restores its colour.
  if (PenMode == pmXor)
    p = (p ^ (rgb & 0x00FFFFFFu)) | 0xFF000000u;
  else
    p = rgb | 0xFF000000u;
}

// For (0, 0, 4, 3) the rows y = 0 and y = 2 hold x = 0..3, the columns x = 0 and x = 3 hold only y
// = 1, and Inside is x = 1..2 at y = 1: 12 pixels, none twice.
TGdiRectParts GdiRectParts(int x1, int y1, int x2, int y2) {
  TGdiRectParts parts;
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  if (r - l < 1 || b - t < 1) return parts;
  parts.Box = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  parts.Edges[parts.EdgeCount++] = QRect(QPoint(l, t), QPoint(r - 1, t));
  // One pixel high: the top row is the whole outline. Likewise below, a rectangle one pixel wide
  // gets only the left column.
  if (b - 1 > t) parts.Edges[parts.EdgeCount++] = QRect(QPoint(l, b - 1), QPoint(r - 1, b - 1));
  if (b - 2 > t) {
    parts.Edges[parts.EdgeCount++] = QRect(QPoint(l, t + 1), QPoint(l, b - 2));
    if (r - 1 > l) parts.Edges[parts.EdgeCount++] = QRect(QPoint(r - 1, t + 1), QPoint(r - 1, b - 2));
  }
  if (r - l > 2 && b - t > 2) parts.Inside = QRect(QPoint(l + 1, t + 1), QPoint(r - 2, b - 2));
  return parts;
}

void TGdiCanvas::LineTo(int x, int y) {
  const QRgb pen = ColorToRgb(PenColor);
  GdiLinePixels(curX_, curY_, x, y, [&](int px, int py) {
    // The dots depend on the canvas position and not on where the line starts, so the same line
    // drawn again in XOR mode meets the same pixels and vanishes.
    if (PenStyle == psSolid || ((px + py) & 1) == 0) Plot(px, py, pen);
  });
  curX_ = x;
  curY_ = y;
}

void TGdiCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  const TGdiRectParts parts = GdiRectParts(x1, y1, x2, y2);
  const QRgb pen = ColorToRgb(PenColor);
  for (int i = 0; i < parts.EdgeCount; ++i) {
    const QRect &e = parts.Edges[i];
    // FillArea overwrites and knows no pen mode or dots, so only a solid copy pen may take this
    // road; it also needs the validity test that Plot does for itself.
    if (PenStyle == psSolid && PenMode == pmCopy) {
      if (IsValid()) FillArea(e, pen);
      continue;
    }
    for (int y = e.top(); y <= e.bottom(); ++y)
      for (int x = e.left(); x <= e.right(); ++x)
        if (PenStyle == psSolid || ((x + y) & 1) == 0) Plot(x, y, pen);
  }
  if (BrushStyle != bsSolid || parts.Inside.isEmpty()) return;
  const QRect &in = parts.Inside;
  if (PenMode == pmCopy) {
    // The QRect's right and bottom are its last pixels, while FillRect leaves its end out, hence
    // the + 1.
    FillRect(in.left(), in.top(), in.right() + 1, in.bottom() + 1);
    return;
  }
  const QRgb brush = ColorToRgb(BrushColor);
  if ((brush & 0x00FFFFFFu) == 0) return;  // XOR with black: no change
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) Plot(x, y, brush);
}

void TGdiCanvas::FillRect(int x1, int y1, int x2, int y2) {
  if (!IsValid()) return;
  const int l = std::min(x1, x2), r = std::max(x1, x2);
  const int t = std::min(y1, y2), b = std::max(y1, y2);
  // Equal corners give a rectangle of no width or height, which FillArea drops as empty.
  FillArea(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), ColorToRgb(BrushColor));
}

void TGdiCanvas::FillArea(QRect area, QRgb rgb) {
  const QRgb brush = rgb | 0xFF000000u;
  // The clip must be applied before the translation, as it is in canvas coordinates; the image's
  // bounds come after it.
  if (!clip_.isEmpty()) area &= clip_;
  area.translate(origin_);
  area &= img_->rect();
  if (area.isEmpty()) return;
  // The first row is filled pixel by pixel, the others copied from it whole.
  QRgb *first = reinterpret_cast<QRgb *>(img_->scanLine(area.top())) + area.left();
  std::fill(first, first + area.width(), brush);
  const std::size_t bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
  for (int iy = area.top() + 1; iy <= area.bottom(); ++iy)
    std::memcpy(reinterpret_cast<QRgb *>(img_->scanLine(iy)) + area.left(), first, bytes);
}

// RgbToColor never gives a negative value, so -1 cannot be mistaken for a colour.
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
  // The height is returned even without an image, so a caller can still place the next line.
  if (!IsValid()) return h;
  QPainter p(img_);
  // Set before the clip and the rectangles, which the painter then takes in canvas coordinates.
  p.translate(origin_);
  if (!clip_.isEmpty()) p.setClipRect(clip_);
  p.fillRect(QRect(x, y, w, h), ToQColor(bg));
  p.setFont(font);
  p.setPen(ToQColor(fg));
  p.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop, text);
  return h;
}

void TGdiCanvas::XorColumn(int x, int y1, int y2, QRgb pen) { TXorStrokes(*this, pen).Column(x, y1, y2); }

// Copies the canvas's geometry once, so a later Attach does not reach this object. Without a valid
// image bits_ stays null and Column does nothing.
TGdiCanvas::TXorStrokes::TXorStrokes(TGdiCanvas &cv, QRgb pen) {
  if (!cv.IsValid()) return;
  bits_ = cv.img_->bits();
  bpl_ = cv.img_->bytesPerLine();
  w_ = cv.img_->width();
  h_ = cv.img_->height();
  ox_ = cv.origin_.x();
  oy_ = cv.origin_.y();
  clipped_ = !cv.clip_.isEmpty();
  cl_ = cv.clip_.left();
  cr_ = cv.clip_.right();
  ct_ = cv.clip_.top();
  cb_ = cv.clip_.bottom();
  // With the alpha bits cleared, XOR leaves each pixel's alpha as it was.
  m_ = pen & 0x00FFFFFFu;
}

// The text plays no part: the height is that of one line in the font, also for an empty text.
int TextHeight(const QFont &font, const QString &) { return QFontMetrics(font).height(); }
int TextWidth(const QFont &font, const QString &text) { return QFontMetrics(font).horizontalAdvance(text); }
