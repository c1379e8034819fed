/*
 * Shows a pre-trigger value as a slider on a horizontal track and lets the user change it by
 * dragging, buttons, paging in the track or the wheel. Every value ends in UpdateScale, which sets
 * full scale and steps for the kind, works out the post-trigger samples and places the slider.
 * User actions go through Choose, which marks a change, and Fire then reports it. One timer serves
 * both buttons and paging, with repeatAction_ telling which is running. The slider is a child
 * widget that passes its mouse events on to the bar.
 */
#include "controls/TriggerPosBar.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "controls/BarButton.h"
#include "controls/ControlHelpers.h"
#include "controls/GdiDraw.h"
#include "shared/Settings.h"

// ---- TTriggerPosSlider -----------------------------------------------------

TTriggerPosSlider::TTriggerPosSlider(TTriggerPosBar *bar) : QWidget(bar), bar_(bar) {
  setCursor(Qt::SizeHorCursor);
  QFont f(QStringLiteral("Arial"));
  // Scales the points so that the text keeps its pixel size: 9 points at 96 dots per inch and 6
  // points at 144 are both 12 pixels.
  f.setPointSize(static_cast<int>(Round(9.0L * 96 / ctl::ScreenPixelsPerInch())));
  setFont(f);
}

void TTriggerPosSlider::paintEvent(QPaintEvent *) {
  if (width() != 9) resize(9, height());
  QPainter p(this);
  p.fillRect(rect(), ToQColor(bar_->clBackColor()));
  p.setPen(ToQColor(bar_->clFrontColor()));
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("^"));
}

void TTriggerPosSlider::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  GrabX = static_cast<int>(e->position().x());
  bar_->SliderPressed();
  Dragging = true;
}

void TTriggerPosSlider::mouseMoveEvent(QMouseEvent *e) {
  if (!Dragging) return;
  // The position is relative to the slider, which moves along, so this is the distance still to go
  // and not the whole drag. Grabbed at 4 with the pointer now at 10 it gives 6; once the slider
  // has followed, it gives 0.
  bar_->SliderMoved(static_cast<int>(e->position().x()) - GrabX);
}

void TTriggerPosSlider::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton || !Dragging) return;
  Dragging = false;
  bar_->SliderReleased();
}

// ---- TTriggerPosBar --------------------------------------------------------

TTriggerPosBar::TTriggerPosBar(QWidget *parent) : QWidget(parent) {
  // Keeps resizeEvent from laying out the slider and the buttons before they exist.
  inResize_ = true;
  resize(200, 15);
  inResize_ = false;
  frontColor_ = clWhite;
  backColor_ = clBtnShadow;
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnShadow));
  setPalette(pal);
  setFocusPolicy(Qt::ClickFocus);
  sampleFrequency_ = 1;
  buttonFontsStale_ = true;
  repeatAction_ = repeatTicks_ = 0;
  coarseStep_ = 5;
  fineStep_ = 1;
  fullScale_ = 100;
  recordLength_ = 1;
  numberOfSteps_ = 10;
  slider_ = new TTriggerPosSlider(this);
  slider_->setGeometry(0, -1, 9, height());
  leftButton_ = new TBarButton(QStringLiteral("<"), this);
  rightButton_ = new TBarButton(QStringLiteral(">"), this);
  const int size = static_cast<int>(Round(8.0L * 96 / ctl::ScreenPixelsPerInch()));
  leftButton_->SetFontSize(size);
  rightButton_->SetFontSize(size);
  leftButton_->setGeometry(-1, -1, height(), height());
  rightButton_->setGeometry(width() - height() - 1, -1, height(), height());
  // Action 1 is the left button and 2 the right one, the same codes RepeatTimerTick uses; 3 and 4
  // are paging left and right.
  leftButton_->OnPress = [this](QMouseEvent *e) { ButtonPress(1, e); };
  rightButton_->OnPress = [this](QMouseEvent *e) { ButtonPress(2, e); };
  leftButton_->OnRelease = [this](QMouseEvent *e) { ButtonRelease(e); };
  rightButton_->OnRelease = [this](QMouseEvent *e) { ButtonRelease(e); };
  leftButton_->OnClick = [this]() { ButtonClick(1); };
  rightButton_->OnClick = [this]() { ButtonClick(2); };
  // At 200 by 15 pixels the track runs from 13 to 185, a length of 172, which leaves the 9 pixel
  // slider 163 pixels of travel.
  trackStart_ = leftButton_->width() - 2;
  trackEnd_ = width() - rightButton_->width();
  trackLength_ = trackEnd_ - trackStart_;
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setInterval(100);
  connect(repeatTimer_, &QTimer::timeout, this, [this]() { RepeatTimerTick(); });
  kind_ = ptPercentage;
  value_ = 10;
  UpdateScale();
  UpdateLayout();
  changePending_ = false;
  notifyEnabled_ = true;
}

