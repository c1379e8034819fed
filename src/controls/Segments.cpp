/*
 * Draws seven-segment and eight-segment characters and a pair of dots as widgets. For the
 * characters, SetValue turns a character into flags in FSeg through ApplyValue, and painting turns
 * each flag into a colour and a polygon computed from the widget's size. TEightSegment adds an
 * upright bar, h, at index 7, with more characters and an arrow. Resizing keeps the characters at
 * a width to height ratio of 15 to 24, and FSizing marks the resizes the class makes itself so
 * that resizeEvent lets them pass.
 */
#include "controls/Segments.h"

#include <QPainter>
#include <QResizeEvent>
#include <cctype>
#include <cmath>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"
#include "shared/Rtl.h"

namespace {
// Lit segments a..g per character.
const char *SevenSegmentsOf(char ch) {
  // The letters become indexes by subtracting 'a', so only a to g may appear here. A character
  // without an entry gives a blank display.
  switch (ch) {
    case '0': case 'O': return "abcdef";
    case '1': case 'I': return "bc";
    case '2': return "abdeg";
    case '3': return "abcdg";
    case '4': return "bcfg";
    case '5': case 'S': return "acdfg";
    case '6': return "acdefg";
    case '7': return "abc";
    case '8': return "abcdefg";
    case '9': case 'G': return "abcdfg";
    case 'A': return "abcefg";
    case 'B': return "cdefg";
    case 'C': return "adef";
    case 'D': return "bcdeg";
    case 'E': return "adefg";
    case 'F': return "aefg";
    case 'H': return "bcefg";
    case 'J': return "bcd";
    case 'L': return "def";
    case 'N': return "abcef";
    case 'P': return "abefg";
    case 'R': return "eg";
    case 'T': return "defg";
    case 'U': return "bcdef";
    case 'Y': return "bcdfg";
    default: return "";
  }
}
}  // namespace

// ---------------------------------------------------------------- seven

TSevenSegment::TSevenSegment(QWidget *parent) : QWidget(parent) {
  FSizing = true;
  resize(15, 24);
  FSizing = false;
  // Inside this constructor the base version runs even for a TEightSegment, which is why that
  // class calls ApplyValue again in its own constructor.
  ApplyValue();
}

void TSevenSegment::ApplyValue() {
  FSeg.fill(false);
  for (const char *s = SevenSegmentsOf(FValue); *s; ++s) FSeg[*s - 'a'] = true;
}

void TSevenSegment::SetValue(char v) {
  // The cast is needed because toupper is undefined for negative values, which a plain char may
  // hold.
  v = char(std::toupper(static_cast<unsigned char>(v)));
  if (v == FValue) return;
  FValue = v;
  ApplyValue();
  update();
}

void TSevenSegment::SetEnabledColor(TColor c) {
  // The lit colour must differ from both others. The disabled colour may equal the background,
  // which makes unlit segments invisible.
  if (c == FEnabledColor || c == FBackgroundColor || c == FDisabledColor) return;
  FEnabledColor = c;
  update();
}

void TSevenSegment::SetDisabledColor(TColor c) {
  if (c == FDisabledColor || c == FEnabledColor) return;
  FDisabledColor = c;
  update();
}

void TSevenSegment::SetBackgroundColor(TColor c) {
  if (c == FBackgroundColor || c == FEnabledColor) return;
  FBackgroundColor = c;
  update();
}

void TSevenSegment::SetLineWidth(int v) {
  if (v == FLineWidth) return;
  // 0 means a width derived from the size, and 1 and negative values are refused. At 30 by 48 the
  // largest width is 4: 4 * 15 = 60 = 2 * 30 and 4 * 12 = 48.
  if (v == 0 || (v > 1 && v * 15 <= 2 * width() && v * 12 <= height())) {
    FLineWidth = v;
    update();
  }
}

void TSevenSegment::SetWidth(int v) {
  if (v == width()) return;
  FSizing = true;
  if (v > 14) {
    // 1.6 is 24 / 15, so a width of 30 gives a height of 48. A width below 15 becomes 15 and
    // leaves the height as it is.
    resize(v, int(Round(1.6L * v)));
  } else {
    resize(15, height());
  }
  FSizing = false;
}

void TSevenSegment::SetHeight(int v) {
  if (v == height()) return;
  FSizing = true;
  if (v > 23) {
    // 0.625 is 15 / 24, the inverse of the factor in SetWidth: a height of 48 gives a width of 30.
    resize(int(Round(0.625L * v)), v);
  } else {
    resize(width(), 24);
  }
  FSizing = false;
}

