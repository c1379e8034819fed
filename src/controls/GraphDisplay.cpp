/*
 * Keeps the plot as a finished picture in an off-screen image, so that a paint event only has to
 * copy it to the screen. A changed setting goes through Repaint to Paint, which wipes the image,
 * draws the grid, then the shown traces, and last asks the overlays to draw. Between such rebuilds
 * DrawTrace alters just the rows that differ from the strokes it remembers in lastDrawn_. Paint
 * marks the traces in justRepainted_ so that nothing is erased from a fresh background. The XOR
 * pens depend on the background colour, so the first trace drawn after that colour changes
 * measures them anew.
 */
#include "controls/GraphDisplay.h"

#include <QFont>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "controls/ControlHelpers.h"
#include "controls/ControlMessages.h"
#include "shared/PlacesMeasured.h"

namespace {
// TColor keeps red in its lowest byte, so red and blue change places and green stays: 0xB00000
// becomes 0x0000B0.
constexpr TColor Rgb(uint32_t rrggbb) {
  return static_cast<TColor>(((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16));
}
}  // namespace

// #RRGGBB order as the colour list is written; dark red is #B00000.
const TColor TGraphDisplay::StandardColors[kStandardColorCount] = {
    Rgb(0x000000), Rgb(0xB00000), Rgb(0x008000), Rgb(0x808000), Rgb(0x000080),
    Rgb(0x800080), Rgb(0x008080), Rgb(0x808080), Rgb(0xC0C0C0), Rgb(0xFF0000),
    Rgb(0x00FF00), Rgb(0xFFFF00), Rgb(0x0000FF), Rgb(0xFF00FF), Rgb(0x00FFFF),
    Rgb(0xFFFFFF), Rgb(0xFF8000), Rgb(0x804000), Rgb(0xFF0080), Rgb(0x980040)};

TGraphDisplay::TGraphDisplay(QWidget *parent) : QWidget(parent) {
  for (int t = 1; t <= kTraceCount; ++t) {
    // Index 0 of these arrays stays empty, because traces count from 1.
    TracePoints[t].assign(kPointsPerTrace, 0);
    lastDrawn_[t].assign(kPointsPerTrace, 0);
    justRepainted_[t] = true;
    TraceShown[t] = false;
  }
  XYMode = false;
  numberHorDivs_ = 10;
  XYPointCount = 100;
  showRiseTime_ = true;
  panelColor_ = clBlack;
  traceColors_[0] = clWhite;
  gridColor_ = clGray;
  horAxisType_ = atLin;
  setMinimumSize(200, 100);
  resize(200, 100);
  // Only a starting value: MeasureXorPens replaces the table once there is a background to measure
  // against.
  for (int i = 0; i < kStandardColorCount; ++i) xorPenTable_[i] = StandardColors[i];
  const TColor initial[kTraceCount + 1] = {clWhite,     Rgb(0x00FF00), Rgb(0x00FFFF),
                                           Rgb(0xFF8000), Rgb(0xFFFF00), Rgb(0xFF0000),
                                           Rgb(0x0000FF), Rgb(0x008000), Rgb(0x808000),
                                           Rgb(0xFF00FF)};
  for (int t = 1; t <= kTraceCount; ++t) {
    traceColors_[t] = initial[t];
    xorPens_[t] = initial[t];
  }
  loFreq_ = 10;
  hiFreq_ = 10000;
  holdUpdating_ = false;
  xorPensStale_ = true;
  panelColor_ = traceColors_[0];
  // Qt need not clear the widget before a paint event, since the copied buffer covers its whole
  // area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Until here Repaint returns at once, so no picture is built from half-set fields.
  constructing_ = false;
}

TGraphDisplay::~TGraphDisplay() = default;

void TGraphDisplay::CheckTrace(int trace) {
  if (trace < 1 || trace > kTraceCount) throw std::out_of_range("trace index outside 1..9");
}

void TGraphDisplay::SetHeight(int v) {
  if (v == height() || v < 100) return;
  resize(width(), v);
}

void TGraphDisplay::SetWidth(int v) {
  if (v == width() || v < 200) return;
  resize(v, height());
}

void TGraphDisplay::SetGridColor(TColor c) {
  if (c == gridColor_) return;
  gridColor_ = c;
  Repaint();
}

// There is no early return for an equal colour, because UpdateTraceColors passes the current
// background to force a rebuild. The pens go stale here since each one is a wanted colour combined
// with the background.
void TGraphDisplay::SetBackColor(TColor c) {
  traceColors_[0] = c;
  panelColor_ = c;
  xorPensStale_ = true;
  Repaint();
}

void TGraphDisplay::SetHorAxisType(TAxisType t) {
  if (t == horAxisType_) return;
  horAxisType_ = t;
  // Changes of width or frequency made while the axis was linear did not touch the grid positions,
  // so they are worked out on the switch.
  if (t == atLog) RecalcLogGrid();
  Repaint();
}

void TGraphDisplay::SetShowRiseTime(bool b) {
  if (b == showRiseTime_) return;
  showRiseTime_ = b;
  Repaint();
}

void TGraphDisplay::SetNumberHorDivs(int n) {
  if (n == numberHorDivs_) return;
  numberHorDivs_ = n;
  Repaint();
}

void TGraphDisplay::SetLoFreq(Extended f) {
  if (f == loFreq_) return;
  loFreq_ = f;
  // The positions are brought up to date even while updating is held; only the drawing waits, and
  // SetHoldUpdating(false) then shows the final state in one rebuild.
  if (horAxisType_ == atLog) RecalcLogGrid();
  if (!holdUpdating_) Repaint();
}

void TGraphDisplay::SetHiFreq(Extended f) {
  if (f == hiFreq_) return;
  hiFreq_ = f;
  if (horAxisType_ == atLog) RecalcLogGrid();
  if (!holdUpdating_) Repaint();
}

void TGraphDisplay::SetHoldUpdating(bool b) {
  if (b == holdUpdating_) return;
  holdUpdating_ = b;
  if (!b) Repaint();
}

void TGraphDisplay::RecalcLogGrid() {
  const int w = Width() - 2;
  // The grid helper takes a 16-bit width, so the range is checked before the cast can cut it.
  if (w < 0 || w > 65535) throw std::range_error("plot too wide for the logarithmic grid");
  ctl::CalcLogGridPositions(static_cast<uint16_t>(w), logGrid_.data(), loFreq_, hiFreq_);
}

TColor TGraphDisplay::GetTraceColor(int trace) const {
  CheckTrace(trace);
  return traceColors_[trace];
}

TColor TGraphDisplay::XorPen(int trace) const {
  CheckTrace(trace);
  return xorPens_[trace];
}

void TGraphDisplay::SetTraceColor(int trace, TColor c) {
  CheckTrace(trace);
  if (c == traceColors_[trace]) return;
  traceColors_[trace] = c;
  TakeXorPen(trace);
  Repaint();
}

// Looks the trace's colour up among the standard ones and takes the pen at the same index. A
// colour that is not in the list leaves the trace's previous pen in place.
void TGraphDisplay::TakeXorPen(int trace) {
  for (int i = 0; i < kStandardColorCount; ++i)
    if (StandardColors[i] == traceColors_[trace]) {
      xorPens_[trace] = xorPenTable_[i];
      return;
    }
}

void TGraphDisplay::UpdateTraceColors() {
  // One picture for all colours: the background's repaint draws the traces
  // with the pens it measures.
  for (int t = 1; t <= kTraceCount; ++t) TakeXorPen(t);
  SetBackColor(traceColors_[0]);
}

QImage &TGraphDisplay::BackBuffer() {
  EnsureBuffer();
  return buffer_;
}

TGdiCanvas TGraphDisplay::CanvasFor(QPoint origin, QRect clip) {
  EnsureBuffer();
  return TGdiCanvas(&buffer_, origin, clip);
}

// A size mismatch means a new image and a full rebuild. The image must have its new size before
// Paint runs, because DrawTrace and DrawXYCurve call back here and would otherwise recurse.
void TGraphDisplay::EnsureBuffer() {
  if (buffer_.size() == size()) return;
  buffer_ = QImage(size(), QImage::Format_RGB32);
  buffer_.fill(ColorToRgb(panelColor_));
  Paint();
}

// Both branches build the picture exactly once: a changed size makes EnsureBuffer paint, so
// calling Paint as well would do the work twice.
void TGraphDisplay::Repaint() {
  if (constructing_) return;
  if (buffer_.size() != size())
    EnsureBuffer();  // paints
  else
    Paint();
  update();
}

// Fills the pen table with the values that, XORed onto the background, give the standard colours.
// On white, green 0x00FF00 needs the pen 0xFF00FF, since 0xFFFFFF ^ 0xFF00FF is 0x00FF00.
void TGraphDisplay::MeasureXorPens() {
  TGdiCanvas cv(&buffer_);
  cv.PenMode = pmXor;
  // The round trip through RGB gives the colour in the form in which Pixel reads it back from the
  // image.
  const TColor bg = RgbToColor(ColorToRgb(traceColors_[0]));
  int fx = -1, fy = -1;
  for (int x = 0; x <= Width() - 4 && fx < 0; ++x)
    for (int y = 1; y <= Height() - 3; ++y)
      if (cv.Pixel(x, y) == bg) {
        fx = x;
        fy = y;
        break;
      }
  // With no usable background pixel the stale flag stays set, so the next trace drawn tries again.
  if (fx < 0 || fy == Height() - 3 || fx == Width() - 4) return;  // pens stay stale
  for (int i = 0; i < kStandardColorCount; ++i) {
    if (ScreenBitsPerPixel >= 24) {
      xorPenTable_[i] = StandardColors[i] ^ bg;
    } else {
      const TColor keep = cv.PenColor;
      cv.PenColor = StandardColors[i];
      // Drawing the colour itself by XOR over the background leaves the needed pen value in the
      // pixel. The same line drawn a second time restores the picture.
      cv.Line(fx + 1, fy, fx + 3, fy);
      xorPenTable_[i] = cv.Pixel(fx + 2, fy);
      cv.Line(fx + 1, fy, fx + 3, fy);
      cv.PenColor = keep;
    }
  }
  xorPensStale_ = false;
  // Every trace drawn measures stale pens first, so none on the picture used
  // them: the trace or picture being drawn takes the new ones, no repaint.
  for (int t = 1; t <= kTraceCount; ++t) TakeXorPen(t);
}

// Draws one vertical stroke per column and remembers it as the picture to erase next time. Erasing
// works only with the pen that drew the stroke, which is why a colour change is followed by a full
// Repaint.
void TGraphDisplay::DrawTrace(int trace) {
  CheckTrace(trace);
  EnsureBuffer();
  if (xorPensStale_) MeasureXorPens();
  const int H = Height(), W = Width();
  // The limits keep strokes inside rows 1 to H - 3. With H = 100 the centre row is 49 and the
  // offsets run from -48 to 48, which gives rows 1 to 97.
  const int centreRow = H / 2 - 1;
  const int minOffset = 1 - centreRow;
  // Held as a 16-bit unsigned value in the original arithmetic.
  const int maxOffset = static_cast<uint16_t>(H - 3 - centreRow);
  if (W - 3 > 32767) throw std::range_error("plot too wide for the column index");
  TGdiCanvas cv(&buffer_);
  const TGdiCanvas::TXorStrokes strokes(cv, ColorToRgb(xorPens_[trace]));
  const int32_t *pts = TracePoints[trace].data();
  int32_t *last = lastDrawn_[trace].data();
  const bool erase = !justRepainted_[trace];
  for (int c = 1; c <= W - 3; ++c) {
    int a = pts[2 * c - 2], b = pts[2 * c - 1];
    if (a == kNoStrokeLow && b == kNoStrokeHigh) {
      // Nothing to show here: the old stroke goes, none comes.
      const int oldTop = last[2 * c - 1], oldBottom = last[2 * c - 2];
      if (erase) strokes.Column(c, centreRow + oldTop, centreRow + oldBottom);
      // A bottom of 0 above a top of 1 stands for an empty stroke; the test oldTop > oldBottom
      // recognises it on the next call.
      last[2 * c - 2] = 0;
      last[2 * c - 1] = 1;
      continue;
    }
    a = std::clamp(a, minOffset, maxOffset);
    b = std::clamp(b, minOffset, maxOffset);
    // Offsets grow downward, so after this a is the bottom end and b the top end, the order in
    // which lastDrawn_ stores them.
    if (b > a) std::swap(a, b);
    // Erasing the old stroke and drawing the new one by XOR leaves only the
    // rows in one of them changed: those spans are all that is drawn (none
    // for a stroke that stayed, such as an unchanged reference).
    const int oldTop = last[2 * c - 1], oldBottom = last[2 * c - 2];
    // Without a common row, or with nothing to erase, the strokes are handled whole.
    if (!erase || oldTop > oldBottom || oldBottom < b || a < oldTop) {
      if (erase) strokes.Column(c, centreRow + oldTop, centreRow + oldBottom);
      strokes.Column(c, centreRow + b, centreRow + a);
    } else {
      // With an old stroke from 2 to 8 and a new one from 4 to 10, this line clears 2 to 3 and the
      // next draws 9 to 10; rows 4 to 8 are not touched.
      if (oldTop != b) strokes.Column(c, centreRow + std::min(oldTop, b), centreRow + std::max(oldTop, b) - 1);
      if (oldBottom != a) strokes.Column(c, centreRow + std::min(oldBottom, a) + 1, centreRow + std::max(oldBottom, a));
    }
    last[2 * c - 2] = a;
    last[2 * c - 1] = b;
  }
  justRepainted_[trace] = false;
  update();
}

// Draws a curve from two traces' buffers, x from this one and y from the next. Trace 1 redraws the
// grid and so wipes the plot, which means curve 5 has to come after it, as Paint does.
void TGraphDisplay::DrawXYCurve(int trace) {
  CheckTrace(trace);
  // Too few points leave the picture as it was, because this comes before the grid is redrawn.
  if (XYPointCount < 3) return;
  EnsureBuffer();
  const int centreRow = Height() / 2 - 1, centreColumn = Width() / 2 - 1;
  TGdiCanvas cv(&buffer_);
  if (trace == 1) DrawGrid(cv);
  cv.PenMode = pmCopy;
  cv.PenColor = traceColors_[trace == 5 ? 5 : 1];
  // The y offsets sit in the next trace's buffer and count from the same
  // centre row as the Yt strokes; counts beyond the buffers are cut to what
  // they hold.
  const std::vector<int32_t> &xs = TracePoints[trace];
  const std::vector<int32_t> &ys = TracePoints[trace + 1 <= kTraceCount ? trace + 1 : trace];
  // A point with kNoStrokeLow or kNoStrokeHigh on either axis has no place
  // (not measured, or a column without a stroke the time display left in
  // the buffers): the curve breaks there, and no line runs off toward it.
  const uint32_t n = std::min<uint32_t>(XYPointCount, kPointsPerTrace);
  const auto at = [&](int64_t k) { return std::pair(xs[size_t(k)] + centreColumn, ys[size_t(k)] + centreRow); };
  const auto placed = [](int32_t v) { return v != kNoStrokeLow && v != kNoStrokeHigh; };
  WalkXYCurve(
      n, [&](int64_t k) { return placed(xs[size_t(k)]) && placed(ys[size_t(k)]); },
      [&](int64_t k) {
        const auto [x, y] = at(k);
        cv.MoveTo(x, y);
        // Marking the point itself makes a run of a single point visible, which has no line to
        // show it.
        cv.SetPixel(x, y, cv.PenColor);
      },
      [&](int64_t k) {
        const auto [x, y] = at(k);
        cv.LineTo(x, y);
        cv.SetPixel(x, y, cv.PenColor);
      });
  // Points are not clamped to the plot, so a line may have crossed the border; the unfilled frame
  // goes on top without wiping the curve.
  DrawFrame(cv, false);
  // The grid drawn for curve 1 wiped the cursors off the plot.
  if (trace == 1 && !inPaint_) OverlaysDrawAgain();
  update();
}

void TGraphDisplay::DrawFrame(TGdiCanvas &cv, bool filled) {
  const int W = Width(), H = Height();
  cv.PenMode = pmCopy;
  cv.PenColor = traceColors_[0];
  cv.MoveTo(0, H - 1);
  cv.LineTo(W - 1, H - 1);
  cv.LineTo(W - 1, 0);
  cv.PenColor = gridColor_;
  // Filled, the rectangle wipes the plot with the background colour; clear, it draws the outline
  // and keeps what is inside.
  cv.BrushStyle = filled ? bsSolid : bsClear;
  cv.BrushColor = traceColors_[0];
  cv.Rectangle(0, 0, W - 1, H - 1);
  cv.BrushStyle = bsSolid;
}

void TGraphDisplay::DrawGrid(TGdiCanvas &cv) {
  const int W = Width(), H = Height();
  DrawFrame(cv, true);
  // A zero division count would divide by zero; the grid needs one at least.
  const int N = std::max(numberHorDivs_, 1);
  const TColor grid = gridColor_;
  // Every row of dots has the same columns and every column of dots the same
  // rows: each is worked out once.
  std::array<int, 40> columnDots;
  // Forty dots over the height make five per vertical division. With H = 202 they sit 5 rows
  // apart, from 5 to 200.
  for (int k = 1; k <= 40; ++k) columnDots[k - 1] = static_cast<int>(Round(static_cast<Extended>(k) * (H - 2) / 40));
  std::vector<int> rowDots;
  if (horAxisType_ == atLin) {
    for (int e = 1; e <= 5 * N; ++e) rowDots.push_back(static_cast<int>(Round(static_cast<Extended>(W - 2) / (5 * N) * e)));
    for (int r = 1; r <= 7; ++r)
      for (int x : rowDots) cv.SetPixel(x, r * ((H - 1) / 8), grid);
    for (int a = 1; a <= N - 1; ++a)
      for (int y : columnDots) cv.SetPixel(a * ((W - 1) / N), y, grid);
  } else {
    for (int X : logGrid_) {
      if (X < 0 || X > W - 2) continue;
      for (int y : columnDots) cv.SetPixel(X, y, grid);
    }
    // The space between neighbouring grid lines gets more dots the wider it is, placed by the
    // logarithm of m. With a gap of 40 pixels, m = 2 lands 12 pixels in, and m = 10 falls on the
    // next line.
    for (int j = 0; j < 69; ++j) {
      const int d = logGrid_[j + 1] - logGrid_[j];
      auto dot = [&](int m) {
        const int x = static_cast<int>(Round(std::log10(static_cast<Extended>(m)) * d + logGrid_[j]));
        if (x >= 0 && x <= W - 2) rowDots.push_back(x);
      };
      if (d < 4) continue;
      if (d <= 9) {
        dot(4);
      } else if (d <= 29) {
        dot(2);
        dot(5);
      } else if (d <= 49) {
        for (int m : {2, 4, 6, 8, 10}) dot(m);
      } else {
        for (int m = 1; m <= 9; ++m) dot(m);
      }
    }
    for (int r = 1; r <= 7; ++r)
      for (int x : rowDots) cv.SetPixel(x, r * ((H - 1) / 8), grid);
  }
  // The 0 and 100 levels lie five divisions apart, at 1.5 and 6.5, so ten percent is half a
  // division: 90 comes at 2 and 10 at 6. Their rows have twice as many dots as a grid row to stand
  // out.
  if (showRiseTime_) {
    const int y1 = static_cast<int>(Round(static_cast<Extended>(H - 2) / 8 * 1.5L));
    const int y2 = static_cast<int>(Round(static_cast<Extended>(H - 2) / 8 * 6.5L));
    for (int a = 1; a <= 10 * N; ++a) {
      const int x = static_cast<int>(Round(static_cast<Extended>(W - 2) / (10 * N) * a));
      cv.SetPixel(x, y1, grid);
      cv.SetPixel(x, y2, grid);
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    const int x = static_cast<int>(Round(static_cast<Extended>(W) / (10 * N)));
    const struct {
      const char *text;
      Extended level;
    } labels[] = {{"100", 1.5L}, {"90", 2}, {"10", 6}, {"0", 6.5L}};
    for (const auto &l : labels) {
      const QString text = QString::fromLatin1(l.text);
      const int h = TextHeight(font, text);
      // Half the text height is taken off to centre the label on its level.
      const int y = static_cast<int>(Round(static_cast<Extended>(H) / 8 * l.level - h / 2.0L));
      cv.TextOut(x, y, text, font, grid, traceColors_[0]);
    }
  }
}

void TGraphDisplay::Paint() {
  if (buffer_.isNull()) return;
  TGdiCanvas cv(&buffer_);
  cv.BrushColor = panelColor_;
  cv.FillRect(0, 0, Width(), Height());
  DrawGrid(cv);
  // This has to happen before any trace is drawn: the old strokes are gone with the wipe, and
  // XORing them again would paint them back. Hidden traces are marked too, so they start clean
  // when shown later.
  for (int t = 1; t <= kTraceCount; ++t) justRepainted_[t] = true;
  ++pictures_;
  inPaint_ = true;
  if (XYMode) {
    if (TraceShown[1]) DrawXYCurve(1);
    if (TraceShown[5]) DrawXYCurve(5);
  } else {
    for (int t = 1; t <= kTraceCount; ++t)
      if (TraceShown[t]) DrawTrace(t);
  }
  inPaint_ = false;
  OverlaysDrawAgain();
}

void TGraphDisplay::OverlaysDrawAgain() {
  // Children drawing on this surface draw themselves again.
  const QObjectList kids = children();
  for (QObject *o : kids) {
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || !ctl::VisibleProperty(w)) continue;
    if (auto *overlay = dynamic_cast<TPlotOverlay *>(w)) overlay->PlotRepainted();
  }
}

void TGraphDisplay::paintEvent(QPaintEvent *) {
  EnsureBuffer();
  QPainter p(this);
  p.drawImage(0, 0, buffer_);
}

void TGraphDisplay::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // DrawGrid reads these positions, so they must fit the new width before the rebuild; the
  // children hear of the size only after the picture exists.
  if (horAxisType_ == atLog) RecalcLogGrid();
  Repaint();
  BroadcastResized();
}

void TGraphDisplay::moveEvent(QMoveEvent *e) {
  QWidget::moveEvent(e);
  BroadcastResized();
}

void TGraphDisplay::BroadcastResized() {
  BroadcastToChildren(this, WM_SCOPERESIZED(), Width(), Height());
}

bool TGraphDisplay::event(QEvent *e) { return QWidget::event(e); }