TTriggerPosBar::~TTriggerPosBar() = default;

int TTriggerPosBar::SliderLeft() const { return slider_->x(); }
int TTriggerPosBar::SliderWidth() const { return slider_->width(); }

void TTriggerPosBar::Fire() {
  if (OnChange && notifyEnabled_ && changePending_) {
    // Cleared before the call, so a handler that leads back here does not report the same change
    // twice. While reporting is disabled the flag stays set for EnableOnChange.
    changePending_ = false;
    OnChange(this);
  }
}

void TTriggerPosBar::EnableOnChange() {
  notifyEnabled_ = true;
  Fire();
}

// Values set from outside are kept as they are, whatever the bar's width:
// the slider only shows them, and only the user's own actions report a change.
void TTriggerPosBar::SetPreTrigValue(Extended v) {
  if (v == value_) return;
  value_ = v;
  UpdateScale();
}

void TTriggerPosBar::SetPreTrigKind(TPreTrigKind k) {
  if (k == kind_) return;
  kind_ = k;
  UpdateScale();
}

void TTriggerPosBar::SetRecordLength(int32_t n) {
  if (n == recordLength_) return;
  recordLength_ = n;
  UpdateScale();
}

void TTriggerPosBar::SetSampleFrequency(Extended f) {
  if (f == sampleFrequency_) return;
  sampleFrequency_ = f;
  UpdateScale();
}

void TTriggerPosBar::SetNumberOfSteps(int n) {
  // 0 would divide by zero and from 200 on the percent step rounds to 0.
  if (n == numberOfSteps_ || n < 1 || n > 199) return;
  numberOfSteps_ = n;
  // Whole-number division: 10 steps give a fine step of 10 and a coarse one of 20, 30 steps give 3
  // and 6. A result of 0 is not taken over, because a step of 0 would never move the value.
  if (100 / n >= 1) fineStep_ = 100 / n;
  if (200 / n >= 1) coarseStep_ = 200 / n;
  UpdateScale();
}

// Full scale and steps of the kind, the post-trigger samples of the value
// (split by the settings' own rule) and the slider's place.
void TTriggerPosBar::UpdateScale() {
  switch (kind_) {
    case ptPercentage:
      fullScale_ = 100;
      if (100 / numberOfSteps_ >= 1) fineStep_ = 100 / numberOfSteps_;
      if (200 / numberOfSteps_ >= 1) coarseStep_ = 200 / numberOfSteps_;
      break;
    case ptSamples:
      fullScale_ = recordLength_;
      fineStep_ = 1;
      coarseStep_ = 5;
      break;
    case ptTime:
      // Without a sample frequency time cannot be related to the record, so full scale, steps and
      // PostSamples keep their last values.
      if (sampleFrequency_ != 0) {
        fullScale_ = recordLength_ / sampleFrequency_;
        fineStep_ = 1;
        coarseStep_ = 5;
      }
      break;
  }
  if (kind_ != ptTime || sampleFrequency_ != 0)
    PostSamples = recordLength_ - PreTrigSamplesOf(kind_, value_, recordLength_, sampleFrequency_);
  PlaceSlider();
}

