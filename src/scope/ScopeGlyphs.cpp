#include "scope/ScopeGlyphs.h"

#include <QPainter>
#include <cstring>

namespace {

QColor RgbColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

constexpr int kW = 15, kH = 13;

// A small picture drawn pixel by pixel: lines end where they are told (no
// smoothing), so the glyph looks the same on every screen.
class TGlyph {
 public:
  TGlyph() : pix_(kW, kH) {
    pix_.fill(Qt::transparent);
    g_.begin(&pix_);
    g_.setRenderHint(QPainter::Antialiasing, false);
    Pen(Qt::black);
  }
  void Pen(const QColor &c) { g_.setPen(QPen(c, 1)); }
  void Line(int x1, int y1, int x2, int y2) { g_.drawLine(x1, y1, x2, y2); }
  void Dot(int x, int y) { g_.drawPoint(x, y); }
  // Outline of the rectangle from (x, y) to (x + w - 1, y + h - 1).
  void Frame(int x, int y, int w, int h) { g_.drawRect(x, y, w - 1, h - 1); }
  void Fill(int x, int y, int w, int h, const QColor &c) { g_.fillRect(x, y, w, h, c); }
  void Ellipse(int x, int y, int w, int h) { g_.drawEllipse(x, y, w - 1, h - 1); }
  // Connected line through the points.
  void Poly(std::initializer_list<QPoint> pts) {
    const QPoint *prev = nullptr;
    for (const QPoint &p : pts) {
      if (prev) g_.drawLine(*prev, p);
      prev = &p;
    }
  }
  void Triangle(QPoint a, QPoint b, QPoint c, const QColor &fill) {
    const QPoint t[3] = {a, b, c};
    g_.setBrush(fill);
    g_.drawPolygon(t, 3);
    g_.setBrush(Qt::NoBrush);
  }
  QPixmap Done() {
    g_.end();
    return pix_;
  }

