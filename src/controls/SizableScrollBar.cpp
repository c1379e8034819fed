/*
 * Maps a range of samples onto thumb pixels and back. SetMax, SetPosition and SetGain change the
 * model first, then lay out the thumb in UpdateLayout and report through ChangeUpdate; drags and
 * the wheel move the thumb first and derive position and gain from it in ReadBack. Drags, arrow
 * buttons and track presses run between BeginGesture and EndGesture, which withhold the context
 * menu meanwhile. Cursor marks are stored as samples and drawn by the bar, the thumb or a thumb
 * end, whichever covers their column.
 */
#include "controls/SizableScrollBar.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "controls/BarButton.h"
#include "controls/ControlHelpers.h"
#include "controls/GdiDraw.h"

namespace {
// A negative x stands for no mark and draws nothing.
void RedLine(QPainter &p, int x, int y1, int y2) {
  if (x < 0) return;
  p.setPen(QColor(255, 0, 0));
  // The end point is left out, as every line of the controls.
  if (y2 - 1 >= y1) p.drawLine(x, y1, x, y2 - 1);
}
}  // namespace

// ---- TSliderEdge -----------------------------------------------------------

TSliderEdge::TSliderEdge(int side, TSlider *thumb, TSizableScrollBar *bar)
    : QWidget(thumb), Side(side), thumb_(thumb), bar_(bar) {
  setCursor(Qt::SizeHorCursor);
}

void TSliderEdge::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QPalette &pal = palette();
  QColor c;
  if (thumb_->Flat)
    c = pal.color(QPalette::Button);
  else if (thumb_->Pressed)
    c = pal.color(Side == 1 ? QPalette::Dark : QPalette::Light);
  else
    c = pal.color(Side == 1 ? QPalette::Light : QPalette::Dark);
  p.fillRect(rect(), c);
  for (int i = 1; i <= 2; ++i) RedLine(p, MarkX[size_t(i)], 0, height());
}

void TSliderEdge::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  bar_->BeginGesture();
  DragSide = Side;
  thumb_->Flat = true;
  thumb_->update();
  CursorX = LastCursorX = static_cast<int>(e->globalPosition().x());
}

// Works in the edge's own coordinates: the edge travels with the thumb, so x is the shift still to
// be made, not the distance from the press. Moves 50 or more pixels above or below are ignored.
void TSliderEdge::mouseMoveEvent(QMouseEvent *e) {
  if (DragSide != Side || IgnoreMoves) return;
  const int y = static_cast<int>(e->position().y());
  if (y <= -50 || y >= height() + 50) return;
  const int tl = bar_->ThumbLeft(), tw = bar_->ThumbWidth();
  int d = static_cast<int>(e->position().x());
  // The left end moves while the right end stays: a thumb at 30, 17 wide, with d = -5 becomes 25
  // and 22, still ending at 47. With d = 12 it shrinks only by 9, to MinWidth.
  if (Side == 1) {
    if (d < 0 && (bar_->TrackLength() <= tw || tl == bar_->TrackStart())) d = 0;
    if (d < 0 && tl - bar_->TrackStart() < -d) d = -(tl - bar_->TrackStart());
    if (d > 0 && tw <= TSlider::MinWidth) d = 0;
    if (d > 0 && tw - TSlider::MinWidth < d) d = tw - TSlider::MinWidth;
    bar_->SetThumb(tl + d, tw - d);
    update();
    bar_->ReadBack();
  } else {
    CursorX = static_cast<int>(e->globalPosition().x());
    if (CursorX == LastCursorX) return;  // the edge moved under a resting pointer
    if (tw - TSlider::MinWidth < -d) d = -(tw - TSlider::MinWidth);
    if (bar_->TrackEnd() - tl - tw < d) d = bar_->TrackEnd() - tl - tw;
    bar_->SetThumb(tl, tw + d);
    update();
    bar_->ReadBack(true);
    LastCursorX = CursorX;
  }
}

void TSliderEdge::mouseReleaseEvent(QMouseEvent *e) {
  IgnoreMoves = false;
  if (e->button() != Qt::LeftButton) return;
  thumb_->Flat = false;
  thumb_->update();
  DragSide = 0;
  bar_->EndGesture();
}

// Qt delivers this in place of the second press, so no gesture is running; moves are ignored until
// the button comes up.
void TSliderEdge::mouseDoubleClickEvent(QMouseEvent *) {
  IgnoreMoves = true;
  thumb_->IgnoreMoves = true;
  bar_->ThumbDoubleClicked();
}

