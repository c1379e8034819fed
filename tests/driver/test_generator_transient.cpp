#include "DriverFixture.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <set>

using Generator = DriverFixture;

TEST_F(Generator, SettersProgramWhatTheBoxPlays) {
  for (bool small : {false, true}) {
    TSimConfig c;
    c.SmallEeprom = small;
    MakeFound(c);
    SCOPED_TRACE(small ? "small" : "large");
    hw->SetGeneratorOutput(true);
    hw->SetGeneratorSignalType(0);
    hw->SetGeneratorFrequency(1000);
    hw->SetGeneratorAmplitude(2.0);
    hw->SetGeneratorOffset(0.5);
    const TSimGenerator &g = Box().Generator();
    EXPECT_NEAR(g.Frequency(), 1000, 0.5);
    EXPECT_NEAR(g.Amplitude(), 2.0, 0.01);
    EXPECT_NEAR(g.Offset(), 0.5, 0.02);
    ASSERT_EQ(g.WaveLength(), 1024);
    // A cosine over the 1024 samples (sign by generation).
    double worst = 0;
    const double sign = g.Normalised(0) > 0 ? 1 : -1;
    for (int k = 0; k < 1024; k += 7)
      worst = std::max(worst, std::fabs(g.Normalised(k) - sign * std::cos(2 * std::numbers::pi * k / 1024)));
    EXPECT_LT(worst, 0.01);
    // Smaller amplitude bands and the 5 MHz limit of synthesized waves.
    hw->SetGeneratorAmplitude(0.3);
    EXPECT_NEAR(g.Amplitude(), 0.3, 0.005);
    hw->SetGeneratorFrequency(6e6);
    EXPECT_EQ(hw->rGenFrequency, 5e6);
    EXPECT_NEAR(g.Frequency(), 5e6, 5e6 * 1e-3);
    // Square with 25 % symmetry: a quarter of the samples on one side.
    hw->SetGeneratorSignalType(2);
    hw->SetGeneratorSymmetry(0.25);
    int high = 0;
    for (int k = 0; k < 1024; ++k) high += g.Normalised(k) > 0;
    EXPECT_TRUE(high == 256 || high == 768) << high;
    hw->SetGeneratorOutput(false);
    EXPECT_EQ(g.Amplitude(), 0);
  }
}

TEST_F(Generator, ArbitraryWaveformUploads) {
  MakeFound(TSimConfig{});
  std::vector<uint16_t> ramp(65536);
  for (int i = 0; i < 65536; ++i) ramp[i] = static_cast<uint16_t>(i);
  hw->SetGeneratorOutput(true);
  hw->SetGeneratorAmplitude(1.5);
  hw->SetArbitraryLength(65536);
  hw->SetArbitraryWaveform(ramp.data(), 70000);  // only the first 65,536 are taken
  hw->SetGeneratorSignalType(7);
  const TSimGenerator &g = Box().Generator();
  EXPECT_EQ(g.WaveLength(), 65536);
  EXPECT_NEAR(g.Normalised(0), -1, 0.01);
  EXPECT_NEAR(g.Normalised(65535), 1, 0.01);
}

TEST_F(Generator, LoopedBackIntoAnInputItIsMeasured) {
  TSimConfig c;
  c.Loopback = 1;
  MakeFound(c);
  hw->SetGeneratorOutput(true);
  hw->SetGeneratorSignalType(0);
  hw->SetGeneratorFrequency(1000);
  hw->SetGeneratorAmplitude(0.3);
  PushCh1({.Sensitivity = 0.4, .SampleFreq = 1e6, .RecordLength = 4000, .PostSamples = 3000, .TrigTimeOut = -1});
  ASSERT_TRUE(Acquire());
  uint16_t mn = 65535, mx = 0;
  for (int i = 1000; i < 3990; ++i) {
    mn = std::min(mn, hw->pSamples[1][i]);
    mx = std::max(mx, hw->pSamples[1][i]);
  }
  EXPECT_NEAR((mx - mn) / 2.0 / 32768 * 0.4, 0.3, 0.01);
}

