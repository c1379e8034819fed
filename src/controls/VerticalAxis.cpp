/*
 * Computes and places nine value labels along a vertical axis and turns mouse input into offset
 * and gain. Setters store a clamped value and go through LayoutLabels to UpdateLabels, which
 * derives the offset limits, the label values and the two end marks. Those that change the trace
 * setting then call Changed, which raises OnChange unless it is held back. Zone reads the rows of
 * the end marks to decide what a drag does: a mark changes the gain, the space between them the
 * offset. The limits left by UpdateLabels are what SetOffset clamps to.
 */
#include "controls/VerticalAxis.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ControlHelpers.h"
#include "controls/GdiDraw.h"
#include "shared/ChannelScale.h"

namespace {
// Row of a pinned end mark; false when it cannot be computed.
bool MarkPosition(Extended H, Extended v, Extended value0, Extended step, int *top) {
  if (step == 0) return false;
  // Same formula as LabelRow, but with a fractional label number. With H = 160, value0 = 0, step =
  // 1 and v = 3.5 the row is 80 - 20 * 3.5 = 10.
  const Extended r = std::nearbyint(H / 2 - (H / 8) * (v - value0) / step);
  // Converting a value outside the int range is undefined behaviour, so it is rejected before the
  // cast and the caller leaves the mark where it is.
  if (!std::isfinite(static_cast<double>(r)) || r > std::numeric_limits<int32_t>::max() ||
      r < std::numeric_limits<int32_t>::min())
    return false;
  *top = static_cast<int>(r);
  return true;
}
}  // namespace

TVerticalAxis::TVerticalAxis(QWidget *parent) : QWidget(parent) {
  creating_ = true;
  setMinimumSize(20, 50);
  resize(45, 200);
  alignOffset_ = 0;
  gain_ = 1;
  DeviceType = dtScope;
  axisType_ = atLin;
  QFont font(QStringLiteral("Arial"));
  // The point size shrinks as the screen's resolution grows, which keeps the text about equally
  // high in pixels: 8 points at 96 per inch, 4 points at 192.
  font.setPointSize(static_cast<int>(Round(96.0L / ctl::ScreenPixelsPerInch() * 8)));
  setFont(font);
  labelHeight_ = QFontMetrics(font).height();
  for (int i = 0; i < 9; ++i) {
    auto *l = new QLabel(this);
    l->setFont(font);
    // Needed for the end marks, whose swapped colours show only if the label fills its own
    // background.
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);  // a press on a label is a press on the axis
    l->resize(width() - 2, labelHeight_);
    tags_[i] = 1;
    labels_[i] = l;
  }
  axisColor_ = clLime;
  backColor_ = clBlack;
  kind_ = taRightJustify;
  RecalcDisplayHeight();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(backColor_));
  setPalette(pal);
  setCursor(CursorShape(crSizeNS));
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, Qt sends moves only while a button is held, and the cursor and hint could
  // not follow the zone under the pointer.
  setMouseTracking(true);
  offset_ = 0;
  gain_ = 1;
  invertSign_ = 1;
  offsetStepCount_ = 100;
  sensitivity_ = 4;
  // One wheel or drag step of the offset, here 4 / 100 = 0.04. It must be computed anew whenever
  // the sensitivity or the step count changes.
  offsetStep_ = sensitivity_ / offsetStepCount_;
  dcLevel_ = 0;
  mouseSense_ = 2;
  unitsOffset_ = 0;
  unitsGain_ = 1;
  nrSignificantFigures_ = 2;
  LayoutLabels();
  notifyOn_ = true;
}

TVerticalAxis::~TVerticalAxis() = default;

// Callers count labels from -4 at the bottom to 4 at the top, with 0 in the middle, while storage
// runs from 0 to 8. at() throws for an index outside that range.
QLabel *TVerticalAxis::Label(int i) const { return labels_.at(static_cast<size_t>(i + 4)); }
Extended TVerticalAxis::LabelValue(int i) const { return values_.at(static_cast<size_t>(i + 4)); }
int TVerticalAxis::LabelState(int i) const { return tags_.at(static_cast<size_t>(i + 4)); }

// LabelRow gives the top edge of a label, so one label height is taken off. With a height of 200
// and labels of 14 the span is 186, and the lowest label, at row 186, ends exactly at 200.
void TVerticalAxis::RecalcDisplayHeight() { displayHeight_ = height() - labelHeight_; }

