// Scale under the plot: in the Yt display eleven labels with the time of each
// division relative to the trigger, date and time of day, or frequencies
// (linear or logarithmic); in the XY display a voltage scale of channel 1
// that is dragged and wheeled like the vertical axis.
#pragma once

#include <QWidget>
#include <array>

#include "controls/ControlTypes.h"
#include "shared/GlobalTypes.h"

class QLabel;
class QMenu;

class THorizontalAxis : public QWidget {
  Q_OBJECT
 public:
  explicit THorizontalAxis(QWidget *parent = nullptr);
  ~THorizontalAxis() override;

  // Creating flag, as on the vertical axis; this axis never sets it itself.
  bool IsCreating() const { return creating_; }
  void SetCreating(bool b) { creating_ = b; }

  int Height() const { return height(); }
  void SetHeight(int v);  // below 14 ignored
  int Width() const { return width(); }
  void SetWidth(int v);   // below 100 ignored
  TColor clAxisColor() const { return axisColor_; }
  void SetAxisColor(TColor c);
  TColor clBackColor() const { return backColor_; }
  void SetBackColor(TColor c);
  THorAxisFormat LabelFormat() const { return labelFormat_; }
  void SetLabelFormat(THorAxisFormat f);
  TDisplayMode displayMode() const { return displayMode_; }
  void SetDisplayMode(TDisplayMode m);
  double StartTime() const { return startTime_; }
  void SetStartTime(double t);
  TSpectrumAxisType atAxisType() const { return axisType_; }
  void SetAxisType(TSpectrumAxisType t);
  Extended rLoFreq() const { return loFreq_; }
  void SetLoFreq(Extended f);
  Extended rHiFreq() const { return hiFreq_; }
  void SetHiFreq(Extended f);
  QString sUnit() const;  // empty while the labels show real time
  void SetUnit(const QString &u);  // kept to 2 characters
  bool Visible() const;

  // XY scale of channel 1.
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
  uint8_t NrSignificantFigures() const { return nrSignificantFigures_; }
  void SetNrSignificantFigures(uint8_t n);
  int nOffsetStep() const { return offsetStepCount_; }
  void SetOffsetStep(int v);
  int nMouseSense() const { return mouseSense_; }
  void SetMouseSense(int v);

  QMenu *PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu *m) { popupMenu_ = m; }

  TNotifyEvent OnChange;
  TNotifyEvent OnStartAdjust;
  TNotifyEvent OnStopAdjust;

  // Horizontal scale (no event).
  void SetSampleFrequency(Extended pointsPerSecond);
  void SetRecordLength(int32_t samples);
  void SetPostSamples(int32_t samples);
  void SetHorGain(Extended gain);
  void SetHorOffset(int32_t samples);

  void DisableOnChange() { notifyOn_ = false; }
  void EnableOnChange();
  void DoChange();
  void LayoutLabels();
  void UpdateTimeLabels();
  void UpdateXYLabels();

  // Public members other code reads directly.
  std::array<QLabel *, 11> Labels{};
  int ScaleWidth = 0;
  uint16_t DateTimeFormatIndex = 0;

  // Read-only views for tests.
  Extended LabelValue(int k) const { return xyValues_.at(static_cast<size_t>(k)); }
  int UpperMark() const { return upperMark_; }
  int LowerMark() const { return lowerMark_; }
  int DragMode() const { return dragMode_; }
  int FrequencyWidth() const { return frequencyWidth_; }
  int NumberWidth() const { return numberWidth_; }
  // The width date and time labels get: the widest text their style gives.
  int DateTimeWidth() const { return dateTimeWidth_; }

 protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void changeEvent(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;

 private:
  int Zone(int x) const;
  void Changed();
  void SetLabelsAutoSize(bool autoSize);
  void SetLabelText(QLabel *l, const QString &text);
  void ShowLabel(QLabel *l, bool show);
  bool LabelShown(QLabel *l) const;

  bool creating_ = false;
  bool autoSize_ = false;  // only a logarithmic scale sizes its labels to the text
  TColor axisColor_ = clLime;
  TColor backColor_ = clBlack;
  THorAxisFormat labelFormat_ = afSampleTime;
  TDisplayMode displayMode_ = dmYt;
  double startTime_ = 0;
  TSpectrumAxisType axisType_ = atLinear;
  Extended loFreq_ = 10, hiFreq_ = 10000;
  QString unit_ = "s";
  Extended sampleFrequency_ = 5e7L;
  int32_t recordLength_ = 132000;
  int32_t postSamples_ = 12345;
  Extended horGain_ = 1;
  int32_t horOffset_ = 10;
  int frequencyWidth_ = 0, numberWidth_ = 0, dateTimeWidth_ = 0;
  int RealTimeLabelWidth() const;
  std::array<int32_t, 70> gridPositions_{};
  std::array<double, 70> gridFrequencies_{};
  std::array<double, 9> xyValues_{};
  std::array<int, 11> tags_{};
  uint8_t nrSignificantFigures_ = 2;
  Extended sensitivity_ = 4, offset_ = 0, dcLevel_ = 0, gain_ = 1;
  Extended unitsOffset_ = 0, unitsGain_ = 1;
  Extended upperLimit_ = 4, lowerLimit_ = -4, offsetStep_ = 0.04L;
  int invertSign_ = 1;
  int offsetStepCount_ = 100;
  int mouseSense_ = 2;
  int upperMark_ = 8, lowerMark_ = 0;
  int dragMode_ = 0;
  int lastX_ = 0, grabDistance_ = 0;
  QMenu *popupMenu_ = nullptr;
  QMenu *savedPopup_ = nullptr;
  bool notifyOn_ = false;
  bool changed_ = false;
};