namespace {
class TOwner : public QObject {
public:
  int transReady = 0;
  TKV520 *victim = nullptr;
  bool event(QEvent *e) override {
    if (e->type() == TransReadyEventType()) { ++transReady; return true; }
    if (e->type() == QEvent::User + 1) { delete victim; victim = nullptr; return true; }
    return QObject::event(e);
  }
};
}  // namespace

class Transient : public DriverFixture {
protected:
  TOwner *o = nullptr;
  // realTime: the box follows the process clock (the steady one) instead of
  // the fixture's virtual clock.
  void MakeRecorder(double fs, int length, TSimConfig c = SineConfig(1, 0.5), bool realTime = false) {
    auto simPort = std::make_unique<TSimPort>(c, realTime ? nullptr : &clock);
    sim = simPort.get();
    SetPortBackend(std::move(simPort));
    auto own = std::make_unique<TOwner>();
    o = own.get();
    owner = std::move(own);
    hw = new TKV520(owner.get());
    ASSERT_TRUE(hw->InitInstrument());
    Push([&](TKV520 &d) {
      d.SetMeasureMode(mCh1);
      d.SetChannelAutoRanging(1, false);
      d.SetChannelSensitivity(1, 0.8);
      d.SetSampleFreq(fs);
      d.SetRecordLength(length);
    });
  }
  void Deliver() { QCoreApplication::sendPostedEvents(); }
};

TEST_F(Transient, FillsTheRecordReportsProgressAndEndsWithItsMessage) {
  MakeRecorder(100, 200);
  clock.SetAutoStep(300000);  // time moves as the loop looks at the box
  int updates = 0, ready = 0;
  hw->OnTransientUpdate = [&](QObject *) { ++updates; };
  hw->OnMeasurementReady = [&](QObject *) { ++ready; };
  hw->MaxCode[1] = 1;  // an earlier block's extremes, far from the recording's
  hw->MinCode[1] = 65000;
  hw->RecordTransient();
  Deliver();
  EXPECT_EQ(hw->lRecordLength(), 201);
  EXPECT_GT(hw->lTransientCount, 202);
  EXPECT_GE(updates, 40);  // every 5th sample above 50 Hz
  EXPECT_LE(updates, 45);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(o->transReady, 1);
  // The final read-out holds the recorded samples: a 1 Hz sine at 100 Hz.
  const uint16_t *b = hw->pSamples[1];
  for (int i = 0; i <= 200; i += 10)
    EXPECT_EQ(b[i], Box().Acquisition().Memory(0, i) << 8) << i;
  double mx = 0;
  for (int i = 0; i < 200; ++i) mx = std::max(mx, (b[i] - 32768.0) / 32768 * 0.8);
  EXPECT_NEAR(mx, 0.5, 0.02);
  // The recording is the channel's last record: its extremes are the driver's.
  EXPECT_EQ(hw->MaxCode[1], *std::max_element(b, b + 201));
  EXPECT_EQ(hw->MinCode[1], *std::min_element(b, b + 201));
}

// A slow recording of a ramp: each sample is taken at its own time, half a
// second after the one before, so no two of the first ones are alike.
TEST_F(Transient, FirstSamplesOfASlowRecordingAreTakenAtTheirOwnTimes) {
  TSimConfig c;
  // Rising from -0.7 V for 25 s: 0.056 V/s, 28 mV (4.6 codes of 0.8 V) a sample.
  c.Signals[0] = {.Shape = ssTriangle, .Frequency = 0.02, .Amplitude = 0.7};
  MakeRecorder(2, 10, c);
  clock.SetAutoStep(1000000);
  std::vector<int64_t> seen;  // virtual time at which each new sample showed
  hw->OnTransientUpdate = [&](QObject *) {
    while (static_cast<int64_t>(seen.size()) <= hw->lTransientCount) seen.push_back(clock.NowNs());
  };
  hw->RecordTransient();
  const uint16_t *b = hw->pSamples[1];
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(b[i], b[i - 1]);
    EXPECT_NEAR((b[i] - b[i - 1]) / 32768.0 * 0.8, 0.028, 0.012);
  }
  ASSERT_GE(seen.size(), 6u);
  for (size_t i = 2; i < 6; ++i) EXPECT_NEAR((seen[i] - seen[i - 1]) * 1e-9, 0.5, 0.01) << i;
}