// ---- TSlider ---------------------------------------------------------------

TSlider::TSlider(TSizableScrollBar *bar) : QWidget(bar), bar_(bar) {
  LeftEdge = new TSliderEdge(1, this, bar);
  RightEdge = new TSliderEdge(2, this, bar);
}

// The ends are child widgets covering parts of the thumb, so each mark goes to the one widget that
// shows its column. On a 17-pixel thumb the right end starts at 13, so x = 14 becomes its column
// 1. An x of -1 takes the left branch and clears the mark on both ends.
void TSlider::DrawMark(int i) {
  const int x = MarkX[size_t(i)];
  const int leftEdgeWidth = LeftEdge->width(), rightLeft = RightEdge->x();
  if (x > leftEdgeWidth - 1 && x < rightLeft) {
    LeftEdge->MarkX[size_t(i)] = -1;
    RightEdge->MarkX[size_t(i)] = -1;
  } else if (x <= leftEdgeWidth - 1) {
    LeftEdge->MarkX[size_t(i)] = x;
    RightEdge->MarkX[size_t(i)] = -1;
  } else {
    LeftEdge->MarkX[size_t(i)] = -1;
    RightEdge->MarkX[size_t(i)] = x - rightLeft;
  }
  LeftEdge->update();
  RightEdge->update();
  update();
}

void TSlider::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QPalette &pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  if (!Flat) {
    p.setPen(pal.color(Pressed ? QPalette::Dark : QPalette::Light));
    p.drawLine(0, 0, width() - 1, 0);
    p.setPen(pal.color(Pressed ? QPalette::Light : QPalette::Dark));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
  // The ends must follow the thumb's current width before the mark test below reads their
  // positions.
  LeftEdge->move(0, LeftEdge->y());
  RightEdge->move(width() - 4, RightEdge->y());
  for (int i = 1; i <= 2; ++i) {
    const int x = MarkX[size_t(i)];
    if (x > LeftEdge->width() - 1 && x < RightEdge->x()) RedLine(p, x, 1, height() - 3);
  }
}

void TSlider::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  bar_->BeginGesture();
  Dragging = true;
  GrabX = static_cast<int>(e->position().x());
  Pressed = true;
  update();
  LeftEdge->update();
  RightEdge->update();
}

void TSlider::mouseMoveEvent(QMouseEvent *e) {
  if (!Dragging || IgnoreMoves) return;
  const int y = static_cast<int>(e->position().y());
  if (y <= -50 || y >= height() + 50) return;
  const int tl = bar_->ThumbLeft(), tw = bar_->ThumbWidth();
  // The thumb takes its coordinates along: grabbed at 5 with the pointer now at 9, it shifts by 4
  // and the pointer reads 5 again. The clamps keep it on the track with its width unchanged.
  int d = static_cast<int>(e->position().x()) - GrabX;
  if (tl - bar_->TrackStart() < -d) d = -(tl - bar_->TrackStart());
  if (bar_->TrackEnd() - (tl + tw) < d) d = bar_->TrackEnd() - (tl + tw);
  bar_->SetThumb(tl + d, tw);
  bar_->ReadBack();
}

void TSlider::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  IgnoreMoves = false;
  Dragging = false;
  Pressed = false;
  update();
  LeftEdge->update();
  RightEdge->update();
  bar_->EndGesture();
}

void TSlider::mouseDoubleClickEvent(QMouseEvent *) {
  IgnoreMoves = true;
  bar_->ThumbDoubleClicked();
}

// ---- TSizableScrollBar -----------------------------------------------------

