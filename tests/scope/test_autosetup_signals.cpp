// The scope's auto setup over the signals a bench gives it: sines,
// triangles, squares and pulses from 10 Hz to 10 MHz, clean or with noise
// and a DC offset, DC and noise, at pre-trigger points from 0 to 100 % and
// from either view, each from the program's first record on the simulated
// box. It must end with two to ten of the signal's own periods measured on
// screen, or with a hint that says why not, and within a bounded time on the
// virtual clock.
#include <QLabel>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ScopeFakes.h"
#include "ScopeWindowFixture.h"
#include "app/AppHint.h"
#include "app/LangText.h"
#include "controls/OwnSpeedButton.h"
#include "scope/ScopeAutoSetup.h"
#include "scope/ScopeKeyboard.h"
#include "scope/ScopeKeys.h"

namespace {

// A number of a simulated signal's text as printf's "%g" in the C locale
// writes it: the box's parser reads "0.5" whatever the user's locale.
std::string SignalNumber(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6).ptr);
}

struct TAutoSetupSignal {
  const char *name;
  std::string signal;  // for the box's channel 1
  double freq;         // 0: DC or noise, no period to find
  double duty;         // the high part of a period (sine, square: 0.5)
  double pre = -1;     // pre-trigger per cent; -1: as the program starts
  int zoom = 0;        // the view's gain at the start: 1 the whole record; 0 as the program starts
};

