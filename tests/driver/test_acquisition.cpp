#include "DriverFixture.h"

#include <QtCore/QCoreApplication>

#include <cmath>
#include <numeric>

namespace {
// Volts of a code on a range of full scale fs.
double Volts(uint16_t code, double fs) { return (code - 32768.0) / 32768.0 * fs; }

struct Stats { double min, max, mean, sd; };
Stats Measure(const uint16_t *b, int from, int to, double fs) {
  Stats s{1e9, -1e9, 0, 0};
  for (int i = from; i <= to; ++i) {
    const double v = Volts(b[i], fs);
    s.min = std::min(s.min, v);
    s.max = std::max(s.max, v);
    s.mean += v;
  }
  s.mean /= (to - from + 1);
  for (int i = from; i <= to; ++i) s.sd += std::pow(Volts(b[i], fs) - s.mean, 2);
  s.sd = std::sqrt(s.sd / (to - from + 1));
  return s;
}
}  // namespace

using Acquisition = DriverFixture;

TEST_F(Acquisition, SineArrivesWithItsAmplitudeAndTriggerAtThePreTriggerPosition) {
  struct Case { bool small; int range; double fs; uint8_t kind; TTrigSource src; };
  const Case cases[] = {
      {false, 6, 1e6, tkRising, tsCh1},  {false, 6, 1e6, tkFalling, tsCh1},
      {false, 7, 250e3, tkRising, tsCh1}, {false, 6, 50e3, tkRising, tsCh1},
      {false, 6, 25e6, tkRising, tsCh1}, {true, 6, 1e6, tkRising, tsCh1},
      {true, 7, 50e3, tkFalling, tsCh1}, {true, 6, 10e6, tkRising, tsCh1},
      {false, 6, 1e6, tkRising, tsOr},  {false, 6, 1e6, tkRising, tsCh2}};
  for (const Case &k : cases) {
    TSimConfig c = SineConfig(1000, 0.5);
    c.SmallEeprom = k.small;
    c.Signals[1] = c.Signals[0];
    MakeFound(c);
    const double fs = hw->GetSensitivityRange(k.range - 2);
    const int len = 4000, pre = 1000;
    Push([&](TKV520 &d) {
      d.SetMeasureMode(mCh12);
      d.SetChannelAutoRanging(1, false);
      d.SetChannelAutoRanging(2, false);
      d.SetChannelSensitivity(1, fs);
      d.SetChannelSensitivity(2, fs);
      d.SetSampleFreq(k.fs);
      d.SetRecordLength(len);
      d.SetPostSamples(len - pre);
      d.SetTriggerSource(k.src);
      d.SetTriggerKind(1, k.kind);
      d.SetTriggerLevel(1, 128);
      d.SetTriggerLevel(2, 128);
      d.SetTriggerHysteresis(1, 4);
      d.SetTriggerHysteresis(2, 4);
      d.SetTrigTimeOut(-1);
    });
    SCOPED_TRACE(testing::Message() << "small " << k.small << " range " << k.range << " fs " << k.fs
                                    << " kind " << int(k.kind) << " src " << int(k.src));
    // Two records: the first may be short (triggered before the memory filled).
    ASSERT_TRUE(Acquire());
    ASSERT_TRUE(Acquire());
    const int ch = k.src == tsCh2 ? 2 : 1;
    const uint16_t *b = hw->pSamples[ch];
    const Stats s = Measure(b, pre, len - 10, fs);
    const double lsb = fs / 128;
    const double periods = (len - 10 - pre) / k.fs * 1000;
    if (periods >= 1) {
      EXPECT_NEAR((s.max - s.min) / 2, 0.5, 0.01 + lsb);
    }
    // The trigger sample: the signal crosses the level there, in the right direction.
    const double before = Volts(b[pre - 3], fs), at = Volts(b[pre], fs), after = Volts(b[pre + 3], fs);
    if (k.kind == tkRising) {
      EXPECT_LT(before, at + 1e-9);
      EXPECT_LT(at, after + 1e-9);
    } else {
      EXPECT_GT(before, at - 1e-9);
      EXPECT_GT(at, after - 1e-9);
    }
    EXPECT_NEAR(at, 0, 2 * lsb + 2 * 2 * 3.14159 * 1000 * 0.5 / k.fs);
  }
}