TSizableScrollBar::TSizableScrollBar(QWidget *parent) : QWidget(parent) {
  resize(200, 15);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnShadow));
  setPalette(pal);
  setFocusPolicy(Qt::ClickFocus);
  notifyEnabled_ = false;
  buttonFontsStale_ = true;
  repeatAction_ = 0;
  repeatTicks_ = 0;
  // Runs before the thumb exists, hence the slider_ checks in SetMax and DrawCursorMark. With
  // gain_ still 0, SnapGain assumes one sample shown and sets the gain to 100.
  SetMax(100);
  course_ = 5;
  fine_ = 1;
  markSample_ = {{-1, -1, -1}};
  markX_ = {{-1, -1, -1}};
  slider_ = new TSlider(this);
  slider_->setGeometry(0, -1, height(), height());
  leftButton_ = new TBarButton(QStringLiteral("<"), this);
  rightButton_ = new TBarButton(QStringLiteral(">"), this);
  const int dpi = ctl::ScreenPixelsPerInch();
  leftButton_->SetFontSize(static_cast<int>(Round(8.0L * 96 / dpi)));
  rightButton_->SetFontSize(static_cast<int>(Round(8.0L * 96 / dpi)));
  leftButton_->OnPress = [this](QMouseEvent *e) { ButtonPress(1, e); };
  rightButton_->OnPress = [this](QMouseEvent *e) { ButtonPress(2, e); };
  leftButton_->OnRelease = [this](QMouseEvent *e) { ButtonRelease(e); };
  rightButton_->OnRelease = [this](QMouseEvent *e) { ButtonRelease(e); };
  leftButton_->OnClick = [this]() { ButtonClick(1); };
  rightButton_->OnClick = [this]() { ButtonClick(2); };
  trackStart_ = leftButton_->width() - 2;
  trackEnd_ = width() - rightButton_->width();
  trackLength_ = trackEnd_ - trackStart_;
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setInterval(100);
  connect(repeatTimer_, &QTimer::timeout, this, [this]() { RepeatTimerTick(); });
  SetPosition(10);
  SetGain(10);
  UpdateLayout();
  notifyEnabled_ = true;
}

TSizableScrollBar::~TSizableScrollBar() = default;

int TSizableScrollBar::ThumbLeft() const { return slider_ ? slider_->x() : 0; }
int TSizableScrollBar::ThumbWidth() const { return slider_ ? slider_->width() : 0; }

void TSizableScrollBar::SetThumb(int left, int width) {
  slider_->setGeometry(left, -1, std::max(width, 0), height());
  slider_->LeftEdge->setGeometry(0, 1, 2, height() - 4);
  slider_->RightEdge->setGeometry(slider_->width() - 4, 1, 2, height() - 4);
  for (int i = 1; i <= 2; ++i) DrawCursorMark(i);
}

// Values outside 9..132000 are ignored, not clamped.
void TSizableScrollBar::SetMax(int32_t v) {
  if (v == max_ || v < 9 || v > 132000) return;
  max_ = v;
  if (slider_) {
    SetThumb(static_cast<int>(Round(static_cast<Extended>(position_) / max_ * trackLength_ + trackStart_)),
             ThumbWidth());
    UpdateLayout();
  }
  ChangeUpdate();
}

// Clamps instead of rejecting. The fit test scales by the whole widget width, not the track: with
// W 200, a 20-pixel thumb and max_ 100, v = 95 gives 190 + 20 and fails, so position_ becomes 90.
// UpdateLayout then finds 180 + 20 >= 200 and settles on 87.
void TSizableScrollBar::SetPosition(int32_t v) {
  if (v == position_) return;
  const int W = width(), tw = ThumbWidth();
  if (v >= 0 && Round(static_cast<Extended>(v) / max_ * W) + tw < W)
    position_ = v;
  else if (v < 0)
    position_ = 0;
  else
    position_ = static_cast<int32_t>(Round(static_cast<Extended>(W - tw) / W * max_));
  SetThumb(static_cast<int>(Round(static_cast<Extended>(position_) / max_ * trackLength_ + trackStart_)), tw);
  UpdateLayout();
  ChangeUpdate();
}

// Too high a gain is lowered so that the thumb keeps MinWidth: a 172-pixel track allows 172 / 8 =
// 21.5. If the wider thumb does not fit right of its present left end, the position is pulled back
// until the window ends at max_; gain 2 with max_ 100 then gives position 50.
void TSizableScrollBar::SetGain(Extended v) {
  if (v == gain_ || v == 0) return;
  const Extended TL = trackLength_;
  const Extended w = TL / v;
  if (TSlider::MinWidth < w && (width() - ThumbLeft()) > w) {
    gain_ = v;
  } else if (w <= TSlider::MinWidth) {
    gain_ = TL / TSlider::MinWidth;
  } else {
    gain_ = v;
    position_ = static_cast<int32_t>(Round((TL - Round(TL / gain_)) / TL * max_));
  }
  SetThumb(ThumbLeft(), static_cast<int>(Trunc(TL / gain_)));
  UpdateLayout();
  ChangeUpdate();
}

