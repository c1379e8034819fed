// The spectrum engine against bare FFTW transforms of the same data, and the
// DFT over whole periods at the longest record and at a prime length.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <QApplication>
#include <cstdlib>

#include "controls/GraphDisplay.h"
#include "shared/Settings.h"
#include "spectrum/FFT.h"
#include "spectrum/SpectrumView.h"

namespace {

struct TBenchData {
  TSettings setting, measured;
  TFFTEngine engine{setting, measured};
  std::vector<std::vector<uint16_t>> buffers = std::vector<std::vector<uint16_t>>(9, std::vector<uint16_t>(132001));
  explicit TBenchData(int32_t record) {
    setting.SetRecordLength(record);
    setting.SetPostSamples(record);
    setting.SetWindowtype(wtHanning);
    engine.Sources.lMaxRecordLength = 132001;
    for (int k = 1; k <= 8; ++k) {
      for (int i = 0; i < 132001; ++i)
        buffers[k][i] = static_cast<uint16_t>(32768 + std::lround(20000 * std::sin(0.01234 * k * i)));
      engine.Sources.Samples[k] = buffers[k].data();
    }
    engine.RecalcFFTLength();
  }
};

void BM_CalculateSpectra8(benchmark::State &state) {
  TBenchData d(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    ReplaceSpectrumValues = true;
    d.engine.CalculateSpectra(0xFF);
    benchmark::DoNotOptimize(d.engine.SpectrumDB[8][100]);
  }
}
BENCHMARK(BM_CalculateSpectra8)->Arg(65536)->Arg(131072)->Unit(benchmark::kMillisecond);

// Eight real-input transforms of the same length and planner flags, with
// the samples converted to doubles: the floor the engine is measured against.
void BM_BareFFTW8(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TBenchData d(n);
  double *in = fftw_alloc_real(n);
  fftw_complex *out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  for (auto _ : state) {
    for (int k = 1; k <= 8; ++k) {
      for (int i = 0; i < n; ++i) in[i] = (d.buffers[k][i] - 32768.0) / 32768.0;
      fftw_execute(plan);
      benchmark::DoNotOptimize(out[100][0]);
    }
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_BareFFTW8)->Arg(65536)->Arg(131072)->Unit(benchmark::kMillisecond);

// Both in one run, alternating, so that a shared machine's load falls on
// both alike: the engine's time over bare FFTW's, beside the goal of 2.
void BM_CalculateSpectraAgainstFFTW(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TBenchData d(n);
  double *in = fftw_alloc_real(n);
  fftw_complex *out = fftw_alloc_complex(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
  using clock = std::chrono::steady_clock;
  std::vector<double> engine, bare;
  for (auto _ : state) {
    auto t0 = clock::now();
    ReplaceSpectrumValues = true;
    d.engine.CalculateSpectra(0xFF);
    benchmark::DoNotOptimize(d.engine.SpectrumDB[8][100]);
    auto t1 = clock::now();
    for (int k = 1; k <= 8; ++k) {
      for (int i = 0; i < n; ++i) in[i] = (d.buffers[k][i] - 32768.0) / 32768.0;
      fftw_execute(plan);
      benchmark::DoNotOptimize(out[100][0]);
    }
    auto t2 = clock::now();
    engine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    bare.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.counters["engine_ms"] = median(engine);
  state.counters["fftw_ms"] = median(bare);
  state.counters["ratio"] = median(engine) / median(bare);
  state.counters["goal_ratio_max"] = 2;
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_CalculateSpectraAgainstFFTW)->Arg(65536)->Unit(benchmark::kMillisecond);

// Two channels transformed over M samples each.
void BM_ComputeDFT2(benchmark::State &state) {
  const int32_t m = static_cast<int32_t>(state.range(0));
  TBenchData d(65520);
  for (auto _ : state) {
    ReplaceSpectrumValues = true;
    for (int c = 1; c <= 2; ++c) d.engine.ComputeDFT(d.buffers[c].data(), 0, m, d.engine.SpectrumAmplitude[c], nullptr, 0);
    benchmark::DoNotOptimize(d.engine.SpectrumAmplitude[2][100]);
  }
}
BENCHMARK(BM_ComputeDFT2)->Arg(65520)->Arg(65003)->Unit(benchmark::kMillisecond);

// What the window does per record for 2 channels and 4 references at
// N = 65,536: the spectra, the column strokes and the XOR drawing of each
// trace into a plot of the given width.
void BM_NewMeasurementWithDrawing(benchmark::State &state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench";
  static char *argv[] = {name, nullptr};
  static QApplication *app = new QApplication(argc, argv);
  (void)app;
  TBenchData d(65536);
  d.setting.SetAxisType(1, atLog);
  TGraphDisplay plot;
  const int width = static_cast<int>(state.range(0));
  plot.resize(width, 400);
  TSpectrumColumnMap map;
  map.Lines = d.engine.FFTLineCount;
  map.Width = plot.Width();
  map.Height = plot.Height();
  const int traces[] = {1, 2, 5, 6, 7, 8};
  for (auto _ : state) {
    ReplaceSpectrumValues = true;
    d.engine.CalculateSpectra(0xF3);
    for (int k : traces) {
      const TSpectrumTraceScale scale = SpectrumTraceScale(map.Height, 1, 0, 1);
      const auto &src = k == 1 ? d.engine.SpectrumDB[k] : d.engine.SpectrumLinear[k];
      FillSpectrumColumns(map, src, scale, plot.TracePoints[k]);
      plot.TraceShown[k] = true;
      plot.DrawTrace(k);
    }
  }
}
BENCHMARK(BM_NewMeasurementWithDrawing)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