TEST_F(Acquisition, NoSignalForcedTriggerAfterTheTimeOutMeasuredInTime) {
  TSimConfig c;
  c.FaultNoTrigger = true;
  MakeFound(c);
  Push([](TKV520 &d) {
    d.SetSampleFreq(1e6);
    d.SetTrigTimeOut(1.0);
  });
  const int64_t t0 = clock.NowMs();
  ASSERT_TRUE(Acquire(2000));
  const int64_t waited = clock.NowMs() - t0;
  EXPECT_GE(waited, 1000);
  EXPECT_LT(waited, 1100);  // the ticks shrink to 5 ms; the wait does not

  // Negative: waits for ever.
  Push([](TKV520 &d) { d.SetTrigTimeOut(-1); });
  EXPECT_FALSE(Acquire(1000));
}

TEST_F(Acquisition, AveragingReducesTheNoise) {
  TSimConfig c;
  c.Signals[0].Shape = ssDc;
  c.Signals[0].Offset = 0;
  c.Signals[0].Noise = 0.05;
  MakeFound(c);
  Push([](TKV520 &d) {
    d.SetChannelAutoRanging(1, false);
    d.SetChannelSensitivity(1, 0.8);
    d.SetMeasureMode(mCh1);
    d.SetSampleFreq(1e6);
    d.SetRecordLength(2000);
    d.SetPostSamples(1000);
    d.SetTriggerSource(tsNoTrig);
    d.SetTrigTimeOut(0);
  });
  ASSERT_TRUE(Acquire());
  // Forced at once: a short record, the first half stays unread.
  const double single = Measure(hw->pSamples[1], 1000, 1980, 0.8).sd;
  EXPECT_NEAR(single, 0.05, 0.01);
  hw->nAverageNumber = 16;
  Push([](TKV520 &) {});
  std::vector<int> counts;
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(Acquire());
    counts.push_back(hw->nCalculations());
  }
  EXPECT_EQ(counts.front(), 2);
  EXPECT_EQ(counts.back(), 1);  // wrapped after the 16th
  const double averaged = Measure(hw->pSamples[1], 1000, 1980, 0.8).sd;
  EXPECT_LT(averaged, single / 2.5);
}

TEST_F(Acquisition, AutoRangingSettlesOnTheRangeThatFits) {
  MakeFound(SineConfig(1000, 0.5));
  PushCh1({.Sensitivity = 80, .SampleFreq = 1e6, .RecordLength = 3000, .PostSamples = 2000, .TrigTimeOut = 0.1,
           .AutoRanging = true});
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(Acquire());
  EXPECT_EQ(hw->RangeIndex[1], 6);  // 0.8 V holds 0.5 V peaks; 0.4 V does not
  EXPECT_DOUBLE_EQ(static_cast<double>(hw->GetChannelSensitivity(1)), 0.8);
  EXPECT_FALSE(hw->OverRange[1]);
}

TEST_F(Acquisition, DoubleRateInterleavesIntoASmoothSine) {
  for (bool small : {false, true}) {
    TSimConfig c = SineConfig(1e6, 0.5);
    c.SmallEeprom = small;
    MakeFound(c);
    PushCh1({.Sensitivity = 0.8, .SampleFreq = 100e6, .RecordLength = 2000, .PostSamples = 1000, .TrigTimeOut = -1});
    ASSERT_TRUE(hw->bDoubleRateActive);
    EXPECT_EQ(hw->rSampleFreq(), 100e6);
    ASSERT_TRUE(Acquire());
    ASSERT_TRUE(Acquire());
    const uint16_t *b = hw->pSamples[1];
    // The post-trigger half is always read (the trigger may come before the
    // memory holds the pre-trigger part).
    double worst = 0;
    for (int i = 1000; i < 1990; ++i) {
      const double mid = (Volts(b[i - 1], 0.8) + Volts(b[i + 1], 0.8)) / 2;
      worst = std::max(worst, std::fabs(Volts(b[i], 0.8) - mid));
    }
    // A half-period misplacement would show as a zigzag of about 0.016 V.
    EXPECT_LT(worst, 0.0125) << "small " << small;
    const Stats s = Measure(b, 1000, 1990, 0.8);
    EXPECT_NEAR((s.max - s.min) / 2, 0.5, 0.02);
  }
}

