// Pixel-exact drawing on a 32-bit back buffer with the rules every control's
// geometry is written for: a line leaves out its last point, a rectangle its
// right column and bottom row; pens draw in copy or XOR mode. All controls
// draw lines and rectangles through this one helper.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "controls/ControlTypes.h"

class QFont;

// Bits per pixel of the surfaces the controls draw on (our back buffers are
// 32-bit). Below 24 the XOR pens are measured on the surface instead of
// computed; tests may lower it to exercise that road.
extern int ScreenBitsPerPixel;

// Colour conversions; system colours (top byte 0xFF) come from the palette.
QRgb ColorToRgb(TColor c);
TColor RgbToColor(QRgb rgb);
QColor ToQColor(TColor c);

// The pixel rules themselves, shared by every surface the controls draw on
// (this canvas and the QPainter helpers of CanvasOps).

// Calls plot(x, y) for each pixel of the line from (x1, y1) towards (x2, y2),
// in order, (x2, y2) itself left out. Bresenham; on a tie the major axis steps
// alone.
template <class Plot>
void GdiLinePixels(int x1, int y1, int x2, int y2, Plot &&plot) {
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx - dy;
  while (!(x1 == x2 && y1 == y2)) {
    plot(x1, y1);
    const int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x1 += sx; }
    if (e2 < dx) { err += dx; y1 += sy; }
  }
}

// A rectangle with the corners (x1, y1), (x2, y2) in any order covers
// x1..x2-1, y1..y2-1. Its outline is split into pieces that hold each pixel
// once (so that an XOR rectangle drawn twice vanishes); Inside is what the
// brush fills. Nothing when narrower or lower than one pixel.
struct TGdiRectParts {
  QRect Box;            // the whole rectangle, outline included
  QRect Edges[4];       // top row, bottom row, left and right column
  int EdgeCount = 0;
  QRect Inside;         // empty when the outline leaves no room
};
TGdiRectParts GdiRectParts(int x1, int y1, int x2, int y2);

enum TPenMode : uint8_t { pmCopy, pmXor };
enum TPenStyle : uint8_t { psSolid, psDot };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

class TGdiCanvas {
 public:
  TGdiCanvas() = default;
  // origin: where the canvas' (0, 0) lies in the image (a child drawing on its
  // parent's surface); clip in canvas coordinates (empty: the whole image).
  explicit TGdiCanvas(QImage *image, QPoint origin = {}, QRect clip = {});
  void Attach(QImage *image, QPoint origin = {}, QRect clip = {});
  QImage *Image() const { return img_; }
  bool IsValid() const { return img_ && !img_->isNull(); }

  TColor PenColor = clBlack;
  TPenMode PenMode = pmCopy;
  TPenStyle PenStyle = psSolid;
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = bsSolid;

  void MoveTo(int x, int y) { curX_ = x; curY_ = y; }
  QPoint PenPos() const { return {curX_, curY_}; }
  // Draws from the current position to (x, y), (x, y) itself left out; the
  // current position becomes (x, y).
  void LineTo(int x, int y);
  void Line(int x1, int y1, int x2, int y2) { MoveTo(x1, y1); LineTo(x2, y2); }
  // Outline with the pen on x1..x2-1, y1..y2-1 (corners in any order), the
  // inside filled with the brush under the pen mode unless the brush is clear.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Brush fill of x1..x2-1, y1..y2-1 in copy mode.
  void FillRect(int x1, int y1, int x2, int y2);
  // Pixel read; -1 outside the surface.
  TColor Pixel(int x, int y) const;
  // Pixel write in copy mode, whatever the pen mode.
  void SetPixel(int x, int y, TColor c);
  // Text at (x, y) (top-left), opaque on bg; returns the text's height.
  int TextOut(int x, int y, const QString &text, const QFont &font, TColor fg, TColor bg);

  // Fast road for trace strokes: XORs rows y1..y2 (inclusive, y1 <= y2) of
  // column x with the pen's RGB bits.
  void XorColumn(int x, int y1, int y2, QRgb pen);

  // XorColumn for many strokes in a row: the surface is looked up once.
  // Lives no longer than the drawing that makes it.
  class TXorStrokes {
   public:
    TXorStrokes(TGdiCanvas &cv, QRgb pen);
    void Column(int x, int y1, int y2) const {
      if (!bits_) return;
      const int ix = x + ox_;
      if (ix < 0 || ix >= w_) return;
      if (clipped_) {
        if (x < cl_ || x > cr_) return;
        y1 = std::max(y1, ct_);
        y2 = std::min(y2, cb_);
      }
      const int a = std::max(y1 + oy_, 0), b = std::min(y2 + oy_, h_ - 1);
      uchar *p = bits_ + static_cast<qsizetype>(a) * bpl_ + static_cast<qsizetype>(ix) * 4;
      for (int iy = a; iy <= b; ++iy, p += bpl_) *reinterpret_cast<QRgb *>(p) ^= m_;
    }

   private:
    uchar *bits_ = nullptr;
    qsizetype bpl_ = 0;
    int w_ = 0, h_ = 0, ox_ = 0, oy_ = 0;
    bool clipped_ = false;
    int cl_ = 0, cr_ = 0, ct_ = 0, cb_ = 0;
    QRgb m_ = 0;
  };

 private:
  void Plot(int x, int y, QRgb rgb);
  // Sets every pixel of an area (in drawing coordinates, clipped) to rgb.
  void FillArea(QRect area, QRgb rgb);
  bool Inside(int x, int y) const;
  QImage *img_ = nullptr;
  QPoint origin_;
  QRect clip_;
  int curX_ = 0, curY_ = 0;
};

// Height of a text in a font, as a label that sizes itself would take it.
int TextHeight(const QFont &font, const QString &text);
int TextWidth(const QFont &font, const QString &text);
