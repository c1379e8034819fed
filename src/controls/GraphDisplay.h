// The plot of the scope, spectrum analyser and recorder: a dotted grid and up
// to nine traces, each handed in as one vertical stroke per pixel column and
// drawn with an XOR pen over its previous picture. Everything is drawn into a
// back buffer owned by the plot; the cursors and the zoom box, children of the
// plot, draw into the same buffer.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "controls/ControlTypes.h"
#include "controls/GdiDraw.h"
#include "shared/GlobalTypes.h"

// A child of the plot that draws on the plot's surface (cursors, zoom box).
// After the plot has rebuilt its picture it asks each shown overlay, in child
// order, to draw itself again.
class TPlotOverlay {
 public:
  virtual ~TPlotOverlay() = default;
  virtual void PlotRepainted() = 0;
};

class TGraphDisplay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTraceCount = 9;
  static constexpr int kPointsPerTrace = 132000;  // 66,000 columns x 2
  static constexpr int kStandardColorCount = 20;
  static const TColor StandardColors[kStandardColorCount];

  explicit TGraphDisplay(QWidget *parent = nullptr);
  ~TGraphDisplay() override;

  // Published properties.
  int Height() const { return height(); }
  void SetHeight(int v);  // ignored when equal or below 100
  int Width() const { return width(); }
  void SetWidth(int v);   // ignored when equal or below 200
  TColor clGridColor() const { return gridColor_; }
  void SetGridColor(TColor c);
  TColor clBackColor() const { return traceColors_[0]; }
  void SetBackColor(TColor c);
  TAxisType HorAxisType() const { return horAxisType_; }
  void SetHorAxisType(TAxisType t);
  bool bShowRiseTime() const { return showRiseTime_; }
  void SetShowRiseTime(bool b);
  int NumberHorDivs() const { return numberHorDivs_; }
  void SetNumberHorDivs(int n);
  Extended rLoFreq() const { return loFreq_; }
  void SetLoFreq(Extended f);
  Extended rHiFreq() const { return hiFreq_; }
  void SetHiFreq(Extended f);
  bool bHoldUpdating() const { return holdUpdating_; }
  void SetHoldUpdating(bool b);

  // Written by the windows. TracePoints[t] (t = 1..9) holds, for pixel
  // column c (1-based), the two stroke ends at [2c-2] and [2c-1] as row
  // offsets from the centre row, positive downward. In XY mode traces 1 and 5
  // hold x offsets and traces 2 and 6 the matching y offsets.
  std::array<std::vector<int32_t>, kTraceCount + 1> TracePoints;
  std::array<bool, kTraceCount + 1> TraceShown{};
  uint32_t XYPointCount = 100;
  bool XYMode = false;

  void DrawTrace(int trace);
  void DrawXYCurve(int trace);
  void SetTraceColor(int trace, TColor c);
  TColor GetTraceColor(int trace) const;
  void UpdateTraceColors();

  // Rebuild the picture now (grid, shown traces, overlays) and show it.
  void Repaint();
  // How many whole pictures were built so far: a caller that needs one since
  // some moment need not build another.
  int Pictures() const { return pictures_; }
  // The picture as it stands; cursors and zoom box draw into it.
  QImage &BackBuffer();
  // A canvas over the back buffer for a child at the given offset.
  TGdiCanvas CanvasFor(QPoint origin = {}, QRect clip = {});
  // The buffer changed outside a full repaint: show it.
  void Flush() { update(); }

  // Read-only views for tests and printing.
  const std::array<int32_t, 70> &LogGridPositions() const { return logGrid_; }
  TColor XorPen(int trace) const;
  bool XorPensStale() const { return xorPensStale_; }
  int CentreRow() const { return Height() / 2 - 1; }

 protected:
  bool event(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void moveEvent(QMoveEvent *e) override;

 private:
  static void CheckTrace(int trace);
  void EnsureBuffer();
  void Paint();
  void OverlaysDrawAgain();
  void DrawFrame(TGdiCanvas &cv, bool filled);
  void DrawGrid(TGdiCanvas &cv);
  void MeasureXorPens();
  void TakeXorPen(int trace);  // the pen of the trace's colour from the table
  void RecalcLogGrid();
  void BroadcastResized();

  std::array<std::vector<int32_t>, kTraceCount + 1> lastDrawn_;
  std::array<bool, kTraceCount + 1> justRepainted_{};
  int pictures_ = 0;
  std::array<TColor, kTraceCount + 1> traceColors_{};  // [0] is the background
  std::array<TColor, kTraceCount + 1> xorPens_{};
  std::array<TColor, kStandardColorCount> xorPenTable_{};
  std::array<int32_t, 70> logGrid_{};
  bool xorPensStale_ = true;
  TColor gridColor_ = clGray;
  TColor panelColor_ = clBlack;
  TAxisType horAxisType_ = atLin;
  bool showRiseTime_ = true;
  int numberHorDivs_ = 10;
  Extended loFreq_ = 10;
  Extended hiFreq_ = 10000;
  bool holdUpdating_ = false;
  bool constructing_ = true;
  bool inPaint_ = false;  // Paint draws the overlays once at its end
  QImage buffer_;
};
