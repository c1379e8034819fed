// Vertical scale of one input channel beside the plot: nine labels on the
// nine horizontal grid lines, inverted end marks at the ends of the visible
// range. Dragging the end marks changes the display gain, dragging between
// them (or the wheel) the display offset; changes go out through OnChange.
#pragma once

#include <QWidget>
#include <array>

#include "controls/ControlTypes.h"
#include "shared/GlobalTypes.h"

class QLabel;
class QMenu;

class TVerticalAxis : public QWidget {
  Q_OBJECT
 public:
  explicit TVerticalAxis(QWidget *parent = nullptr);
  ~TVerticalAxis() override;

  // Creating flag: set at construction; the owner clears it once it has
  // placed and wired the axis. Until then the label update stops after the
  // offset limits.
  bool IsCreating() const { return creating_; }
  void ClearCreating() { creating_ = false; }

  int Height() const { return height(); }
  void SetHeight(int v);  // below 50 ignored
  int Width() const { return width(); }
  void SetWidth(int v);   // below 20 ignored
  TColor clAxisColor() const { return axisColor_; }
  void SetAxisColor(TColor c);
  TColor clBackColor() const { return backColor_; }
  void SetBackColor(TColor c);
  TLeftRight Kind() const { return kind_; }
  void SetKind(TLeftRight k);
  TAxisType atAxisType() const { return axisType_; }
  void SetAxisType(TAxisType t);
  bool Visible() const;
  void setVisible(bool visible) override;
  uint8_t NrSignificantFigures() const { return nrSignificantFigures_; }
  void SetNrSignificantFigures(uint8_t n);
  const QString &hOffsetAdjustHint() const { return offsetHint_; }
  void SetOffsetAdjustHint(const QString &h);
  const QString &hGainAdjustHint() const { return gainHint_; }
  void SetGainAdjustHint(const QString &h);
  Extended rSensitivity() const { return sensitivity_; }
  void SetSensitivity(Extended v);
  Extended rOffset() const { return offset_; }
  void SetOffset(Extended v);
  Extended rDClevel() const { return dcLevel_; }
  void SetDClevel(Extended v);
  Extended rGain() const { return gain_; }
  void SetGain(Extended v);
  TInvertType Invert() const { return invertSign_ < 0 ? itInvertOn : itInvertOff; }
  void SetInvert(TInvertType v);
  Extended rUnitsOffset() const { return unitsOffset_; }
  void SetUnitsOffset(Extended v);
  Extended rUnitsGain() const { return unitsGain_; }
  void SetUnitsGain(Extended v);
  Extended rAlignOffset() const { return alignOffset_; }
  void SetAlignOffset(Extended v);
  int nDisplayHeight() const { return displayHeight_; }
  int nOffsetStep() const { return offsetStepCount_; }
  void SetOffsetStep(int v);
  int nMouseSense() const { return mouseSense_; }
  void SetMouseSense(int v);

  QMenu *PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu *m) { popupMenu_ = m; }

  TNotifyEvent OnChange;
  TNotifyEvent OnStartAdjust;
  TNotifyEvent OnStopAdjust;
  TNotifyEvent OnDblClick;

  // Set directly by the windows: dtScope (dtTrans alike) or dtSpectrum.
  TDeviceType DeviceType = dtScope;

  void DisableOnChange() { notifyOn_ = false; }
  void EnableOnChange();
  void DoChange();
  // The row label i (-4..4) stands on unpinned.
  int LabelRow(int i) const;
  void LayoutLabels();
  void UpdateLabels();

  // Read-only views (tests, printing). Label index -4 (bottom) .. 4 (top).
  QLabel *Label(int i) const;
  Extended LabelValue(int i) const;
  int LabelState(int i) const;  // 1 in range, 2 outside, 3 hidden
  int UpperMark() const { return upperMark_; }
  int LowerMark() const { return lowerMark_; }
  Extended UpperLimit() const { return upperLimit_; }
  Extended LowerLimit() const { return lowerLimit_; }
  int DragMode() const { return dragMode_; }

 protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void changeEvent(QEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

 private:
  int Zone(int y) const;
  void Changed();
  void RecalcDisplayHeight();

  std::array<QLabel *, 9> labels_{};
  std::array<Extended, 9> values_{};
  std::array<int, 9> tags_{};
  bool creating_ = true;
  int labelHeight_ = 0;
  TColor axisColor_ = clLime;
  TColor backColor_ = clBlack;
  TLeftRight kind_ = taRightJustify;
  TAxisType axisType_ = atLin;
  uint8_t nrSignificantFigures_ = 2;
  QString offsetHint_, gainHint_;
  Extended sensitivity_ = 4, offset_ = 0, dcLevel_ = 0, gain_ = 1;
  Extended unitsOffset_ = 0, unitsGain_ = 1, alignOffset_ = 0;
  Extended upperLimit_ = 0, lowerLimit_ = 0, offsetStep_ = 0.04L;
  int invertSign_ = 1;
  int displayHeight_ = 0;
  int offsetStepCount_ = 100;
  int mouseSense_ = 2;
  int upperMark_ = 4, lowerMark_ = -4;
  int dragMode_ = 0;
  int pressX_ = 0, lastY_ = 0, grabDistance_ = 0;
  QMenu *popupMenu_ = nullptr;
  QMenu *savedPopup_ = nullptr;
  bool notifyOn_ = false;
  bool changed_ = false;
};
