/*
 * Paints a level bar whose filled part follows FValue between FMin and FMax. The setters store a
 * value and ask for a repaint, and paintEvent draws everything from the fields, with Fraction
 * giving the split when FFullRange is on and BarEnds when it is off. A loaded picture is kept in
 * FPicture, scaled to the widget and rebuilt on resize, so that painting copies it pixel for
 * pixel.
 */
#include "controls/BitmapProgressBar.h"

#include <QPainter>
#include <cmath>

#include "controls/CanvasOps.h"
#include "controls/ColorResolve.h"

namespace {
int R(Extended x) { return int(Round(x)); }
using namespace Progress;
}  // namespace

TBitmapProgressBar::TBitmapProgressBar(QWidget *parent) : QWidget(parent) { resize(60, 20); }

void TBitmapProgressBar::SetValue(Extended x) {
  if (x == FValue) return;
  // Clamped to the limits in force now, so set the limits first: with both still 0, a value of 5
  // is stored as 0.
  FValue = x < FMin ? FMin : (x > FMax ? FMax : x);
  update();
}

void TBitmapProgressBar::SetMinValue(Extended x) {
  if (x == FMin) return;
  FMin = x;
  update();
}

void TBitmapProgressBar::SetMaxValue(Extended x) {
  if (x == FMax) return;
  FMax = x;
  update();
}

void TBitmapProgressBar::SetFillColor(TColor c) {
  // Equal colours would hide the level, so such a call is ignored; exchanging the two colours
  // takes a third one in between.
  if (c == FNoFillColor || c == FFillColor) return;
  FFillColor = c;
  update();
}

void TBitmapProgressBar::SetNoFillColor(TColor c) {
  if (c == FFillColor || c == FNoFillColor) return;
  FNoFillColor = c;
  update();
}

void TBitmapProgressBar::SetBorderColor(TColor c) {
  if (c == FBorderColor) return;
  FBorderColor = c;
  update();
}

void TBitmapProgressBar::SetDrawBorder(bool b) {
  if (b == FDrawBorder) return;
  FDrawBorder = b;
  update();
}

void TBitmapProgressBar::SetFullRange(bool b) {
  FFullRange = b;
  // A percentage is shown only with the full range; SetShowProgressText refuses the same pair from
  // its side.
  if (!b && FShowText == ptPercentage) FShowText = ptNone;
  update();
}

void TBitmapProgressBar::SetOrientation(TOrientation o) {
  if (o == FOrientation) return;
  FOrientation = o;
  update();
}

void TBitmapProgressBar::SetStartDrawing(TStartDrawing s) {
  if (s == FStart) return;
  FStart = s;
  update();
}

void TBitmapProgressBar::SetShowProgressText(TProgressText t) {
  if (!(t == ptPercentage && !FFullRange)) FShowText = t;
  update();
}

void TBitmapProgressBar::SetTextFont(const QFont &f) {
  setFont(f);
  if (FShowText != ptNone) update();
}

void TBitmapProgressBar::SetNumberOfRepetitions(int v) {
  // Zero would be a divisor in BuildPicture, and a count above the width would give slices without
  // width.
  if (v == FRepetitions || v == 0 || v >= width()) return;
  FRepetitions = v;
  BuildPicture();
  update();
}

bool TBitmapProgressBar::SetFilename(const QString &name) {
  if (name == FFilename) return true;
  FFilename = name;
  if (name.isEmpty()) return true;
  QImage img(name, "BMP");
  if (img.isNull()) return false;
  FSource = img;
  BuildPicture();
  update();
  return true;
}

bool TBitmapProgressBar::BuildPicture() {
  // Without a source FPicture stays null, which makes paintEvent use the plain colour.
  if (FSource.isNull()) return false;
  FPicture = QImage(size(), QImage::Format_RGB32);
  FPicture.fill(Qt::white);
  QPainter p(&FPicture);
  // Whole pixels only: a width of 100 with 3 repetitions gives slices of 33, and the last column
  // stays white.
  const int slice = FPicture.width() / FRepetitions;
  for (int i = 0; i < FRepetitions; ++i) p.drawImage(QRect(i * slice, 0, slice, FPicture.height()), FSource);
  return true;
}

void TBitmapProgressBar::resizeEvent(QResizeEvent *) { BuildPicture(); }

Extended TBitmapProgressBar::Fraction() const {
  const Extended range = FMax - FMin;
  if (!FFullRange) return 1;
  // Where the bar's moving edge lies, counted from the left or top: for 3 in 0 to 10 it is 0.3, or
  // 0.7 when the bar grows from the other end. The range must not be zero, which paintEvent checks
  // before calling.
  return FStart == sdLeftTop ? (FValue - FMin) / range : (FMax - FValue) / range;
}

