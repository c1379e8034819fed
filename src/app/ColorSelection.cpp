/*
 * Holds the rules behind the colour selection: the palette, the copying to and from the
 * application settings, the factory colours, the order of the items and the preview picture. Items
 * are listed in two orders, one for the tabs and one for the numbers that mark refused panels.
 * Both depend on the channel count as ColorChannelCount rounds it. RefusedPanels keeps the
 * background different from the items drawn on it. DrawColorPreview paints a miniature scope
 * screen from lines and pixels alone, digits included.
 */
#include "app/ColorSelection.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "controls/GdiDraw.h"
#include "shared/AppSet.h"

// The position in this table is also the panel number in the dialog and the index of its refusal
// tag, so the three sizes of 20 belong together.
const std::array<TPaletteColor, 20> ColorPalette = {{
    {"Black", 0x000000},  {"Navy", 0x800000},    {"Purple", 0x800080}, {"DarkPink", 0x400098},
    {"Maroon", 0x0000B0}, {"Brown", 0x004080},   {"Olive", 0x008080},  {"Green", 0x008000},
    {"Teal", 0x808000},   {"Silver", 0xC0C0C0},  {"Gray", 0x808080},   {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF}, {"Pink", 0x8000FF},   {"Red", 0x0000FF},    {"Orange", 0x0080FF},
    {"Yellow", 0x00FFFF}, {"Lime", 0x00FF00},    {"Aqua", 0xFFFF00},   {"White", 0xFFFFFF},
}};

int PaletteIndex(TColor c) {
  for (size_t i = 0; i < ColorPalette.size(); ++i)
    if (ColorPalette[i].Color == c) return static_cast<int>(i);
  return -1;
}

TDisplayColors ReadDisplayColors(const TApplicationSettings &s) {
  TDisplayColors c;
  for (int k = 1; k <= 4; ++k) {
    c.Channel[size_t(k - 1)] = s.GetChannelColor(k);
    // The settings keep references in trace slots 5 to 8, after the channels in 1 to 4; the arrays
    // here start at 0. Reference 1 is thus slot 5 and Reference[0].
    c.Reference[size_t(k - 1)] = s.GetReferenceColor(k + 4);
  }
  c.Math = s.clMathColor();
  c.Background = s.clBackGroundColor();
  c.Grid = s.clGridColor();
  c.TimeBase = s.clTimeBaseColor();
  c.Trigger = s.clTriggerColor();
  c.Cursors = s.clCursorColor();
  return c;
}

void WriteDisplayColors(const TDisplayColors &c, TApplicationSettings &s) {
  for (int k = 1; k <= 4; ++k) {
    s.SetChannelColor(k, c.Channel[size_t(k - 1)]);
    s.SetReferenceColor(k + 4, c.Reference[size_t(k - 1)]);
  }
  s.SetMathColor(c.Math);
  s.SetTimeBaseColor(c.TimeBase);
  s.SetTriggerColor(c.Trigger);
  s.SetGridColor(c.Grid);
  s.SetBackGroundColor(c.Background);
  s.SetCursorColor(c.Cursors);
}

// No other item shares the black of the background, so this set holds no pair that RefusedPanels
// would forbid.
TDisplayColors FactoryDisplayColors() {
  TDisplayColors c;
  c.Channel = {0x00FF00, 0xFFFF00, 0x0080FF, 0x8000FF};  // lime, aqua, orange, pink
  c.Reference = {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000};  // red, blue, red, blue
  c.Math = 0xFF00FF;
  c.Trigger = 0xFFFFFF;
  c.TimeBase = 0x00FFFF;
  c.Background = 0x000000;
  c.Grid = 0xC0C0C0;
  c.Cursors = 0xFFFFFF;
  return c;
}

// Rounds to the layouts 1, 2 and 4: 0 becomes 1, 3 becomes 4, and anything above 4 stays at 4.
int ColorChannelCount(int channels) { return channels <= 1 ? 1 : channels == 2 ? 2 : 4; }

