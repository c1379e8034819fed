/*
 * Paints a complete hard-copy page through a QPainter, for a printer, a preview or an image.
 * DrawHardcopy checks the settings, hands Kind to the layout and runs TPage::Draw, which paints
 * frame, grid, axes, texts, traces, cursors, comments and footer in turn. That order matters:
 * DrawGraticule computes the graph rectangle that traces, markers and cursors are placed by, and
 * TraceLoop passes cols_ to the preparing functions before DrawCursors reads the cursor columns
 * from it. DrawHardcopyOnImage takes the same path after building a layout from the image size.
 */
#include "files/print/HardcopyPage.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "controls/CanvasOps.h"
#include "controls/GdiDraw.h"
#include "files/print/HardcopyColumns.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/PlacesMeasured.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"

namespace {

int R(double x) { return int(Round(x)); }

// Draws one page; the canvas rules of the old drawing (end points left out)
// come from CanvasOps, straight strokes are filled rectangles so that a
// 20,000-column page stays cheap on a printer. Every mark has extent (a
// filled rectangle, a run of pixels or a stroke of some length), never a
// point of a pen: what the preview shows is what every queue prints.
class TPage {
 public:
  TPage(QPainter &p, THardcopyLayout &l, const THardcopyView &v) : p_(p), l_(l), v_(v) {}
  void Draw();

 private:
  QPainter &p_;
  // Written as well as read: Draw stores the graticule's fractions and pixel rectangle here, so
  // the caller's layout describes the finished page.
  THardcopyLayout &l_;
  const THardcopyView &v_;
  // Colour TextOut writes with. Methods that switch to a trace colour put the old one back before
  // they return.
  QColor fontColor_ = Qt::black;
  mutable std::optional<QFontMetrics> lineMetrics_;
  // Point size lineMetrics_ was built for; when the painter's size differs, the metrics are
  // rebuilt.
  mutable int lineMetricsSize_ = -1;
  // Pixels from the graph's left edge to the next legend entry. It grows as entries are drawn, so
  // Draw resets it before TraceLoop.
  int legendX_ = 0;
  // One buffer shared by the traces: each Prepare call reuses it, so a trace must be drawn before
  // the next one is prepared.
  THardcopyColumns cols_;

  double s() const { return l_.UnitScale; }
  // Right, not Width: fractions scaled by it count from pixel 0, whereas those scaled by l_.Width
  // need l_.Left added.
  int W() const { return l_.Right; }
  // The height without the top margin, so a vertical position also needs T() added, as l_.Y does.
  int H() const { return l_.Height; }
  int T() const { return l_.Top; }
  // Lines are as high as the page's Latin font makes them, whatever font
  // draws the glyphs: the CJK fonts' own line height is far larger and would
  // push texts the layout places a line apart into each other.
  const QFontMetrics &LineMetrics() const {
    if (!lineMetrics_ || lineMetricsSize_ != p_.font().pointSize()) {
      QFont f(QStringLiteral("Liberation Sans"));
      f.setPointSize(p_.font().pointSize());
      lineMetrics_.emplace(f, p_.device());
      lineMetricsSize_ = p_.font().pointSize();
    }
    return *lineMetrics_;
  }
  // The text is ignored: at one font size, all texts have the same line height.
  int th(const QString &) const { return LineMetrics().height(); }
  int tw(const QString &t) const {
    // Must measure with the font DrawString paints with in this mode, or right-aligned and centred
    // texts would shift.
    if (l_.PlainText) return R(QFontMetricsF(DesignFont(), p_.device()).horizontalAdvance(t));
    return QFontMetrics(p_.font(), p_.device()).horizontalAdvance(t);
  }
  // The page's font with the advances its designer gave it, smoothed: full
  // hinting rounds each glyph's advance to whole pixels, which at a few
  // pixels a letter eats spaces and makes letters touch. Hinted only
  // vertically, lines and baselines stay crisp.
  QFont DesignFont() const {
    QFont f = p_.font();
    f.setHintingPreference(QFont::PreferVerticalHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
  }
  void DrawString(int x, int baseline, const QString &t);
  void TextOut(int x, int y, const QString &t) {
    if (t.isEmpty()) return;
    // Needed for plain text too, because DrawString takes its ink colour from the painter's pen.
    p_.setPen(QPen(fontColor_, 0));
    // y is the top of the line, while DrawString wants the baseline, one ascent lower.
    DrawString(x, y + LineMetrics().ascent(), t);
  }
  void SetFontSize(int pt) {
    QFont f = p_.font();
    // QFont rejects sizes of zero or less, and callers subtract from or halve small sizes: Label
    // would turn 1 into 0.
    f.setPointSize(std::max(1, pt));
    p_.setFont(f);
  }
  int FontSize() const { return p_.font().pointSize(); }
  QColor Trace(int n) const { return v_.ColorHardcopy ? ToQColor(v_.TraceColors[size_t(n)]) : QColor(Qt::black); }
  void VLine(const QColor &c, int x, int y1, int y2) {  // from y1 towards y2, the end left out
    if (y1 == y2) return;
    // From 10 to 13 this fills rows 10, 11 and 12; from 13 to 10 it fills 13, 12 and 11, which is
    // why the upward case starts at y2 + 1.
    if (y1 < y2) p_.fillRect(x, y1, 1, y2 - y1, c);
    else p_.fillRect(x, y2 + 1, 1, y1 - y2, c);
  }
  void HLine(const QColor &c, int x1, int x2, int y) {
    if (x1 == x2) return;
    if (x1 < x2) p_.fillRect(x1, y, x2 - x1, 1, c);
    else p_.fillRect(x2 + 1, y, x1 - x2, 1, c);
  }
  void Line(const QColor &c, int x1, int y1, int x2, int y2, Qt::PenStyle style = Qt::SolidLine) {
    // A line of no length leaves no mark: the screen may show a dot of it, a
    // printer's conversion drops it.
    if (x1 == x2 && y1 == y2) return;
    // Solid straight strokes become filled rectangles; dotted and dashed ones go on to the pen,
    // since a rectangle has no pattern.
    if (x1 == x2 && style == Qt::SolidLine) return VLine(c, x1, y1, y2);
    if (y1 == y2 && style == Qt::SolidLine) return HLine(c, x1, x2, y1);
    p_.setPen(QPen(c, 0, style));
    if (style == Qt::SolidLine) GdiLine(p_, x1, y1, x2, y2);
    else p_.drawLine(x1, y1, x2, y2);
  }
  void Frame(const QColor &c, int l, int t, int r, int b) {
    p_.setPen(QPen(c, 0));
    // Without this the rectangle would be filled with whatever brush was used last and cover what
    // lies inside.
    p_.setBrush(Qt::NoBrush);
    GdiRectangle(p_, l, t, r, b);
  }
  // Needs Kind 1 as well as the mode: on other kinds channel 1 is drawn as an ordinary trace even
  // when the mode is mXY.
  bool XY() const { return l_.Kind == 1 && v_.Setting->mMeasureMode() == mXY; }
  TCursor2Type CursorType() const {
    return l_.Kind == 3   ? v_.Setting->ctTransCursorType()
           : l_.Kind == 4 ? v_.Setting->ctSpectrumCursorType()
                          : v_.Setting->ctScopeCursorType();
  }

  void DrawPageFrame();
  void DrawGraticule();
  void DrawVerticalAxisColumn(int n, double x);
  void DrawHorizontalAxisLabels();
  void DrawTriggerMark(int n, double x);
  void DrawTexts();
  void DrawRecordBar(int left, int top, int right);
  void TraceLoop();
  void DrawLegendEntry(int n);
  void Prepare(int n);
  int DrawTrace(int n);
  QPoint DrawXY(bool reference);
  void Label(const QString &t, int y);
  void Leader(QPoint p);
  void DrawMarker(int n, int x, int y);
  void DrawCursorValues();
  void DrawCursors();
  void DrawComments();
  void DrawFooter();
};

void TPage::DrawString(int x, int baseline, const QString &t) {
  // Outside plain-text mode the painter's device draws the glyphs itself; the mask below serves
  // bitmaps.
  if (!l_.PlainText) return p_.drawText(x, baseline, t);
  // Shaped as one run with the font's own advances and drawn smooth into a
  // mask, then laid on in the text colour: words and spaces keep their widths
  // at every size and in every script.
  const QFont f = DesignFont();
  const QFontMetricsF fm(f, p_.device());
  // The box is relative to the baseline origin, so its left and top can be negative. Joining the
  // ink bounds with the advance rectangle keeps both overhanging strokes and trailing blanks, and
  // two spare pixels take up the smoothing.
  const QRect box = fm.boundingRect(t).united(QRectF(0, -fm.ascent(), fm.horizontalAdvance(t), fm.height())).toAlignedRect().adjusted(-2, -2, 2, 2);
  if (box.isEmpty()) return;
  QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  // The mask takes the target's resolution so that a point size covers the same number of pixels
  // in both: 96 dpi becomes 3780 dots per metre.
  mask.setDotsPerMeterX(std::lround(p_.device()->logicalDpiX() / 0.0254));
  mask.setDotsPerMeterY(std::lround(p_.device()->logicalDpiY() / 0.0254));
  {
    // The inner scope ends this painter before the mask's pixels are read below.
    QPainter m(&mask);
    m.setFont(f);
    m.setPen(Qt::black);
    m.drawText(QPointF(-box.left(), -box.top()), t);
  }
  QImage ink(box.size(), QImage::Format_ARGB32_Premultiplied);
  ink.fill(Qt::transparent);
  // The mask holds coverage alone; the colour comes from the pen, so callers must set it before
  // calling.
  const QRgb colour = p_.pen().color().rgb();
  // Coverage in four steps: a thin stroke stays as a light one, as the screen
  // smooths it, instead of being cut away or filled up (a cut made "t" an "l"
  // and dense CJK signs solid blocks), and the page keeps few colours.
  constexpr int kSteps = 4;
  std::array<QRgb, kSteps + 1> shade{};
  // The alphas are 0, 63, 127, 191 and 255. The colours are premultiplied because the ink image's
  // format expects that.
  for (int k = 0; k <= kSteps; ++k)
    shade[size_t(k)] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 255 * k / kSteps));
  for (int yy = 0; yy < box.height(); ++yy) {
    const auto *a = reinterpret_cast<const QRgb *>(mask.constScanLine(yy));
    auto *o = reinterpret_cast<QRgb *>(ink.scanLine(yy));
    // Rounds to the nearest step: alpha 100 gives (400 + 127) / 255 = 2, so half ink, and alpha 31
    // or less gives step 0 and leaves the pixel clear.
    for (int xx = 0; xx < box.width(); ++xx) o[xx] = shade[size_t((qAlpha(a[xx]) * kSteps + 127) / 255)];
  }
  p_.drawImage(x + box.left(), baseline + box.top(), ink);
}