// A recording at one sample every half second sleeps between its samples:
// over five seconds on the real clock it asks the box little per sample.
TEST_F(Transient, SlowRecordingSleepsBetweenSamples) {
  SetSystemClock(nullptr);
  MakeRecorder(2, 9, SineConfig(1, 0.5), /*realTime=*/true);
  std::set<int32_t> shown;  // counts the recorder was told of
  hw->OnTransientUpdate = [&](QObject *) { shown.insert(hw->lTransientCount); };
  const auto wall = std::chrono::steady_clock::now();
  const uint64_t before = sim->WriteCount();
  hw->RecordTransient();
  const double writesPerSample = static_cast<double>(sim->WriteCount() - before) / 12;
  EXPECT_GT(std::chrono::steady_clock::now() - wall, std::chrono::milliseconds(4900));  // samples 0 .. 11 at 2 Hz
  // Looks from shortly before each sample is due write a few hundred times a
  // sample; looking every millisecond all along would be some 2,500, and
  // without sleeping millions.
  EXPECT_LT(writesPerSample, 2000);
  EXPECT_FALSE(hw->bTransientSamplesMissed);
  EXPECT_EQ(shown.size(), 12u);  // 0 .. 11, each shown
  for (int i = 0; i <= 11; ++i) EXPECT_EQ(hw->pSamples[1][i], Box().Acquisition().Memory(0, i) << 8) << i;
}

// At 100 Hz with drawing that takes 3 ms every 5th sample the loop still
// sees every sample, and between samples it waits instead of asking the box
// over and over: a handful of looks per sample.
TEST_F(Transient, FastRecordingKeepsUpAndWaitsBetweenSamples) {
  MakeRecorder(100, 300);
  clock.SetAutoStep(20000);  // every look at the box takes a little time
  int updates = 0;
  hw->OnTransientUpdate = [&](QObject *) {
    ++updates;
    clock.AdvanceMs(3);  // drawing
  };
  const uint64_t before = sim->WriteCount();
  hw->RecordTransient();
  const double writesPerSample = static_cast<double>(sim->WriteCount() - before) / hw->lTransientCount;
  EXPECT_FALSE(hw->bTransientSamplesMissed);
  EXPECT_GT(hw->lTransientCount, 302);
  EXPECT_GE(updates, 60);
  EXPECT_LT(writesPerSample, 400);
}

TEST_F(Transient, MarksAGapWhenSamplesWereMissed) {
  MakeRecorder(100, 100);
  clock.SetAutoStep(1500000);  // the loop falls behind the instrument
  std::vector<uint16_t> shown;
  bool gapSeen = false;
  int32_t last = 0;
  hw->OnTransientUpdate = [&](QObject *) {
    if (hw->lTransientCount - last > 1) gapSeen = hw->bTransientSamplesMissed;
    last = hw->lTransientCount;
  };
  hw->RecordTransient();
  EXPECT_TRUE(gapSeen);
  EXPECT_TRUE(hw->bTransientSamplesMissed);
  for (int i = 0; i <= 100; i += 5) EXPECT_EQ(hw->pSamples[1][i], Box().Acquisition().Memory(0, i) << 8) << i;
}

TEST_F(Transient, StopsAtAnyPointAndEndsOnce) {
  for (int stopAt : {0, 1, 25}) {
    MakeRecorder(100, 1000);
    clock.SetAutoStep(300000);
    int updates = 0, ready = 0;
    hw->bAbortTransient = false;
    hw->OnTransientUpdate = [&](QObject *) {
      if (updates++ >= stopAt) hw->bAbortTransient = true;
      hw->RecordTransient();  // a second start inside the loop is ignored
    };
    hw->OnMeasurementReady = [&](QObject *) { ++ready; };
    hw->RecordTransient();
    Deliver();
    EXPECT_LT(hw->lTransientCount, 5 * stopAt + 20) << stopAt;
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(o->transReady, 1);
    EXPECT_FALSE(hw->TransientRunning());
  }
}

