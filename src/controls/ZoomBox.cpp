/*
 * Lets the user frame a part of the plot with the mouse and turns the frame into new gains,
 * offsets and a time range. The rectangle is drawn by XOR on the plot's canvas, so the last drawn
 * corners are kept for erasing, and a repaint of the plot resets that memory. Corners are also
 * kept as fractions of the size, from which a resize restores them. On release ComputeZoom fills
 * the Zoom fields before OnStopAdjust runs, so the handler can read them there.
 */
#include "controls/ZoomBox.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "controls/ControlHelpers.h"
#include "controls/ControlMessages.h"
#include "shared/ChannelScale.h"

TZoomBox::TZoomBox(QWidget *parent) : QWidget(parent) {
  setMinimumSize(200, 150);
  if (parent)
    resize(std::max(parent->width(), 200), std::max(parent->height(), 150));
  else
    resize(200, 150);
  dragging_ = false;
  frontColor_ = clWhite;
  setToolTip(hintFirst_);
  nothingDrawn_ = true;
  for (size_t c = 1; c <= 4; ++c) {
    sensitivity_[c] = 4;
    gain_[c] = 1;
    unitsGain_[c] = 1;
    ZoomGains[c] = 1;
  }
  // Both corners start on one point, three quarters across and one quarter down: column 150 at
  // width 200. The fractions below hold the same point for later resizes.
  x1_ = x2_ = static_cast<int>(Round(3.0L * width() / 4));
  y1_ = y2_ = static_cast<int>(Round(height() / 4.0L));
  if (width() != 0 && height() != 0) {
    fx1_ = fx2_ = 0.75;
    fy1_ = fy2_ = 0.25;
  }
  drawnX1_ = drawnX2_ = x1_;
  drawnY1_ = drawnY2_ = y1_;
  DeviceType = dtScope;
}

TZoomBox::~TZoomBox() = default;

// Channel numbers are used directly as indexes from 1 to 4. Anything else throws before the setter
// has stored a value.
size_t TZoomBox::Check(int ch) {
  if (ch < 1 || ch > 4) throw std::out_of_range("channel outside 1..4");
  return static_cast<size_t>(ch);
}

// Null when the parent is not a TGraphDisplay; drawing and refreshing then do nothing.
TGraphDisplay *TZoomBox::Plot() const { return qobject_cast<TGraphDisplay *>(parentWidget()); }

void TZoomBox::SetHeight(int v) {
  if (v < 150 || v == height()) return;
  resize(width(), v);
  RecomputeCorners();
  RefreshPlot();
}

void TZoomBox::SetWidth(int v) {
  if (v < 200 || v == width()) return;
  resize(v, height());
  RecomputeCorners();
  RefreshPlot();
}

void TZoomBox::SetFrontColor(TColor c) {
  if (c == frontColor_) return;
  frontColor_ = c;
  RefreshPlot();
}

void TZoomBox::SetHintFirst(const QString &h) {
  if (h == hintFirst_) return;
  hintFirst_ = h;
  setToolTip(h);
}

void TZoomBox::SetHintSecond(const QString &h) {
  if (h == hintSecond_) return;
  hintSecond_ = h;
  // The second hint is shown during a drag, which sets it on the press, so the tooltip stays on
  // the first one here.
  setToolTip(hintFirst_);
}

// This and the setters below just store what ComputeZoom reads on the next release; none of them
// repaints.
void TZoomBox::SetSampleFrequency(Extended f) { if (f != sampleFrequency_) sampleFrequency_ = f; }
void TZoomBox::SetRecordLength(int32_t n) { if (n != recordLength_) recordLength_ = n; }
void TZoomBox::SetPostSamples(int32_t n) { if (n != postSamples_) postSamples_ = n; }
void TZoomBox::SetHorGain(Extended g) { if (g != horGain_) horGain_ = g; }
void TZoomBox::SetHorOffset(int32_t n) { if (n != horOffset_) horOffset_ = n; }
void TZoomBox::SetChannelSensitivity(int ch, Extended v) { sensitivity_[Check(ch)] = v; }
void TZoomBox::SetChannelOffset(int ch, Extended v) { offset_[Check(ch)] = v; }
void TZoomBox::SetChannelDCLevel(int ch, Extended v) { dcLevel_[Check(ch)] = v; }
void TZoomBox::SetChannelGain(int ch, Extended v) { gain_[Check(ch)] = v; }
void TZoomBox::SetChannelUnitsOffset(int ch, Extended v) { unitsOffset_[Check(ch)] = v; }
void TZoomBox::SetChannelUnitsGain(int ch, Extended v) { unitsGain_[Check(ch)] = v; }
void TZoomBox::SetChannelInvert(int ch, bool v) { invert_[Check(ch)] = v; }
void TZoomBox::SetChannelAlignOffset(int ch, Extended v) { align_[Check(ch)] = v; }
void TZoomBox::SetChannelInDB(int ch, bool v) { db_[Check(ch)] = v; }