// Uses Bottom rather than H() because Bottom is counted from the paper's top edge and already
// contains the top margin.
void TPage::DrawPageFrame() { Frame(Qt::black, R(0 * s()) + 1, R(T() * s()), R(W() * s()) - 1, R(l_.Bottom * s())); }

void TPage::DrawGraticule() {
  // Must come before the traces, markers and cursors, which read the pixel rectangle it stores in
  // the layout.
  ComputeGraticule(l_);
  const int gl = l_.GraphLeft, gt = l_.GraphTop, gw = l_.GraphWidth, gh = l_.GraphHeight;
  // Right and bottom use the same products and rounding as ComputeGraticule, so the frame agrees
  // with gl + gw and gt + gh.
  Frame(Qt::black, gl, gt, R(W() * l_.GraphRightFraction * s()), R((H() * l_.GraphBottomFraction + T()) * s()));
  const int d = v_.Measurement->mMeasureMode() == mXY ? 8 : 10;
  auto vertical = [&](int x) {
    // The height is cut into 304 cells and the odd ones are inked. At gh = 608 a cell is 2 pixels,
    // so the first dash runs from gt + 1 to gt + 3. On a graph lower than 304 pixels some dashes
    // round to no length, and VLine skips them.
    for (int vv = 1; vv <= 303; vv += 2)
      VLine(Qt::black, x, R(gh / 304.0 * (vv - 0.5) + gt), R(gh / 304.0 * (vv + 0.5) + gt));
  };
  // Boundary j of the eight vertical divisions: 0 is the graph's top and 8 its bottom, so the
  // loops over 1 to 7 leave the frame's own lines alone.
  auto rowY = [&](int j) {
    return R(((l_.GraphTopFraction + (l_.GraphBottomFraction - l_.GraphTopFraction) / 8 * j) * H() + T()) * s());
  };
  if (l_.Kind == 4 && v_.Setting->atSpectrumHorAxisType() != atLinear) {
    TRangeArray<int32_t, 1, 70> pos{};
    // The width is passed as 16 bits, so it is capped first; a wider graph would otherwise wrap
    // round to a small number.
    CalcLogGridPositions(uint16_t(std::min(gw, 65535)), pos, v_.HorizontalAxis.LoFreq, v_.HorizontalAxis.HiFreq);
    // Positions on or beyond the graph's edges, including entries left at 0, get no line.
    for (int i = 1; i <= 70; ++i)
      if (pos[i] > 0 && pos[i] < gw) vertical(gl + pos[i]);
    // At least one pixel, since the dash length divides the width below. Taking it from the height
    // makes horizontal dashes about as long as the vertical ones.
    const int e = std::max(1, R(gh / 304.0));
    for (int j = 1; j <= 7; ++j)
      for (int vv = 1; vv <= gw / e; vv += 2) HLine(Qt::black, vv * e + gl, (vv + 1) * e + gl, rowY(j));
    return;
  }
  for (int i = 1; i <= d - 1; ++i)
    vertical(R(((l_.GraphLeftFraction + (l_.GraphRightFraction - l_.GraphLeftFraction) / d * i) * l_.Width + l_.Left) * s()));
  for (int j = 1; j <= 7; ++j)
    for (int vv = 1; vv <= 379; vv += 2) HLine(Qt::black, R(gw / 380.0 * vv + gl), R(gw / 380.0 * (vv + 1) + gl), rowY(j));
}