std::vector<TAutoSetupSignal> Signals() {
  std::vector<TAutoSetupSignal> v;
  const struct {
    const char *name, *shape;
    double duty;
  } shapes[] = {{"sine", "sine", 0.5}, {"square", "square", 0.5}, {"pulse1", "pulse", 0.01},
                {"pulse10", "pulse", 0.1}, {"pulse50", "pulse", 0.5}};
  for (const auto &sh : shapes)
    for (const double f : {10.0, 1e3, 1e5, 1e7}) {
      // Amplitudes and offsets of a bench, noise at 2 % of the amplitude.
      const double ampl = f < 1e4 ? 0.5 : 2.0, offset = f < 1e4 ? 0.2 : -0.7;
      const std::string text = std::string("shape=") + sh.shape + ",freq=" + SignalNumber(f) + ",ampl=" +
                               SignalNumber(ampl) + ",offset=" + SignalNumber(offset) + ",noise=" +
                               SignalNumber(0.02 * ampl) + ",duty=" + SignalNumber(sh.duty);
      v.push_back({sh.name, text, f, sh.duty});
    }
  // Between the decades, and the issue's own signals.
  v.push_back({"sine", "shape=sine,freq=37,ampl=1.3,offset=-0.4,noise=0.026", 37, 0.5});
  v.push_back({"square", "shape=square,freq=7300,ampl=3.1,offset=1,noise=0.06", 7300, 0.5});
  v.push_back({"pulse10", "shape=pulse,freq=2200000,ampl=1,offset=0.1,noise=0.02,duty=0.1", 2.2e6, 0.1});
  v.push_back({"pulse1", "shape=pulse,freq=316000,ampl=0.7,noise=0.014,duty=0.01", 3.16e5, 0.01});
  v.push_back({"sine", "shape=sine,freq=1000,ampl=0.5,noise=0.01", 1000, 0.5});
  for (const double d : {0.01, 0.1, 0.5})
    for (const double f : {10.0, 1000.0}) {
      const std::string text = "shape=pulse,freq=" + SignalNumber(f) + ",ampl=0.5,noise=0.005,duty=" + SignalNumber(d);
      v.push_back({d == 0.01 ? "pulse1" : d == 0.1 ? "pulse10" : "pulse50", text, f, d});
    }
  // Most of the record before the trigger: the box's records during the
  // setup (forced at once) come back short, and only their read part counts.
  v.push_back({"sine_pre90", "shape=sine,freq=1000,ampl=0.5,noise=0.01", 1000, 0.5, 90});
  v.push_back({"pulse10_pre90", "shape=pulse,freq=100000,ampl=2,noise=0.04,duty=0.1", 1e5, 0.1, 90});
  // Every pre-trigger point gives the answer of the middle one, noise up to
  // 5 % of the amplitude too.
  v.push_back({"sine_pre90", "shape=sine,freq=47,ampl=0.5,noise=0.01", 47, 0.5, 90});
  v.push_back({"sine_pre90", "shape=sine,freq=2200,ampl=0.5,noise=0.01", 2200, 0.5, 90});
  v.push_back({"sine_pre50", "shape=sine,freq=2200,ampl=0.5,noise=0.01", 2200, 0.5, 50});
  v.push_back({"sine_noise5", "shape=sine,freq=2200,ampl=0.5,noise=0.025", 2200, 0.5});
  v.push_back({"sine_noise5_pre90", "shape=sine,freq=2200,ampl=0.5,offset=0.1,noise=0.025", 2200, 0.5, 90});
  v.push_back({"square_pre90", "shape=square,freq=1000,ampl=0.5,noise=0.025", 1000, 0.5, 90});
  v.push_back({"pulse10_pre50", "shape=pulse,freq=1000,ampl=0.5,noise=0.005,duty=0.1", 1000, 0.1, 50});
  v.push_back({"pulse10_pre90", "shape=pulse,freq=3e6,ampl=1,noise=0.05,duty=0.1", 3e6, 0.1, 90});
  // Slower than the search's early end for DC and noise looks at: their
  // long records show a shape, and the search goes on down to them.
  v.push_back({"sine_slow", "shape=sine,freq=0.25,ampl=0.5,offset=0.2,noise=0.01", 0.25, 0.5});
  v.push_back({"square_slow", "shape=square,freq=0.3,ampl=0.5,noise=0.01", 0.3, 0.5});
  v.push_back({"dc_pre90", "shape=dc,offset=0.7", 0, 0, 90});
  v.push_back({"dc", "shape=dc,offset=0.3", 0, 0});
  v.push_back({"dcnoise", "shape=dc,offset=-0.3,noise=0.01", 0, 0});
  v.push_back({"noise", "shape=noise,ampl=0.2", 0, 0});
  // Clean signals of every shape and decade, at each pre-trigger point, from
  // the whole record on screen or its later half. A clean signal triggered
  // at a round rate shows the same samples in every record: nothing varies
  // from one record to the next to help a count that misses.
  const struct {
    const char *name, *shape;
    double duty;
  } clean[] = {{"sine_clean", "sine", 0.5},      {"triangle_clean", "triangle", 0.5},
               {"square_clean", "square", 0.5},  {"pulse1_clean", "pulse", 0.01},
               {"pulse10_clean", "pulse", 0.1}, {"pulse50_clean", "pulse", 0.5}};
  int decade = 0;
  for (const double f : {10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7}) {
    const int zoom = 1 + decade++ % 2;
    for (const auto &sh : clean)
      for (const double pre : {0.0, 50.0, 90.0, 100.0}) {
        const std::string text =
            std::string("shape=") + sh.shape + ",freq=" + SignalNumber(f) + ",ampl=0.5,duty=" + SignalNumber(sh.duty);
        v.push_back({sh.name, text, f, sh.duty, pre, zoom});
      }
  }
  // The clean 10 kHz sine with the whole record on screen.
  for (const double pre : {0.0, 90.0})
    v.push_back({"sine_clean", "shape=sine,freq=10000,ampl=0.5", 1e4, 0.5, pre, 1});
  // A narrow pulse with the whole record on screen, most of it before the
  // trigger; and noise of half the amplitude, whose early records may show
  // too many periods, settling on a readable screen all the same.
  v.push_back({"pulse1_clean", "shape=pulse,freq=10000,ampl=0.5,duty=0.01", 1e4, 0.01, 90, 1});
  v.push_back({"pulse1_clean", "shape=pulse,freq=1000,ampl=0.5,duty=0.01", 1e3, 0.01, 100, 1});
  v.push_back({"pulse1_clean", "shape=pulse,freq=1000,ampl=0.5,duty=0.01", 1e3, 0.01, 90, 2});
  for (const double pre : {0.0, 50.0})
    v.push_back({"sine_noise50", "shape=sine,freq=1000,ampl=0.5,noise=0.25", 1000, 0.5, pre, 1});
  // Little of the record after the trigger: the part measured, under a
  // tenth of the screen, is what counts.
  for (const double pre : {96.0, 98.0}) {
    v.push_back({"sine_clean", "shape=sine,freq=1000,ampl=0.5", 1e3, 0.5, pre, 1});
    v.push_back({"sine_clean", "shape=sine,freq=1000000,ampl=0.5", 1e6, 0.5, pre, 1});
    v.push_back({"pulse10_clean", "shape=pulse,freq=1000,ampl=0.5,duty=0.1", 1e3, 0.1, pre, 1});
  }
  // Noise of 10 and 20 % with most of the record before the trigger.
  for (const double noise : {0.05, 0.1})
    for (const double pre : {0.0, 90.0}) {
      const std::string text = "shape=sine,freq=1000,ampl=0.5,noise=" + SignalNumber(noise);
      v.push_back({noise == 0.05 ? "sine_noise10" : "sine_noise20", text, 1000, 0.5, pre, 1});
    }
  return v;
}

}  // namespace