// A window that answers a record by changing a setting (the voltmeter's
// frequency range stepping to 100 MS/s) gets it programmed before the next
// record: both converters then sample channel 1, none its own input.
TEST_F(Acquisition, ARateSetInsideTheHandlerReachesTheFrontEnd) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small" : "large");
    TSimConfig c;
    c.SmallEeprom = small;
    c.Signals[0] = {.Shape = ssDc, .Offset = 0.5};
    MakeFound(c);
    PushCh1({.Sensitivity = 0.8, .SampleFreq = 50e6, .RecordLength = 1000, .PostSamples = 1000, .TrigTimeOut = 0});
    Push([](TKV520 &d) { d.SetChannelCoupling(1, 1); });
    hw->OnMeasurementReady = [this](QObject *) { Push([](TKV520 &d) { d.SetSampleFreq(100e6); }); };
    hw->StartMeasurements();
    int records = 0;
    auto previous = hw->OnMeasurementReady;
    hw->OnMeasurementReady = [&](QObject *o) {
      ++records;
      previous(o);
    };
    for (int i = 0; i < 400 && records < 3; ++i) {
      clock.AdvanceMs(hw->PollTimer->interval());
      hw->TimerTick();
    }
    ASSERT_EQ(records, 3);
    ASSERT_TRUE(hw->bDoubleRateActive);
    const Stats st = Measure(hw->pSamples[1], 0, 999, 0.8);
    EXPECT_NEAR(st.min, 0.5, 0.02);
    EXPECT_NEAR(st.max, 0.5, 0.02);
  }
}

// An arming tick handles no other event: one that opens a dialog would run
// the dialog's loop inside the tick, with the timer stopped and nothing
// armed, and the box would stand still until the dialog closed. After the
// tick the box is armed and the event comes in its turn, from the loop.
TEST_F(Acquisition, TheArmingTickHandlesNoOtherEvent) {
  MakeFound(SineConfig());
  Push([](TKV520 &d) { d.SetSampleFreq(1e6); d.SetTrigTimeOut(0); });
  hw->StartMeasurements();
  for (const bool reprogram : {true, false}) {
    SCOPED_TRACE(reprogram ? "re-programmed" : "as before");
    bool handled = false, armedThen = false;
    hw->bReprogram = reprogram;
    hw->bArmed = false;
    QMetaObject::invokeMethod(owner.get(), [&] { handled = true, armedThen = hw->bArmed; }, Qt::QueuedConnection);
    clock.AdvanceMs(hw->PollTimer->interval());
    hw->TimerTick();
    EXPECT_FALSE(handled);
    EXPECT_TRUE(hw->PollTimer->isActive());
    QCoreApplication::processEvents();
    ASSERT_TRUE(handled);
    // Re-programmed, it arms once more on the next tick, then it stays armed.
    if (!reprogram) EXPECT_TRUE(armedThen);
  }
}

TEST_F(Acquisition, StopInsideTheHandlerStaysAStop) {
  MakeFound(SineConfig());
  Push([](TKV520 &d) { d.SetSampleFreq(1e6); d.SetTrigTimeOut(0.1); });
  hw->StartMeasurements();
  bool ready = false;
  hw->OnMeasurementReady = [&](QObject *) { ready = true; hw->StopMeasurements(); };
  for (int i = 0; i < 200 && !ready; ++i) {
    clock.AdvanceMs(10);
    hw->TimerTick();
  }
  ASSERT_TRUE(ready);
  EXPECT_FALSE(hw->PollTimer->isActive());
}