void TPage::DrawVerticalAxisColumn(int n, double x) {
  const QColor saved = fontColor_;
  // Right edge that labels, units and coupling align to: with x = 0.003, Right 500 and a scale of
  // 2, it lies at pixel 54.
  const double xe = x + 0.051;
  const auto &axis = v_.VerticalAxes[size_t(n)];
  if (axis.Visible) {
    const QColor panel = l_.Kind == 1 ? QColor(249, 249, 249) : QColor(240, 240, 240);
    const int hx = th(QStringLiteral("X"));
    // Clears a panel before the text goes on. It starts 2.5 line heights above the graph because
    // the units stand 1.5 lines above it and the coupling one line higher still.
    GdiFillRect(p_, R((x - 0.002) * W() * s()), R((l_.GraphTopFraction - 0.002) * H() * s() + s() * T()) - R(2.5 * hx),
                R((xe + 0.002) * W() * s()), R((l_.GraphBottomFraction + 0.002) * H() * s() + s() * T()) + R(0.5 * hx), panel);
    fontColor_ = Trace(n);
    for (int j = 4; j >= -4; --j) {
      const auto &lab = axis.Labels[size_t(j + 4)];
      // The height divides the label position below, so zero or less skips the label.
      if (!lab.Visible || axis.DisplayHeight <= 0) continue;
      // Pos counts display pixels from the top: 100 of a DisplayHeight of 400 lands a quarter of
      // the way down the graph. Half a line is taken off to centre the text on that height.
      TextOut(R(W() * xe * s() - tw(lab.Text)),
              R((l_.GraphTopFraction + double(lab.Pos) / axis.DisplayHeight * (l_.GraphBottomFraction - l_.GraphTopFraction)) * H() * s() -
                th(lab.Text) / 2.0 + s() * T()),
              lab.Text);
    }
  }
  // In XY mode channel 1 runs along the horizontal axis, so its units go below the graph at 0.91
  // of the height, even when its vertical axis is hidden.
  const bool xyUnits = l_.Kind == 1 && n == 1 && v_.Measurement->mMeasureMode() == mXY;
  if (axis.Visible || xyUnits) {
    // Without decoded units from the caller, the settings' bytes read as Latin-1.
    const std::string bytes = EscapeControlBytes(v_.Measurement->GetUnits(n));
    const QString units = v_.Units[size_t(n)].isEmpty() ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))
                                                         : v_.Units[size_t(n)];
    const QString u = l_.Kind == 4 ? v_.SpectrumUnits[size_t(n)] : units;
    const int yu = xyUnits ? R(s() * (H() * 0.91 + T())) : R((H() * l_.GraphTopFraction + T()) * s()) - R(1.5 * th(u));
    TextOut(R(W() * xe * s() - tw(u)), yu, u);
    const QString c = v_.Measurement->GetCoupling(n) ? v_.Texts.DC : v_.Texts.AC;
    TextOut(R(W() * xe * s() - tw(c)), yu - th(c), c);
  }
  fontColor_ = saved;
}

void TPage::DrawHorizontalAxisLabels() {
  const QColor saved = fontColor_;
  const bool xy = XY();
  // Divisions, not labels: the loop runs from 0 to d, giving 9 labels in XY mode and 11 otherwise.
  const int d = xy ? 8 : 10;
  fontColor_ = xy ? Trace(1) : QColor(Qt::black);
  // These axes carry a display position for each label; the others spread their labels evenly over
  // the divisions.
  const bool positioned = xy || (l_.Kind == 4 && v_.Setting->atSpectrumHorAxisType() != atLinear);
  const auto &ax = v_.HorizontalAxis;
  for (int i = 0; i <= d; ++i) {
    const auto &lab = ax.Labels[size_t(i)];
    const int yl = R(((l_.GraphBottomFraction + 0.003) * H() + T()) * s()) + R(0.5 * th(lab.Text));
    if (positioned) {
      // ScaleWidth is the divisor for the position, so a label without a usable width is left out.
      if (!lab.Visible || ax.ScaleWidth <= 0) continue;
      TextOut(R((l_.GraphLeftFraction + double(lab.Pos) / ax.ScaleWidth * (l_.GraphRightFraction - l_.GraphLeftFraction)) * l_.Width * s() -
                tw(lab.Text) / 2.0 + l_.Left * s()),
              yl, lab.Text);
    } else {
      // Keeps labels 0, 2, 4, 6, 8 and 10, which leaves twice the room for each text.
      if (l_.Kind == 3 && v_.Setting->afTransTimebase() == afRealTime && i % 2 == 1) continue;
      TextOut(R((l_.GraphLeftFraction + (l_.GraphRightFraction - l_.GraphLeftFraction) / d * i) * W() * s() - tw(lab.Text) / 2.0),
              yl, lab.Text);
    }
  }
  fontColor_ = saved;
}

void TPage::DrawTriggerMark(int n, double x) {
  const auto &ts = v_.TrigSymbols[size_t(n)];
  // The display height is the divisor that scales the mark to the page.
  if (!ts.Visible || v_.GraphDisplayHeight <= 0) return;
  const int x1 = R(W() * x * s()), x2 = R(W() * (x + 0.01) * s()), xm = (x1 + x2) / 2;
  const int G = R((l_.GraphBottomFraction - l_.GraphTopFraction) * H() * s());
  const int P = v_.GraphDisplayHeight;
  const bool inv = v_.Setting->GetInvert(n) == itInvertOn;
  const TTrigKind k = v_.Setting->tkTriggerKind();
  // Inverting a channel turns its picture upside down, so a rising trigger is drawn as a falling
  // edge and the other way round. Other trigger kinds get no mark.
  const bool rising = (k == tkRising && !inv) || (k == tkFalling && inv);
  const bool falling = (k == tkFalling && !inv) || (k == tkRising && inv);
  if (!rising && !falling) return;
  const int L = rising ? ts.BandTopY : ts.BandBottomY;
  const int b = ts.BandBottomY - ts.BandTopY;
  // The level is measured from the middle of the graph: with P = 400, L = 100 and G = 800 it lies
  // 200 pixels above the middle.
  const int y = R((H() * 0.5 + T()) * s()) + R(double(L - P / 2) / P * G);
  const int hb = R(double(b) / P * G);
  const int dy = rising ? hb : -hb;
  p_.setPen(QPen(Qt::black, 0));
  // Drawn from right to left. For a rising edge y is the band's top and dy points down, so the
  // left half lies lower than the right; a falling edge starts at the band's bottom and steps up.
  GdiPolyline(p_, {{x2, y}, {xm, y}, {xm, y + dy}, {x1, y + dy}});
}