 private:
  QPixmap pix_;
  QPainter g_;
};

const QColor kTrace(0, 128, 0), kBlue(0, 0, 160), kRed(176, 0, 0), kGrey(128, 128, 128);

// A sine period in 12 columns from x0, centred on row y, amplitude a.
void Sine(TGlyph &g, int x0, int y, int a) {
  static const double s[13] = {0, 0.5, 0.87, 1, 0.87, 0.5, 0, -0.5, -0.87, -1, -0.87, -0.5, 0};
  for (int i = 0; i < 12; ++i)
    g.Line(x0 + i, y - int(s[i] * a + (s[i] >= 0 ? 0.5 : -0.5)), x0 + i + 1,
           y - int(s[i + 1] * a + (s[i + 1] >= 0 ? 0.5 : -0.5)));
}

void DrawNamed(TGlyph &g, const char *name) {
  auto is = [name](const char *n) { return std::strcmp(name, n) == 0; };
  if (is("PLAY")) {
    g.Triangle({4, 1}, {4, 11}, {10, 6}, Qt::black);
  } else if (is("PAUSE")) {
    g.Fill(4, 2, 3, 9, Qt::black);
    g.Fill(9, 2, 3, 9, Qt::black);
  } else if (is("FULL_BMP") || is("TOP_BMP") || is("BOT_BMP") || is("USER_BMP")) {
    // A screen with the part the channel uses filled.
    g.Frame(1, 1, 13, 11);
    if (is("FULL_BMP")) g.Fill(3, 3, 9, 7, kTrace);
    if (is("TOP_BMP")) g.Fill(3, 3, 9, 3, kTrace);
    if (is("BOT_BMP")) g.Fill(3, 7, 9, 3, kTrace);
    if (is("USER_BMP")) {
      // A band of the user's choosing, with its size arrows.
      g.Fill(5, 4, 7, 4, kTrace);
      g.Line(3, 3, 3, 8);
      g.Dot(2, 4);
      g.Dot(4, 4);
      g.Dot(2, 7);
      g.Dot(4, 7);
    }
  } else if (is("HFULL_BMP") || is("RIGHT_BMP") || is("HFULLR_BMP")) {
    // A time axis with the trigger point marked.
    g.Line(1, 10, 13, 10);
    const int trig = is("HFULLR_BMP") ? 2 : is("RIGHT_BMP") ? 3 : 7;
    g.Line(trig, 2, trig, 10);
    g.Fill(is("RIGHT_BMP") ? 3 : 1, 5, is("RIGHT_BMP") ? 11 : 13, 3, kTrace);
  } else if (is("COMMENT_BMP")) {
    // A label with a pointer line and two lines of text.
    g.Frame(1, 1, 13, 8);
    g.Poly({{4, 8}, {2, 11}, {7, 8}});
    g.Pen(kGrey);
    g.Line(3, 3, 11, 3);
    g.Line(3, 5, 9, 5);
  } else if (is("ONESHOT_BMP")) {
    // One pulse on a base line.
    g.Poly({{0, 10}, {4, 10}, {4, 2}, {9, 2}, {9, 10}, {14, 10}});
    g.Pen(kGrey);
    g.Line(6, 5, 6, 7);
  } else if (is("TRIGGER_BMP")) {
    // A rising edge with its arrow at the trigger level.
    g.Poly({{0, 10}, {5, 10}, {8, 2}, {14, 2}});
    g.Pen(kRed);
    g.Line(1, 6, 12, 6);
    g.Triangle({6, 4}, {6, 8}, {9, 6}, kRed);
  } else if (is("COPYREF_BMP")) {
    // A trace going down into the reference memory.
    g.Pen(kTrace);
    Sine(g, 1, 3, 2);
    g.Pen(Qt::black);
    g.Line(7, 5, 7, 8);
    g.Triangle({5, 8}, {9, 8}, {7, 10}, Qt::black);
    g.Frame(2, 10, 11, 3);
  } else if (is("READWAV_BMP")) {
    // An opened folder.
    g.Poly({{1, 11}, {1, 3}, {5, 3}, {6, 4}, {11, 4}, {11, 6}});
    g.Poly({{1, 11}, {4, 6}, {14, 6}, {11, 11}, {1, 11}});
  } else if (is("SAVEWAV_BMP")) {
    // A diskette.
    g.Frame(1, 0, 13, 13);
    g.Fill(4, 1, 7, 4, kGrey);
    g.Fill(8, 2, 2, 2, Qt::white);
    g.Frame(3, 7, 9, 6);
  } else if (is("MATH_BMP")) {
    // Two traces and the sign joining them.
    g.Pen(kTrace);
    Sine(g, 0, 3, 2);
    g.Pen(kBlue);
    g.Poly({{0, 10}, {3, 10}, {3, 8}, {6, 8}, {6, 10}, {9, 10}});
    g.Pen(Qt::black);
    g.Line(10, 9, 14, 9);
    g.Line(12, 7, 12, 11);
  } else if (is("ZOOM_BMP")) {
    // A magnifying glass.
    g.Ellipse(1, 1, 8, 8);
    g.Line(8, 8, 12, 12);
    g.Line(9, 8, 13, 12);
    g.Pen(kBlue);
    g.Line(3, 4, 4, 3);
  } else if (is("PRINT_BMP")) {
    // A printer with a sheet.
    g.Frame(4, 0, 7, 5);
    g.Frame(1, 4, 13, 6);
    g.Fill(2, 5, 11, 4, kGrey);
    g.Frame(4, 8, 7, 5);
    g.Fill(5, 9, 5, 3, Qt::white);
    g.Pen(kTrace);
    g.Dot(11, 6);
  } else if (is("ENVELOPE_BMP")) {
    // The band between the highest and lowest trace.
    g.Pen(kTrace);
    for (int x = 1; x < 14; ++x) {
      const int up = (x % 6 < 3) ? 2 : 4, down = (x % 6 < 3) ? 9 : 11;
      g.Line(x, up, x, down);
    }
    g.Pen(Qt::black);
    g.Poly({{1, 2}, {3, 2}, {4, 4}, {6, 4}, {7, 2}, {9, 2}, {10, 4}, {13, 4}});
    g.Poly({{1, 9}, {3, 9}, {4, 11}, {6, 11}, {7, 9}, {9, 9}, {10, 11}, {13, 11}});
  } else if (is("INTERPOL_BMP")) {
    // Samples joined by a smooth line.
    g.Pen(kTrace);
    Sine(g, 1, 6, 4);
    g.Pen(Qt::black);
    for (QPoint p : {QPoint(1, 6), QPoint(4, 2), QPoint(7, 6), QPoint(10, 10), QPoint(13, 6)}) {
      g.Line(p.x() - 1, p.y(), p.x() + 1, p.y());
      g.Line(p.x(), p.y() - 1, p.x(), p.y() + 1);
    }
  } else if (is("AVERAGE_BMP")) {
    // A noisy trace and the smooth one averaging gives.
    g.Pen(kGrey);
    g.Poly({{0, 8}, {1, 4}, {2, 9}, {3, 3}, {4, 7}, {5, 2}, {6, 6}, {7, 3}, {8, 8}, {9, 5}, {10, 10}, {11, 6},
            {12, 11}, {13, 8}, {14, 10}});
    g.Pen(kTrace);
    g.Poly({{0, 7}, {2, 5}, {5, 4}, {8, 5}, {11, 8}, {14, 9}});
  } else if (is("AUTOSET_BMP")) {
    // A trace fitted into the screen by the arrows at its corners.
    g.Pen(kTrace);
    Sine(g, 1, 6, 3);
    g.Pen(Qt::black);
    for (QPoint c : {QPoint(0, 0), QPoint(14, 0), QPoint(0, 12), QPoint(14, 12)}) {
      const int dx = c.x() == 0 ? 1 : -1, dy = c.y() == 0 ? 1 : -1;
      g.Line(c.x(), c.y(), c.x() + 3 * dx, c.y());
      g.Line(c.x(), c.y(), c.x(), c.y() + 3 * dy);
    }
  } else if (is("INVERT_BMP")) {
    // A half wave above the line and its mirror below.
    g.Pen(kGrey);
    g.Line(0, 6, 14, 6);
    g.Pen(kTrace);
    g.Poly({{1, 6}, {2, 3}, {4, 1}, {6, 3}, {7, 6}});
    g.Pen(kBlue);
    g.Poly({{7, 6}, {8, 9}, {10, 11}, {12, 9}, {13, 6}});
  } else if (is("COUPLING_BMP")) {
    // A capacitor in the signal line: the input passes only the change.
    g.Line(0, 6, 5, 6);
    g.Line(9, 6, 14, 6);
    g.Fill(5, 2, 2, 9, Qt::black);
    g.Fill(8, 2, 2, 9, Qt::black);
  }
}

}  // namespace

QPixmap ScopeGlyph(const char *name) {
  TGlyph g;
  DrawNamed(g, name);
  return g.Done();
}

QPixmap ShowButtonGlyph(TColor channelColor, bool on) {
  QPixmap p(10, 10);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(RgbColor(channelColor), 2));
  g.setBrush(on ? QBrush(RgbColor(channelColor)) : Qt::NoBrush);
  g.drawEllipse(QRectF(1.5, 1.5, 7, 7));
  return p;
}