void TVerticalAxis::SetHeight(int v) {
  if (v == height() || v < 50) return;
  resize(width(), v);
  // Qt holds back the resize event of a hidden widget until it is shown, so the span is recomputed
  // here and not left to resizeEvent.
  RecalcDisplayHeight();
  LayoutLabels();
  update();
}

void TVerticalAxis::SetWidth(int v) {
  if (v == width() || v < 20) return;
  resize(v, height());
  LayoutLabels();
  update();
}

void TVerticalAxis::SetAxisColor(TColor c) {
  // A colour equal to the background is refused, since the text would vanish.
  if (c == axisColor_ || c == backColor_) return;
  axisColor_ = c;
  for (int i = -4; i <= 4; ++i) {
    // End marks wear the two colours swapped and must keep doing so when the colour changes.
    const bool mark = i == upperMark_ || i == lowerMark_;
    ctl::SetTextColours(Label(i), mark ? backColor_ : c, mark ? c : backColor_);
  }
}

void TVerticalAxis::SetBackColor(TColor c) {
  if (c == backColor_) return;
  backColor_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  setPalette(pal);
  LayoutLabels();
}

void TVerticalAxis::SetKind(TLeftRight k) {
  if (k == kind_) return;
  kind_ = k;
  LayoutLabels();
}

void TVerticalAxis::SetAxisType(TAxisType t) {
  if (t == axisType_) return;
  axisType_ = t;
  LayoutLabels();
}

bool TVerticalAxis::Visible() const { return ctl::VisibleProperty(this); }

void TVerticalAxis::setVisible(bool visible) {
  // Must be read before the base call, after which Visible() already gives the new state.
  // UpdateLabels does only the limits on a hidden axis, so a change of visibility has to run it
  // again.
  const bool changed = visible != Visible();
  QWidget::setVisible(visible);
  if (changed) UpdateLabels();
}

void TVerticalAxis::SetNrSignificantFigures(uint8_t n) {
  if (n == nrSignificantFigures_) return;
  nrSignificantFigures_ = n;
  UpdateLabels();
}

void TVerticalAxis::SetOffsetAdjustHint(const QString &h) {
  if (h == offsetHint_) return;
  offsetHint_ = h;
  setToolTip(h);
}

void TVerticalAxis::SetGainAdjustHint(const QString &h) {
  if (h == gainHint_) return;
  gainHint_ = h;
  setToolTip(h);
}

void TVerticalAxis::Changed() {
  changed_ = true;
  DoChange();
}

void TVerticalAxis::SetSensitivity(Extended v) {
  if (v == sensitivity_) return;
  sensitivity_ = v;
  offsetStep_ = v / offsetStepCount_;
  // Besides placing the labels, this renews the limits and may pull the offset inside them, so it
  // comes before Changed and a handler sees the final values.
  LayoutLabels();
  Changed();
}

void TVerticalAxis::SetOffset(Extended v) {
  if (v == offset_) return;
  // The limits are those of the last UpdateLabels, so sensitivity and gain should be set before an
  // offset that depends on them.
  offset_ = v > upperLimit_ ? upperLimit_ : (v < lowerLimit_ ? lowerLimit_ : v);
  LayoutLabels();
  Changed();
}

void TVerticalAxis::SetDClevel(Extended v) {
  if (v == dcLevel_) return;
  dcLevel_ = v;
  LayoutLabels();
  Changed();
}

void TVerticalAxis::SetGain(Extended v) {
  if (v == gain_) return;
  gain_ = std::clamp(v, ctl::MinAxisGain, ctl::MaxAxisGain);
  LayoutLabels();
  Changed();
}

void TVerticalAxis::SetInvert(TInvertType v) {
  if (v == Invert()) return;
  invertSign_ = v == itInvertOn ? -1 : 1;
  LayoutLabels();
  Changed();
}

void TVerticalAxis::SetUnitsOffset(Extended v) {
  if (v == unitsOffset_) return;
  // Units affect only what the labels read, so there is no Changed call here or in SetUnitsGain
  // and OnChange stays silent.
  unitsOffset_ = std::clamp(v, -1e9L, 1e9L);
  UpdateLabels();
}

void TVerticalAxis::SetUnitsGain(Extended v) {
  if (v == unitsGain_) return;
  unitsGain_ = ctl::ClampUnitsGain(v);
  UpdateLabels();
}