void TPage::DrawRecordBar(int left, int top, int right) {
  // An end cap takes 1% of the width on either side, which leaves 98% for the record; the
  // positions below are therefore scaled by 0.98 and shifted by e.
  const int h = th(QStringLiteral("W")), w = right - left, e = R(0.01 * w);
  p_.setPen(QPen(Qt::black, 0));
  p_.setBrush(QColor(192, 192, 192));
  GdiRectangle(p_, left, top, left + e, top + h);
  GdiRectangle(p_, right - e, top, right, top + h);
  HLine(Qt::black, left + e, right - e, top + h / 2);
  const bool spectrum = l_.Kind == 4;
  const double total = spectrum ? double(v_.FFTLineCount) : double(v_.Setting->lRecordLength());
  const double f = total > 0 ? (spectrum ? v_.Setting->lSpectrumHorOffset() : v_.Setting->lHorOffset()) / total : 0;
  const double gain = double(spectrum ? v_.Setting->rSpectrumHorGain() : v_.Setting->rHorGain());
  // The box shows which part of the record is on view. With w = 1000, a total of 10000, an offset
  // of 2500 and a gain of 4, it runs from left + 255 to left + 500. A gain of 0 counts as 1 to
  // avoid dividing by it.
  const int x1 = left + R(f * 0.98 * w) + e, x2 = x1 + R(0.98 * w / (gain != 0 ? gain : 1));
  p_.setBrush(Qt::NoBrush);
  GdiRectangle(p_, x1, top, x2, top + h);
  if (l_.Kind == 1 && v_.Measurement->lRecordLength() > 0) {
    const double rl = v_.Measurement->lRecordLength();
    // Stands where the post samples begin: with 7500 of 10000 samples after it, the triangle's tip
    // lies a quarter along the record.
    const int xt = left + R((rl - v_.Measurement->lPostSamples()) / rl * 0.98 * w) + e;
    p_.setPen(QPen(v_.ColorHardcopy ? QColor(Qt::blue) : QColor(Qt::black), 0));
    p_.setBrush(QColor(192, 192, 192));
    GdiPolygon(p_, {{xt, top + h / 2}, {xt - h / 5, top + h / 2 + h / 4}, {xt + h / 5, top + h / 2 + h / 4}});
  }
  const bool marks = CursorType() != ctNoCursors && !(l_.Kind == 1 && v_.Setting->mMeasureMode() == mXY);
  if (marks && total > 0) {
    const QColor c = v_.ColorHardcopy ? QColor(Qt::red) : QColor(Qt::black);
    const int block = l_.Kind == 3 ? cbTrans : l_.Kind == 4 ? cbSpectrum : cbScope;
    // The channel is clamped to 1..4 because it indexes the cursor block directly.
    const auto &cur = v_.Setting->CursorBlocks[block][std::clamp(v_.ActiveChannel, 1, 4)];
    // Where the screen's scroll bar marks them: on the record shown, which
    // the bar spans whatever its length.
    const double shown = spectrum ? total : double(v_.Measurement->lRecordLength());
    const TCursorSamples on = CursorSamplesWithin(cur.LeftSampleNr, cur.RightSampleNr, int32_t(shown));
    for (int32_t sample : {on.Left, on.Right}) {
      const int x = left + e + R(sample / (shown > 0 ? shown : total) * 0.98 * w);
      // Inks the odd rows between 10% and 90% of the bar's height, which makes a dotted tick out
      // of single pixels.
      for (int y = top + R(0.1 * h); y <= top + R(0.9 * h); ++y)
        if (y % 2 != 0) p_.fillRect(x, y, 1, 1, c);
    }
  }
  // Leaves no grey fill behind for the shapes drawn next.
  p_.setBrush(Qt::NoBrush);
}

void TPage::DrawTexts() {
  fontColor_ = Qt::black;
  const auto &tx = v_.Texts;
  const int th0 = th(QStringLiteral("X"));
  const int gl = l_.X(l_.GraphLeftFraction);
  // Rows around the graph are spaced in line heights: below it, axis labels at 0.5, date at 1.75,
  // file name at 3 and legend at 4.25; above it, 1.25 and 2.5. Moving one row means checking its
  // neighbours, some of which are set in other methods.
  TextOut(gl, l_.Y(l_.GraphBottomFraction + 0.003) + R(1.75 * th0), tx.Date);
  if (!tx.FileName.isEmpty()) TextOut(gl, l_.Y(l_.GraphBottomFraction + 0.003) + R(3 * th0), tx.FileName);
  TextOut(gl, l_.Y(l_.GraphTopFraction) - R(2.5 * th0), tx.Averaging);
  const int yr = l_.Y(l_.GraphTopFraction) - R(1.25 * th(tx.FirstReadout));
  TextOut(gl, yr, tx.FirstReadout);
  // The readout, the record length and the bar follow one another on a line; the bar takes what is
  // left up to the graph's right edge, so longer texts shorten it.
  const int x2 = gl + tw(tx.FirstReadout) + R(W() * 0.02 * s());
  TextOut(x2, yr, tx.RecordLength);
  DrawRecordBar(x2 + tw(tx.RecordLength) + R(W() * 0.01 * s()), yr, l_.X(l_.GraphRightFraction));
  if (l_.Kind == 4) TextOut(x2, l_.Y(l_.GraphTopFraction) - R(2.5 * th0), tx.WindowFunction);
  int y = l_.Y(0.01);
  for (const QString &t : tx.DefaultTexts) {
    TextOut(l_.X(0.01), y, t);
    y += th(t);
  }
  y = l_.Y(0.01);
  for (const QString &t : tx.Comments) {
    TextOut(l_.X(0.5), y, t);
    y += th(t);
  }
}

void TPage::DrawLegendEntry(int n) {
  // With neither colours nor symbols a legend could not tell the traces apart, so it is omitted.
  if (!v_.ColorHardcopy && !v_.SymbolsHardcopy) return;
  const bool xy = v_.Measurement->mMeasureMode() == mXY;
  // Indexed by trace number: 1 to 4 are channels and 5 to 8 references. The blanks are part of the
  // layout, as they set the gap to the next entry.
  static const char *const labels[] = {"",         " Ch1     ", " Ch2     ", " Ch3     ", " Ch4     ",
                                       " Ref1    ", " Ref2    ", " Ref3    ", " Ref4    "};
  QString label;
  // Trace 9 has to be handled before the table is used, because the table ends at 8.
  if (n == 1 && xy) label = QStringLiteral(" Live    ");
  else if (n == 5 && xy) label = QStringLiteral(" Ref     ");
  else if (n == 9) label = l_.Kind == 4 ? QString() : QStringLiteral(" ") + v_.Texts.MathReadout + QStringLiteral("     ");
  else label = QString::fromLatin1(labels[n]);
  // The leading blank leaves room for the marker; without symbols a dash in the trace's colour
  // takes its place. The cut at 15 characters includes this first one.
  QString text = ((v_.SymbolsHardcopy ? QStringLiteral(" ") : QStringLiteral("-")) + label).left(15);
  // XY curves carry no markers, so in black and white a symbol legend would have nothing to show;
  // the empty text also leaves legendX_ where it is.
  if (v_.SymbolsHardcopy && !v_.ColorHardcopy && xy) text.clear();
  const QColor saved = fontColor_;
  fontColor_ = Trace(n);
  const int x = l_.X(l_.GraphLeftFraction) + legendX_;
  const int y = l_.Y(l_.GraphBottomFraction + 0.003) + R(4.25 * th(text));
  TextOut(x, y, text);
  if (v_.SymbolsHardcopy && !xy && !text.isEmpty()) DrawMarker(n, x, y + th(text) / 2);
  legendX_ += text.isEmpty() ? 0 : tw(text);
  fontColor_ = saved;
}

