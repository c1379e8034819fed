/*
 * Shows a horizontal scale as eleven labels, carrying times, dates or frequencies in Yt mode and
 * scaled values over eight divisions in XY mode. Setters store a value, clamped where it has
 * limits, and lead to LayoutLabels, or straight to one of the two text methods when positions need
 * no change. LayoutLabels sizes and places the labels and then calls UpdateTimeLabels or
 * UpdateXYLabels for the current mode. In XY mode two labels become end marks, and dragging them
 * or the space between them changes gain and offset through the same setters. Changes to those
 * values reach the owner through OnChange, which can be held back and delivered later.
 */
#include "controls/HorizontalAxis.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/ControlHelpers.h"
#include "controls/GdiDraw.h"
#include "shared/ChannelScale.h"

namespace {
QString SIText(Extended v) { return ctl::DisplayText(ctl::FormatWithSIPrefix(v, 2)); }

// Scales the value into the range from 1 up to 10 and cuts off the fraction, so 300 gives 3 and
// 0.05 gives 5. Zero, negative values and NaN give 0, which also keeps them out of the loops.
int LeadingDigit(double f) {
  if (!(f > 0)) return 0;
  while (f >= 10) f /= 10;
  while (f < 1) f *= 10;
  // The small addition stops a quotient such as 2.9999999999 from being cut to 2.
  return static_cast<int>(f + 1e-9);
}
}  // namespace

THorizontalAxis::THorizontalAxis(QWidget *parent) : QWidget(parent) {
  setMinimumSize(100, 14);
  resize(100, 14);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(ctl::ScaledFontSize(8));
  font.setStyle(QFont::StyleNormal);
  setFont(font);
  for (int k = 0; k < 11; ++k) {
    auto *l = new QLabel(this);
    l->setFont(font);
    l->setAutoFillBackground(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);  // a press on a label is a press on the axis
    Labels[size_t(k)] = l;
    tags_[size_t(k)] = 1;
    // This text and the two samples below are there to be measured: the resulting widths are kept
    // as the room reserved for frequencies, dates and plain numbers.
    SetLabelText(l, QStringLiteral("-100.%1MHz").arg(30 + k));
  }
  frequencyWidth_ = Labels[1]->width();
  SetLabelText(Labels[2], QStringLiteral("25 sep 1996 23:58:43.00"));
  dateTimeWidth_ = Labels[2]->width();
  SetLabelText(Labels[3], QStringLiteral("-0.2000"));
  numberWidth_ = Labels[3]->width();
  for (QLabel *l : Labels) l->resize(frequencyWidth_, l->height());
  unit_ = QStringLiteral("s");
  labelFormat_ = afSampleTime;
  axisColor_ = clLime;
  backColor_ = clBlack;
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(backColor_));
  setPalette(pal);
  setFocusPolicy(Qt::ClickFocus);
  // Moves have to arrive without a pressed button too, so that the cursor can show which zone it
  // is over.
  setMouseTracking(true);
  offsetStep_ = sensitivity_ / offsetStepCount_;
  ScaleWidth = width() - Labels[1]->width();
  LayoutLabels();
  notifyOn_ = true;
}

THorizontalAxis::~THorizontalAxis() = default;

bool THorizontalAxis::Visible() const { return ctl::VisibleProperty(this); }

// The height always follows the font, but the width follows the text only with auto size on. With
// it off, the label keeps the width the layout gave it.
void THorizontalAxis::SetLabelText(QLabel *l, const QString &text) {
  l->setText(text);
  if (autoSize_) l->resize(TextWidth(l->font(), text), QFontMetrics(l->font()).height());
  else l->resize(l->width(), QFontMetrics(l->font()).height());
}

void THorizontalAxis::ShowLabel(QLabel *l, bool show) { l->setVisible(show); }
bool THorizontalAxis::LabelShown(QLabel *l) const { return ctl::VisibleProperty(l); }

// Switching on fits the labels to their present texts at once; switching off leaves the widths as
// they are until the layout sets them.
void THorizontalAxis::SetLabelsAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize)
    for (QLabel *l : Labels) SetLabelText(l, l->text());
}

void THorizontalAxis::SetHeight(int v) {
  if (v == height() || v < 14) return;
  resize(width(), v);
  LayoutLabels();
  update();
}