void TSevenSegment::resizeEvent(QResizeEvent *e) {
  if (FSizing) return;
  int w = std::max(e->size().width(), 15), h = std::max(e->size().height(), 24);
  int nw, nh;
  // The side that is too long gives way, so the result fits inside the size asked for: 100 by 48
  // becomes 30 by 48, and 20 by 80 becomes 20 by 32.
  if (w > 0.625 * h) {
    nh = h;
    nw = int(Round(0.625L * h));
  } else {
    nh = int(Round(1.6L * w));
    nw = w;
  }
  FSizing = true;
  // This can call resizeEvent again from within; FSizing makes that inner call return at once.
  if (nw != width() || nh != height()) resize(nw, nh);
  FSizing = false;
  // A fixed line width is scaled to the new size, replacing the one that was set; 0 stays 0 and is
  // worked out in Geometry. The division drops fractions: 30 by 48 gives 2 * 2 = 4, but 29 by 46
  // gives 2 * 1 = 2.
  if (FLineWidth > 0) {
    int lw = (nw / 15 < nh / 24) ? 2 * (nw / 15) : 2 * (nh / 24);
    SetLineWidth(lw);
  }
}

TSegmentGeometry TSevenSegment::Geometry() const {
  const int W = width(), H = height();
  TSegmentGeometry g{};
  if (FLineWidth >= 1) {
    g.lw = FLineWidth;
  } else {
    g.lw = (W / 15 < H / 24) ? 2 * (W / 15) : 2 * (H / 24);
  }
  // h is half the line width, and c is the row of the middle bar's centre line. A height of 48
  // gives m = 22 and c = 23, a height of 49 gives 23 and 24.
  g.h = int(Round(g.lw / 2.0L));
  g.m = (H % 2 == 1) ? (H - 1) / 2 - 1 : H / 2 - 2;
  g.c = g.m + 1;
  return g;
}

std::vector<QPoint> TSevenSegment::SegmentPolygon(int i) const {
  const int L = 0, T = 0, W = width(), H = height();
  const TSegmentGeometry g = Geometry();
  const int lw = g.lw, h = g.h, c = T + g.c;
  // Indexes 0 to 6 are a to g: top, upper right, lower right, bottom, lower left, upper left,
  // middle. The ends are slanted and neighbours start one pixel apart, so they do not overlap: at
  // 30 by 48, the top bar's outer corner is (27, 1) and the upper right bar's is (28, 2).
  switch (i) {
    case 0: return {{L + 2, T + 1}, {L + W - 3, T + 1}, {L + W - 3 - lw, T + 1 + lw}, {L + 2 + lw, T + 1 + lw}};
    case 1: return {{L + W - 2, T + 2}, {L + W - 2 - lw, T + 2 + lw}, {L + W - 2 - lw, c - h - 2}, {L + W - 3 - h, c - h - 2}, {L + W - 2, c - 1}};
    case 2: return {{L + W - 2, c + 1}, {L + W - 3 - h, c + h + 2}, {L + W - 2 - lw, c + h + 2}, {L + W - 2 - lw, T + H - 3 - lw}, {L + W - 2, T + H - 3}};
    case 3: return {{L + 2, T + H - 2}, {L + W - 3, T + H - 2}, {L + W - 3 - lw, T + H - 2 - lw}, {L + 2 + lw, T + H - 2 - lw}};
    case 4: return {{L + 1, c + 1}, {L + 2 + h, c + h + 2}, {L + 1 + lw, c + h + 2}, {L + 1 + lw, T + H - 3 - lw}, {L + 1, T + H - 3}};
    case 5: return {{L + 1, T + 2}, {L + 1 + lw, T + 2 + lw}, {L + 1 + lw, c - h - 2}, {L + 2 + h, c - h - 2}, {L + 1, c - 1}};
    case 6: return {{L + 2, c}, {L + 2 + h, c - h}, {L + W - 3 - h, c - h}, {L + W - 3, c}, {L + W - 3 - h, c + h}, {L + 2 + h, c + h}};
    default: return {};
  }
}