void TPage::DrawMarker(int n, int x, int y) {
  const int gh = l_.GraphHeight;
  p_.setPen(QPen(Trace(n), 0));
  auto path = [&](std::vector<QPoint> pts) { GdiPolyline(p_, pts); };
  // Markers grow with the graph: a height of 800 gives arms of 5 and half sides of 4. Below 160
  // pixels both become 0 and the shapes collapse.
  const int s160 = gh / 160, s200 = gh / 200;
  // In order: plus, square, upright triangle, circle, diagonal cross, diamond, inverted triangle,
  // six-pointed star and, for trace 9, a pentagon. Closed outlines repeat their first point
  // because a polyline does not close itself.
  switch (n) {
    case 1: path({{x, y + s160}, {x, y - s160}}); path({{x - s160, y}, {x + s160, y}}); break;
    case 2: path({{x + s200, y + s200}, {x - s200, y + s200}, {x - s200, y - s200}, {x + s200, y - s200}, {x + s200, y + s200}}); break;
    case 3: { const int h = s160 / 2; path({{x - s160, y + h}, {x + s160, y + h}, {x, y - s160}, {x - s160, y + h}}); break; }
    case 4: p_.setBrush(Qt::NoBrush); GdiEllipse(p_, x - s200, y - s200, x + s200, y + s200); break;
    case 5: path({{x + s200, y + s200}, {x - s200, y - s200}}); path({{x - s200, y + s200}, {x + s200, y - s200}}); break;
    case 6: path({{x, y + s160}, {x - s160, y}, {x, y - s160}, {x + s160, y}, {x, y + s160}}); break;
    case 7: { const int h = s160 / 2; path({{x - s160, y - h}, {x + s160, y - h}, {x, y + s160}, {x - s160, y - h}}); break; }
    case 8: {
      const int s = s160, d = R(s / 2.0), e = R(s / 3.0), f = R(2 * s / 3.0);
      path({{x - s, y + d}, {x - e, y + d}, {x, y + s}, {x + e, y + d}, {x + s, y + d}, {x + f, y}, {x + s, y - d},
            {x + e, y - d}, {x, y - s}, {x - e, y - d}, {x - s, y - d}, {x - f, y}, {x - s, y + d}});
      break;
    }
    default: {
      std::vector<QPoint> pts;
      // Corners 72 degrees apart; 270 degrees points up because y grows downwards.
      for (int a : {54, 126, 198, 270, 342, 54})
        pts.emplace_back(x + R(s160 * std::cos(a * M_PI / 180)), y + R(s160 * std::sin(a * M_PI / 180)));
      path(pts);
    }
  }
}

void TPage::Prepare(int n) {
  if (l_.Kind == 4) PrepareSpectrumColumns(l_, v_, n, cols_);
  else PrepareTraceColumns(l_, v_, n, cols_);
}

int TPage::DrawTrace(int n) {
  const QColor c = Trace(n);
  const int C = l_.GraphTop + l_.GraphHeight / 2;
  // Spaces markers so that about 30 fit across the graph. It is 0 on a graph narrower than 30
  // pixels, hence the test before the modulo.
  const int every = l_.GraphWidth / 30;
  const int gw = l_.GraphWidth;
  for (int i = 1; i <= gw - 1; ++i) {
    if (!cols_.Drawn(i)) continue;
    const int a = cols_.Lo(i), b = cols_.Hi(i), x = l_.GraphLeft + i;
    // Column bounds are offsets from the graph's middle. VLine leaves its end out, so equal bounds
    // would leave no mark and get a single pixel instead.
    if (a != b) VLine(c, x, C + a, C + b);
    else p_.fillRect(x, C + b, 1, 1, c);
    if (v_.SymbolsHardcopy && every > 0 && i % every == 0) DrawMarker(n, x, C + b);
  }
  // The height for the trace's label, taken near the right edge; a graph too narrow to have such a
  // column gives the middle.
  return gw >= 2 ? C + cols_.Lo(gw - 2) : C;
}

QPoint TPage::DrawXY(bool reference) {
  // A reference is drawn over the shown record's points, as on screen.
  const TSettings &span = *v_.Measurement;
  const uint16_t *s1 = reference ? v_.RefData[1] : v_.Samples[1];
  const uint16_t *s2 = reference ? v_.RefData[2] : v_.Samples[2];
  const int gw = l_.GraphWidth, gh = l_.GraphHeight;
  const THardcopyXYRows rows = PrepareXYRows(l_, v_, reference);
  const int X = l_.GraphLeft + gw / 2, C = l_.GraphTop + gh / 2;
  // With either channel's samples absent there is no curve, and the middle of the graph is
  // returned as the place for leader and label.
  if (!s1 || !s2) return {X, C};
  const int64_t top = std::min<int64_t>(132000, v_.MaxRecordLength);
  // An index past the channel's last sample repeats that sample, and the result is kept within 0
  // and top so that neither array is read beyond it. The two channels can end at different places,
  // hence two functions.
  auto across = [&](int64_t k) { return std::clamp<int64_t>(std::min<int64_t>(k, rows.LastX), 0, top); };
  auto up = [&](int64_t k) { return std::clamp<int64_t>(std::min<int64_t>(k, rows.LastY), 0, top); };
  // Channel 1 sets the horizontal and channel 2 the vertical offset from the middle of the graph.
  auto point = [&](int64_t k) {
    return QPoint(X + R(double(rows.X.Row(s1[across(k)]))), C + R(double(rows.Y.Row(s2[up(k)]))));
  };
  const auto &marks = reference ? v_.RefNotMeasured : v_.NotMeasured;
  // A point needs both coordinates, so a gap in either channel makes a gap in the curve.
  auto measured = [&](int64_t k) { return PlaceMeasured(marks[1], across(k)) && PlaceMeasured(marks[2], up(k)); };
  const int64_t h = span.lHorOffset();
  const double g = double(span.rHorGain());
  // Samples on view: a record of 10000 at a gain of 4 shows 2500. A gain of 0 counts as 1.
  const int64_t count = Round(span.lRecordLength() / (g != 0 ? g : 1));
  // The reference in its own colour, as on screen and in its legend entry.
  p_.setPen(QPen(Trace(reference ? 5 : 1), 0));
  // Points before the first measured place of either channel are left out.
  const int64_t from = reference ? 0 : std::clamp<int64_t>(std::max(v_.FirstRead[1], v_.FirstRead[2]), 0, span.lRecordLength());
  // Points a held log did not measure are left out, and no line runs to or from them.
  const int64_t start = std::max(h, from);
  // Also the result when no point is drawn, so the label then stands at mid-height.
  QPoint prev(X, C);
  // The count includes both ends: with h = 1000, 2500 samples on view and start = 1200, places
  // 1200 to 3500 make 2301. The callbacks tell whether a place was measured, set a lone point, and
  // join a point to the one before it.
  WalkXYCurve(
      h + count - start + 1, [&](int64_t i) { return measured(start + i); },
      [&](int64_t i) {
        prev = point(start + i);
        p_.fillRect(prev.x(), prev.y(), 1, 1, p_.pen().brush());
      },
      [&](int64_t i) {
        const QPoint q = point(start + i);
        GdiLine(p_, prev.x(), prev.y(), q.x(), q.y());
        prev = q;
      });
  return prev;
}