void THorizontalAxis::SetWidth(int v) {
  if (v == width() || v < 100) return;
  resize(v, height());
  ScaleWidth = width() - Labels[1]->width();
  LayoutLabels();
  update();
}

void THorizontalAxis::SetAxisColor(TColor c) {
  // The background colour is refused, since the text would vanish in it.
  if (c == axisColor_ || c == backColor_) return;
  axisColor_ = c;
  for (QLabel *l : Labels) ctl::SetTextColours(l, c, backColor_);
  // The loop above gave the end marks ordinary colours as well, so the XY layout runs again to
  // swap them back.
  if (displayMode_ == dmXY) LayoutLabels();
}

void THorizontalAxis::SetBackColor(TColor c) {
  if (c == backColor_) return;
  backColor_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(c));
  setPalette(pal);
  LayoutLabels();
}

void THorizontalAxis::SetLabelFormat(THorAxisFormat f) {
  if (f == labelFormat_) return;
  labelFormat_ = f;
  LayoutLabels();
}

void THorizontalAxis::SetDisplayMode(TDisplayMode m) {
  if (m == displayMode_) return;
  displayMode_ = m;
  if (m == dmXY) {
    SetLabelsAutoSize(false);
    for (QLabel *l : Labels) l->resize(numberWidth_, l->height());
  } else {
    setCursor(CursorShape(crArrow));
    // A linear scale keeps the label width the layout reserved, so that the
    // text stays centred on its grid line whatever its length.
    SetLabelsAutoSize(axisType_ != atLinear);
  }
  LayoutLabels();
}

void THorizontalAxis::SetAxisType(TSpectrumAxisType t) {
  if (t == axisType_) return;
  axisType_ = t;
  SetLabelsAutoSize(t != atLinear);
  LayoutLabels();
}

void THorizontalAxis::SetStartTime(double t) {
  if (t == startTime_) return;
  startTime_ = t;
  UpdateTimeLabels();
}

void THorizontalAxis::SetLoFreq(Extended f) {
  if (f == loFreq_) return;
  loFreq_ = f;
  UpdateTimeLabels();
}

void THorizontalAxis::SetHiFreq(Extended f) {
  if (f == hiFreq_) return;
  hiFreq_ = f;
  UpdateTimeLabels();
}

QString THorizontalAxis::sUnit() const { return labelFormat_ == afRealTime ? QString() : unit_; }

void THorizontalAxis::SetUnit(const QString &u) {
  // Cutting comes before the comparison, so a longer text with the same first two characters
  // counts as no change.
  const QString cut = u.left(2);
  if (cut == unit_) return;
  unit_ = cut;
  UpdateTimeLabels();
}

void THorizontalAxis::Changed() {
  changed_ = true;
  DoChange();
}

void THorizontalAxis::SetSensitivity(Extended v) {
  if (v == sensitivity_) return;
  sensitivity_ = v;
  // The step is a fixed fraction of the sensitivity, so it has to follow it: a sensitivity of 2
  // with 100 steps gives 0.02.
  offsetStep_ = v / offsetStepCount_;
  LayoutLabels();
  Changed();
}

void THorizontalAxis::SetOffset(Extended v) {
  if (v == offset_) return;
  // The value is held between the limits derived from sensitivity and gain, so with limits of -2
  // and 2 a request for 3 stores 2.
  offset_ = v > upperLimit_ ? upperLimit_ : (v < lowerLimit_ ? lowerLimit_ : v);
  LayoutLabels();
  Changed();
}

void THorizontalAxis::SetDClevel(Extended v) {
  if (v == dcLevel_) return;
  dcLevel_ = v;
  LayoutLabels();
  Changed();
}

void THorizontalAxis::SetGain(Extended v) {
  if (v == gain_) return;
  gain_ = std::clamp(v, ctl::MinAxisGain, ctl::MaxAxisGain);
  upperLimit_ = sensitivity_ * gain_;
  lowerLimit_ = -upperLimit_;
  LayoutLabels();
  Changed();
}

void THorizontalAxis::SetInvert(TInvertType v) {
  if (v == Invert()) return;
  invertSign_ = v == itInvertOn ? -1 : 1;
  LayoutLabels();
  Changed();
}

void THorizontalAxis::SetUnitsOffset(Extended v) {
  if (v == unitsOffset_) return;
  unitsOffset_ = std::clamp(v, -1e9L, 1e9L);
  UpdateXYLabels();
}

