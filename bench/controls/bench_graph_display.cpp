// Cost of the plot's drawing of a full-width trace: one XOR stroke per pixel
// column (erase of the previous stroke and draw of the new one), and of a
// full repaint (grid and four traces), at several plot sizes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>

#include "controls/GraphDisplay.h"

namespace {

void FillSine(TGraphDisplay &plot, int trace, double phase) {
  const int w = plot.Width() - 3, h = plot.Height();
  for (int c = 1; c <= w; ++c) {
    const double y0 = std::sin(phase + c * 0.05) * h * 0.4;
    const double y1 = std::sin(phase + (c + 1) * 0.05) * h * 0.4;
    plot.TracePoints[trace][2 * c - 2] = static_cast<int32_t>(y0);
    plot.TracePoints[trace][2 * c - 1] = static_cast<int32_t>(y1);
  }
}

void BM_DrawTrace(benchmark::State &state) {
  TGraphDisplay plot;
  plot.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  plot.show();
  FillSine(plot, 1, 0);
  plot.DrawTrace(1);
  double phase = 0;
  for (auto _ : state) {
    phase += 0.1;
    FillSine(plot, 1, phase);
    plot.DrawTrace(1);
  }
  state.SetItemsProcessed(state.iterations() * (plot.Width() - 3));
}

void BM_FullRepaint(benchmark::State &state) {
  TGraphDisplay plot;
  plot.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  plot.show();
  for (int t = 1; t <= 4; ++t) {
    FillSine(plot, t, t);
    plot.TraceShown[t] = true;
  }
  plot.Repaint();
  for (auto _ : state) plot.Repaint();
}

}  // namespace

BENCHMARK(BM_DrawTrace)->Args({400, 300})->Args({1000, 600})->Args({2000, 1000})->Args({4000, 1200})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Args({400, 300})->Args({1000, 600})->Args({2000, 1000})->Args({4000, 1200})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