void TVerticalAxis::SetAlignOffset(Extended v) {
  if (v == alignOffset_) return;
  alignOffset_ = v;
  LayoutLabels();
}

void TVerticalAxis::SetOffsetStep(int v) {
  if (v == offsetStepCount_) return;
  // The lower bound of 1 keeps the divisions by the count, here and in the gain steps, from
  // dividing by zero.
  offsetStepCount_ = std::clamp(v, 1, 1000);
  offsetStep_ = sensitivity_ / offsetStepCount_;
}

void TVerticalAxis::SetMouseSense(int v) {
  if (v == mouseSense_) return;
  mouseSense_ = std::clamp(v, 1, 100);
}

// However many changes came while notification was off, at most one OnChange follows, as changed_
// is a flag. Without a change nothing is raised.
void TVerticalAxis::EnableOnChange() {
  notifyOn_ = true;
  DoChange();
}

void TVerticalAxis::DoChange() {
  if (OnChange && notifyOn_ && changed_) {
    // Cleared before the call, so a change made inside the handler is marked anew and reported
    // too, not wiped out afterwards.
    changed_ = false;
    OnChange(this);
  }
}

int TVerticalAxis::LabelRow(int i) const {
  const Extended H = displayHeight_;
  // Eight divisions over the span. With a span of 186, label 4 is at row 0, label 1 at 93 - 23.25
  // = 69.75, rounded to 70, and label -4 at 186.
  return static_cast<int>(Round(H / 2 - (H / 8) * i));
}

