// Horizontal bar under the plot that shows and changes which part of the
// record is on screen: the thumb's left end is the first sample shown, its
// width the share shown (zoom gain = nMax / samples shown). Dragging the
// thumb scrolls, dragging its ends zooms; "<" and ">" step, the track pages,
// the wheel scrolls (with Shift zooms). Red marks show the cursors.
#pragma once

#include <QWidget>
#include <array>

#include "controls/ControlTypes.h"
#include "shared/Rtl.h"

class QMenu;
class QTimer;
class TBarButton;
class TSizableScrollBar;
class TSlider;

// One end of the thumb; dragging it resizes the thumb.
class TSliderEdge : public QWidget {
 public:
  TSliderEdge(int side, TSlider *thumb, TSizableScrollBar *bar);
  int Side;  // 1 left, 2 right
  int DragSide = 0;
  bool IgnoreMoves = false;
  int LastCursorX = 0, CursorX = 0;
  std::array<int, 3> MarkX{{-1, -1, -1}};  // per mark 1 and 2
  void DrawEdgeMark(int i) { (void)i; update(); }

 protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

 private:
  TSlider *thumb_;
  TSizableScrollBar *bar_;
};

// The thumb.
class TSlider : public QWidget {
 public:
  TSlider(TSizableScrollBar *bar);
  static constexpr int MinWidth = 8;
  bool Dragging = false;
  int GrabX = 0;
  bool IgnoreMoves = false;
  bool Pressed = false;  // lowered look while dragged
  bool Flat = false;     // flat look while an end is dragged
  TSliderEdge *LeftEdge = nullptr;
  TSliderEdge *RightEdge = nullptr;
  std::array<int, 3> MarkX{{-1, -1, -1}};
  void DrawMark(int i);

 protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

 private:
  TSizableScrollBar *bar_;
};

class TSizableScrollBar : public QWidget {
  Q_OBJECT
 public:
  explicit TSizableScrollBar(QWidget *parent = nullptr);
  ~TSizableScrollBar() override;

  int32_t nMax() const { return max_; }
  void SetMax(int32_t v);
  int32_t nPosition() const { return position_; }
  void SetPosition(int32_t v);
  Extended rGain() const { return gain_; }
  void SetGain(Extended v);
  int32_t nFine() const { return fine_; }
  void SetFine(int32_t v);
  int32_t nCourse() const { return course_; }
  void SetCourse(int32_t v);
  int Height() const { return height(); }
  void SetHeight(int v);
  int Width() const { return width(); }
  void SetWidth(int v);
  const QString &HintTotal() const { return hintTotal_; }
  void SetHintTotal(const QString &h);
  const QString &HintSldr() const { return hintSldr_; }
  void SetHintSldr(const QString &h);
  const QString &HintSldrEdge() const { return hintSldrEdge_; }
  void SetHintSldrEdge(const QString &h);
  const QString &HintBtn() const { return hintBtn_; }
  void SetHintBtn(const QString &h);
  QMenu *PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu *m) { popupMenu_ = m; }

  TNotifyEvent OnChange;
  TNotifyEvent OnStartAdjust;
  TNotifyEvent OnStopAdjust;
  TNotifyEvent OnDblClick;

  Extended MaxGain = 0;
  bool ChangePending = false;

  void DisableOnChange() { notifyEnabled_ = false; }
  void EnableOnChange();
  void SetCursorMark(int index, int32_t sample);
  int32_t GetCursorMark(int index) const;

  // The 100 ms auto-repeat step (the timer calls it; tests may too).
  void RepeatTimerTick();

  // Geometry and state, read by the thumb, its ends and tests.
  TSlider *Slider() const { return slider_; }
  TBarButton *LeftButton() const { return leftButton_; }
  TBarButton *RightButton() const { return rightButton_; }
  QTimer *RepeatTimer() const { return repeatTimer_; }
  int TrackStart() const { return trackStart_; }
  int TrackEnd() const { return trackEnd_; }
  int TrackLength() const { return trackLength_; }
  int RepeatAction() const { return repeatAction_; }
  int CursorMarkX(int i) const { return markX_.at(size_t(i)); }
  int ThumbLeft() const;
  int ThumbWidth() const;

  // Gesture bookkeeping shared with the thumb and its ends.
  void BeginGesture();
  void EndGesture();
  void ReadBack(bool snap = false);
  void SetThumb(int left, int width);
  void DrawCursorMark(int i);
  void ThumbDoubleClicked();

 protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

 private:
  void UpdateLayout();
  void ApplyChange();
  void ChangeUpdate();
  void SnapGain();
  void ButtonPress(int action, QMouseEvent *e);
  void ButtonRelease(QMouseEvent *e);
  void ButtonClick(int action);

  TSlider *slider_ = nullptr;
  TBarButton *leftButton_ = nullptr;
  TBarButton *rightButton_ = nullptr;
  QTimer *repeatTimer_ = nullptr;
  int32_t max_ = 0, position_ = 0, fine_ = 1, course_ = 5;
  Extended gain_ = 0;
  QString hintTotal_, hintSldr_, hintSldrEdge_, hintBtn_;
  int trackStart_ = 0, trackEnd_ = 0, trackLength_ = 0;
  bool notifyEnabled_ = false;
  int repeatAction_ = 0;
  int repeatTicks_ = 0;
  QMenu *popupMenu_ = nullptr;
  QMenu *savedPopup_ = nullptr;
  bool gestureActive_ = false;
  bool buttonFontsStale_ = true;
  std::array<int32_t, 3> markSample_{{-1, -1, -1}};
  std::array<int, 3> markX_{{-1, -1, -1}};
  std::array<bool, 3> hiddenBarMark_{};  // the mark now shows on the thumb
  bool inResize_ = false;
};
