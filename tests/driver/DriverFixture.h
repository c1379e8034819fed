// A driver on the simulated instrument, in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <memory>

#include "driver/KV520.h"
#include "driver/PortAccess.h"
#include "platform/Clock.h"
#include "platform/SimPort.h"
#include "platform/TracePort.h"

class DriverFixture : public ::testing::Test {
protected:
  TVirtualClock clock;
  TTracePort *trace = nullptr;
  TSimPort *sim = nullptr;
  std::unique_ptr<QObject> owner;
  TKV520 *hw = nullptr;

  static TSimConfig SineConfig(double freq = 1000, double ampl = 0.5) {
    TSimConfig c;
    c.Signals[0].Shape = ssSine;
    c.Signals[0].Frequency = freq;
    c.Signals[0].Amplitude = ampl;
    return c;
  }

  void SetUp() override { SetSystemClock(&clock); }
  void TearDown() override {
    owner.reset();
    SetPortBackend(nullptr);
    SetSystemClock(nullptr);
  }

  // Installs the box and creates a driver (not searched yet).
  void Make(const TSimConfig &config) {
    owner.reset();
    auto simPort = std::make_unique<TSimPort>(config, &clock);
    sim = simPort.get();
    auto tr = std::make_unique<TTracePort>(std::move(simPort));
    tr->recording = false;
    trace = tr.get();
    SetPortBackend(std::move(tr));
    owner = std::make_unique<QObject>();
    hw = new TKV520(owner.get());
  }

  void MakeFound(const TSimConfig &config) {
    Make(config);
    ASSERT_TRUE(hw->InitInstrument());
  }

  TSimInstrument &Box() { return *sim->Instrument(); }

  // Ticks the poll in virtual time until a record arrives; false on none.
  bool Acquire(int maxTicks = 400) {
    bool ready = false;
    auto previous = hw->OnMeasurementReady;
    hw->OnMeasurementReady = [&](QObject *) { ready = true; };
    if (!hw->PollTimer->isActive()) hw->StartMeasurements();
    for (int i = 0; i < maxTicks && !ready; ++i) {
      clock.AdvanceMs(hw->PollTimer->interval());
      hw->TimerTick();
    }
    hw->OnMeasurementReady = previous;
    return ready;
  }

  // Pushes settings the way the main window does.
  template <class F>
  void Push(F f) {
    hw->DisableSettingsEvents();
    f(*hw);
    hw->EnableSettingsEvents();
  }

  // Channel 1 alone at a fixed range (or auto-ranging from it), with the
  // record and the trigger time-out (-1 waits for a trigger).
  struct TCh1Setup {
    Extended Sensitivity;
    Extended SampleFreq;
    int32_t RecordLength, PostSamples;
    Extended TrigTimeOut;
    bool AutoRanging = false;
  };
  void PushCh1(const TCh1Setup &s) {
    Push([&](TKV520 &d) {
      d.SetMeasureMode(mCh1);
      d.SetChannelAutoRanging(1, s.AutoRanging);
      d.SetChannelSensitivity(1, s.Sensitivity);
      d.SetSampleFreq(s.SampleFreq);
      d.SetRecordLength(s.RecordLength);
      d.SetPostSamples(s.PostSamples);
      d.SetTrigTimeOut(s.TrigTimeOut);
    });
  }
};