// The slider over the value, held inside the track whatever the value.
void TTriggerPosBar::PlaceSlider() {
  const int span = std::max(0, trackLength_ - SliderWidth());
  // A zero full scale or a result that is not finite counts as 0. At the default size a value of
  // 10 out of 100 lands at 13 + Round(163 * 0.1) = 29. The clamping affects the slider alone, not
  // value_.
  const Extended f = fullScale_ != 0 && std::isfinite(value_ / fullScale_) ? std::clamp<Extended>(value_ / fullScale_, 0, 1) : 0;
  const int left = trackStart_ + static_cast<int>(Round(span * f));
  slider_->move(left, slider_->y());
  sliderOffset_ = left - trackStart_;
}

// The value the slider's place stands for (a drag): in percent a whole step.
Extended TTriggerPosBar::ValueAtSlider() const {
  const Extended span = trackLength_ - SliderWidth();
  const Extended f = span != 0 ? (SliderLeft() - trackStart_) / span : 0;
  if (kind_ != ptPercentage) return f * fullScale_;
  // Up to 199 steps this rounds to at least 1, so the division below is sound. With 10 steps a
  // slider at 29 gives 16 / 163 = 9.8 percent, which becomes 10. Other kinds return the plain
  // fraction of full scale.
  const Extended s = Round(100.0L / numberOfSteps_);
  return Round(f * 100 / s) * s;
}

// The buttons and paging work in percent: another kind is taken over at the
// nearest whole step.
void TTriggerPosBar::TakePercent() {
  if (kind_ == ptPercentage) return;
  // The fraction is taken before the kind changes, while fullScale_ still belongs to the old kind.
  // 240 of 1000 samples with 10 steps becomes 20 percent, and the bar stays in percent afterwards.
  const Extended f = fullScale_ != 0 ? value_ / fullScale_ : 0;
  const Extended s = Round(100.0L / numberOfSteps_);
  kind_ = ptPercentage;
  value_ = Round(f * 100 / s) * s;
  UpdateScale();
}

// A value the user chose: kept, shown, and reported.
void TTriggerPosBar::Choose(Extended v) {
  value_ = v;
  // Comes before any report, so that PostSamples already fits the new value when OnChange runs.
  // Choose itself does not report; the caller does that with Fire.
  UpdateScale();
  changePending_ = true;
}

void TTriggerPosBar::UpdateLayout() {
  const int H = height(), W = width();
  // The buttons are placed first, because the track is measured from their widths and the slider
  // from the track.
  leftButton_->setGeometry(-1, -1, H, H);
  rightButton_->setGeometry(W - H - 1, -1, H, H);
  trackStart_ = leftButton_->width() - 2;
  trackEnd_ = W - rightButton_->width();
  trackLength_ = trackEnd_ - trackStart_;
  slider_->setGeometry(slider_->x(), -1, 9, H);
  PlaceSlider();
  update();
}

void TTriggerPosBar::SetFrontColor(TColor c) {
  if (c == frontColor_) return;
  frontColor_ = c;
  slider_->update();
}

void TTriggerPosBar::SetBackColor(TColor c) {
  if (c == backColor_) return;
  backColor_ = c;
  slider_->update();
}

void TTriggerPosBar::SetHeight(int v) {
  // Height must stay between 15 and a third of the width. A value outside is ignored here, whereas
  // resizeEvent corrects it.
  if (v == height() || v < 15 || v > Trunc(width() / 3.0L)) return;
  inResize_ = true;
  resize(width(), v);
  inResize_ = false;
  UpdateLayout();
}

void TTriggerPosBar::SetWidth(int v) {
  if (v == width() || v < 55 || v <= 3 * height()) return;
  inResize_ = true;
  resize(v, height());
  inResize_ = false;
  UpdateLayout();
}

void TTriggerPosBar::SetHintTotal(const QString &h) {
  if (h == hintTotal_) return;
  hintTotal_ = h;
  setToolTip(h);
}

void TTriggerPosBar::SetHintSlider(const QString &h) {
  if (h == hintSlider_) return;
  hintSlider_ = h;
  slider_->setStatusTip(h);
}