void TZoomBox::DrawRect() {
  TGraphDisplay *plot = Plot();
  if (!plot) return;
  TGdiCanvas cv = plot->CanvasFor(pos(), rect());
  cv.PenMode = pmXor;
  cv.PenColor = frontColor_;
  cv.BrushColor = clBlack;
  cv.BrushStyle = bsSolid;
  cv.PenStyle = psDot;
  // XOR with the same corners removes the last rectangle. It is skipped when the plot holds none,
  // since it would then draw one instead.
  if (!nothingDrawn_) cv.Rectangle(drawnX1_, drawnY1_, drawnX2_, drawnY2_);
  cv.Rectangle(x1_, y1_, x2_, y2_);
  drawnX1_ = x1_;
  drawnY1_ = y1_;
  drawnX2_ = x2_;
  drawnY2_ = y2_;
  nothingDrawn_ = false;
  plot->Flush();
}

void TZoomBox::PlotRepainted() {
  // The repaint has wiped the old rectangle, so this must be set before DrawRect or the old
  // outline would come back.
  nothingDrawn_ = true;
  DrawRect();
}

void TZoomBox::RefreshPlot() {
  if (TGraphDisplay *plot = Plot()) plot->Repaint();
}

void TZoomBox::RecomputeCorners() {
  y1_ = static_cast<int>(Round(height() * static_cast<Extended>(fy1_)));
  y2_ = static_cast<int>(Round(height() * static_cast<Extended>(fy2_)));
  x1_ = static_cast<int>(Round(width() * static_cast<Extended>(fx1_)));
  x2_ = static_cast<int>(Round(width() * static_cast<Extended>(fx2_)));
}

bool TZoomBox::event(QEvent *e) {
  if (e->type() == WM_SCOPERESIZED()) {
    // The box fills the plot: take the plot's new size.
    auto *m = static_cast<TControlMessage *>(e);
    resize(static_cast<int>(m->WParam), static_cast<int>(m->LParam));
    // Called here as well because Qt delays the resize event of a hidden widget until it is shown.
    RecomputeCorners();
  }
  return QWidget::event(e);
}

void TZoomBox::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  RecomputeCorners();
  RefreshPlot();
}

void TZoomBox::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  RefreshPlot();
}

void TZoomBox::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  // The rectangle is on the plot, not on this widget, so hiding the widget alone would leave it
  // standing.
  RefreshPlot();
}

void TZoomBox::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  if (OnStartAdjust) OnStartAdjust(this);
  dragging_ = true;
  ctl::SetScreenCursor(crNone);
  setToolTip(hintSecond_);
  // Nothing is drawn yet: the drawn corners still hold the old rectangle, which the first move
  // erases.
  lastX_ = x1_ = x2_ = x;
  lastY_ = y1_ = y2_ = y;
}

void TZoomBox::mouseMoveEvent(QMouseEvent *e) {
  QWidget::mouseMoveEvent(e);
  if (!dragging_) return;
  const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  const int W = width(), H = height();
  int n = x2_ + (x - lastX_);
  // Keeps the corner in 1..W-2. At width 400, 397 is kept, 398 and above give 398, and 1 or less
  // gives 1.
  x2_ = (n >= 2 && n <= W - 3) ? n : (n > W - 3 ? W - 2 : 1);
  n = y2_ + (y - lastY_);
  y2_ = (n >= 2 && n <= H - 3) ? n : (n > H - 3 ? H - 2 : 1);
  // Moves the corner up one pixel so that the frame keeps some height; the first two rows are left
  // out to stay inside the plot. The next line does the same for the width.
  if (y2_ == y1_ && y1_ > 2) --y2_;
  if (x2_ == x1_ && x1_ > 2) --x2_;
  DrawRect();
  lastX_ = x;
  lastY_ = y;
}

