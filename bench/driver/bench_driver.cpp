// One full record from arming to OnMeasurementReady on the simulated box, and
// what the box alone spends sampling a record of 65,520 samples on both
// channels (the figure to keep well under a millisecond).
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

// The box's own work: a recording of 65,520 samples on both channels at
// 10 MHz, started by its register sequence, then sampled in one go when the
// address counter is read once the time has passed.
void BoxRecord(benchmark::State &state, const TSimConfig &c) {
  TVirtualClock clock;
  SetSystemClock(&clock);
  SetPortBackend(std::make_unique<TSimPort>(c, &clock));
  auto *port = static_cast<TSimPort *>(&PortBackend());
  {
    TKV520 hw;
    hw.InitInstrument();
    hw.DisableSettingsEvents();
    hw.SetMeasureMode(mCh12);
    for (int ch = 1; ch <= 2; ++ch) {
      hw.SetChannelAutoRanging(ch, false);
      hw.SetChannelSensitivity(ch, 0.8);
    }
    hw.SetSampleFreq(10e6);
    hw.EnableSettingsEvents();
    hw.ApplyFrontEnd();
    if (c.Loopback) {
      hw.SetGeneratorOutput(true);
      hw.SetGeneratorFrequency(12345);
      hw.SetGeneratorAmplitude(0.2);
    }
    TSimInstrument &box = *port->Instrument();
    const int32_t n = 65520;
    box.WriteRegister(58, n & 0xFF);
    box.WriteRegister(59, n >> 8);
    box.WriteRegister(40, 6);
    for (auto _ : state) {
      for (uint8_t v : {12, 126, 32, 14}) box.WriteRegister(v == 12 || v == 14 ? 61 : 36, v);
      // A few samples more: the box's crystal is a few ppm off.
      clock.Advance(static_cast<int64_t>((n + 8) * 1e9 / box.Acquisition().SampleFrequency()));
      benchmark::DoNotOptimize(box.Acquisition().AddressCounter());
      if (box.Acquisition().Written() < n) state.SkipWithError("record not sampled");
    }
    state.counters["samples/ch"] = n;
  }
  SetPortBackend(nullptr);
  SetSystemClock(nullptr);
}

// As the program starts: a 1 kHz sine of 0.5 V on channel 1, channel 2 open.
void BM_BoxRecordDefaultSignals(benchmark::State &state) {
  TSimConfig c;
  c.Signals[0] = {.Shape = ssSine, .Frequency = 1000, .Amplitude = 0.5};
  BoxRecord(state, c);
}

// Both channels busy: noisy sine and square, the generator looped into channel 1.
void BM_BoxRecordNoiseAndLoopback(benchmark::State &state) {
  TSimConfig c;
  c.Signals[0] = {.Shape = ssSine, .Frequency = 1000, .Amplitude = 0.5, .Noise = 0.01};
  c.Signals[1] = {.Shape = ssSquare, .Frequency = 3000, .Amplitude = 0.3, .Noise = 0.01};
  c.Loopback = 1;
  BoxRecord(state, c);
}

void BM_FullRecordTwoChannels(benchmark::State &state) { Record(state, false); }
void BM_FullRecordDoubleRate(benchmark::State &state) { Record(state, true); }
}  // namespace

BENCHMARK(BM_BoxRecordDefaultSignals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxRecordNoiseAndLoopback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRecordTwoChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecordDoubleRate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