void TTriggerPosBar::SetHintBtn(const QString &h) {
  if (h == hintBtn_) return;
  hintBtn_ = h;
  leftButton_->setStatusTip(h);
  rightButton_->setStatusTip(h);
}

void TTriggerPosBar::TakeMenu() {
  // A second call would save the already emptied pointer over the real menu, so the flag lets only
  // the first one through until GiveMenu.
  if (menuTaken_) return;
  savedPopup_ = popupMenu_;
  popupMenu_ = nullptr;
  menuTaken_ = true;
}

void TTriggerPosBar::GiveMenu() {
  if (!menuTaken_) return;
  popupMenu_ = savedPopup_;
  savedPopup_ = nullptr;
  menuTaken_ = false;
}

void TTriggerPosBar::SliderPressed() {
  TakeMenu();
  // Swapped colours show that the slider is held. SliderReleased swaps them back, so each press
  // needs exactly one release.
  std::swap(frontColor_, backColor_);
  slider_->update();
  ctl::SetScreenCursor(crNone);
}

void TTriggerPosBar::SliderMoved(int d) {
  const int left = SliderLeft(), sw = SliderWidth();
  int target;
  // A move past either end stops at that end. Between them the slider snaps to the nearest step.
  if (left - trackStart_ < -d) {
    target = trackStart_;
  } else if (trackEnd_ - (left + sw) < d) {
    target = trackEnd_ - sw;
  } else {
    const Extended span = trackLength_ - sw;
    // With 10 steps, a slider at 29 and a move of 20, 10 * 36 / 163 rounds to step 2, and the
    // slider goes to 13 + 33 = 46. ValueAtSlider then reads 20 percent.
    const int64_t k = Round(numberOfSteps_ * (left + d - trackStart_) / span);
    target = trackStart_ + static_cast<int>(Round(static_cast<Extended>(k) / numberOfSteps_ * span));
  }
  slider_->move(target, slider_->y());
  Choose(ValueAtSlider());
  Fire();
}

void TTriggerPosBar::SliderReleased() {
  std::swap(frontColor_, backColor_);
  slider_->update();
  ctl::SetScreenCursor(crDefault);
  // The pointer was hidden while dragging and may be past the end of the track, so it reappears in
  // the middle of the slider.
  QCursor::setPos(slider_->mapToGlobal(QPoint(static_cast<int>(Round(SliderWidth() / 2.0L)),
                                              static_cast<int>(Round(slider_->height() / 2.0L)))));
  GiveMenu();
}

void TTriggerPosBar::ButtonPress(int action, QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  TakeMenu();
  repeatTimer_->start();
  (action == 1 ? leftButton_ : rightButton_)->SetLowered(true);
  // The press takes no step itself: the click does, and the timer joins in once the button has
  // been held for more than five ticks.
  repeatTicks_ = 0;
  repeatAction_ = action;
}

void TTriggerPosBar::ButtonRelease(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  repeatTimer_->stop();
  leftButton_->SetLowered(false);
  rightButton_->SetLowered(false);
  repeatAction_ = 0;
  GiveMenu();
}

void TTriggerPosBar::ButtonClick(int action) {
  TakePercent();
  if (action == 1) {
    // A step that would leave the range 0 to 100 is dropped, not shortened: at 95 with a step of
    // 10 the right button leaves 95.
    if (value_ >= fineStep_) value_ -= fineStep_;
  } else if (value_ <= 100 - fineStep_) {
    value_ += fineStep_;
  }
  Choose(value_);
  Fire();
}