void THorizontalAxis::SetUnitsGain(Extended v) {
  if (v == unitsGain_) return;
  unitsGain_ = ctl::ClampUnitsGain(v);
  UpdateXYLabels();
}

void THorizontalAxis::SetNrSignificantFigures(uint8_t n) {
  if (n == nrSignificantFigures_) return;
  nrSignificantFigures_ = n;
  UpdateXYLabels();
}

void THorizontalAxis::SetOffsetStep(int v) {
  if (v == offsetStepCount_) return;
  // The count divides the sensitivity here and 1 in the mouse handlers, so it must stay at 1 or
  // more.
  offsetStepCount_ = std::clamp(v, 1, 1000);
  offsetStep_ = sensitivity_ / offsetStepCount_;
}

void THorizontalAxis::SetMouseSense(int v) {
  if (v == mouseSense_) return;
  mouseSense_ = std::clamp(v, 1, 100);
}

// The time labels belong to the Yt display; in XY the labels show volts, so
// a new horizontal scale is only stored there.
void THorizontalAxis::SetSampleFrequency(Extended f) {
  if (f == sampleFrequency_) return;
  sampleFrequency_ = f;
  if (displayMode_ == dmYt) UpdateTimeLabels();
}

void THorizontalAxis::SetRecordLength(int32_t n) {
  if (n == recordLength_) return;
  recordLength_ = n;
  if (displayMode_ == dmYt) UpdateTimeLabels();
}

void THorizontalAxis::SetPostSamples(int32_t n) {
  if (n == postSamples_) return;
  postSamples_ = n;
  if (displayMode_ == dmYt) UpdateTimeLabels();
}

void THorizontalAxis::SetHorGain(Extended g) {
  if (g == horGain_) return;
  horGain_ = g;
  if (displayMode_ == dmYt) UpdateTimeLabels();
}

void THorizontalAxis::SetHorOffset(int32_t n) {
  if (n == horOffset_) return;
  horOffset_ = n;
  if (displayMode_ == dmYt) UpdateTimeLabels();
}

// A change made while notification was off is still marked in changed_ and is reported now, once,
// however many there were.
void THorizontalAxis::EnableOnChange() {
  notifyOn_ = true;
  DoChange();
}

void THorizontalAxis::DoChange() {
  if (OnChange && notifyOn_ && changed_) {
    // The mark is cleared before the call, so a setter used inside the handler can raise a new
    // change without it being lost afterwards.
    changed_ = false;
    OnChange(this);
  }
}

int THorizontalAxis::RealTimeLabelWidth() const {
  // The widest text the date and time style gives in the axis's font: each
  // month (names differ in width) with a two-digit day and hour; never
  // narrower than the fixed sample.
  int w = TextWidth(font(), QStringLiteral("25 sep 1996 23:58:43.00"));
  // Dates are counted in days from 30 December 1899, with the time of day as the fraction.
  const qint64 zero = QDate(1899, 12, 30).toJulianDay();
  const double late = (23 * 3600 + 58 * 60 + 58.88) / 86400;
  for (int m = 1; m <= 12; ++m) {
    const double t = double(QDate(2088, m, 28).toJulianDay() - zero) + late;
    w = std::max(w, TextWidth(font(), ctl::LanguageText(ctl::FormatDateTimeByIndex(DateTimeFormatIndex, t))));
  }
  return w;
}

void THorizontalAxis::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  // Setting the font in the constructor can bring this event before the labels exist; the last
  // label being there shows that they are all made.
  if (e->type() == QEvent::FontChange && Labels[10]) LayoutLabels();
}