void TPage::Label(const QString &t, int y) {
  const int size = FontSize();
  // The label's height must be asked for after this change, so that the smaller text is centred on
  // y.
  SetFontSize(size / 2);
  TextOut(R((l_.GraphRightFraction + 0.003) * W() * s()), y - th(t) / 2, t);
  SetFontSize(size);
}

void TPage::Leader(QPoint pt) {
  const int edge = R(W() * l_.GraphRightFraction * s());
  // Dots on odd pixels lead from the curve's last point to the label beyond the graph's right
  // edge. A point already past the edge gets none.
  for (int x = pt.x(); x <= edge; ++x)
    if (x % 2 != 0) p_.fillRect(x, pt.y(), 1, 1, Qt::black);
}

void TPage::TraceLoop() {
  const bool xy = XY();
  const auto &act = v_.Setting->TraceActive;
  // The show setting counts for Kind 1 alone. A hidden channel that is active still gets its
  // legend entry and its columns prepared; just the drawing is skipped.
  auto shown = [&](int c) { return l_.Kind != 1 || v_.Setting->GetShowChannel(c); };
  static const char *const names[] = {"", "C1", "C2", "C3", "C4", "R1", "R2", "R3", "R4", "M"};
  if (act[1]) {
    DrawLegendEntry(1);
    Prepare(1);
    if (xy) {
      const QPoint pt = DrawXY(false);
      // A single curve needs no name; the label appears when a reference may be drawn beside it.
      if (v_.Setting->rmReferenceMode() != rmNone) {
        Leader(pt);
        Label(QStringLiteral("Live"), pt.y());
      }
    } else if (shown(1)) {
      Label(QString::fromLatin1(names[1]), DrawTrace(1));
    }
  }
  // In XY mode DrawXY has already used channel 2 together with channel 1, so no separate traces
  // follow.
  if (!xy)
    for (int c = 2; c <= 4; ++c) {
      if (!act[c]) continue;
      DrawLegendEntry(c);
      Prepare(c);
      if (shown(c)) Label(QString::fromLatin1(names[c]), DrawTrace(c));
    }
  // Mathematics is left out of spectra and XY pages. Its columns are prepared directly because
  // Kind 4 cannot get here.
  if (l_.Kind != 4 && v_.Setting->mmMathMode() != mmNone && v_.Setting->mMeasureMode() != mXY) {
    DrawLegendEntry(9);
    PrepareTraceColumns(l_, v_, 9, cols_);
    Label(QString::fromLatin1(names[9]), DrawTrace(9));
  }
  if (act[5]) {
    DrawLegendEntry(5);
    Prepare(5);
    if (xy) {
      const QPoint pt = DrawXY(true);
      Leader(pt);
      Label(QStringLiteral("Ref"), pt.y());
    } else {
      Label(QString::fromLatin1(names[5]), DrawTrace(5));
    }
  }
  // A reference beyond one taken at the doubled rate has no samples of its
  // own: each is judged by the record it was taken from.
  auto ownRate = [&](int n) {
    // Trace numbers 6 to 8 stand for references 2 to 4. A frame without a rate of its own falls
    // back to that of the reference settings.
    const Extended f = v_.RefFrames[n - 4].SampleFrequency;
    return f > 0 ? f : v_.Reference->rSampleFrequency();
  };
  if (!xy)
    for (int n = 6; n <= 8; ++n) {
      if (!act[n] || ownRate(n) > v_.MaxSampleFreq) continue;
      DrawLegendEntry(n);
      Prepare(n);
      Label(QString::fromLatin1(names[n]), DrawTrace(n));
    }
}

void TPage::DrawCursorValues() {
  if (CursorType() == ctNoCursors) return;
  const QColor saved = fontColor_;
  const int size = FontSize();
  fontColor_ = Qt::black;
  // One point smaller than the page text; the size is put back at the end, as the following
  // methods start from it.
  SetFontSize(size - 1);
  const int Wd = l_.Right, Hd = l_.Bottom;
  // With Bottom 500, Top 50 and a scale of 2, the two rules lie at 240 and 266 and the title
  // between them at 250. Hd is Bottom, not Height, so the margin is counted on top of it.
  const int x0 = R(0.82 * Wd * s()), yA = R(0.14 * Hd * s() + T() * s()), yB = R(0.166 * Hd * s() + T() * s());
  VLine(Qt::black, x0, yA, R(Hd * s()));
  // The rules end on the page frame's right line (they ran one pixel past
  // it, to the edge of an image).
  HLine(Qt::black, x0, R(Wd * s()) - 1, yA);
  HLine(Qt::black, x0, R(Wd * s()) - 1, yB);
  // Row 0 is the title and the values follow from row 1, each 2.1% of Bottom lower: 21 pixels in
  // the same example.
  auto y = [&](int r) { return R(T() * s() + 0.15 * Hd * s() + 0.021 * r * Hd * s()); };
  const int xl = R(0.823 * Wd * s());
  TextOut(xl, y(0), v_.Texts.CursorTitle);
  // The widest name and value are found before anything is written, so that values can end at one
  // shared edge, xr, and the third texts begin there.
  int wl = 0, wv = 0;
  for (const auto &row : v_.CursorRows) {
    wl = std::max(wl, tw(row[0] + QStringLiteral(" : ")));
    wv = std::max(wv, tw(row[1]));
  }
  const int xr = xl + wl + wv;
  for (size_t r = 0; r < v_.CursorRows.size(); ++r) {
    const auto &row = v_.CursorRows[r];
    TextOut(xl, y(int(r) + 1), row[0] + QStringLiteral(" : "));
    TextOut(xr - tw(row[1]), y(int(r) + 1), row[1]);
    TextOut(xr, y(int(r) + 1), QStringLiteral(" ") + row[2]);
  }
  SetFontSize(size);
  fontColor_ = saved;
}