void TTriggerPosBar::RepeatTimerTick() {
  if (repeatAction_ == 0) return;
  // Five ticks of 100 ms pass before a held button repeats. Paging starts its count at 5 and
  // therefore acts on the first tick.
  if (++repeatTicks_ <= 5) return;
  TakePercent();
  switch (repeatAction_) {
    case 1:
      if (value_ >= fineStep_) Choose(value_ - fineStep_);
      break;
    case 2:
      if (value_ <= 100 - fineStep_) Choose(value_ + fineStep_);
      break;
    case 3:
      // Pages towards the click until a step takes the slider past it; that step is taken back and
      // the repeat ends. Fire comes later, so the overshoot is never reported.
      if (value_ >= coarseStep_ && SliderLeft() > clickX_) {
        Choose(value_ - coarseStep_);
        if (SliderLeft() < clickX_) {
          Choose(value_ + coarseStep_);
          targetReached_ = true;
        }
      }
      break;
    case 4:
      // The same to the right, measured from the slider's right edge.
      if (value_ <= 100 - coarseStep_ && SliderLeft() + SliderWidth() < clickX_) {
        Choose(value_ + coarseStep_);
        if (SliderLeft() + SliderWidth() > clickX_) {
          Choose(value_ - coarseStep_);
          targetReached_ = true;
        }
      }
      break;
    default:
      break;
  }
  changePending_ = true;
  Fire();
  if (targetReached_) {
    repeatAction_ = 0;
    targetReached_ = false;
    repeatTimer_->stop();
  }
}

void TTriggerPosBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  // A resize merely marks the fonts as stale; their sizes are worked out here, once the final
  // height is known.
  if (buttonFontsStale_) {
    buttonFontsStale_ = false;
    const Extended k = 96.0L / ctl::ScreenPixelsPerInch();
    const int size = static_cast<int>(Round(k * (leftButton_->height() - 2) / 2));
    leftButton_->SetFontSize(size);
    rightButton_->SetFontSize(size);
    QFont f = slider_->font();
    // A very low bar could round to 0, and a font needs a point size above 0.
    f.setPointSize(std::max(1, static_cast<int>(Round(k * slider_->height() / 2))));
    slider_->setFont(f);
  }
}

void TTriggerPosBar::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // Resizes made by the bar itself end here; the code that started them does the layout.
  if (inResize_) return;
  int H = std::max(height(), 15);
  // Forces the width to at least three times the height: 200 by 80 becomes 200 by 66. The flag
  // around resize below keeps the correction from starting another one.
  if (H > Trunc(width() / 3.0L)) H = static_cast<int>(Trunc(width() / 3.0L));
  int W = std::max(width(), 55);
  if (W < 3 * H) W = 3 * H;
  if (W != width() || H != height()) {
    inResize_ = true;
    resize(W, H);
    inResize_ = false;
  }
  UpdateLayout();
  buttonFontsStale_ = true;
}

void TTriggerPosBar::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(e->position().x());
  // A press beside the slider pages towards the pointer; anywhere else nothing starts.
  if (x < SliderLeft())
    repeatAction_ = 3;
  else if (x > SliderLeft() + SliderWidth())
    repeatAction_ = 4;
  else
    return;
  TakeMenu();
  repeatTicks_ = 5;
  repeatTimer_->start();
  clickX_ = x;
  targetReached_ = false;
}

void TTriggerPosBar::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  repeatAction_ = 0;
  repeatTimer_->stop();
  GiveMenu();
}

void TTriggerPosBar::wheelEvent(QWheelEvent *e) {
  e->accept();
  if (e->modifiers() & Qt::ShiftModifier) return;
  const int delta = e->angleDelta().y();
  // One step in the unit of the present kind: 1000 samples with 10 steps move by 100. Unlike the
  // buttons, the wheel does not switch to percent. A step beyond either end is dropped.
  const Extended s = fullScale_ / numberOfSteps_;
  if (delta > 0 && value_ + s <= fullScale_) Choose(value_ + s);
  else if (delta < 0 && value_ - s >= 0) Choose(value_ - s);
  Fire();
}

void TTriggerPosBar::enterEvent(QEnterEvent *e) {
  QWidget::enterEvent(e);
  ctl::TakeFocusOnEnter(this);
}

void TTriggerPosBar::leaveEvent(QEvent *e) {
  QWidget::leaveEvent(e);
  ctl::ReturnFocusOnLeave(this);
}

void TTriggerPosBar::contextMenuEvent(QContextMenuEvent *e) {
  if (popupMenu_) popupMenu_->popup(e->globalPos());
}