// Works in a fixed order: label widths first, then ScaleWidth, which depends on them, then
// positions, and the texts last. The left edges are spread over ScaleWidth so that label centres
// fall on the divisions: at a width of 500 with labels of 60, label 5 starts at 220 and is centred
// on 250.
void THorizontalAxis::LayoutLabels() {
  if (labelFormat_ == afRealTime) dateTimeWidth_ = RealTimeLabelWidth();
  if (axisType_ == atLinear) {
    const int w = displayMode_ == dmXY ? numberWidth_
                                       : (labelFormat_ == afSampleTime ? frequencyWidth_ : dateTimeWidth_);
    for (QLabel *l : Labels) l->resize(w, l->height());
  }
  ScaleWidth = width() - Labels[1]->width();
  const int divisions = displayMode_ == dmXY ? 8 : 10;
  for (int k = 0; k <= divisions; ++k)
    Labels[size_t(k)]->move(static_cast<int>(Round(static_cast<Extended>(k) * ScaleWidth / divisions)), 0);
  if (axisType_ == atLinear) {
    auto w = [&](int k) { return Labels[size_t(k)]->width(); };
    // The room needed by the even labels and by all labels, with one pixel between neighbours.
    // Labels of 60 need 365 and 670, so a width of 500 shows the even ones, and one below 365 only
    // the first, middle and last.
    const int even = (w(0) + 1) + (w(2) + 1) + (w(4) + 1) + (w(6) + 1) + (w(8) + 1) + w(10);
    int all = w(10);
    for (int k = 0; k <= 9; ++k) all += w(k) + 1;
    for (int k = 0; k <= 10; ++k) {
      bool show;
      if (width() < even) show = k == 0 || k == 5 || k == 10;
      else if (width() < all) show = k % 2 == 0;
      else show = true;
      ShowLabel(Labels[size_t(k)], show);
    }
  }
  if (displayMode_ == dmYt)
    UpdateTimeLabels();
  else
    UpdateXYLabels();
}

// Writes the text of the time or date labels, and on a logarithmic axis then replaces text,
// position and visibility with those of frequencies.
void THorizontalAxis::UpdateTimeLabels() {
  const Extended F = sampleFrequency_, G = horGain_;
  const Extended L = recordLength_, P = postSamples_, O = horOffset_;
  for (int k = 0; k <= 10; ++k) {
    Extended x = 0;
    if (L != 0) {
      // Gives the label's place in samples, counted from the point where the post samples begin;
      // dividing by sample rate and gain makes it seconds. With 1000 samples, 500 of them post
      // samples, gain 1 and no offset, label 5 gets 0, and label 10 gets 0.5 s at 1000 samples per
      // second. An empty record leaves 0, and a zero rate or gain is not divided by.
      x = (10 * k - 100 * (L - P) / L * G) * L / 100 + O * G;
      if (F != 0) x /= F;
      if (G != 0) x /= G;
    }
    // Rounding can leave a tiny remainder where the result should be zero, and the SI prefix would
    // turn that into an odd label.
    if (std::fabs(x) < 1e-10L) x = 0;
    QLabel *l = Labels[size_t(k)];
    // The font first: the label takes the width of its text as shown.
    l->setFont(font());
    // Real time adds the seconds to the start as a part of a day, 43200 s being 0.5. A negative
    // time has no date here and shows 0.
    if (labelFormat_ == afSampleTime)
      SetLabelText(l, SIText(x) + unit_);
    else if (x >= 0)
      SetLabelText(l, ctl::LanguageText(ctl::FormatDateTimeByIndex(
                           DateTimeFormatIndex, startTime_ + static_cast<double>(x / 86400))));
    else
      SetLabelText(l, QStringLiteral("0"));
    ctl::SetTextColours(l, axisColor_, backColor_);
  }
  if (axisType_ == atLogarithmic) {
    // The clamp keeps a negative or very large width from wrapping in the 16-bit argument.
    const int sw = std::clamp(ScaleWidth, 0, 65535);
    ctl::CalcLogGridPositions(static_cast<uint16_t>(sw), gridPositions_.data(), loFreq_, hiFreq_);
    double decade = 1;
    double f = static_cast<double>(loFreq_);
    if (f > 0) {
      while (f >= 10) { f /= 10; decade *= 10; }
      while (f < 1) { f *= 10; decade /= 10; }
    }
    // The first grid line is the next whole digit above the low end. For 20 the loops give f = 2
    // and decade = 10, so j = 3 and the line stands for 30; for 95, j passes 9 and the line is
    // 100.
    int j = static_cast<int>(f) + 1;
    if (j > 9) { j = 1; decade *= 10; }
    for (int e = 0; e < 70; ++e) {
      // Digit and decade advance only for lines inside the scale, so positions and frequencies
      // stay in step. The rest get 0, which the label loop skips.
      if (gridPositions_[size_t(e)] > 0 && gridPositions_[size_t(e)] < ScaleWidth) {
        gridFrequencies_[size_t(e)] = j * decade;
        if (++j > 9) { j = 1; decade *= 10; }
      } else {
        gridFrequencies_[size_t(e)] = 0;
      }
    }
    int first = 0;
    while (first < 69 && gridPositions_[size_t(first)] == 0) ++first;
    const Extended ratio = hiFreq_ / loFreq_;
    // The wider the frequency range, the fewer digits get a label. From 10 to 10000 the ratio is
    // 1000, so digits 1 and 3 remain and the candidates are 30, 100, 300, 1000 and 3000.
    auto listed = [&](int digit) {
      if (ratio < 10) return digit >= 1 && digit <= 9;
      if (ratio < 100) return digit == 1 || digit == 2 || digit == 3 || digit == 6;
      if (ratio < 1000) return digit == 1 || digit == 2 || digit == 5;
      if (ratio < 10000) return digit == 1 || digit == 3;
      return digit == 1;
    };
    int n = 1;
    for (int e = first; e < 69 && n <= 9; ++e) {
      const double freq = gridFrequencies_[size_t(e)];
      if (freq == 0 || !listed(LeadingDigit(freq))) continue;
      QLabel *l = Labels[size_t(n)];
      l->move(gridPositions_[size_t(e)], l->y());
      // n goes up only for a label that is used; otherwise the same label is moved to the next
      // candidate.
      if (l->x() > 0 && l->x() < ScaleWidth) {
        SetLabelText(l, SIText(freq));
        ++n;
      }
    }
    // Labels left over are emptied and parked at 0, the position that the visibility test below
    // takes as unused.
    for (; n <= 9; ++n) {
      SetLabelText(Labels[size_t(n)], QString());
      Labels[size_t(n)]->move(0, Labels[size_t(n)]->y());
    }
    SetLabelText(Labels[0], SIText(loFreq_));
    SetLabelText(Labels[10], SIText(hiFreq_));
    ShowLabel(Labels[0], true);
    ShowLabel(Labels[10], true);
    // The end labels stay; a grid label is shown only a space clear of the
    // last one shown before it and of the right end's (at its final place).
    Labels[10]->move(width() - Labels[10]->width(), Labels[10]->y());
    const int gap = QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
    QLabel *last = Labels[0];
    for (int k = 1; k <= 9; ++k) {
      QLabel *cur = Labels[size_t(k)];
      const bool clear = cur->x() != 0 && last->x() + last->width() + gap <= cur->x() &&
                         cur->x() + cur->width() + gap <= Labels[10]->x();
      ShowLabel(cur, clear);
      if (clear) last = cur;
    }
  }
  // The text may have changed the label's width, so its right edge is set against the end of the
  // axis again.
  Labels[10]->move(width() - Labels[10]->width(), Labels[10]->y());
}

