// DrawChannels on a 1,000-pixel plot: two channels over the longest record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "recorder/TransDraw.h"
#include "scope/ScopeHost.h"

namespace {
// Times DrawChannels against a plot that is nothing but memory. TPlot hands out point buffers for
// ten traces and ignores the drawing calls, so what is measured is the work on samples and points,
// not painting. The benchmark prepares the trace constants and the input once, then repeats the
// same call on unchanged data.
class TPlot : public IScopePlot {
 public:
  std::vector<int32_t> pts[10];
  TPlot() { for (auto &p : pts) p.assign(kPointsPerTrace, 0); }
  int Width() const override { return 1000; }
  int Height() const override { return 400; }
  int32_t *Points(int t) override { return pts[t].data(); }
  void SetTraceShown(int, bool) override {}
  bool TraceShown(int) const override { return true; }
  void SetXYPointCount(int32_t) override {}
  void DrawTrace(int) override {}
  void DrawXYCurve(int) override {}
  void UpdateTraceColors() override {}
};
}  // namespace

static void BM_DrawChannels(benchmark::State &state) {
  TPlot plot;
  std::vector<uint16_t> a(132001), b(132001);
  for (int k = 0; k < 132001; ++k) {
    // The sine runs from 12767 to 52767 and so fits 16 bits without wrapping.
    a[k] = uint16_t(32767 + 20000 * std::sin(k * 0.001));
    b[k] = uint16_t(32767 + 15000 * std::cos(k * 0.003));
  }
  TTransDrawer d;
  for (int t = 1; t <= 2; ++t) d.Traces[t] = TransTraceConstants(398, 1, false, 0, 8);
  TTransDrawInput in;
  // The buffers hold 132,001 samples, so this record length stays well inside them.
  in.RecordLength = 65520;
  in.Buffers[1] = a.data();
  in.Buffers[2] = b.data();
  in.Shown[1] = in.Shown[2] = true;
  in.Math = mmCh1plusCh2;
  for (auto _ : state) {
    d.DrawChannels(plot, in);
    benchmark::DoNotOptimize(plot.pts[1].data());
  }
}
BENCHMARK(BM_DrawChannels)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