void TSizableScrollBar::SetFine(int32_t v) {
  if (v != fine_ && v >= 1) fine_ = v;
}

void TSizableScrollBar::SetCourse(int32_t v) {
  if (v != course_ && v >= 1) course_ = v;
}

void TSizableScrollBar::SetHeight(int v) {
  if (v == height() || v < 11 || v > Trunc(width() / 3.0L)) return;
  resize(width(), v);
  // A hidden widget gets its resize event only when shown, so the layout is done here at once.
  UpdateLayout();
  update();
}

void TSizableScrollBar::SetWidth(int v) {
  if (v == width() || v < 55 || v <= 3 * height()) return;
  resize(v, height());
  update();
  UpdateLayout();
}

void TSizableScrollBar::SetHintTotal(const QString &h) {
  if (h == hintTotal_) return;
  hintTotal_ = h;
  setToolTip(h);
}

// The thumb, its ends and the buttons show no tooltips of their own; their
// hints only become the status text.
void TSizableScrollBar::SetHintSldr(const QString &h) {
  if (h == hintSldr_) return;
  hintSldr_ = h;
  slider_->setStatusTip(h);
}

void TSizableScrollBar::SetHintSldrEdge(const QString &h) {
  if (h == hintSldrEdge_) return;
  hintSldrEdge_ = h;
  slider_->LeftEdge->setStatusTip(h);
  slider_->RightEdge->setStatusTip(h);
}

void TSizableScrollBar::SetHintBtn(const QString &h) {
  if (h == hintBtn_) return;
  hintBtn_ = h;
  leftButton_->setStatusTip(h);
  rightButton_->setStatusTip(h);
}

// Reports even if nothing changed meanwhile, so a caller can put several setters after
// DisableOnChange and get one OnChange here.
void TSizableScrollBar::EnableOnChange() {
  notifyEnabled_ = true;
  ChangeUpdate();
}

void TSizableScrollBar::ChangeUpdate() {
  ChangePending = true;
  ApplyChange();
}

// Makes the window end on a whole sample. With max_ 100, position 10 and gain 10.1176 the end is
// Trunc(10 + 9.88 + 0.5) = 20, so ten samples show and the gain becomes 10. An end past max_ is
// cut to max_, and a window under half a sample is widened to one sample, gain max_. Capping
// position_ at max_ - 1 leaves at least one sample to show.
void TSizableScrollBar::SnapGain() {
  if (position_ > max_ - 1) position_ = max_ - 1;
  const int64_t end = gain_ != 0 ? Trunc(position_ + max_ / gain_ + 0.5L) : position_ + 1;
  if (end > max_) {
    if (max_ - position_ != 0) gain_ = static_cast<Extended>(max_) / (max_ - position_);
  } else if (end - position_ != 0) {
    gain_ = static_cast<Extended>(max_) / (end - position_);
  } else {
    gain_ = max_;
  }
}

void TSizableScrollBar::ApplyChange() {
  if (!ChangePending) return;
  // With notifications off the flag stays set, though gain and marks are still updated. It is
  // cleared before OnChange runs, so a change the handler makes with notifications off stays
  // pending.
  if (notifyEnabled_) ChangePending = false;
  SnapGain();
  MaxGain = static_cast<Extended>(trackLength_) / TSlider::MinWidth;
  for (int i = 1; i <= 2; ++i) DrawCursorMark(i);
  if (OnChange && notifyEnabled_) OnChange(this);
}

void TSizableScrollBar::UpdateLayout() {
  if (!slider_) return;
  const int H = height(), W = width();
  leftButton_->setGeometry(-1, -1, H, H);
  rightButton_->setGeometry(W - H - 1, -1, H, H);
  // The button widths must be set first. At 200 by 15 the track runs from 13 to 185, 172 pixels,
  // overlapping each button by one column.
  trackStart_ = leftButton_->width() - 2;
  trackEnd_ = W - rightButton_->width();
  trackLength_ = trackEnd_ - trackStart_;
  int tw = ThumbWidth();
  if (gain_ > 0.0001L || gain_ < -0.0001L) tw = static_cast<int>(Trunc(trackLength_ / gain_));
  // When the thumb would reach the right border, the start moves left, 3 samples below the rounded
  // limit, and the gain stays.
  if (Round(static_cast<Extended>(position_) / max_ * W) + tw >= W)
    position_ = static_cast<int32_t>(Round(static_cast<Extended>(W - tw) / W * max_) - 3);
  const int left = static_cast<int>(Round(static_cast<Extended>(position_) / max_ * trackLength_ + trackStart_));
  if (gain_ > 0.0001L || gain_ < -0.0001L) tw = static_cast<int>(Trunc(trackLength_ / gain_));
  SetThumb(left, tw);
  update();
}