// Clips the offset to its limits, writes the nine values, shows the ones in range and turns two
// labels into the end marks.
void THorizontalAxis::UpdateXYLabels() {
  const Extended S = sensitivity_, G = gain_, D = dcLevel_, UO = unitsOffset_, UG = unitsGain_,
                 s = invertSign_;
  // A gain of 1 or less leaves the limit at the sensitivity: with S = 2, a gain of 4 allows
  // offsets from -8 to 8, and a gain of 0.5 from -2 to 2. This comes before the visibility test
  // because SetOffset needs the limits on a hidden axis too.
  upperLimit_ = G > 1 ? S * G : S;
  lowerLimit_ = -upperLimit_;
  if (!Visible() || creating_) return;
  // A smaller sensitivity or gain can leave the stored offset outside the new limits.
  if (offset_ > upperLimit_) offset_ = upperLimit_;
  else if (offset_ < lowerLimit_) offset_ = lowerLimit_;
  const Extended O = offset_;
  const TTraceValueScale t = TraceValueScale({S, D, UG, UO}, G, O, s);
  const Extended step = t.Step, value0 = t.Value0, top = t.Top, bottom = t.Bottom;
  // A units gain that is not positive puts top below bottom, so the comparison is turned round.
  auto inRange = [&](Extended v) { return UG > 0 ? (bottom <= v && v <= top) : (top <= v && v <= bottom); };
  for (int k = 0; k <= 8; ++k) {
    // Label 4 is the middle and carries value0; the others lie whole steps to either side.
    const double v = static_cast<double>(value0 + (k - 4) * step);
    xyValues_[size_t(k)] = v;
    SetLabelText(Labels[size_t(k)], ctl::AxisLabelText(v, nrSignificantFigures_));
    // Tag 1 means in range and 2 out of range; labels that end up hidden get 3 further down.
    tags_[size_t(k)] = inRange(v) ? 1 : 2;
  }
  // The two searches close in from both ends to the outermost labels in range. With a middle of 0,
  // a step of 1 and a range from -2 to 2, labels 2 to 6 remain.
  int upper = 8, lower = 0;
  while (tags_[size_t(upper)] != 1 && upper > 1) --upper;
  while (tags_[size_t(lower)] != 1 && lower < 9) ++lower;
  for (int k = 0; k <= 10; ++k) {
    const bool show = k <= 8 && k >= lower && k <= upper;
    if (!show) tags_[size_t(k)] = 3;
    ShowLabel(Labels[size_t(k)], show);
  }
  for (int k = 0; k <= 8; ++k) ctl::SetTextColours(Labels[size_t(k)], axisColor_, backColor_);
  // Only the first nine tags count, because labels 9 and 10 are not used in XY mode.
  const ctl::TEndMarks marks = ctl::FindEndMarks(std::span<const int>(tags_).first(9));
  lowerMark_ = marks.Lower;
  upperMark_ = marks.Upper;
  for (int m : {lowerMark_, upperMark_}) {
    QLabel *l = Labels[size_t(m)];
    ShowLabel(l, true);
    // Swapped colours set the marks apart as handles, and raising them keeps a neighbour from
    // covering them.
    ctl::SetTextColours(l, backColor_, axisColor_);
    l->raise();
  }
  const bool inverted = invertSign_ < 0;
  // Makes a mark show the limit itself and moves it to where that value lies on the scale. With
  // ScaleWidth 400, middle 0 and step 1, a limit of 2.5 goes to 50 * 2.5 + 200 = 325. A zero step
  // gives no place, so just the text changes, and a result beyond the integer range leaves the
  // label where it is.
  auto pin = [&](int m, Extended v) {
    QLabel *l = Labels[size_t(m)];
    SetLabelText(l, ctl::AxisLabelText(v, nrSignificantFigures_));
    if (step == 0) return;
    const Extended left = std::nearbyint(ScaleWidth / 8.0L * (v - value0) / step + ScaleWidth / 2.0L);
    if (!std::isfinite(static_cast<double>(left)) || std::fabs(left) > std::numeric_limits<int32_t>::max())
      return;
    l->move(static_cast<int>(left), l->y());
  };
  const Extended vu = xyValues_[size_t(upperMark_)];
  // A mark is pinned only if its own value lies past the limit; inversion exchanges which limit
  // belongs to which mark.
  if ((vu > top && !inverted) || (vu < bottom && inverted)) pin(upperMark_, inverted ? bottom : top);
  const Extended vl = xyValues_[size_t(lowerMark_)];
  if ((vl < bottom && !inverted) || (vl > top && inverted)) pin(lowerMark_, inverted ? top : bottom);
}

