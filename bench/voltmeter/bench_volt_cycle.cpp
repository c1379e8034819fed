// One voltmeter cycle: the statistics of two channels with frequency counted
// (CalculateAllChannels) and the display update, for a short and a full
// record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "shared/Settings.h"
#include "voltmeter/VoltEngine.h"

namespace {

// Times the path from raw samples to shown values: the statistics are calculated first, the
// display values are updated from them, and the views are filled last. Sine supplies both
// channels, with values from 12767 to 52767 and periods that are not whole numbers of samples.
std::vector<uint16_t> Sine(int n, double period) {
  std::vector<uint16_t> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    s[static_cast<size_t>(i)] =
        static_cast<uint16_t>(std::lround(32767 + 20000 * std::sin(2 * std::numbers::pi * i / period)));
  return s;
}

void BM_VoltCycle(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TSettings setting;
  setting.SetMeasureMode(mCh12);
  setting.SetRecordLength(n);
  setting.SetPostSamples(n);
  // At 1 MHz a period of 97.3 samples is about 10.28 kHz, and one of 211.7 samples about 4.72 kHz.
  setting.SetSampleFrequency(1e6);
  TVoltEngine meter;
  meter.bAutoFrequencyRange = false;
  meter.Displays[1][3].byMeasurement = vmFrequency;
  meter.Displays[2][3].byMeasurement = vmDutyCycle;
  const auto s1 = Sine(n + 1, 97.3), s2 = Sine(n + 1, 211.7);
  TVoltRecord rec;
  rec.Samples[1] = s1;
  rec.Samples[2] = s2;
  for (int ch : {1, 2}) {
    // These are the sine's own extremes, 52767 and 12767, given here instead of searched for in
    // the samples.
    rec.ChannelMax[ch] = 32767 + 20000;
    rec.ChannelMin[ch] = 32767 - 20000;
  }
  for (auto _ : state) {
    meter.CalculateAllChannels(rec, setting, true);
    meter.UpdateDisplayValues(rec);
    meter.ShowDisplayValues(setting);
    benchmark::DoNotOptimize(meter.Views[1][1].DigitValue);
  }
}
BENCHMARK(BM_VoltCycle)->Arg(1000)->Arg(65520)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