// Inverse of UpdateLayout: on the 172-pixel track from 13 with max_ 100, a thumb at 30, 17 wide,
// gives position Round(17 / 172 * 100) = 10 and gain 10.1176, which SnapGain turns into 10. The
// thumb is not laid out again, so it stays where the pointer put it. Its width must not be 0.
void TSizableScrollBar::ReadBack(bool snap) {
  const int32_t p = static_cast<int32_t>(
      Round(static_cast<Extended>(ThumbLeft() - trackStart_) / trackLength_ * max_));
  const Extended g = static_cast<double>(trackLength_) / static_cast<double>(ThumbWidth());
  if (p != position_ || std::fabs(gain_ - g) > 1e-5L) {
    position_ = p;
    gain_ = g;
    if (snap) SnapGain();
    ChangeUpdate();
  }
}

void TSizableScrollBar::SetCursorMark(int index, int32_t sample) {
  if (index < 1 || index > 2) throw std::out_of_range("cursor mark index");
  if (sample == markSample_[size_t(index)]) return;
  markSample_[size_t(index)] = sample;
  DrawCursorMark(1);
  DrawCursorMark(2);
}

int32_t TSizableScrollBar::GetCursorMark(int index) const {
  if (index < 1 || index > 2) throw std::out_of_range("cursor mark index");
  return markSample_[size_t(index)];
}

// Sample 50 of 100 on the 172-pixel track from 13 gives column 13 + 86 = 99. If the thumb covers
// that column it takes the mark over, otherwise the bar draws it. The unset sample -1 lands at the
// track start or left of it, within the left button's area or off the bar.
void TSizableScrollBar::DrawCursorMark(int i) {
  if (!slider_ || !parentWidget()) return;
  const int x = trackStart_ + static_cast<int>(Trunc(static_cast<Extended>(markSample_[size_t(i)]) *
                                                     trackLength_ / max_));
  const int tl = ThumbLeft(), tw = ThumbWidth();
  if (tl <= x && x <= tl + tw) {
    slider_->MarkX[size_t(i)] = x - tl - 1;
    slider_->DrawMark(i);
    // The bar's own mark is erased but keeps its column.
    hiddenBarMark_[size_t(i)] = true;
    update();
  } else {
    slider_->MarkX[size_t(i)] = -1;
    slider_->DrawMark(i);
    markX_[size_t(i)] = x;
    hiddenBarMark_[size_t(i)] = false;
    update();
  }
}

void TSizableScrollBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (buttonFontsStale_) {
    const int dpi = ctl::ScreenPixelsPerInch();
    const int size = static_cast<int>(Round(96.0L / dpi * leftButton_->height() / 2));
    leftButton_->SetFontSize(size);
    rightButton_->SetFontSize(size);
    buttonFontsStale_ = false;
  }
  for (int i = 1; i <= 2; ++i)
    if (!hiddenBarMark_[size_t(i)]) RedLine(p, markX_[size_t(i)], 0, height());
}

void TSizableScrollBar::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // The corrective resize below can re-enter this handler; the inner call stops here and the outer
  // one does the layout.
  if (inResize_) return;
  int H = std::max(height(), 11);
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

// The menu is set aside so that a right click during a drag opens nothing. Begin and End must
// alternate, as a second Begin would save the null pointer. A menu set during a gesture is
// overwritten by EndGesture.
void TSizableScrollBar::BeginGesture() {
  savedPopup_ = popupMenu_;
  popupMenu_ = nullptr;
  gestureActive_ = true;
  if (OnStartAdjust) OnStartAdjust(this);
}

void TSizableScrollBar::EndGesture() {
  // The second release of a double click on the thumb has no BeginGesture before it; without this
  // test it would replace popupMenu_ with the null savedPopup_.
  if (!gestureActive_) return;
  gestureActive_ = false;
  if (OnStopAdjust) OnStopAdjust(this);
  for (int i = 1; i <= 2; ++i) DrawCursorMark(i);
  popupMenu_ = savedPopup_;
  savedPopup_ = nullptr;
}

