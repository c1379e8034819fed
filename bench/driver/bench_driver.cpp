// One full record from arming to OnMeasurementReady on the simulated box.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include "driver/KV520.h"
#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "platform/SimPort.h"

namespace {
void Record(benchmark::State &state, bool doubleRate) {
  TVirtualClock clock;
  SetSystemClock(&clock);
  TSimConfig c;
  c.Signals[0].Shape = ssSine;
  c.Signals[0].Amplitude = 0.5;
  c.Signals[1] = c.Signals[0];
  SetPortBackend(std::make_unique<TSimPort>(c, &clock));
  {
    TKV520 hw;
    hw.InitInstrument();
    hw.DisableSettingsEvents();
    hw.SetMeasureMode(doubleRate ? mCh1 : mCh12);
    hw.SetChannelAutoRanging(1, false);
    hw.SetChannelAutoRanging(2, false);
    hw.SetSampleFreq(doubleRate ? 100e6 : 50e6);
    hw.SetRecordLength(hw.lMaxRecordLength);
    hw.SetPostSamples(hw.lMaxRecordLength / 2);
    hw.SetTrigTimeOut(-1);
    hw.EnableSettingsEvents();
    bool ready = false;
    hw.OnMeasurementReady = [&](QObject *) { ready = true; };
    hw.StartMeasurements();
    for (auto _ : state) {
      ready = false;
      while (!ready) {
        clock.AdvanceMs(hw.PollTimer->interval());
        hw.TimerTick();
      }
    }
    state.counters["samples/ch"] = hw.lMaxRecordLength;
    hw.StopMeasurements();
  }
  SetPortBackend(nullptr);
  SetSystemClock(nullptr);
}

void BM_FullRecordTwoChannels(benchmark::State &state) { Record(state, false); }
void BM_FullRecordDoubleRate(benchmark::State &state) { Record(state, true); }
}  // namespace

BENCHMARK(BM_FullRecordTwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecordDoubleRate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