void TZoomBox::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  const int W = width(), H = height();
  ctl::SetScreenCursor(crDefault);
  dragging_ = false;
  setToolTip(hintFirst_);
  // The final corner is the pointer itself, not the sum of the moves, and is then limited to the
  // plot.
  x2_ = x;
  y2_ = y;
  x1_ = std::clamp(x1_, 0, W);
  x2_ = std::clamp(x2_, 0, W);
  y1_ = std::clamp(y1_, 0, H);
  y2_ = std::clamp(y2_, 0, H);
  if (W != 0 && H != 0) {
    fx1_ = double(x1_) / W;
    fx2_ = double(x2_) / W;
    fy1_ = double(y1_) / H;
    fy2_ = double(y2_) / H;
  }
  ComputeZoom();
  if (OnStopAdjust) OnStopAdjust(this);
  // After the handler has run the frame collapses to the release point, and a later resize
  // restores that point, not the zoomed area.
  x1_ = x2_ = drawnX1_ = drawnX2_ = x;
  y1_ = y2_ = drawnY1_ = drawnY2_ = y;
  if (W != 0 && H != 0) {
    fx1_ = fx2_ = double(x) / W;
    fy1_ = fy2_ = double(y) / H;
  }
}

TTraceValueScale TZoomBox::ChannelScale(int ch) const {
  const size_t c = Check(ch);
  const TChannelUnits u{sensitivity_[c], dcLevel_[c], unitsGain_[c], unitsOffset_[c]};
  if (DeviceType == dtSpectrum) return SpectrumValueScale(u, gain_[c], offset_[c], align_[c], db_[c]);
  return TraceValueScale(u, gain_[c], offset_[c], invert_[c] ? -1 : 1);
}

void TZoomBox::ComputeZoom() {
  const Extended W = width(), H = height();
  for (size_t c = 1; c <= 4; ++c) {
    // The values the axis shows at the box's rows: the plot's own scale.
    const TTraceValueScale t = ChannelScale(int(c));
    // Eight divisions span the height, from +4 at the top to -4 at the bottom: row 100 of 400 is 4
    // - 2 = 2.
    if (H != 0) {
      a_[c] = t.At(4 - 8 * y1_ / H);
      b_[c] = t.At(4 - 8 * y2_ / H);
    }
    // In XY mode channel 1 runs horizontally, so its limits come from the columns instead, -4 at
    // the left and +4 at the right.
    if (xyMode_ && c == 1 && W != 0) {
      a_[c] = t.At(8 * x1_ / W - 4);
      b_[c] = t.At(8 * x2_ / W - 4);
    }
  }
  const Extended L = recordLength_, P = postSamples_, F = sampleFrequency_, G = horGain_, O = horOffset_;
  if (L != 0 && W != 0 && !xyMode_) {
    auto time = [&](Extended x) {
      // Time zero lies at sample L - P when O is 0. With L 1000, P 500, F 1000, G 1 and W 400,
      // column 300 gives (75 - 50) * 1000 / 100 = 250 samples, or 0.25 s. Without a frequency the
      // result stays in samples.
      Extended t = (100 * x / W - 100 * (L - P) / L * G) * L / 100 + O * G;
      if (F != 0) t /= F;
      if (G != 0) t /= G;
      if (F != 0 && std::fabs(t) < 1e-10L) t = 0;
      return t;
    };
    t1_ = time(x1_);
    t2_ = time(x2_);
  }
  for (size_t c = 1; c <= 4; ++c) {
    const TChannelUnits u{sensitivity_[c], dcLevel_[c], unitsGain_[c], unitsOffset_[c]};
    // Nothing framed, or no scale: the view stays.
    const TDisplayView now{gain_[c], offset_[c]};
    // Starting from the present view leaves gain and offset unchanged for a device type not
    // handled below.
    TDisplayView v = now;
    switch (DeviceType) {
      case dtScope:
      case dtTrans:
        v = TraceViewFor(u, a_[c], b_[c], invert_[c] ? -1 : 1, now);
        break;
      case dtSpectrum:
        v = SpectrumViewFor(u, a_[c], b_[c], align_[c], db_[c], now);
        break;
      default:
        break;
    }
    ZoomGains[c] = v.Gain;
    ZoomOffsets[c] = v.Offset;
  }
  // The frame may be drawn in either direction, so the smaller time is the start.
  ZoomHorStart = std::min(t1_, t2_);
  // Record duration over framed duration: a 1 s record framed from -0.25 s to 0.25 s gives 2. A
  // frame without width would divide by zero and gets 1.
  ZoomHorGain = (F != 0 && t1_ != t2_) ? (L / F) / std::fabs(t1_ - t2_) : 1;
}
