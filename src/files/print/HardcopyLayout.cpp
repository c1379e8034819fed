/*
 * Turns a page or image size into a grid whose short side is 500 units, then places the graph on
 * it. PrinterLayout and BoxLayout fill in the scale and edges, PlaceGraticule picks fractions from
 * Kind and the measured channels, and ComputeGraticule turns those fractions into device pixels.
 * The last two work on the same struct and must run in that order.
 */
#include "files/print/HardcopyLayout.h"

#include <algorithm>

#include "shared/Global.h"
#include "shared/Rtl.h"

int THardcopyLayout::X(double f) const { return int(Round(f * Right * UnitScale)); }
int THardcopyLayout::Y(double g) const { return int(Round((g * Height + Top) * UnitScale)); }

THardcopyLayout PrinterLayout(int wp, int hp, int dpiX, int dpiY) {
  THardcopyLayout l;
  const double x = dpiX, y = dpiY;
  if (wp > hp) {
    l.UnitScale = hp / 500.0;
    // A 3000 x 2000 page at equal resolutions has a scale of 4 and Right 750; unequal ones stretch
    // Right by dpiY / dpiX.
    l.Right = int(Trunc(y / x * double(Trunc(wp / l.UnitScale))));
    l.Top = 50;
    l.Bottom = 500;
  } else {
    l.UnitScale = wp / 500.0;
    l.Top = int(Trunc(hp / l.UnitScale * 0.1));
    l.Bottom = int(Trunc(hp / l.UnitScale));
    l.Right = int(Trunc(x / y * 500));
  }
  l.Left = 1;
  l.Width = l.Right - 1;
  l.Height = l.Bottom - l.Top;
  return l;
}

THardcopyLayout BoxLayout(int w, int h) {
  THardcopyLayout l;
  if (w > h) {
    l.UnitScale = h / 500.0;
    l.Right = int(Trunc(w / l.UnitScale));
    l.Top = 50;
    l.Bottom = 500;
  } else {
    l.UnitScale = w / 500.0;
    l.Top = int(Trunc(h / l.UnitScale * 0.1));
    l.Bottom = int(Trunc(h / l.UnitScale));
    l.Right = 500;
  }
  l.Left = 1;
  l.Width = l.Right - 1;
  l.Height = l.Bottom - l.Top;
  return l;
}

static int FontFromTable(int64_t design) {
  return ScaledFontSizes[int(std::clamp<int64_t>(design, 1, 72))];
}

int PreviewFontSize(int height) { return FontFromTable(Round(height / 115.0)); }

int BitmapFontSize(int height, int sizeChoice) {
  // A smaller divisor gives a higher table index: at height 600, 75 gives 8 and 115 gives 5.
  const double d = sizeChoice == 2 ? 115 : sizeChoice == 3 ? 125 : 75;
  return FontFromTable(Round(height / d));
}

void PlaceGraticule(THardcopyLayout &l, TMeasureMode mode) {
  const double a = l.Kind == 3 || l.Kind == 4 ? 0.054 : 0.067;
  std::array<int, 4> ch{};
  int n = 0;
  if (mode == mXY) {
    ch = {1, 2};
    n = 2;
  } else {
    // Bit c - 1 stands for channel c, so ch lists the measured channels in ascending order.
    for (int c = 1; c <= 4; ++c)
      if (mode & (1 << (c - 1))) ch[size_t(n++)] = c;
  }
  if (n == 0) ch[size_t(n++)] = 1;
  // Clears columns left by an earlier mode, since the layout may be reused.
  l.AxisColumnFraction.fill(0);
  l.TrigMarkFraction.fill(0);
  l.GraphTopFraction = 0.14;
  l.GraphBottomFraction = 0.86;
  auto leftCol = [&](int c, double x) {
    l.AxisColumnFraction[size_t(c)] = x;
    l.TrigMarkFraction[size_t(c)] = x + 0.054;
  };
  auto rightCol = [&](int c, double x) {
    l.AxisColumnFraction[size_t(c)] = x;
    l.TrigMarkFraction[size_t(c)] = x - 0.013;
  };
  switch (n) {
    case 1:
      leftCol(ch[0], 0.003);
      l.GraphLeftFraction = a + 0.003;
      l.GraphRightFraction = 0.797;
      break;
    case 2:
      leftCol(ch[0], 0.003);
      rightCol(ch[1], 0.766);
      l.GraphLeftFraction = a + 0.003;
      l.GraphRightFraction = 1 - (a + 0.183);
      break;
    case 3:
      leftCol(ch[0], 0.003);
      leftCol(ch[1], a + 0.003);
      rightCol(ch[2], 0.766);
      l.GraphLeftFraction = 2 * a + 0.003;
      l.GraphRightFraction = 1 - (a + 0.183);
      break;
    // The fourth channel takes the outer right column and the third the one inside it: with a =
    // 0.067 they start at 0.766 and 0.699.
    default:
      leftCol(ch[0], 0.003);
      leftCol(ch[1], a + 0.003);
      rightCol(ch[3], 0.766);
      rightCol(ch[2], 1 - (a + 0.234));
      l.GraphLeftFraction = 2 * a + 0.003;
      l.GraphRightFraction = 1 - (2 * a + 0.183);
      break;
  }
}

void ComputeGraticule(THardcopyLayout &l) {
  const double s = l.UnitScale;
  // Right and bottom edges are rounded before subtracting, so left plus width lands on the rounded
  // right edge.
  l.GraphTop = int(Round((l.Height * l.GraphTopFraction + l.Top) * s));
  l.GraphLeft = int(Round(l.Right * l.GraphLeftFraction * s));
  l.GraphWidth = int(Round(l.Right * l.GraphRightFraction * s)) - l.GraphLeft;
  l.GraphHeight = int(Round((l.Height * l.GraphBottomFraction + l.Top) * s)) - l.GraphTop;
}
