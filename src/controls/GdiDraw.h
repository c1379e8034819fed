// Pixel-exact drawing on a 32-bit back buffer with the rules every control's
// geometry is written for: a line leaves out its last point, a rectangle its
// right column and bottom row; pens draw in copy or XOR mode. All controls
// draw lines and rectangles through this one helper.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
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

 private:
  void Plot(int x, int y, QRgb rgb);
  bool Inside(int x, int y) const;
  QImage *img_ = nullptr;
  QPoint origin_;
  QRect clip_;
  int curX_ = 0, curY_ = 0;
};

// Height of a text in a font, as a label that sizes itself would take it.
int TextHeight(const QFont &font, const QString &text);
int TextWidth(const QFont &font, const QString &text);
