// The plot control seen through the interface the display update fills.
#pragma once

#include "controls/GraphDisplay.h"
#include "scope/ScopeHost.h"

// Lets the display update fill and draw the plot control through IScopePlot, forwarding each call
// to the control behind the pointer. That pointer is neither checked nor deleted here, so the
// control must exist first and outlive this object.
class TScopeGraphPlot : public IScopePlot {
 public:
  explicit TScopeGraphPlot(TGraphDisplay *plot) : plot_(plot) {}
  int Width() const override { return plot_->Width(); }
  int Height() const override { return plot_->Height(); }
  int32_t *Points(int trace) override { return plot_->TracePoints.at(trace).data(); }
  void SetTraceShown(int trace, bool shown) override { plot_->TraceShown.at(trace) = shown; }
  bool TraceShown(int trace) const override { return plot_->TraceShown.at(trace); }
  // A negative count becomes 0; cast directly, -1 would turn into 4294967295 points.
  void SetXYPointCount(int32_t n) override { plot_->XYPointCount = n < 0 ? 0u : static_cast<uint32_t>(n); }
  void DrawTrace(int trace) override { plot_->DrawTrace(trace); }
  void DrawXYCurve(int trace) override { plot_->DrawXYCurve(trace); }
  void UpdateTraceColors() override { plot_->UpdateTraceColors(); }
  TGraphDisplay *Display() const { return plot_; }

 private:
  TGraphDisplay *plot_;
};
