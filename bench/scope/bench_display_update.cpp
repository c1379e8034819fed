// One scope display update of full records: two channels, four references
// and the math trace, 132,001 samples each, mapped and drawn into the plot.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "controls/GraphDisplay.h"
#include "scope/ScopeDisplayUpdate.h"
#include "scope/ScopeGraphPlot.h"

namespace {

// Runs the scope's display update on a real plot widget, with TBenchHost standing in for the rest
// of the window. The host serves generated signals from memory and answers the remaining questions
// with constants. After one untimed update the benchmark swaps the two channels before each timed
// one, and where asked sets the reference flags again, so that the references are recomputed too.
constexpr int kSamples = 132001;

// Makes a sine around 32767 with uniform noise. For a noise of 300 the remainder of 601 gives 0 to
// 600, and subtracting 300 leaves -300 to 300. The remainder is cast to int before the
// subtraction, since the generator's result is unsigned. The clamp keeps larger amplitudes in
// range, because converting a double outside 0 to 65535 to uint16_t is undefined.
std::vector<uint16_t> Signal(double periods, double amplitude, double phase, int noise, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> s(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double v = 32767 + amplitude * std::sin(2 * M_PI * periods * i / kSamples + phase) +
                     static_cast<int>(rng() % (2 * noise + 1)) - noise;
    s[i] = static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
  }
  return s;
}

class TBenchHost : public IScopeHost {
 public:
  TBenchHost(TGraphDisplay *display) : plot(display) {
    ch[1] = Signal(5, 20000, 0, 300, 1);
    ch[2] = Signal(12, 12000, 1, 800, 2);
    // Each reference has its own shape and noise seed: reference 4 gets 7 periods, an amplitude of
    // 17000 and seed 14.
    for (int r = 1; r <= 4; ++r) ref[r] = Signal(3 + r, 9000 + 2000 * r, r, 200, 10 + r);
  }
  int nChannels() const override { return 2; }
  int32_t lMaxRecordLength() const override { return kSamples - 1; }
  Extended rMaxSampleFreq() const override { return 50e6L; }
  uint16_t *Samples(int c) override { return ch[c].data(); }
  // The code limits and the mean are constants, not measured from the samples, so swapping the
  // channels does not affect them.
  uint16_t MaxSampleCode(int) const override { return 52000; }
  uint16_t MinSampleCode(int) const override { return 12000; }
  int32_t MeanSampleCode(int) const override { return 32767; }
  const uint16_t *RefData(int r) override { return ref[r].data(); }
  TInterpolationType itScopeInterpolation() const override { return itLinear; }
  std::string AppText(size_t) const override { return {}; }
  Extended SampleFreqEntry(int) const override { return 0; }
  Extended RecordLengthEntry(int) const override { return 0; }
  int RecordLengthItemCount() const override { return 0; }
  Extended &RememberedTimeOut() override { return remembered; }
  IScopePlot *Plot() override { return &plot; }
  // Returned by reference, so the update can change the flag that the benchmark sets.
  bool &RefPresent(int r) override { return present[r]; }
  void KeyDown(uint16_t) override {}
  void SetTrigSymbolLevel(int, Extended) override {}
  void SetTrigSymbolHysteresis(int, Extended) override {}
  bool RefButtonDown(int) const override { return true; }
  void SetRefButtonDown(int, bool) override {}
  void RefButtonClick() override {}
  int TimebaseViewTag() const override { return 0; }
  void SetTimebaseViewTag(int) override {}
  Extended ScrollBarMaxGain() const override { return 1000; }
  TZoomResult ZoomResult() const override { return {}; }

  std::vector<uint16_t> ch[5], ref[5];
  bool present[5]{};
  Extended remembered = 0;
  TScopeGraphPlot plot;
};

// Arguments: plot width, references recomputed on every update (1) or only
// drawn again (0, the common case once they are stored).
void BM_ScopeDisplayUpdate(benchmark::State &state) {
  const int width = static_cast<int>(state.range(0));
  const bool refsChanged = state.range(1) != 0;
  TGraphDisplay display;
  display.resize(width, width / 2);
  display.SetShowRiseTime(false);
  // The host keeps a pointer to the display, so the display is declared first and destroyed last.
  TBenchHost host(&display);
  TSettings setting, refSetting;
  setting.SetRecordLength(kSamples);
  setting.SetHorGain(1);
  setting.SetHorOffset(0);
  setting.SetMeasureMode(mCh12);
  setting.SetReferenceMode(rmRef1234);
  setting.SetMathMode(mmCh1MinCh2);
  for (int c = 1; c <= 4; ++c) {
    setting.SetSensitivity(c, 2);
    setting.SetGain(c, 1);
    setting.SetShowChannel(c, true);
    refSetting.SetSensitivity(c, 2);
    refSetting.SetGain(c, 1);
  }
  TScopeState st;
  TScopeDisplayUpdate update;
  // Set for the first drawing in both variants. With the second argument 0 they are not set again,
  // and later passes draw what was stored.
  for (int r = 1; r <= 4; ++r) host.present[r] = true;
  update.Run(st, setting, refSetting, host);  // first drawing, XOR pens measured
  for (auto _ : state) {
    if (refsChanged)
      for (int r = 1; r <= 4; ++r) host.present[r] = true;
    // A new record: the samples move, so every column changes.
    std::swap(host.ch[1], host.ch[2]);
    update.Run(st, setting, refSetting, host);
    benchmark::DoNotOptimize(display.TracePoints[9].data());
  }
  // Beside the time per update: the goal it is held to, at both widths.
  state.counters["goal_us_max"] = 500;
}
BENCHMARK(BM_ScopeDisplayUpdate)
    ->ArgsProduct({{800, 1600}, {1, 0}})
    ->ArgNames({"width", "refs_recomputed"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  // The last argument 0 keeps a platform the caller has chosen. It has to come before
  // QApplication, which reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