TEST_F(Acquisition, ZeroCalibrationLeavesTheInstrumentSafe) {
  MakeFound(SineConfig());
  for (int row = 1; row <= 16; ++row) {
    hw->CalibrationGains[row] = {};
    hw->CalibrationOffsets[row] = {};
  }
  hw->ApplyCalibrationTables();
  hw->LargeFineScale = {};
  Push([](TKV520 &d) { d.SetSampleFreq(1e6); d.SetTrigTimeOut(0.05); d.SetChannelDCLevel(1, 0.5); });
  EXPECT_TRUE(Acquire());
  hw->SetGeneratorOutput(true);
  hw->SetGeneratorAmplitude(0.05);
  hw->SetGeneratorOffset(1);
  // Small generation: the gain and DC words reach their own halves of the DAC.
  TSimConfig c = SineConfig();
  c.SmallEeprom = true;
  MakeFound(c);
  hw->CalibrationGains[3][1][1] = 32767;
  hw->ApplyCalibrationTables();
  Push([](TKV520 &d) { d.SetChannelSensitivity(1, 0.1); d.SetChannelDCLevel(1, 0.2); d.SetTrigTimeOut(0.05); });
  EXPECT_TRUE(Acquire());
  // Range 3 (0.1 V): DC code nearest(0.2 × (32767 / 10000 × 1024) / 0.1) + 2048 = 6711 + 2048.
  EXPECT_EQ(Box().Devices().GainWord[0], static_cast<uint16_t>(hw->SmallGain[1][3]));
  EXPECT_EQ(Box().Devices().DcWord[0], 6711 + 2048);
}

// A record holds the signal on every place it read, at every pre-trigger
// point of a short and of the longest record. Up to its middle the trigger
// waits until the memory holds the pre-trigger part and the record comes
// back whole; past it a trigger soon after the start leaves it short: the
// places before the first one read stay unread, and the driver says where
// the record begins.
TEST_F(Acquisition, EveryPreTriggerPointReadsTheSignalFromWhereTheRecordBegins) {
  for (const int32_t len : {1000, 65520})
    for (const int pct : {0, 10, 50, 90, 100}) {
      MakeFound(SineConfig(5000, 0.5));
      const int32_t pre = len / 100 * pct + (len % 100) * pct / 100;
      PushCh1({0.8, 1e6, len, len - pre, -1});
      Push([](TKV520 &d) {
        d.SetTriggerSource(tsCh1);
        d.SetTriggerKind(1, tkRising);
        d.SetTriggerLevel(1, 128);
        d.SetTriggerHysteresis(1, 4);
      });
      SCOPED_TRACE(testing::Message() << len << " samples, pre-trigger " << pct << " %");
      ASSERT_TRUE(Acquire(4000));
      ASSERT_EQ(hw->lPreSamples(), pre);
      const uint16_t *b = hw->pSamples[1];
      const int32_t first = hw->FirstRead[1];
      if (pct <= 50) EXPECT_EQ(first, 0) << "whole";
      if (pct >= 90) EXPECT_GT(first, 0) << "a trigger one period after the start gives a short record";
      EXPECT_LE(first, pre) << "the trigger point is read";
      int unread = 0;
      for (int32_t i = 0; i < first; ++i) unread += b[i] != 0x8000;
      EXPECT_EQ(unread, 0);
      // From there on the sine, never a flat mid-scale stretch.
      const int32_t from = first == 0 ? 1 : first;
      int flat = 0;
      for (int32_t i = from; i < len - 12; ++i) flat += b[i] == 0x8000 && b[i + 1] == 0x8000 && b[i + 2] == 0x8000;
      EXPECT_EQ(flat, 0);
      const Stats st = Measure(b, from, len - 12, 0.8);
      EXPECT_NEAR((st.max - st.min) / 2, 0.5, 0.02);
      // The trigger at its place: rising through 0 V.
      if (pre >= 3 && pre + 3 <= len) {
        EXPECT_LT(Volts(b[pre - 3], 0.8), Volts(b[pre + 3], 0.8));
        EXPECT_NEAR(Volts(b[pre], 0.8), 0, 0.8 / 128 * 4);
      }
    }
}

