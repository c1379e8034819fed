// Thin bar under the scope's scroll bar on which the pre-trigger part of the
// record is set: a "^" slider snapping to NumberOfSteps positions, "<" and
// ">" steps, paging on the bar and the wheel. The value is in percent,
// samples or seconds (ptPreTrigKind); PostSamples follows. A value set from
// outside is kept exactly; OnChange reports only what the user chose.
#pragma once

#include <QWidget>

#include "controls/ControlTypes.h"
#include "shared/GlobalTypes.h"

// Interface of a track widget that holds one value together with the scale and pixel geometry
// needed to show it. The slider is a separate child widget that keeps its drag state and a pointer
// back to the bar, while the value, the scale and the slider offset live in the bar. Mouse work on
// the slider has its own three public entry points, SliderPressed, SliderMoved and SliderReleased.
// Menu, repeat and notification state sits in the private fields, so the bar's handlers share it.
class QMenu;
class QTimer;
class TBarButton;
class TTriggerPosBar;

class TTriggerPosSlider : public QWidget {
 public:
  explicit TTriggerPosSlider(TTriggerPosBar *bar);
  bool Dragging = false;
  int GrabX = 0;

 protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

 private:
  TTriggerPosBar *bar_;
};

class TTriggerPosBar : public QWidget {
  Q_OBJECT
 public:
  explicit TTriggerPosBar(QWidget *parent = nullptr);
  ~TTriggerPosBar() override;

  // Height and Width read the live widget size; the bar holds no second copy that could fall out
  // of step.
  int Height() const { return height(); }
  void SetHeight(int v);
  int Width() const { return width(); }
  void SetWidth(int v);
  TColor clFrontColor() const { return frontColor_; }
  void SetFrontColor(TColor c);
  TColor clBackColor() const { return backColor_; }
  void SetBackColor(TColor c);
  TPreTrigKind ptPreTrigKind() const { return kind_; }
  void SetPreTrigKind(TPreTrigKind k);
  Extended rPreTrigValue() const { return value_; }
  void SetPreTrigValue(Extended v);
  // The hint getters return references into the bar, so a caller that needs the text after the
  // next SetHintTotal, or after the bar is gone, must copy it.
  const QString &HintTotal() const { return hintTotal_; }
  void SetHintTotal(const QString &h);
  const QString &HintSlider() const { return hintSlider_; }
  void SetHintSlider(const QString &h);
  const QString &HintBtn() const { return hintBtn_; }
  void SetHintBtn(const QString &h);
  int NumberOfSteps() const { return numberOfSteps_; }
  void SetNumberOfSteps(int n);  // 1..199; other values are ignored
  QMenu *PopupMenu() const { return popupMenu_; }
  // Stores the bare pointer: the menu is not reparented here, and deleting it elsewhere does not
  // reset this field.
  void SetPopupMenu(QMenu *m) { popupMenu_ = m; }

  TNotifyEvent OnChange;

  void SetRecordLength(int32_t n);
  void SetSampleFrequency(Extended f);
  // A plain flag and not a counter, so two calls in a row leave the same state as one.
  void DisableOnChange() { notifyEnabled_ = false; }
  void EnableOnChange();
  // A public field without a setter: writing it moves neither the value nor the slider, and
  // nothing checks the number.
  int32_t PostSamples = 0;

  // The 100 ms auto-repeat step (the timer calls it; tests may too).
  void RepeatTimerTick();

  // Geometry and state for the slider and tests.
  TTriggerPosSlider *Slider() const { return slider_; }
  TBarButton *LeftButton() const { return leftButton_; }
  TBarButton *RightButton() const { return rightButton_; }
  QTimer *RepeatTimer() const { return repeatTimer_; }
  int TrackStart() const { return trackStart_; }
  int TrackEnd() const { return trackEnd_; }
  int TrackLength() const { return trackLength_; }
  int SliderOffset() const { return sliderOffset_; }
  Extended FullScale() const { return fullScale_; }
  int FineStep() const { return fineStep_; }
  int CoarseStep() const { return coarseStep_; }
  int RepeatAction() const { return repeatAction_; }

  void SliderPressed();
  void SliderMoved(int d);
  void SliderReleased();

 protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

 private:
  void UpdateScale();
  void PlaceSlider();
  Extended ValueAtSlider() const;
  void TakePercent();
  void Choose(Extended v);
  void Fire();
  void UpdateLayout();
  void TakeMenu();
  void GiveMenu();
  void ButtonPress(int action, QMouseEvent *e);
  void ButtonRelease(QMouseEvent *e);
  void ButtonClick(int action);
  int SliderLeft() const;
  int SliderWidth() const;

  TTriggerPosSlider *slider_ = nullptr;
  TBarButton *leftButton_ = nullptr;
  TBarButton *rightButton_ = nullptr;
  QTimer *repeatTimer_ = nullptr;
  TColor frontColor_ = clWhite, backColor_ = clBtnShadow;
  TPreTrigKind kind_ = ptTime;
  Extended value_ = 0;
  QString hintTotal_, hintSlider_, hintBtn_;
  int numberOfSteps_ = 10;
  int trackStart_ = 0, trackEnd_ = 0, trackLength_ = 0;
  int sliderOffset_ = 0;
  Extended fullScale_ = 100;
  int fineStep_ = 1, coarseStep_ = 5;
  int32_t recordLength_ = 1;
  Extended sampleFrequency_ = 1;
  bool changePending_ = false;
  bool notifyEnabled_ = false;
  bool buttonFontsStale_ = true;
  int repeatAction_ = 0, repeatTicks_ = 0, clickX_ = 0;
  bool targetReached_ = false;
  QMenu *popupMenu_ = nullptr;
  // A null pointer here cannot tell "no menu set aside" from "the menu set aside was null", since
  // a null popup menu is a valid setting. That is why menuTaken_ is kept beside it.
  QMenu *savedPopup_ = nullptr;
  bool menuTaken_ = false;
  bool inResize_ = false;
};