void TSizableScrollBar::ThumbDoubleClicked() {
  if (OnDblClick) OnDblClick(this);
}

void TSizableScrollBar::ButtonPress(int action, QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  BeginGesture();
  (action == 1 ? leftButton_ : rightButton_)->SetLowered(true);
  repeatTimer_->start();
  // RepeatTimerTick skips five 100 ms ticks, so repeating begins about 600 ms after the press; the
  // single step comes from ButtonClick.
  repeatTicks_ = 0;
  repeatAction_ = action;
}

void TSizableScrollBar::ButtonRelease(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton) return;
  leftButton_->SetLowered(false);
  rightButton_->SetLowered(false);
  repeatTimer_->stop();
  repeatAction_ = 0;
  EndGesture();
}

void TSizableScrollBar::ButtonClick(int action) {
  if (action == 1) {
    if (position_ >= fine_) SetPosition(position_ - fine_);
  } else if (position_ < max_ - max_ / gain_) {
    SetPosition(position_ + fine_);
  }
}

void TSizableScrollBar::RepeatTimerTick() {
  if (repeatAction_ == 0) return;
  if (++repeatTicks_ <= 5) return;
  // Start of the last full window, 90 for max_ 100 and gain 10. A repeat must not pass it: with
  // course_ 5, position 85 still steps right but 86 does not.
  const Extended lastStart = max_ - max_ / gain_;
  // Each step goes through the position setter, which moves the thumb and
  // runs the change update.
  switch (repeatAction_) {
    case 1: if (position_ >= fine_) SetPosition(position_ - fine_); break;
    case 2: if (position_ <= lastStart - fine_) SetPosition(position_ + fine_); break;
    case 3: if (position_ >= course_) SetPosition(position_ - course_); break;
    case 4: if (position_ <= lastStart - course_) SetPosition(position_ + course_); break;
    default: break;
  }
}

void TSizableScrollBar::mousePressEvent(QMouseEvent *e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(e->position().x());
  BeginGesture();
  if (x < ThumbLeft())
    repeatAction_ = 3;
  else if (x > ThumbLeft() + ThumbWidth())
    repeatAction_ = 4;
  if (repeatAction_ != 0) {
    // Counts the five waiting ticks as done, so paging starts 100 ms after the press. The
    // direction is fixed by the press and does not change when the thumb reaches the pointer.
    repeatTicks_ = 5;
    repeatTimer_->start();
  }
}

void TSizableScrollBar::mouseReleaseEvent(QMouseEvent *e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  repeatTimer_->stop();
  repeatAction_ = 0;
  EndGesture();
}

// Qt sends no second press for a double click, so it is run here and fast clicking on the track
// keeps paging.
void TSizableScrollBar::mouseDoubleClickEvent(QMouseEvent *e) {
  mousePressEvent(e);
  if (OnDblClick) OnDblClick(this);
}

void TSizableScrollBar::wheelEvent(QWheelEvent *e) {
  e->accept();
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  // The step is in pixels and uses only the sign of the delta: with course_ 5 the thumb goes from
  // 30 to 40, which ReadBack turns into position 16 on a 172-pixel track from 13 with max_ 100.
  // Shift changes the width and leaves the left end fixed.
  int s = 2 * course_ * (delta > 0 ? 1 : -1);
  const int tl = ThumbLeft(), tw = ThumbWidth();
  if (e->modifiers() & Qt::ShiftModifier) {
    if (tw - TSlider::MinWidth < -s) s = -(tw - TSlider::MinWidth);
    if (trackEnd_ - tl - tw < s) s = trackEnd_ - tl - tw;
    SetThumb(tl, tw + s);
  } else {
    if (-s > tl - trackStart_) s = -(tl - trackStart_);
    if (trackEnd_ - (tl + tw) < s) s = trackEnd_ - (tl + tw);
    SetThumb(tl + s, tw);
  }
  ReadBack();
}

void TSizableScrollBar::enterEvent(QEnterEvent *e) {
  QWidget::enterEvent(e);
  ctl::TakeFocusOnEnter(this);
}

void TSizableScrollBar::leaveEvent(QEvent *e) {
  QWidget::leaveEvent(e);
  ctl::ReturnFocusOnLeave(this);
}

void TSizableScrollBar::contextMenuEvent(QContextMenuEvent *e) {
  if (popupMenu_) popupMenu_->popup(e->globalPos());
}