// A short record holds only what the box measured, on every read path: the
// read of a memory that has not wrapped starts a few addresses before its
// first sample, and those places are neither stored nor counted. The signal
// never comes near 0 V, where the memory's old contents sit; the box holds
// the record's last samples and a few after its end.
TEST_F(Acquisition, AShortRecordBeginsAtItsFirstMeasuredSampleOnEveryPath) {
  struct Case { TTrigSource src; Extended timeOut; };
  const Case paths[] = {{tsCh1, -1}, {tsAnaExt, -1}, {tsExternal, -1}, {tsNoTrig, 0}};
  for (const bool small : {false, true})
    for (const Case &k : paths)
      for (const double rate : {50e3, 1e6}) {
        SCOPED_TRACE(testing::Message() << "small " << small << " source " << int(k.src) << " rate " << rate);
        TSimConfig c = SineConfig(rate / 100, 0.3);
        c.Signals[0].Offset = 0.4;
        c.SmallEeprom = small;
        MakeFound(c);
        const int32_t len = 1000, pre = 900;
        PushCh1({0.8, rate, len, len - pre, k.timeOut});
        Push([&](TKV520 &d) {
          d.SetChannelCoupling(1, 1);
          d.SetTriggerSource(k.src);
          d.SetTriggerKind(1, tkRising);
          d.SetTriggerLevel(1, 192);  // 0.4 V
          d.SetTriggerHysteresis(1, 4);
        });
        if (k.src == tsExternal) {
          hw->SetGeneratorOutput(true);
          hw->SetGeneratorFrequency(rate / 100);
        }
        ASSERT_TRUE(Acquire(4000));
        const int64_t written = Box().Acquisition().Written();
        ASSERT_LT(written, len) << "short";
        const uint16_t *b = hw->pSamples[1];
        const int32_t first = hw->FirstRead[1];
        int unread = 0, low = 0;
        for (int32_t i = 0; i < first; ++i) unread += b[i] != 0x8000;
        for (int32_t i = first; i <= len - 12; ++i) low += Volts(b[i], 0.8) < 0.05;
        EXPECT_EQ(unread, 0);
        EXPECT_EQ(low, 0) << "places from " << first << " holding no sample of the record";
        const int32_t measured = len + 1 - first;
        EXPECT_LE(measured, written);
        EXPECT_GE(measured, written - 25) << "measured places left out";
      }
}

// Every record at every rate holds the signal: no sample at a rail or left
// unread (the pre-trigger part is filled before the trigger may fire), and the sine's full swing (about ten periods per record).
TEST_F(Acquisition, EveryRateGivesAFullRecordOfTheSignal) {
  for (bool small : {false, true})
    for (double rate : {25.0, 50.0, 1e3, 1e4, 50e3, 250e3, 1e6, 10e6, 50e6}) {
      TSimConfig c = SineConfig(rate / 50.3, 0.5);
      c.SmallEeprom = small;
      MakeFound(c);
      const int len = 512;
      PushCh1({0.8, rate, len, len / 2, 1.0});
      SCOPED_TRACE(testing::Message() << "small " << small << " rate " << rate);
      for (int rec = 0; rec < 2; ++rec) {
        ASSERT_TRUE(Acquire(40000));
        const uint16_t *b = hw->pSamples[1];
        int bad = 0;
        // 0x8000 is also mid-scale: only two in a row mark places left unread.
        for (int i = 1; i < len - 12; ++i)
          bad += b[i] == 0 || b[i] == 0xFF00 || (b[i] == 0x8000 && b[i + 1] == 0x8000);
        EXPECT_EQ(bad, 0) << b[1] << " " << b[100] << " " << b[300];
        const Stats s = Measure(b, 1, len - 12, 0.8);
        EXPECT_NEAR((s.max - s.min) / 2, 0.5, 0.02);
      }
    }
}

// The default 1 kHz sine at 25 and 50 S/s: the box's clock is no exact
// divisor of the signal, so the record shows the aliased sine rather than
// one repeated value, and auto-ranging settles on 0.8 V instead of running
// up to 80 V.
TEST_F(Acquisition, SlowRatesOnTheDefaultSineAliasRatherThanFreeze) {
  for (double rate : {25.0, 50.0}) {
    SCOPED_TRACE(rate);
    MakeFound(SineConfig(1000, 0.5));
    PushCh1({0.8, rate, 512, 256, 1.0, true});
    for (int rec = 0; rec < 3; ++rec) ASSERT_TRUE(Acquire(40000));
    EXPECT_EQ(hw->RangeIndex[1], 6);
    const Stats s = Measure(hw->pSamples[1], 1, 500, 0.8);
    EXPECT_GT(s.max - s.min, 0.1);
    EXPECT_LE(s.max, 0.5 + 0.8 / 128);
  }
}