// Returns 1 on the upper mark, 2 on the lower, 3 between them and 0 elsewhere. The lower mark is
// tested second, so it wins where the two overlap.
int THorizontalAxis::Zone(int x) const {
  const QLabel *u = Labels[size_t(upperMark_)], *l = Labels[size_t(lowerMark_)];
  int zone = 0;
  if (u->x() <= x && x <= u->x() + u->width()) zone = 1;
  if (l->x() <= x && x <= l->x() + l->width()) zone = 2;
  if (zone == 0 && l->x() + l->width() < x && x < u->x()) zone = 3;
  return zone;
}

void THorizontalAxis::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (displayMode_ != dmXY || e->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(e->position().x());
  const int zone = Zone(x);
  // As on the vertical axis: a press outside the marks and the offset zone
  // leaves the popup menu and the adjust events alone.
  if (zone == 0) return;
  savedPopup_ = popupMenu_;
  // The menu is put aside while dragging, so that contextMenuEvent finds none; the release puts it
  // back.
  popupMenu_ = nullptr;
  if (OnStartAdjust) OnStartAdjust(this);
  dragMode_ = zone;
  lastX_ = x;
  // The grip is kept relative to the midpoint of the marks, so the pointer can return to the same
  // spot after they have moved.
  if (zone == 3) grabDistance_ = x - (Labels[size_t(upperMark_)]->x() + Labels[size_t(lowerMark_)]->x()) / 2;
  ctl::SetScreenCursor(crNone);
}