void TPage::DrawCursors() {
  if (CursorType() == ctNoCursors) return;
  const int T0 = l_.Y(l_.GraphTopFraction), B = l_.Y(l_.GraphBottomFraction);
  const int L = R((l_.Width * l_.GraphLeftFraction + l_.Left) * s()), Rt = R((l_.Width * l_.GraphRightFraction + l_.Left) * s());
  // Converts display rows to page pixels: a display height of 402 and a graph of 800 give 2, so
  // position 100 lies 200 pixels below the graph's top. Heights of 2 or less would divide by zero
  // or below and give 0.
  const double q = v_.GraphDisplayHeight > 2 ? double(l_.GraphHeight) / (v_.GraphDisplayHeight - 2) : 0;
  // In XY mode the cursors' horizontal places come from the screen instead of the prepared
  // columns. The screen width maps to 0.6 of the page starting at 0.1: position 200 with a width
  // of 402 lands at 0.4.
  if (l_.Kind == 1 && v_.Measurement->mMeasureMode() == mXY && v_.CursorsWidth > 2) {
    auto x = [&](int pos) { return R((double(pos) / (v_.CursorsWidth - 2) * 0.6 * l_.Width + l_.Left + 0.1 * l_.Width) * s()); };
    cols_.LeftTimeCursorX = x(v_.LeftCursorPosHor);
    cols_.RightTimeCursorX = x(v_.RightCursorPosHor);
  }
  auto one = [&](int x, int y, Qt::PenStyle st) {
    // -1 means there is no column for the cursor; just its level is drawn, across the whole graph.
    if (x == -1) return Line(Qt::black, L, y, Rt, y, st);
    // The arms start at the crossing and run outwards, so the dot pattern meets there alike on all
    // sides. A level outside the graph drops the horizontal arms and leaves one vertical line from
    // edge to edge.
    if (y > T0) Line(Qt::black, x, std::min(y, B), x, T0, st);
    if (T0 < y && y < B) Line(Qt::black, x, y, Rt - 2, y, st);
    if (y < B) Line(Qt::black, x, std::max(y, T0), x, B, st);
    if (T0 < y && y < B) Line(Qt::black, x, y, L, y, st);
  };
  one(cols_.LeftTimeCursorX, l_.GraphTop + R(q * v_.LeftCursorPosVert), Qt::DotLine);
  one(cols_.RightTimeCursorX, l_.GraphTop + R(q * v_.RightCursorPosVert), Qt::DashLine);
}

// The clipped pointer line of a comment label: nothing when both ends lie outside.
void ClippedLine(QPainter &p, QPoint a, QPoint b, const QColor &c, QRect clip) {
  auto outside = [&](QPoint q) { return q.x() < clip.left() || q.x() > clip.right() || q.y() < clip.top() || q.y() > clip.bottom(); };
  if (outside(a) && outside(b)) return;
  // Liang-Barsky on the segment; the visible part is the same as the edge-by-edge rule.
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // Narrows the visible part t0..t1 by one edge. A negative pp means the line is entering and
  // raises t0, a positive one lowers t1, and 0 is a parallel line, kept when it lies on the inner
  // side. From x = 0 with dx = 100 and a left edge at 25, t0 becomes 0.25.
  auto clipT = [&](double pp, double qq) {
    if (pp == 0) return qq >= 0;
    const double r = qq / pp;
    if (pp < 0) { if (r > t1) return false; t0 = std::max(t0, r); }
    else { if (r < t0) return false; t1 = std::min(t1, r); }
    return true;
  };
  if (!clipT(-dx, a.x() - clip.left()) || !clipT(dx, clip.right() - a.x()) || !clipT(-dy, a.y() - clip.top()) ||
      !clipT(dy, clip.bottom() - a.y()))
    return;
  p.setPen(QPen(c, 0));
  GdiLine(p, R(a.x() + t0 * dx), R(a.y() + t0 * dy), R(a.x() + t1 * dx), R(a.y() + t1 * dy));
}