std::vector<QPoint> TSevenSegment::ArrowPolygon() const {
  if (FArrow == atNone) return {};
  const int L = 0, T = 0, W = width(), H = height(), lwp = FLineWidth;
  // A and B are half the room across the widget and in its upper half; the smaller one sets the
  // size p of the arrow head. At 60 by 96 with FLineWidth 0, A is 25 and B is 19, so p = 38 / 2 +
  // 1 = 20.
  const double A = (W - 2.0 * (lwp + 5)) / 2.0, B = (H / 2.0 - 2.0 * (lwp + 5)) / 2.0;
  const int p = A >= B ? int(std::trunc((H / 2.0 - (3 * lwp + 10)) / 2.0)) + 1
                       : int(std::trunc((W - (3.0 * lwp + 10)) / 2.0)) + 1;
  if (p < 1) return {};
  // k is half the thickness of the shaft. Without the test, a p below 3 would give -1; a p of 20
  // gives 5.
  const int Y0 = T + H / 4, k = p < 5 ? 0 : p / 3 - 1;
  if (FArrow == atLeft) {
    const int X0 = L + lwp + 4, XR = L + W - (lwp + 4);
    return {{X0, Y0}, {X0 + p, Y0 + p}, {X0 + p, Y0 + k}, {XR, Y0 + k}, {XR, Y0 - k}, {X0 + p, Y0 - k}, {X0 + p, Y0 - p}};
  }
  const int X0 = L + W - (lwp + 5), XL = L + lwp + 4;
  return {{X0, Y0}, {X0 - p, Y0 + p}, {X0 - p, Y0 + k}, {XL, Y0 + k}, {XL, Y0 - k}, {X0 - p, Y0 - k}, {X0 - p, Y0 - p}};
}

QColor TSevenSegment::SegColor(bool lit) const {
  return ColorToQColor(lit && isEnabled() ? FEnabledColor : FDisabledColor);
}

void TSevenSegment::DrawArrow(QPainter &p) {
  if (FArrow == atNone) {
    const TSegmentGeometry g = Geometry();
    const QColor bg = ColorToQColor(FBackgroundColor);
    p.setPen(bg);
    p.setBrush(bg);
    // Without an arrow, the field enclosed by the upper segments is cleared to the background.
    GdiPolygon(p, {{2 + g.lw, 2 + g.lw}, {width() - 3 - g.lw, 2 + g.lw}, {width() - 3 - g.lw, g.c - g.h - 1}, {2 + g.lw, g.c - g.h - 1}});
    return;
  }
  const QColor col = ColorToQColor(FEnabledColor);
  p.setPen(col);
  p.setBrush(col);
  GdiPolygon(p, ArrowPolygon());
}

void TSevenSegment::DrawSeven(QPainter &p, bool withArrow) {
  // Clearing comes before the segments so that it cannot wipe any of them, while a real arrow is
  // drawn after them to lie on top.
  if (!withArrow) DrawArrow(p);
  for (int i = 0; i < 7; ++i) {
    const QColor col = SegColor(FSeg[i]);
    p.setPen(col);
    p.setBrush(col);
    GdiPolygon(p, SegmentPolygon(i));
  }
  if (withArrow) DrawArrow(p);
}

void TSevenSegment::DrawSegments(QPainter &p) { DrawSeven(p, FArrow != atNone); }

void TSevenSegment::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), ColorToQColor(FBackgroundColor));
  DrawSegments(p);
}

// ---------------------------------------------------------------- eight

TEightSegment::TEightSegment(QWidget *parent) : TSevenSegment(parent) { ApplyValue(); }

void TEightSegment::ApplyValue() {
  // The base call clears all flags, h included, and sets the shared patterns; the cases below then
  // replace the pattern or, for '0', add the slash.
  TSevenSegment::ApplyValue();
  auto only = [this](const char *segs) {
    FSeg.fill(false);
    for (const char *s = segs; *s; ++s) FSeg[*s - 'a'] = true;
  };
  switch (FValue) {
    case '+': only("gh"); break;
    case '-': only("g"); break;
    case '=': only("dg"); break;
    case 'M': only("abcefh"); break;
    case 'W': only("bcdefh"); break;
    case '0': FSeg[7] = FSlashedZero; break;
    default: break;
  }
}

void TEightSegment::SetSlashedZero(bool b) {
  if (b == FSlashedZero) return;
  FSlashedZero = b;
  // For another character nothing visible changes; the flag is read the next time ApplyValue meets
  // a '0'.
  if (FValue == '0') {
    ApplyValue();
    update();
  }
}

void TEightSegment::SetArrow(TArrowType a) {
  if (a == FArrow) return;
  FArrow = a;
  update();
}

std::vector<std::vector<QPoint>> TEightSegment::HPolygons() const {
  const TSegmentGeometry g = Geometry();
  const int T = 0, X = width() / 2, h = g.h, m = g.m, c = g.c, e = m / 2 + 1;
  // With g unlit, h is one bar. With g lit, it is split so that the two do not overlap: at 30 by
  // 48 with line width 4, g covers rows 21 to 25 and the halves of h cover 12 to 20 and 26 to 34.
  if (!FSeg[6]) {
    return {{{X, T + e}, {X + h, T + e + h}, {X + h, T + e + m - h}, {X, T + e + m}, {X - h, T + e + m - h}, {X - h, T + e + h}}};
  }
  return {{{X, T + e}, {X + h, T + e + h}, {X + h, c - h - 1}, {X - h, c - h - 1}, {X - h, T + e + h}},
          {{X + h, c + h + 1}, {X + h, T + e + m - h}, {X, T + e + m}, {X - h, T + e + m - h}, {X - h, c + h + 1}}};
}

