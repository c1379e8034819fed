// Geometry of a hard-copy page: a grid of layout units in which the short
// side of the page measures 500, the graticule placed by the channels
// measured, and the graticule rectangle in device pixels.
#pragma once

#include <array>
#include <cstdint>

#include "shared/GlobalTypes.h"

struct THardcopyLayout {
  uint8_t Kind = 1;
  double UnitScale = 1;
  int Left = 1, Right = 500, Top = 50, Bottom = 500, Width = 499, Height = 450;
  int FontSize = 8;
  // Bitmaps keep plain text pixels: a page of a few colours stays exact in a GIF.
  bool PlainText = false;
  double GraphLeftFraction = 0, GraphRightFraction = 0;
  double GraphTopFraction = 0.14, GraphBottomFraction = 0.86;
  std::array<double, 5> AxisColumnFraction{}, TrigMarkFraction{};  // 1..4
  int GraphLeft = 0, GraphTop = 0, GraphWidth = 0, GraphHeight = 0;

  // Pixel of a horizontal fraction of the page width and of a vertical
  // fraction of the drawing height.
  int X(double f) const;
  int Y(double g) const;
};

// A printer page of wp x hp pixels at dpiX x dpiY.
THardcopyLayout PrinterLayout(int wp, int hp, int dpiX, int dpiY);
// A preview paint box or a bitmap of w x h pixels.
THardcopyLayout BoxLayout(int w, int h);
// Design font sizes: the preview's by its height, the bitmap's by its size choice (1..3).
int PreviewFontSize(int height);
int BitmapFontSize(int height, int sizeChoice);
// The graticule and the scale columns by measure mode; no channel measured
// places the page as for one channel.
void PlaceGraticule(THardcopyLayout &l, TMeasureMode mode);
// Sets GraphLeft/Top/Width/Height from the fractions.
void ComputeGraticule(THardcopyLayout &l);