class AutoSetupTable : public ScopeWindowTest, public ::testing::WithParamInterface<TAutoSetupSignal> {};

TEST_P(AutoSetupTable, EndsOnTheSignalsOwnPeriodsOrWithAHintInBoundedTime) {
  const TAutoSetupSignal k = GetParam();
  setenv("TRAVUNE_SIM_CH1", k.signal.c_str(), 1);
  Start();
  // Clock readings a few odd nanoseconds apart, as on a real clock.
  clock.SetAutoStep(1237);
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh1);
  if (k.pre >= 0) {
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(k.pre);
  }
  if (k.zoom > 0) {
    // The whole record, or its later half as the program starts with.
    s.SetHorOffset(0);
    s.SetHorGain(k.zoom);
    s.SetHorOffset(s.lRecordLength() - int32_t(s.lRecordLength() / k.zoom));
  }
  ASSERT_GE(Pump(1), 1);
  std::vector<double> rates;
  for (const auto &e : main->SampleFreqContents)
    if (e.Value > 0) rates.push_back(double(e.Value));
  const int64_t t0 = clock.NowMs();
  scope->AutoSetupButton->SetDown(true);
  scope->AutoSetupButtonClick(scope->AutoSetupButton);
  int steps = 0;
  while (scope->State.bAutoSetupActive && steps < 400 && Pump(1) >= 1) ++steps;
  const double seconds = (clock.NowMs() - t0) / 1000.0;
  const QString tooFast = " " + LangText::OwnQ(&TOwnStrings::SignalTooFast);
  const QString notFound = " " + GetLongHint(LangText::AppQ(26041));
  const QString fewMeasured = " " + LangText::OwnQ(&TOwnStrings::AutoSetupFewMeasured);
  const QString bar = scope->HintBar->text();
  const std::string hint =
      bar == tooFast ? "too fast" : bar == notFound ? "no period" : bar == fewMeasured ? "few measured" : "";
  // What the user then sees: records at the settings the setup left, of
  // which only the measured places count. With the whole record before the
  // trigger the box measures at most a period before it at any rate.
  Pump(3);
  const double rate = double(s.rSampleFrequency());
  const double length = double(s.lRecordLength()), viewFrom = double(s.lHorOffset());
  const double viewTo = viewFrom + length / double(s.rHorGain());
  const double shown = (viewTo - viewFrom) / rate * k.freq;
  const double measured =
      std::max(0.0, std::min(viewTo, length) - std::max<double>(viewFrom, main->Hardware->FirstRead[1])) / rate * k.freq;
  std::printf("[ table ] %-14s %-9g pre %3g zoom %d ended %-3s at %-9g S/s %6.2f periods on screen, %6.2f measured  %-9s %7.2f s %d records\n",
              k.name, k.freq, k.pre, k.zoom, scope->State.bAutoSetupActive ? "no" : "yes", rate, shown, measured,
              hint.empty() ? "-" : hint.c_str(), seconds, steps);
  ASSERT_FALSE(scope->State.bAutoSetupActive) << k.signal << ": still running after " << steps << " records";
  SCOPED_TRACE(k.signal + " ended at " + std::to_string(rate) + " S/s, hint \"" + hint + "\"");
  if (k.pre >= 0) {
    // The search may record at another pre-trigger point: the user's is back.
    EXPECT_EQ(s.ptPreTrigKind(), ptPercentage);
    EXPECT_EQ(double(s.rPreTrigChoice()), k.pre);
  }
  // The slowest rate holds a record for tens of seconds: the search never
  // spends much more than a few of them, and none on DC or noise.
  EXPECT_LT(seconds, k.freq == 0 ? 30 : 150);
  if (k.freq == 0) {
    EXPECT_EQ(hint, "no period");
    return;
  }
  // Every hint is true of the record the setup ends on.
  // A pulse narrower than two samples may fire no trigger: the box then
  // measures its whole record, wherever the pre-trigger point lies.
  const bool untriggered = k.duty * rate / k.freq < 2;
  if (hint == "few measured") {
    // The pre-trigger point leaves fewer than two periods measured (a pulse
    // of 1 % shows two in the part measured at 90 %, a fifth of the record,
    // only at rates too slow to sample it): the screen shows a readable
    // number of them.
    EXPECT_GE(k.pre, 90);
    // A signal high half of each period shows two in any measured part at
    // some rate: only nothing after the trigger leaves too little.
    if (k.duty >= 0.5) EXPECT_EQ(k.pre, 100);
    if (!untriggered) EXPECT_LT(measured, 2 + 0.02);
    EXPECT_GE(shown, 2 - 0.02);
    EXPECT_LE(shown, 10 + 0.02);
    return;
  }
  if (!hint.empty()) {
    // A hint only where no rate of the box shows two to ten periods.
    EXPECT_EQ(rate, *std::max_element(rates.begin(), rates.end()));
    EXPECT_GT(std::max(shown, measured), 10) << "a rate would have shown it";
    EXPECT_EQ(hint, "too fast");
    return;
  }
  // Two to ten of the signal's own periods measured where the user looks
  // (within 2 % of one), and the period measured on the record is the
  // signal's.
  EXPECT_GE(measured, 2 - 0.02);
  EXPECT_LE(measured, 10 + 0.02);
  // The range, set from the measured places, holds the signal's swing
  // (amplitude 0.5 V and more); their period, to a sample, is the signal's.
  // The setup ranges on records with the trigger at the middle: a pulse of
  // 1 % in the part measured at 90 % may have fallen between them.
  if (k.pre < 90 || k.duty >= 0.05) {
    EXPECT_GE(double(s.GetSensitivity(1)), 0.5);
    // Noise of half the amplitude hides single rising edges.
    if (std::string(k.name) != "sine_noise50") {
      const double samples =
          MedianRisePeriod(main->Hardware->pSamples[1], main->Hardware->FirstRead[1], s.lRecordLength());
      EXPECT_NEAR(samples / rate, 1 / k.freq, 0.02 / k.freq + 1 / rate);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bench, AutoSetupTable, ::testing::ValuesIn(Signals()),
                         [](const ::testing::TestParamInfo<TAutoSetupSignal> &info) {
                           const TAutoSetupSignal &c = info.param;
                           if (c.freq == 0) return std::string(c.name);
                           std::string name = std::string(c.name) + "_" + std::to_string(int64_t(c.freq)) + "Hz_";
                           if (c.pre >= 0) name += "pre" + std::to_string(int(c.pre)) + "_";
                           if (c.zoom > 0) name += "zoom" + std::to_string(c.zoom) + "_";
                           return name + std::to_string(info.index);
                         });

// The period the auto setup times the signal by, from a record's read part:
// a noisy sine's to a fraction of a sample, a pulse train's with a pulse
// missed, none from noise, a flat record, the alternating codes of two
// interleaved converters on a flat input, or the unread places before the
// record's first sample.
TEST(MeasureSignalPeriod, TheSignalsPeriodNoneFromNoiseOrConverterPatterns) {
  std::mt19937 rng(11);
  std::normal_distribution<double> gauss(0, 1);
  std::vector<uint16_t> b(1001);
  auto fill = [&](auto f) {
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint16_t(std::clamp(std::lround(32768 + f(double(i))), 0L, 65535L));
  };
  // 7.3 periods of 137.2 samples, noise 2 % of the amplitude.
  fill([&](double i) { return 20000 * std::sin(2 * M_PI * i / 137.2) + 400 * gauss(rng); });
  EXPECT_NEAR(double(MeasureSignalPeriod(b.data(), 0, 1000)), 137.2, 0.3);
  // Pulses of 2 samples every 100, the fourth one missed.
  fill([&](double i) { return int(i) % 100 < 2 && int(i) / 100 != 3 ? 25000 : 0; });
  EXPECT_NEAR(double(MeasureSignalPeriod(b.data(), 0, 1000)), 100, 0.5);
  fill([&](double) { return 3000 * gauss(rng); });
  EXPECT_EQ(MeasureSignalPeriod(b.data(), 0, 1000), 0);
  fill([&](double) { return 256; });
  EXPECT_EQ(MeasureSignalPeriod(b.data(), 0, 1000), 0);
  fill([&](double i) { return int(i) % 2 ? 1024 : -1024; });
  EXPECT_EQ(MeasureSignalPeriod(b.data(), 0, 1000), 0);
  // A slow ramp through the middle, wiggling there for a few crossings 10
  // samples apart: no period of 10 samples repeats over the record.
  fill([&](double i) { return 40 * (i - 500) + (i >= 480 && i < 520 ? (int(i) / 5 % 2 ? 9000 : -9000) : 0); });
  EXPECT_EQ(MeasureSignalPeriod(b.data(), 0, 1000), 0);
  // Places before 600 never read: the sine from there on.
  fill([&](double i) { return i < 600 ? 0.0 : 20000 * std::sin(2 * M_PI * i / 80); });
  for (int i = 0; i < 600; ++i) b[size_t(i)] = i % 7 ? 0x8000 : 0xFFFF;
  EXPECT_NEAR(double(MeasureSignalPeriod(b.data(), 600, 1000)), 80, 0.2);
}

// A record shows no shape when it is flat or noise; a part of a slower
// signal (a slope, a step, a few crossings) has one, however noisy.
TEST(MeasureRecordShape, FlatAndNoiseHaveNoShapeAPartOfASlowSignalHasOne) {
  std::mt19937 rng(5);
  std::normal_distribution<double> gauss(0, 1);
  const struct {
    const char *name;
    std::function<double(double)> f;
    bool shapeless;
  } cases[] = {
      {"flat", [](double) { return 300.0; }, true},
      {"flat with a little noise", [&](double) { return 60 * gauss(rng); }, true},
      {"noise", [&](double) { return 5000 * gauss(rng); }, true},
      {"two converters' codes alternating", [](double i) { return int(i) % 2 ? 1024.0 : -1024.0; }, true},
      {"a slope with noise", [&](double i) { return 20 * (i - 500) + 400 * gauss(rng); }, false},
      {"a step with noise", [&](double i) { return (i < 500 ? -15000 : 15000) + 400 * gauss(rng); }, false},
      {"a period and a half with noise", [&](double i) { return 20000 * std::sin(i / 106) + 400 * gauss(rng); }, false},
      {"one pulse", [](double i) { return i >= 300 && i < 310 ? 20000.0 : 0.0; }, false},
  };
  std::vector<uint16_t> b(1001);
  for (const auto &c : cases) {
    for (size_t i = 0; i < b.size(); ++i)
      b[i] = uint16_t(std::clamp(std::lround(32768 + c.f(double(i))), 0L, 65535L));
    const TRecordShape shape = MeasureRecordShape(b.data(), 0, 1000);
    EXPECT_EQ(shape.shapeless, c.shapeless) << c.name;
    EXPECT_EQ(shape.period, 0) << c.name;
  }
}

// A period found at one rate waits for a second rate to show it too. A
// record there without a steady period (noise on a crossing) tells nothing
// of an alias: the search looks at a few more before it ends, and takes the
// period once one of them shows it; only records that keep showing none
// end it, with the hint.
TEST(ScopeTimebaseSearch, AConfirmingRecordWithoutAPeriodGetsAnotherBeforeTheSearchEnds) {
  for (const bool shownLater : {true, false}) {
    SCOPED_TRACE(shownLater ? "the period shows on a later record" : "no record shows it");
    TFakeHost host;
    TSettings s;
    s.SetMeasureMode(mCh1);
    s.SetTriggerSource(tsCh1);
    s.SetRecordLength(1000);
    s.SetHorGain(1);
    TScopeState st;
    st.bAutoTimebase = st.bAutoSetupActive = true;
    st.nAutoSetupRecords = 10;
    st.rFoundFreq = 1e6L;
    st.rFoundPeriod = 250e-6L;  // 4 periods on screen at 1 MS/s
    s.SetSampleFrequency(1.2e6L);
    host.period = 0;
    StepScopeTimebase(st, s, host);  // the first record there sets the level
    StepScopeTimebase(st, s, host);
    StepScopeTimebase(st, s, host);
    EXPECT_FALSE(st.bSearchEnded) << "ended on a record without a period";
    if (shownLater) {
      host.period = 250e-6L;
      StepScopeTimebase(st, s, host);
      EXPECT_FALSE(st.bSearchEnded);
      EXPECT_EQ(double(st.rConfirmedFreq), 1e6);
      EXPECT_EQ(double(s.rSampleFrequency()), 1e6);
    } else {
      for (int i = 0; i < 8 && !st.bSearchEnded; ++i) StepScopeTimebase(st, s, host);
      EXPECT_TRUE(st.bSearchEnded);
      EXPECT_EQ(st.nAutoSetupHint, ahNotFound);
    }
  }
}

// The search records with the trigger at the middle when the user's point
// lies past it; the setup's end gives the user's point back, unless one was
// chosen meanwhile: that one stays.
TEST(ScopeAutoSetupStart, ThePreTriggerPointPastTheMiddleComesBackUnlessChosenAnew) {
  for (const bool chosenMeanwhile : {false, true}) {
    SCOPED_TRACE(chosenMeanwhile ? "75 % chosen during the search" : "left alone");
    TFakeHost host;
    TSettings s;
    s.SetMeasureMode(mCh1);
    s.SetRecordLength(1000);
    s.SetPreTrigKind(ptSamples);
    s.SetPreTrigValue(900);
    TScopeState st;
    RunScopeAutoSetup(st, s, host);
    ASSERT_TRUE(st.bAutoSetupActive);
    EXPECT_EQ(s.lPreSamples(), 500);
    if (chosenMeanwhile) {
      s.SetPreTrigKind(ptPercentage);
      s.SetPreTrigValue(75);
    }
    // The search ends (here with its hint) on ranges that rest.
    st.bSearchEnded = st.bTimebaseRests = true;
    for (int ch = 1; ch <= 4; ++ch)
      st.AutoSetupRanges[ch].rCurrent = st.AutoSetupRanges[ch].rPrevious = s.GetSensitivity(ch);
    EndScopeAutoSetupWhenSettled(st, s, host);
    EXPECT_FALSE(st.bAutoSetupActive);
    EXPECT_EQ(s.ptPreTrigKind(), chosenMeanwhile ? ptPercentage : ptSamples);
    EXPECT_EQ(s.lPreSamples(), chosenMeanwhile ? 750 : 900);
  }
}

// A search says which rate it tries, and is cancelled by its button or by
// Esc: every setting it changed is as it was before it, the button up.
TEST(ScopeAutoSetupStart, ASearchShowsItsRateAndACancelLeavesTheSettingsAsTheyWere) {
  for (const bool byEsc : {false, true}) {
    SCOPED_TRACE(byEsc ? "Esc" : "the button");
    TFakeHost host;
    TSettings s;
    s.SetMeasureMode(mCh1);
    s.SetTriggerSource(tsCh1);
    s.SetAcquisitionMode(amOneShot);
    s.SetAutoRanging(1, false);
    s.SetSensitivity(1, 2);
    s.SetSampleFrequency(20000);
    s.SetTrigLevel(1, 0.3L);
    s.SetTrigTimeOut(0.5L);
    s.SetRecordLength(1000);
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(80);
    TScopeState st;
    RunScopeAutoSetup(st, s, host);
    ASSERT_TRUE(st.bAutoSetupActive);
    EXPECT_TRUE(host.autoSetupDown);
    EXPECT_NE(double(s.rSampleFrequency()), 20000);
    StepScopeTimebase(st, s, host);  // the first record only sets the level
    StepScopeTimebase(st, s, host);
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(double(host.progress.back()), double(s.rSampleFrequency()));
    s.SetSensitivity(1, 0.1L);  // as the auto ranging leaves it
    if (byEsc) {
      uint16_t key = VK_ESCAPE;
      ScopeKeyDown(st, s, host, key, 0);
    } else {
      RunScopeAutoSetup(st, s, host);
    }
    EXPECT_FALSE(st.bAutoSetupActive);
    EXPECT_FALSE(host.autoSetupDown);
    EXPECT_EQ(double(s.rSampleFrequency()), 20000);
    EXPECT_EQ(s.amAcquisitionMode(), amOneShot);
    EXPECT_FALSE(s.GetAutoRanging(1));
    EXPECT_EQ(double(s.GetSensitivity(1)), 2);
    EXPECT_EQ(double(s.GetTrigLevel(1)), 0.3);
    EXPECT_EQ(double(s.rTrigTimeOut()), 0.5);
    EXPECT_EQ(double(s.rPreTrigChoice()), 80);
    EXPECT_EQ(s.GetAutoLevelMode(1), 0);
  }
}