void TPage::DrawComments() {
  // The memo box's width and height are divisors for the scales below.
  if (v_.Memos.empty() || v_.MemoBoxWidth <= 0 || v_.MemoBoxHeight <= 0) return;
  const QFont savedFont = p_.font();
  SetFontSize(FontSize() - 1);
  // A reference into the cache, taken after the size change; the font size must stay the same
  // during the loop or it would describe other metrics.
  const QFontMetrics &lm = LineMetrics();
  const int GL = l_.X(l_.GraphLeftFraction), GR = l_.X(l_.GraphRightFraction);
  const int T0 = l_.Y(l_.GraphTopFraction), B = l_.Y(l_.GraphBottomFraction);
  const int L = R((l_.Width * l_.GraphLeftFraction + l_.Left) * s());
  // Memo positions are in memo-box units: with a box 400 wide on a graph of 800, a ShapeLeft of
  // 100 becomes 200 pixels from the graph's left.
  const double sx = double(l_.GraphWidth) / v_.MemoBoxWidth, sy = double(l_.GraphHeight) / v_.MemoBoxHeight;
  for (const THardcopyMemo &m : v_.Memos) {
    const int h = R(sx * m.ShapeLeft) + L, top = R(sy * m.ShapeTop) + T0;
    // A label without text has no size.
    const int lines = int(m.Lines.size());
    // WidestLine counts from 1, so it is clamped to the lines present before being turned into an
    // index.
    const QString widest = lines > 0 ? m.Lines.value(std::clamp(m.WidestLine, 1, lines) - 1) : QString();
    int twd = lines > 0 ? tw(widest) : 0;
    const int lh = lines > 0 ? lm.height() : 0;
    int thd = lines * lh;
    if (m.Shape == 0 || m.Shape == 2) { twd = R(1.4 * twd); thd = R(1.5 * thd); }
    else if (m.Shape == 4) { twd = R(1.7 * twd); thd = R(1.5 * thd); }
    bool clipped = false;
    // Also records whether a side had to move, so that a shape cut by the graph's edge can be
    // drawn as a plain rectangle of what remains.
    auto clamp = [&](int vv, int lo, int hi) { const int r = std::clamp(vv, lo, hi); clipped |= r != vv; return r; };
    const int x1 = clamp(h, GL, GR), x2 = clamp(h + twd, GL, GR), y1 = clamp(top, T0, B), y2 = clamp(top + thd, T0, B);
    const QColor pen = v_.ColorHardcopy ? m.Pen : QColor(Qt::black);
    const QColor brush = v_.ColorHardcopy ? m.Brush : QColor(Qt::white);
    p_.setPen(QPen(pen, 0));
    p_.setBrush(brush);
    if (clipped) GdiRectangle(p_, x1, y1, x2, y2);
    else if (m.Shape == 0) GdiRectangle(p_, h, top, h + twd, top + thd);
    else if (m.Shape == 2) GdiRoundRect(p_, h, top, h + twd, top + thd, R(0.2 * thd), R(0.2 * thd));
    else if (m.Shape == 4) GdiEllipse(p_, h, top, h + twd, top + thd);
    // Text needs some room inside the outline; a label squeezed flat against the graph's edge
    // stays blank.
    if (x1 + 1 < x2 - 1 && y1 + 1 < y2 - 1 && lines > 0) {
      // Spreads the spare height above, between and below the lines: a box of 60 with two lines of
      // 20 gives gaps of 7, so they start at 7 and 34.
      const int gap = R(double(thd - lines * lh) / (lines + 1));
      p_.setPen(QPen(pen, 0));
      for (int j = 0; j < lines; ++j) {
        const int w = tw(m.Lines[j]);
        const int x = h + twd / 2 - w / 2, y = top + (j + 1) * gap + j * lh;
        // Keeps text at least one pixel inside the graph. The second corner is reduced by one
        // because a QRect built from points includes both.
        const QRect clip(QPoint(std::clamp(x, GL + 1, GR - 1), std::clamp(y, T0 + 1, B - 1)),
                         QPoint(std::clamp(x + w, GL + 1, GR - 1) - 1, std::clamp(y + lh, T0 + 1, B - 1) - 1));
        // Saving and restoring drops the clip again, which would otherwise cut off later lines and
        // the page's remaining parts.
        p_.save();
        p_.setClipRect(clip);
        DrawString(x, y + lm.ascent(), m.Lines[j]);
        p_.restore();
      }
    }
    if (m.StartPoint == 0) continue;
    QPoint start, end;
    // The two ends use different units: start is already in page pixels, on the left, top, right
    // or bottom of the shape as printed, while end is in memo-box units and is scaled just below.
    switch (m.StartPoint) {
      case 1: start = {h, top + thd / 2}; end = {m.ShapeLeft + m.LineWidth, m.ShapeTop + m.ShapeHeight / 2 + m.LineHeight}; break;
      case 2: start = {h + twd / 2, top}; end = {m.ShapeLeft + m.ShapeWidth / 2 + m.LineWidth, m.ShapeTop + m.LineHeight}; break;
      case 3: start = {h + twd, top + thd / 2}; end = {m.ShapeLeft + m.ShapeWidth + m.LineWidth, m.ShapeTop + m.ShapeHeight / 2 + m.LineHeight}; break;
      default: start = {h + twd / 2, top + thd}; end = {m.ShapeLeft + m.ShapeWidth / 2 + m.LineWidth, m.ShapeTop + m.ShapeHeight + m.LineHeight}; break;
    }
    const int ex = R(sx * end.x()) + L, ey = R(sy * end.y()) + T0;
    ClippedLine(p_, start, {ex, ey}, pen, QRect(QPoint(GL, T0), QPoint(GR, B)));
    // The line may be cut at the graph's edge, but its end mark is drawn just when the true end
    // lies inside.
    if (!(GL <= ex && ex <= GR && T0 <= ey && ey <= B) || m.EndShape == 0) continue;
    const int r = lh / 4;
    p_.setPen(QPen(pen, 0));
    p_.setBrush(brush);
    if (m.EndShape == 1) GdiEllipse(p_, ex - r, ey - r, ex + r, ey + r);
    else if (m.EndShape == 2) GdiRectangle(p_, ex - r, ey - r, ex + r, ey + r);
    else if (m.EndShape == 3) GdiPolygon(p_, {{ex, ey - r}, {ex + r, ey + r}, {ex - r, ey + r}});
    else {
      std::vector<QPoint> tri{{ex, ey}};
      // Level and upright lines are handled first: the general case divides by the height
      // difference, which is 0 for a level line. The base is set back from the tip towards the
      // start.
      if (ey == start.y()) {
        const int d = ex < start.x() ? r : -r;
        tri.insert(tri.end(), {{ex + d, ey - r}, {ex + d, ey + r}});
      } else if (ex == start.x()) {
        const int d = ey < start.y() ? r : -r;
        tri.insert(tri.end(), {{ex - r, ey + d}, {ex + r, ey + d}});
      } else {
        // Turns the slope into a direction in degrees, anticlockwise from the right. A line going
        // equally right and down has atan 45, and adding 270 gives 315; going left and up also has
        // 45, but adding 90 gives 135.
        double a = std::atan(double(ex - start.x()) / (ey - start.y())) * 180 / M_PI;
        a += (a < 0 && ex >= start.x()) || (a >= 0 && ex < start.x()) ? 90 : 270;
        // The middle of the arrow's base, half a line height back from the tip; the two corners
        // below lie r to either side. The sine is added because y grows downwards.
        const double t = a * M_PI / 180, bx = ex - std::cos(t) * (lh / 2), by = ey + std::sin(t) * (lh / 2);
        tri.emplace_back(R(bx - std::cos(t + M_PI / 2) * r), R(by + std::sin(t + M_PI / 2) * r));
        tri.emplace_back(R(bx - std::cos(t - M_PI / 2) * r), R(by + std::sin(t - M_PI / 2) * r));
      }
      GdiPolygon(p_, tri);
    }
  }
  // Puts back the size reduced at the start, since DrawFooter works out its own from the current
  // font.
  p_.setFont(savedFont);
  p_.setBrush(Qt::NoBrush);
}

void TPage::DrawFooter() {
  const int size = FontSize();
  SetFontSize(std::max(1, size - 2));
  fontColor_ = Qt::black;
  // At 98% of the drawing height: with Height 450 and Top 50 that is unit 491, just above the
  // frame's bottom at 500.
  TextOut(R(0.01 * l_.Right * s()), R((0.98 * l_.Height + l_.Top) * s()), v_.Texts.Footer);
  SetFontSize(size);
}

void TPage::Draw() {
  // Has to come first, as the axis columns, trigger marks and graph edges used below are the
  // fractions set here.
  PlaceGraticule(l_, v_.Setting->mMeasureMode());
  QFont f(v_.Texts.FontName.isEmpty() ? QStringLiteral("Liberation Sans") : v_.Texts.FontName);
  f.setPointSize(std::max(1, l_.FontSize));
  p_.setFont(f);
  p_.setBrush(Qt::NoBrush);
  DrawPageFrame();
  DrawGraticule();
  // Runs over four channels whatever the mode: those not measured have column 0, and the axis's
  // Visible flag decides whether its labels appear.
  for (int n = 1; n <= 4; ++n) DrawVerticalAxisColumn(n, l_.AxisColumnFraction[size_t(n)]);
  DrawHorizontalAxisLabels();
  if (l_.Kind == 1)
    for (int n = 1; n <= 4; ++n) DrawTriggerMark(n, l_.TrigMarkFraction[size_t(n)]);
  DrawTexts();
  // Even, so that the trace labels' halving and doubling give it back exactly.
  SetFontSize(FontSize() / 2 * 2);
  legendX_ = 0;
  TraceLoop();
  DrawCursorValues();
  DrawCursors();
  DrawComments();
  DrawFooter();
}

}  // namespace

void DrawHardcopy(QPainter &p, THardcopyLayout &l, const THardcopyView &v) {
  // All three settings are dereferenced while drawing, so without one of them nothing is painted
  // and the layout stays unchanged.
  if (!v.Setting || !v.Measurement || !v.Reference) return;
  // Must precede Draw, because the width of the axis columns depends on Kind.
  l.Kind = v.Kind;
  // Gives the caller's painter back its own font, pen and brush after the page.
  p.save();
  TPage(p, l, v).Draw();
  p.restore();
}

THardcopyLayout DrawHardcopyOnImage(QImage &image, const THardcopyView &v, int sizeChoice) {
  // Nothing here or in the page drawing fills the background, so the caller has to prepare the
  // image first.
  THardcopyLayout l = BoxLayout(image.width(), image.height());
  l.FontSize = BitmapFontSize(image.height(), sizeChoice);
  l.PlainText = true;
  // Points become pixels as on a 96-dpi screen.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  {
    // The painter is gone before the function returns, so the image is free for the caller. The
    // returned layout then holds the graph rectangle, or zeros there if the settings were
    // incomplete.
    QPainter p(&image);
    DrawHardcopy(p, l, v);
  }
  return l;
}