void THorizontalAxis::mouseMoveEvent(QMouseEvent *e) {
  QWidget::mouseMoveEvent(e);
  if (displayMode_ != dmXY) return;
  const int x = static_cast<int>(e->position().x());
  if (dragMode_ == 0) {
    switch (Zone(x)) {
      case 1:
      case 2: setCursor(CursorShape(crHSplit)); break;
      case 3: setCursor(CursorShape(crSizeWE)); break;
      default:
        setToolTip(QString());
        setCursor(CursorShape(crArrow));
        break;
    }
    return;
  }
  const int d = x - lastX_;
  // lastX_ moves on only after a step, so slow movement adds up until it passes the threshold. A
  // single event gives one step at most, however far the pointer went.
  if (std::abs(d) > mouseSense_) {
    const Extended gainStep = 1.0L / offsetStepCount_;
    switch (dragMode_) {
      // Pulling either mark outward raises the gain: the upper one to the right, the lower one to
      // the left.
      case 1: SetGain(d > mouseSense_ ? gain_ + gainStep : gain_ - gainStep); break;
      case 2: SetGain(d < 0 ? gain_ + gainStep : gain_ - gainStep); break;
      case 3: SetOffset(d > mouseSense_ ? offset_ + offsetStep_ : offset_ - offsetStep_); break;
      default: break;
    }
    lastX_ = x;
  }
  // At the edge of the screen the pointer is set back a little so that the drag can go on. lastX_
  // shifts the same way, so that the jump counts for little as movement.
  const QPoint p = QCursor::pos();
  const QRect area = ctl::ScreenArea();
  if (p.x() <= area.left()) {
    QCursor::setPos(area.left() + 3, p.y());
    lastX_ += 2;
  } else if (p.x() >= area.left() + area.width() - 1) {
    QCursor::setPos(area.left() + area.width() - 3, p.y());
    lastX_ -= 2;
  }
}

void THorizontalAxis::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  if (displayMode_ != dmXY || e->button() != Qt::LeftButton || dragMode_ == 0) return;
  const QLabel *u = Labels[size_t(upperMark_)], *l = Labels[size_t(lowerMark_)];
  int x = 0;
  // The marks moved during the drag while the pointer was hidden, so it reappears on the mark that
  // was held, or at the kept distance from their midpoint.
  switch (dragMode_) {
    case 1: x = u->x() + u->width() / 2; break;
    case 2: x = l->x() + l->width() / 2; break;
    default: x = (u->x() + l->x()) / 2 + grabDistance_; break;
  }
  QCursor::setPos(mapToGlobal(QPoint(x, l->y() + l->height() / 2)));
  dragMode_ = 0;
  ctl::SetScreenCursor(crDefault);
  popupMenu_ = savedPopup_;
  savedPopup_ = nullptr;
  if (OnStopAdjust) OnStopAdjust(this);
}

void THorizontalAxis::wheelEvent(QWheelEvent *e) {
  // Accepting the event keeps the wheel from also acting on the parent widget.
  e->accept();
  const int delta = e->angleDelta().y();
  // A usual wheel notch reports 120, which is above the largest threshold of 100 that
  // SetMouseSense allows; finer wheel movements may fall below it and do nothing.
  if (std::abs(delta) <= mouseSense_) return;
  if (e->modifiers() & Qt::ShiftModifier) {
    const Extended gainStep = 1.0L / offsetStepCount_;
    SetGain(delta > 0 ? gain_ + gainStep : gain_ - gainStep);
  } else {
    SetOffset(delta > 0 ? offset_ + offsetStep_ : offset_ - offsetStep_);
  }
}

void THorizontalAxis::enterEvent(QEnterEvent *e) {
  QWidget::enterEvent(e);
  ctl::TakeFocusOnEnter(this);
}

void THorizontalAxis::leaveEvent(QEvent *e) {
  QWidget::leaveEvent(e);
  ctl::ReturnFocusOnLeave(this);
}

void THorizontalAxis::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  ScaleWidth = width() - Labels[1]->width();
  LayoutLabels();
}

// The labels are laid out whenever anything they show changes, so painting
// needs no relayout of its own (one from inside painting would make children
// move while they are painted).
void THorizontalAxis::paintEvent(QPaintEvent *e) { QWidget::paintEvent(e); }

void THorizontalAxis::contextMenuEvent(QContextMenuEvent *e) {
  // During a drag the pointer is null, so a right-click then opens no menu.
  if (popupMenu_) popupMenu_->popup(e->globalPos());
}