// A recording stopped after three samples, following a longer one whose
// samples are still in the box's memory: the buffer holds the three samples
// it took and, past them, the cleared code the recorder left there; nothing
// of the earlier recording and no value the box never recorded for it.
TEST_F(Transient, AnEarlyStopHoldsOnlyItsOwnSamples) {
  TSimConfig c;
  c.Signals[0] = {.Shape = ssTriangle, .Frequency = 0.5, .Amplitude = 0.7};
  MakeRecorder(20, 60, c);
  clock.SetAutoStep(300000);
  hw->RecordTransient();
  ASSERT_GT(hw->lTransientCount, 60);
  uint16_t *b = hw->pSamples[1];
  for (int stopAt : {0, 3}) {
    SCOPED_TRACE(stopAt);
    std::fill(b, b + KV520BufferLength, uint16_t(0x8000));  // as the recorder clears it
    hw->SetRecordLength(60);
    hw->OnTransientUpdate = [&](QObject *) {
      if (hw->lTransientCount >= stopAt) hw->bAbortTransient = true;
    };
    hw->RecordTransient();
    const int32_t n = hw->lTransientCount;
    ASSERT_LE(n, stopAt + 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ(b[i], Box().Acquisition().Memory(0, i) << 8) << i;
    for (int i = n; i < 70; ++i) ASSERT_EQ(b[i], 0x8000) << i;
    hw->OnTransientUpdate = nullptr;
  }
}

TEST_F(Transient, DriverDestroyedInsideTheLoopEndsIt) {
  MakeRecorder(100, 1000);
  clock.SetAutoStep(300000);
  o->victim = hw;
  int updates = 0;
  hw->OnTransientUpdate = [&](QObject *) {
    if (++updates == 10) QCoreApplication::postEvent(o, new QEvent(QEvent::Type(QEvent::User + 1)));
  };
  hw->RecordTransient();  // returns once the driver is gone
  hw = nullptr;
  Deliver();
  EXPECT_EQ(o->victim, nullptr);
  EXPECT_EQ(o->transReady, 0);
}

TEST_F(Transient, WithoutAnInstrumentReturnsAtOnce) {
  TSimConfig c;
  c.Port = 0;
  Make(c);
  hw->InitInstrument();
  int ready = 0;
  hw->OnMeasurementReady = [&](QObject *) { ++ready; };
  hw->RecordTransient();
  EXPECT_EQ(ready, 0);
}


// A slow sine of half a volt in 0.2 V of noise on the 80 V range: codes of
// -1, 0 and +1 steps, now and then two. The recording's live codes, read
// from the converter in two halves, are each one conversion, as every
// sample the box records is: never the halves of two (16 steps away, some
// 10 V on this range).
TEST_F(Transient, TheLiveCodesAreSamplesTheBoxTook) {
  TSimConfig c = SineConfig(0.5, 0.5);
  c.Signals[0].Noise = 0.2;
  MakeRecorder(100, 300, c);
  Push([&](TKV520 &d) { d.SetChannelSensitivity(1, 80); });
  clock.SetAutoStep(300000);
  int updates = 0;
  std::set<int> far;  // steps from 0 V of a live code beyond any sample's
  hw->OnTransientUpdate = [&](QObject *) {
    ++updates;
    for (int i = 0; i <= hw->lTransientCount; ++i) {
      const int steps = (int(hw->pSamples[1][i]) - 0x8000) / 256;
      if (std::abs(steps) > 4) far.insert(steps);
    }
  };
  hw->RecordTransient();
  EXPECT_GT(updates, 50);
  EXPECT_EQ(far, std::set<int>{});
  for (int i = 0; i < 300; ++i) ASSERT_LE(std::abs((int(hw->pSamples[1][i]) - 0x8000) / 256), 4) << i;
}