void TEightSegment::DrawSegments(QPainter &p) {
  const bool arrow = FArrow != atNone;
  DrawSeven(p, arrow);
  const QColor col = SegColor(FSeg[7]);
  p.setPen(col);
  p.setBrush(col);
  for (const auto &poly : HPolygons()) GdiPolygon(p, poly);
  // Drawn a second time because the h bar has just been painted over the arrow from DrawSeven.
  if (arrow) DrawArrow(p);
}

// ---------------------------------------------------------------- dots

TDotsSegment::TDotsSegment(QWidget *parent) : QWidget(parent) { resize(4, 16); }

void TDotsSegment::resizeEvent(QResizeEvent *e) {
  // The corrected size meets both limits, so the event it causes does not resize again.
  if (e->size().width() < 4 || e->size().height() < 16)
    resize(std::max(e->size().width(), 4), std::max(e->size().height(), 16));
}

void TDotsSegment::SetValue(DotPosition v) {
  if (v == FValue) return;
  FValue = v;
  update();
}

void TDotsSegment::SetDotRadius(int v) {
  if (v == FDotRadius || width() < 2 * v) return;
  // Two dots, the space between them and both offsets must fit the height. A radius of 0 passes
  // the width test and hands the dot size over to the widget's size.
  if (height() - (2 * FOffSet + 5 * v) >= 0) {
    FDotRadius = v;
    update();
  }
}

void TDotsSegment::SetOffSet(int v) {
  const int W = width(), H = height();
  // With radius 0 the dots are as wide as the widget, so the room is counted from W: at 4 by 16, 2
  // * v + 10 + 2 must not exceed 16, which allows an offset of up to 2.
  const bool ok = FDotRadius > 0 ? H - (2 * v + 5 * FDotRadius) >= 0 : H - (2 * v + 2 * W + 2 + (W + 1) / 2) >= 0;
  if (ok && v != FOffSet) {
    FOffSet = v;
    update();
  }
}

void TDotsSegment::SetEnabledColor(TColor c) {
  if (c == FEnabledColor || c == FBackgroundColor || c == FDisabledColor) return;
  FEnabledColor = c;
  update();
}

void TDotsSegment::SetDisabledColor(TColor c) {
  if (c == FDisabledColor || c == FEnabledColor) return;
  FDisabledColor = c;
  update();
}

void TDotsSegment::SetBackgroundColor(TColor c) {
  if (c == FBackgroundColor || c == FEnabledColor) return;
  FBackgroundColor = c;
  update();
}

QRect TDotsSegment::LowerDot() const {
  const int W = width(), H = height(), o = FOffSet, r = FDotRadius;
  QRect q;
  if (r > 0) {
    // A box of 2 * r + 1 rows that ends o rows above the bottom edge: height 16, radius 2 and
    // offset 1 give rows 10 to 14, and UpperDot gives rows 2 to 6. With radius 0 the width sets
    // the size, or a third of the height where two such dots would not fit.
    q.setCoords(W / 2 - r, H - (2 * r + 1) - o, W / 2 + r, H - o - 1);
  } else if (H < 2 * W + 2) {
    q.setCoords(0, H - o - 1 - H / 3, W, H - o - 1);
  } else {
    q.setCoords(0, H - o - 1 - W, W, H - o - 1);
  }
  return q;
}

QRect TDotsSegment::UpperDot() const {
  const int W = width(), H = height(), o = FOffSet, r = FDotRadius;
  QRect q;
  if (r > 0) {
    q.setCoords(W / 2 - r, o + 1, W / 2 + r, 2 * r + 1 + o);
  } else if (H < 2 * W + 2) {
    q.setCoords(1, o + 1, W - 1, H / 3 + o + 1);
  } else {
    q.setCoords(1, o + 1, W - 1, W + o - 1);
  }
  return q;
}

void TDotsSegment::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), ColorToQColor(FBackgroundColor));
  auto dot = [&](const QRect &q, bool lit) {
    lit = lit && isEnabled();
    // An unlit dot in the background colour is skipped, since the fill above already shows it that
    // way.
    if (!lit && FDisabledColor == FBackgroundColor) return;
    const QColor col = ColorToQColor(lit ? FEnabledColor : FDisabledColor);
    p.setPen(col);
    p.setBrush(col);
    GdiEllipse(p, q.left(), q.top(), q.right(), q.bottom());
  };
  dot(LowerDot(), FValue == dpBoth || FValue == dpBottom);
  dot(UpperDot(), FValue == dpBoth || FValue == dpTop);
}
