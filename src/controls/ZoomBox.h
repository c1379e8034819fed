// Rubber-band rectangle over the plot in zoom mode. On release it turns the
// rectangle into a new horizontal start and gain and, per channel, a new
// display offset and gain, from copies of the scales the windows push in.
// The owner reads the results in OnStopAdjust.
#pragma once

#include <QWidget>
#include <array>

#include "controls/ControlTypes.h"
#include "controls/GraphDisplay.h"
#include "shared/ChannelScale.h"
#include "shared/GlobalTypes.h"

class TZoomBox : public QWidget, public TPlotOverlay {
  Q_OBJECT
 public:
  explicit TZoomBox(QWidget *parent = nullptr);
  ~TZoomBox() override;

  int Height() const { return height(); }
  void SetHeight(int v);  // below 150 ignored
  int Width() const { return width(); }
  void SetWidth(int v);   // below 200 ignored
  TColor clFrontColor() const { return frontColor_; }
  void SetFrontColor(TColor c);
  Extended rHorValue() const { return 0; }
  const QString &strHintFirst() const { return hintFirst_; }
  void SetHintFirst(const QString &h);
  const QString &strHintSecond() const { return hintSecond_; }
  void SetHintSecond(const QString &h);

  TNotifyEvent OnStartAdjust;
  TNotifyEvent OnStopAdjust;

  TDeviceType DeviceType = dtScope;
  // Results of the last zoom; channel index 1..4 (0 unused).
  Extended ZoomHorStart = 0;
  Extended ZoomHorGain = 1;
  std::array<Extended, 5> ZoomOffsets{};
  std::array<Extended, 5> ZoomGains{};

  void SetSampleFrequency(Extended f);
  void SetRecordLength(int32_t n);
  void SetPostSamples(int32_t n);
  void SetHorGain(Extended g);
  void SetHorOffset(int32_t n);
  void SetChannelSensitivity(int ch, Extended v);
  void SetChannelOffset(int ch, Extended v);
  void SetChannelDCLevel(int ch, Extended v);
  void SetChannelGain(int ch, Extended v);
  void SetChannelUnitsOffset(int ch, Extended v);
  void SetChannelUnitsGain(int ch, Extended v);
  void SetChannelInvert(int ch, bool v);
  // The spectrum's dB axis and its align offset (see SpectrumValueScale).
  void SetChannelAlignOffset(int ch, Extended v);
  void SetChannelInDB(int ch, bool v);
  void SetXYMode(bool b) { xyMode_ = b; }

  // Read-only views for tests.
  QPoint FirstCorner() const { return {x1_, y1_}; }
  QPoint SecondCorner() const { return {x2_, y2_}; }
  bool Dragging() const { return dragging_; }
  Extended ChannelDCLevel(int ch) const { return dcLevel_.at(Check(ch)); }
  // The plot's scale as the zoom box reads it, the axis's formula.
  TTraceValueScale ChannelScale(int ch) const;

  void PlotRepainted() override;

 protected:
  bool event(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

 private:
  static size_t Check(int ch);
  void DrawRect();
  void RecomputeCorners();
  void ComputeZoom();
  void RefreshPlot();
  TGraphDisplay *Plot() const;

  TColor frontColor_ = clWhite;
  QString hintFirst_, hintSecond_;
  Extended sampleFrequency_ = 2.5e7L;
  int32_t recordLength_ = 512, postSamples_ = 256;
  Extended horGain_ = 1;
  int32_t horOffset_ = 0;
  std::array<Extended, 5> sensitivity_{}, offset_{}, dcLevel_{}, gain_{}, unitsOffset_{}, unitsGain_{}, align_{};
  std::array<bool, 5> invert_{}, db_{};
  bool xyMode_ = false;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double fx1_ = 0.75, fy1_ = 0.25, fx2_ = 0.75, fy2_ = 0.25;
  int drawnX1_ = 0, drawnY1_ = 0, drawnX2_ = 0, drawnY2_ = 0;
  int lastX_ = 0, lastY_ = 0;
  bool dragging_ = false;
  bool nothingDrawn_ = true;
  Extended t1_ = 0, t2_ = 0;
  std::array<Extended, 5> a_{}, b_{};
};