std::vector<TColorItem> ColorTabs(int channels) {
  const int n = ColorChannelCount(channels);
  std::vector<TColorItem> t;
  for (int k = 1; k <= n; ++k) t.push_back({ciChannel, k});
  for (int k = 1; k <= n; ++k) t.push_back({ciReference, k});
  // Math needs two channels, so one channel gives 7 tabs, two give 10 and four give 14.
  if (n >= 2) t.push_back({ciMath, 0});
  for (TColorItemKind k : {ciTrigger, ciTimeBase, ciBackground, ciGrid, ciCursors}) t.push_back({k, 0});
  return t;
}

// The background must come first, because RefusedPanels uses 1 for it and starts its search behind
// it. Time base and trigger are swapped compared with ColorTabs, so a tab index cannot serve as an
// item number. With two channels, math is 6, time base 7 and trigger 8.
std::vector<TColorItem> ColorItemsByNumber(int channels) {
  const int n = ColorChannelCount(channels);
  std::vector<TColorItem> t{{ciBackground, 0}};
  for (int k = 1; k <= n; ++k) t.push_back({ciChannel, k});
  for (int k = 1; k <= n; ++k) t.push_back({ciReference, k});
  if (n >= 2) t.push_back({ciMath, 0});
  for (TColorItemKind k : {ciTimeBase, ciTrigger, ciGrid, ciCursors}) t.push_back({k, 0});
  return t;
}

int ColorItemNumber(TColorItem item, int channels) {
  const auto items = ColorItemsByNumber(channels);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i + 1);
  // 0 means that the item does not occur at this channel count, such as math with one channel.
  return 0;
}

TColor &ColorOf(TDisplayColors &c, TColorItem item) {
  switch (item.Kind) {
    // The index is clamped to 1..4 so that a wrong number still refers to an existing colour.
    case ciChannel: return c.Channel[size_t(std::clamp(item.Index, 1, 4) - 1)];
    case ciReference: return c.Reference[size_t(std::clamp(item.Index, 1, 4) - 1)];
    case ciMath: return c.Math;
    case ciTrigger: return c.Trigger;
    case ciTimeBase: return c.TimeBase;
    case ciBackground: return c.Background;
    case ciGrid: return c.Grid;
    case ciCursors: break;
  }
  return c.Cursors;
}

// The cast only lets the other overload be reused; the colour is returned by value, so the const
// object stays unchanged.
TColor ColorOf(const TDisplayColors &c, TColorItem item) { return ColorOf(const_cast<TDisplayColors &>(c), item); }

std::array<int, 20> RefusedPanels(const TDisplayColors &c, TColorItem current, int channels) {
  std::array<int, 20> tags{};
  if (current.Kind == ciBackground) {
    const auto items = ColorItemsByNumber(channels);
    // While the background is being chosen, the colours of all other items are refused. If two
    // items share a colour the later number wins: with four channels and factory colours,
    // references 1 and 3 are both red, and the red panel gets 8, not 6. For any other item only
    // the background's own colour is refused, with tag 1.
    for (size_t i = 1; i < items.size(); ++i)
      if (const int p = PaletteIndex(ColorOf(c, items[i])); p >= 0) tags[size_t(p)] = static_cast<int>(i + 1);
  } else if (const int p = PaletteIndex(c.Background); p >= 0) {
    tags[size_t(p)] = 1;
  }
  return tags;
}