void TVerticalAxis::LayoutLabels() {
  for (int i = -4; i <= 4; ++i) {
    QLabel *l = Label(i);
    l->setGeometry(1, LabelRow(i), width() - 2, labelHeight_);
    l->setAlignment((kind_ == taLeftJustify ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
  UpdateLabels();
}

void TVerticalAxis::UpdateLabels() {
  const Extended S = sensitivity_, G = gain_, D = dcLevel_, UO = unitsOffset_, UG = unitsGain_,
                 A = alignOffset_, s = invertSign_;
  // 1. Offset limits.
  switch (DeviceType) {
    case dtScope:
    case dtTrans:
      // A gain above 1 widens the offset range and a smaller one does not narrow it: with S = 4
      // the limits are ±8 at gain 2 and still ±4 at gain 0.5.
      upperLimit_ = G > 1 ? S * G : S;
      lowerLimit_ = -upperLimit_;
      break;
    case dtSpectrum:
      if (G < 1) {
        upperLimit_ = S;
        lowerLimit_ = -S * G;
      } else if (axisType_ == atLin) {
        upperLimit_ = S;
        lowerLimit_ = -1.5L * G * S;
      } else {
        upperLimit_ = 2 * G * S;
        lowerLimit_ = -S * (2 * G - 1);
      }
      break;
    default:
      break;
  }
  // The limits above are renewed even for a hidden axis, because SetOffset clamps to them at any
  // time.
  if (!Visible() || creating_) return;
  // The offset is corrected without a Changed call; where a setter led here, its own Changed
  // reports the result.
  if (offset_ > upperLimit_) offset_ = upperLimit_;
  else if (offset_ < lowerLimit_) offset_ = lowerLimit_;
  const Extended O = offset_;
  // 4. Scale.
  TTraceValueScale scale;
  if (DeviceType == dtScope || DeviceType == dtTrans)
    scale = TraceValueScale({S, D, UG, UO}, G, O, s);
  else if (DeviceType == dtSpectrum)
    scale = SpectrumValueScale({S, 0, UG, UO}, G, O, A, axisType_ == atLog);
  const Extended value0 = scale.Value0, step = scale.Step, top = scale.Top, bottom = scale.Bottom;
  // Tells which end of the range is the larger number. With a negative units gain top may be -5
  // and bottom 5, and the test must run from top to bottom to accept 0.
  const bool upward = UG > 0 || (DeviceType == dtSpectrum && axisType_ == atLog);
  auto inRange = [&](Extended v) { return upward ? (bottom <= v && v <= top) : (top <= v && v <= bottom); };
  // 5. Values, texts, states.
  for (int i = -4; i <= 4; ++i) {
    const Extended v = value0 + i * step;
    values_[i + 4] = v;
    // Back on its row: an end mark pinned under an earlier scale is not
    // pinned under this one.
    Label(i)->move(Label(i)->x(), LabelRow(i));
    Label(i)->setText(ctl::AxisLabelText(v, nrSignificantFigures_));
    tags_[i + 4] = inRange(v) ? 1 : 2;
  }
  // 6. The run of labels in range.
  int upper = 4, lower = -4;
  while (tags_[upper + 4] != 1 && upper > -3) --upper;
  while (tags_[lower + 4] != 1 && lower < 3) ++lower;
  // Both searches stop one short of the far end, so they finish and stay inside the array even if
  // no label is in range. Then upper is -3 and lower is 3, the run is empty, and every label gets
  // state 3 and is hidden.
  for (int i = -4; i <= 4; ++i) {
    if (i >= lower && i <= upper) {
      Label(i)->show();
    } else {
      tags_[i + 4] = 3;
      Label(i)->hide();
    }
  }
  // 7. Colours.
  for (int i = -4; i <= 4; ++i) {
    Label(i)->setFont(font());
    ctl::SetTextColours(Label(i), axisColor_, backColor_);
  }
  // 8. End marks.
  const ctl::TEndMarks marks = ctl::FindEndMarks(tags_);
  // FindEndMarks returns storage indexes, 0 to 8; subtracting 4 turns them into label numbers.
  lowerMark_ = marks.Lower - 4;
  upperMark_ = marks.Upper - 4;
  // A mark may be a label that the run above has hidden, so it is shown again. Raising it keeps it
  // readable when pinning moves it over a neighbour.
  for (int m : {lowerMark_, upperMark_}) {
    QLabel *l = Label(m);
    l->show();
    ctl::SetTextColours(l, backColor_, axisColor_);
    l->raise();
  }
  // 9. Pin the marks to the range ends.
  const bool inverted = invertSign_ < 0;
  const Extended H = displayHeight_;
  // The text is set even when no row can be computed; the mark then stays on its regular row.
  auto pin = [&](int m, Extended v) {
    QLabel *l = Label(m);
    l->setText(ctl::AxisLabelText(v, nrSignificantFigures_));
    int t;
    if (MarkPosition(H, v, value0, step, &t)) l->move(l->x(), t);
  };
  const Extended vu = values_[upperMark_ + 4];
  // A mark whose value lies past the end of the range shows the end itself, at its true row. With
  // value0 = 0, step = 1 and top = 3.5, label 4 reads 3.5 and, on a span of 160, sits at row 10
  // instead of 0. Inversion swaps the roles of top and bottom.
  if ((vu > top && !inverted) || (vu < bottom && inverted)) pin(upperMark_, inverted ? bottom : top);
  const Extended vl = values_[lowerMark_ + 4];
  if ((vl < bottom && !inverted) || (vl > top && inverted)) pin(lowerMark_, inverted ? top : bottom);
}

// Returns 1 on the upper mark, 2 on the lower, 3 between them and 0 elsewhere. Where the marks
// overlap the lower one wins, as it is tested last. With marks 14 high at rows 0 and 186, row 14
// gives 1, row 15 gives 3 and row 186 gives 2.
int TVerticalAxis::Zone(int y) const {
  const QLabel *u = Label(upperMark_), *l = Label(lowerMark_);
  int zone = 0;
  if (u->y() <= y && y <= u->y() + u->height()) zone = 1;
  if (l->y() <= y && y <= l->y() + l->height()) zone = 2;
  if (zone == 0 && u->y() + u->height() < y && y < l->y()) zone = 3;
  return zone;
}

void TVerticalAxis::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const int y = static_cast<int>(e->position().y());
  const int zone = Zone(y);
  // A press outside the marks and the offset zone starts nothing, so it leaves
  // the popup menu and the adjust events alone.
  if (zone == 0) return;
  // The menu is set aside for the drag, so contextMenuEvent finds none until the release puts it
  // back.
  savedPopup_ = popupMenu_;
  popupMenu_ = nullptr;
  if (OnStartAdjust) OnStartAdjust(this);
  pressX_ = static_cast<int>(e->position().x());
  dragMode_ = zone;
  lastY_ = y;
  // Distance of the pointer from the middle of the two marks, used at release. Marks at 20 and 120
  // and a press at 90 give 20; if the marks end at 40 and 140, the pointer is put back at 90 + 20
  // = 110.
  if (zone == 3) grabDistance_ = y - (Label(upperMark_)->y() + Label(lowerMark_)->y()) / 2;
  ctl::SetScreenCursor(crNone);
}

void TVerticalAxis::mouseMoveEvent(QMouseEvent *e) {
  QWidget::mouseMoveEvent(e);
  const int y = static_cast<int>(e->position().y());
  if (dragMode_ == 0) {
    switch (Zone(y)) {
      case 1:
      case 2:
        setToolTip(gainHint_);
        setCursor(CursorShape(crVSplit));
        break;
      case 3:
        setToolTip(offsetHint_);
        setCursor(CursorShape(crSizeNS));
        break;
      default:
        setToolTip(QString());
        setCursor(CursorShape(crArrow));
        break;
    }
    return;
  }
  const int d = y - lastY_;
  // One event makes at most one step, however far the pointer went. Below the threshold lastY_
  // stays put, so slow movement adds up: at a setting of 2 the third pixel triggers the step.
  if (std::abs(d) > mouseSense_) {
    const Extended gainStep = 1.0L / offsetStepCount_;
    switch (dragMode_) {
      // Beyond the threshold this comparison only tells the direction. Dragging a mark away from
      // the other raises the gain, so the signs for the two marks are opposite.
      case 1: SetGain(d > mouseSense_ ? gain_ - gainStep : gain_ + gainStep); break;
      case 2: SetGain(d > mouseSense_ ? gain_ + gainStep : gain_ - gainStep); break;
      case 3: SetOffset(d > mouseSense_ ? offset_ - offsetStep_ : offset_ + offsetStep_); break;
      default: break;
    }
    lastY_ = y;
  }
  // The returned amount shifts the reference row for the next move by the same distance.
  lastY_ += ctl::KeepPointerOffVerticalEdges();
}

void TVerticalAxis::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton || dragMode_ == 0) return;
  const QLabel *u = Label(upperMark_), *l = Label(lowerMark_);
  int y = 0;
  switch (dragMode_) {
    case 1: y = u->y() + u->height() / 2; break;
    case 2: y = l->y() + l->height() / 2; break;
    default: y = (u->y() + l->y()) / 2 + grabDistance_; break;
  }
  // The pointer is hidden during the drag, so it is set where the grabbed part ended up before it
  // is shown again.
  QCursor::setPos(mapToGlobal(QPoint(pressX_, y)));
  dragMode_ = 0;
  ctl::SetScreenCursor(crDefault);
  popupMenu_ = savedPopup_;
  savedPopup_ = nullptr;
  // Raised last, when the drag is over and the popup menu is back, so a handler finds the axis in
  // its normal state.
  if (OnStopAdjust) OnStopAdjust(this);
}

