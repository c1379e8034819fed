// A plot of plain point buffers for the recorder's drawing tests and bench.
#pragma once

#include <array>
#include <vector>

#include "scope/ScopeHost.h"

// Ten traces, 0 to 9, each with its own points, shown flag and draw count; at() throws on any
// other number. DrawTrace only counts its calls, for Drawn to report.
class TFakePlot : public IScopePlot {
 public:
  TFakePlot(int w, int h) : w_(w), h_(h) {
    for (auto &p : points_) p.assign(kPointsPerTrace, 0);
  }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  int32_t *Points(int t) override { return points_.at(size_t(t)).data(); }
  void SetTraceShown(int t, bool s) override { shown_.at(size_t(t)) = s; }
  bool TraceShown(int t) const override { return shown_.at(size_t(t)); }
  void SetXYPointCount(int32_t) override {}
  void DrawTrace(int t) override { ++drawn_.at(size_t(t)); }
  void DrawXYCurve(int) override {}
  void UpdateTraceColors() override {}
  int Drawn(int t) const { return drawn_.at(size_t(t)); }
  // Stroke ends of column x (from 1).
  int32_t Lo(int t, int x) { return Points(t)[2 * x - 2]; }
  // Column x holds elements 2x - 2 and 2x - 1: column 3 uses 4 and 5. A column of 0 would reach
  // ahead of the buffer.
  int32_t Hi(int t, int x) { return Points(t)[2 * x - 1]; }

 private:
  int w_, h_;
  std::array<std::vector<int32_t>, 10> points_;
  std::array<bool, 10> shown_{};
  std::array<int, 10> drawn_{};
};