namespace {

// Bit s stands for entry s of SegmentLines; Digit relies on the two orders being the same.
enum : uint8_t { sTop = 1, sUpperRight = 2, sLowerRight = 4, sBottom = 8, sLowerLeft = 16, sUpperLeft = 32, sMiddle = 64 };

uint8_t DigitSegments(int d) {
  switch (d) {
    case 0: return 0x7F & ~sMiddle;
    case 2: return sTop | sUpperRight | sMiddle | sLowerLeft | sBottom;
    case 3: return sTop | sUpperRight | sMiddle | sLowerRight | sBottom;
    case 4: return sUpperLeft | sUpperRight | sMiddle | sLowerRight;
    case 6: return 0x7F & ~sUpperRight;
    case 7: return sTop | sUpperRight | sLowerRight;
    // Only the digits that the preview shows have a pattern; any other draws nothing.
    default: return 0;
  }
}

// Each segment is three lines of a 13 x 22 cell: {x1, y1, x2, y2} offsets.
struct TSegLine {
  int x1, y1, x2, y2;
};
const std::array<std::array<TSegLine, 3>, 7> SegmentLines = {{
    {{{1, 0, 12, 0}, {2, 1, 11, 1}, {3, 2, 10, 2}}},          // top
    {{{12, 1, 12, 10}, {11, 2, 11, 9}, {10, 3, 10, 8}}},      // upper right
    {{{12, 11, 12, 21}, {11, 12, 11, 20}, {10, 13, 10, 19}}},  // lower right
    {{{1, 21, 12, 21}, {2, 20, 11, 20}, {3, 19, 10, 19}}},     // bottom
    {{{0, 11, 0, 21}, {1, 12, 1, 20}, {2, 13, 2, 19}}},        // lower left
    {{{0, 1, 0, 10}, {1, 2, 1, 9}, {2, 3, 2, 8}}},             // upper left
    {{{2, 9, 11, 9}, {1, 10, 12, 10}, {2, 11, 11, 11}}},       // middle
}};

void Digit(TGdiCanvas &cv, int x, int y, int d) {
  const uint8_t segs = DigitSegments(d);
  for (size_t s = 0; s < SegmentLines.size(); ++s)
    if (segs & (1u << s))
      for (const TSegLine &l : SegmentLines[s]) cv.Line(x + l.x1, y + l.y1, x + l.x2, y + l.y2);
}

void Point(TGdiCanvas &cv, int x, int y) {
  // Two rows crossed by two columns leave the corners empty, which makes the dot look round.
  cv.Line(x, y + 19, x + 4, y + 19);
  cv.Line(x, y + 20, x + 4, y + 20);
  cv.Line(x + 1, y + 18, x + 1, y + 22);
  cv.Line(x + 2, y + 18, x + 2, y + 22);
}

// A pen two pixels wide: the line once more one pixel down and right.
void WideLine(TGdiCanvas &cv, int x1, int y1, int x2, int y2) {
  cv.Line(x1, y1, x2, y2);
  // A horizontal line is doubled downwards and any other sideways, because a copy shifted along
  // the line would only lengthen it.
  if (y1 == y2) cv.Line(x1, y1 + 1, x2, y2 + 1);
  else cv.Line(x1 + 1, y1, x2 + 1, y2);
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundI(double v) { return static_cast<int>(std::nearbyint(v)); }

// Plots y(t) with one point every second pixel, while t grows by one per point. At a width of 161,
// q runs to 59, so x goes from 21 to 139 and t from 21 to 80, which stays inside the grid frame.
template <class F>
void Curve(TGdiCanvas &cv, int W, F y) {
  for (int q = 0; q <= (W - 42) / 2; ++q) {
    const int x = 21 + 2 * q, t = 21 + q;
    if (q == 0) cv.MoveTo(x, y(t));
    else cv.LineTo(x, y(t));
  }
}

}  // namespace

void DrawColorPreview(QImage &image, const TDisplayColors &c, int channels, TColor buttonFace) {
  TGdiCanvas cv(&image);
  const int W = image.width(), H = image.height(), n = ColorChannelCount(channels);
  // For the dialog's 161 x 161 image, dx and dy are both 12 and the centre line yc is 50 + 48 =
  // 98, four divisions below the top of the frame.
  const int dx = (W - 40) / 10, dy = (H - 64) / 8, yc = 50 + (H - 64) / 2;
  // These are integer divisions before the conversion to double: at a height of 161 they give 30,
  // 20 and 10.
  const double A1 = (H - 100) / 2, A2 = (H - 120) / 2, A3 = (H - 140) / 2;
  // Pen and brush share the colour so that the rectangle shows no border. It must come first, as
  // it paints over the whole image.
  cv.PenColor = cv.BrushColor = c.Background;
  cv.BrushStyle = bsSolid;
  cv.Rectangle(0, 0, W, H);

  cv.PenColor = c.Grid;
  // A clear brush draws just the outline; later rectangles would otherwise be filled.
  cv.BrushStyle = bsClear;
  cv.Rectangle(20, 50, W - 20, H - 14);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 7; ++j) cv.SetPixel(20 + i * dx, 50 + j * dy, c.Grid);