void TVerticalAxis::mouseDoubleClickEvent(QMouseEvent *e) {
  // Qt sends this event in place of the second press, so it is passed on to let a drag start from
  // a double click as well. OnDblClick then runs with that drag already begun.
  mousePressEvent(e);
  if (OnDblClick) OnDblClick(this);
}

void TVerticalAxis::wheelEvent(QWheelEvent *e) {
  // Accepted even when the turn is too small to act on, so the wheel does not scroll a parent
  // meanwhile.
  e->accept();
  const int delta = e->angleDelta().y();
  // The sense setting is capped at 100, so an ordinary wheel notch of 120 passes at any setting.
  if (std::abs(delta) <= mouseSense_) return;
  if (e->modifiers() & Qt::ShiftModifier) {
    const Extended gainStep = 1.0L / offsetStepCount_;
    SetGain(delta > 0 ? gain_ + gainStep : gain_ - gainStep);
  } else {
    SetOffset(delta > 0 ? offset_ + offsetStep_ : offset_ - offsetStep_);
  }
}

void TVerticalAxis::enterEvent(QEnterEvent *e) {
  QWidget::enterEvent(e);
  ctl::TakeFocusOnEnter(this);
}

void TVerticalAxis::leaveEvent(QEvent *e) {
  QWidget::leaveEvent(e);
  ctl::ReturnFocusOnLeave(this);
}

void TVerticalAxis::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  // The labels draw in the axis's face at once, not only at the next layout
  // (a language chosen at run time sets the face of the axis).
  if (e->type() == QEvent::FontChange)
    for (int i = -4; i <= 4; ++i)
      if (Label(i)) Label(i)->setFont(font());
}

void TVerticalAxis::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // Must precede LayoutLabels, whose rows are computed from this span.
  RecalcDisplayHeight();
  LayoutLabels();
}

void TVerticalAxis::contextMenuEvent(QContextMenuEvent *e) {
  if (popupMenu_) popupMenu_->popup(e->globalPos());
}