std::pair<int, int> TBitmapProgressBar::BarEnds() const {
  const Extended range = FMax - FMin;
  const int W = width(), H = height();
  const bool hor = FOrientation == oHorizontal;
  const int len = hor ? W : H;
  // z is where zero lies and v where the value lies. For a horizontal bar 102 wide, limits -10 and
  // 10 and value 5, z is 100 * 0.5 = 50 and v is 101 * 0.75, rounded to 76. Growing from the right
  // mirrors them to 51 and 25, which are then put in order as 25 and 51.
  int z = R((len - 2) * (-FMin / range));
  // Keeps the bar off column 0, where the border is drawn.
  if (hor && z == 0) z = 1;
  // A value of zero takes z itself, as the two scales differ by a pixel and could round to a thin
  // bar.
  int v = std::fabs(FValue) < 0.000001L ? z : R((hor ? len - 1 : len - 2) * (FValue - FMin) / range);
  if (FStart == sdRightBottom) {
    z = len - z - 1;
    v = len - v - 1;
  }
  // Needed for negative values as well as after the mirroring.
  if (v < z) std::swap(z, v);
  if (v > len - 1) v = len - 1;
  return {z, v};
}

QString TBitmapProgressBar::ProgressText() const {
  if (std::fabs(FMax - FMin) < 0.000001L) return QString();
  if (FShowText == ptReal) return QString::fromStdString(FloatToStr(FValue));
  // The share of the value, whichever end the bar grows from.
  if (FShowText == ptPercentage) return QString::number(qlonglong(Round(100 * (FValue - FMin) / (FMax - FMin))));
  return QString();
}

void TBitmapProgressBar::paintEvent(QPaintEvent *) {
  if (!isVisible()) return;
  QPainter p(this);
  const int W = width(), H = height();
  const Extended range = FMax - FMin;
  const QColor fill = ColorToQColor(FFillColor), nofill = ColorToQColor(FNoFillColor);
  const bool hor = FOrientation == oHorizontal, pic = !FPicture.isNull();
  // r and b lie just outside the area. Source and target are the same rectangle, so a growing bar
  // uncovers the picture rather than stretching it.
  auto copyOrFill = [&](int l, int t, int r, int b) {
    if (pic) {
      p.drawImage(QRect(l, t, r - l, b - t), FPicture, QRect(l, t, r - l, b - t));
    } else {
      GdiFillRect(p, l, t, r, b, fill);
    }
  };
  // With no range there is nothing to divide by: the whole box is filled and outlined, whatever
  // FDrawBorder says, and no text is drawn.
  if (std::fabs(range) < 0.000001L) {
    p.setPen(ColorToQColor(FBorderColor));
    p.setBrush(fill);
    GdiRectangle(p, 0, 0, W, H);
    return;
  }
  if (FFullRange) {
    const Extended q = Fraction();
    if (pic) {
      const int Wb = FPicture.width(), Hb = FPicture.height();
      if (FStart == sdLeftTop) {
        if (hor) copyOrFill(0, 0, R((Wb - 1) * q), Hb - 1); else copyOrFill(0, 0, Wb - 1, R((Hb - 1) * q));
      } else {
        // From this end q is the unfilled share, so the filled part starts at q and runs to the
        // far edge.
        if (hor) copyOrFill(R(Wb * q - 1), 0, Wb - 1, Hb - 1); else copyOrFill(0, R(Hb * q) + 1, Wb - 1, Hb - 1);
      }
    } else if (FStart == sdLeftTop) {
      if (hor) GdiFillRect(p, 1, 1, R((W - 2) * q), H - 2, fill); else GdiFillRect(p, 1, 1, W - 2, R((H - 2) * q), fill);
    } else {
      if (hor) GdiFillRect(p, R((W - 2) * q) + 1, 1, W - 2, H - 2, fill);
      else GdiFillRect(p, 1, R((H - 2) * q) + 1, W - 2, H - 2, fill);
    }
    // The rest is painted after the bar and so wins any pixel that rounding gives to both.
    if (FStart == sdLeftTop) {
      if (hor) GdiFillRect(p, R((W - 1) * q), 0, W - 1, H - 1, nofill);
      else GdiFillRect(p, 0, R((H - 1) * q) + 1, W - 1, H - 1, nofill);
    } else {
      if (hor) GdiFillRect(p, 0, 0, R((W - 1) * q), H - 1, nofill); else GdiFillRect(p, 0, 0, W - 1, R((H - 1) * q), nofill);
    }
  } else {
    const auto [z, v] = BarEnds();
    if (hor) {
      copyOrFill(z, 1, v, H - 1);
      // The bar can lie in the middle, so there may be an unfilled part on each side of it.
      if (z > 0) GdiFillRect(p, 1, 1, z, H - 1, nofill);
      if (v < W - 3) GdiFillRect(p, v, 1, W - 1, H - 1, nofill);
    } else {
      copyOrFill(1, z, W - 2, v);
      if (z > 0) GdiFillRect(p, 1, 1, W - 2, z, nofill);
      if (v < H - 3) GdiFillRect(p, 1, v, W - 2, H - 2, nofill);
    }
  }
  // Drawn over the bar's edges, and without a brush so that the bar stays visible.
  if (FDrawBorder) {
    p.setPen(ColorToQColor(FBorderColor));
    p.setBrush(Qt::NoBrush);
    GdiRectangle(p, 0, 0, W, H);
  }
  const QString text = ProgressText();
  if (!text.isEmpty()) {
    const QFontMetrics fm(font());
    p.setPen(ColorToQColor(clWindowText));
    // drawText places the baseline, so the ascent is added to the top of the centred line.
    p.drawText((W - fm.horizontalAdvance(text)) / 2, (H - fm.height()) / 2 + fm.ascent(), text);
  }
}

void TBitmapProgressBar::mouseReleaseEvent(QMouseEvent *) {
  if (OnClick) OnClick(this);
}