  cv.PenColor = c.TimeBase;
  for (int i = 0; i <= 10; ++i) WideLine(cv, 18 + i * dx, H - 7, 22 + i * dx, H - 7);
  cv.PenColor = c.Channel[0];
  for (int j = 0; j <= 8; ++j) WideLine(cv, 3, 50 + j * dy, 10, 50 + j * dy);
  cv.PenColor = c.Channel[1];
  for (int j = 0; j <= 8; ++j) WideLine(cv, W - 10, 50 + j * dy, W - 3, 50 + j * dy);

  cv.PenColor = c.Channel[0];
  Curve(cv, W, [&](int t) { return yc + RoundI(std::sin(t / 7.0) * A1); });
  if (n >= 2) {
    cv.PenColor = c.Channel[1];
    Curve(cv, W, [&](int t) { return yc + RoundI(std::cos(t / 5.0) * A2); });
    cv.PenColor = c.Math;
    Curve(cv, W, [&](int t) { return yc + RoundI(std::sin(t / 7.0) * A1 + std::cos(t / 5.0) * A2); });
  }
  cv.PenColor = c.Reference[0];
  // The references swing around their own levels, 78 and 128 at a height of 161, which keeps them
  // apart from each other and from the centre line.
  Curve(cv, W, [&](int t) { return 30 + (H - 64) / 2 + RoundI(std::cos(t / 4.0) * A3); });
  if (n >= 2) {
    cv.PenColor = c.Reference[1];
    Curve(cv, W, [&](int t) { return 80 + (H - 64) / 2 + RoundI(std::cos(t / 3.0) * A3); });
  }

  // Steps of two pixels make the cursor lines dotted, so the curves drawn before them show
  // through.
  for (int x = 21; x <= W - 21; x += 2) {
    cv.SetPixel(x, 66, c.Cursors);
    cv.SetPixel(x, 129, c.Cursors);
  }
  for (int y = 51; y <= H - 15; y += 2) {
    cv.SetPixel(50, y, c.Cursors);
    cv.SetPixel(100, y, c.Cursors);
  }

  cv.PenColor = c.Trigger;
  // Draws the trigger mark left of the frame, a small step whose upper end lies on the centre
  // line; y grows downwards, so yc + 10 is the lower end.
  cv.MoveTo(14, yc + 10);
  cv.LineTo(16, yc + 10);
  cv.LineTo(16, yc);
  cv.LineTo(19, yc);

  cv.PenColor = c.Channel[0];
  // The readouts show 0.24 on the left and 6.37 on the right. A digit cell is 13 wide and
  // neighbouring digits are 16 apart, with the point fitted between the first two.
  Digit(cv, 20, 7, 0);
  Point(cv, 34, 7);
  Digit(cv, 39, 7, 2);
  Digit(cv, 55, 7, 4);
  cv.PenColor = c.Channel[1];
  Digit(cv, W / 2 + 22, 7, 6);
  Point(cv, W / 2 + 36, 7);
  Digit(cv, W / 2 + 41, 7, 3);
  Digit(cv, W / 2 + 57, 7, 7);

  // Drawn last, five pixels wide, these bars cut the picture into two readouts and a screen, as if
  // the dialog showed between separate panels.
  cv.PenColor = buttonFace;
  for (int y = 37; y <= 41; ++y) cv.Line(0, y, W, y);
  for (int x = W / 2 - 2; x <= W / 2 + 2; ++x) cv.Line(x, 0, x, 41);
}
