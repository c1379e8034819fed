// The voltmeter's arithmetic on synthetic records: values, limits, tones,
// hold counting, units switching and spans, checked against values worked
// out here.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "RecordingSound.h"
#include "shared/Settings.h"
#include "voltmeter/VoltEngine.h"
#include "voltmeter/VoltLog.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Codes of v(i) volts on a range of sens volts (32767 = 0 V).
template <class F>
std::vector<uint16_t> Codes(int n, double sens, F v) {
  std::vector<uint16_t> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    s[static_cast<size_t>(i)] = static_cast<uint16_t>(std::lround(32767 + v(i) / sens * 32767));
  return s;
}

struct TMeterFixture : ::testing::Test {
  TSettings setting;
  TVoltEngine meter;
  TRecordingSound sound;
  std::vector<uint16_t> s1, s2;
  TVoltRecord rec;

  void SetUp() override {
    setting.SetMeasureMode(mCh12);
    setting.SetRecordLength(1000);
    setting.SetPostSamples(1000);
    setting.SetSampleFrequency(156250);
    setting.SetSensitivity(1, 0.8L);
    setting.SetSensitivity(2, 0.8L);
    meter.bAutoFrequencyRange = false;
    meter.bMeanValues = false;
    meter.Tones.Backend = &sound;
    meter.Tones.Device = sdPcSpeaker;
    meter.Tones.ProgramDir = "/p/";
  }
  void Signals(std::vector<uint16_t> a, std::vector<uint16_t> b) {
    s1 = std::move(a);
    s2 = std::move(b);
    rec = {};
    rec.Samples[1] = s1;
    rec.Samples[2] = s2;
    for (int ch : {1, 2}) {
      const auto &s = ch == 1 ? s1 : s2;
      rec.ChannelMax[ch] = *std::max_element(s.begin(), s.end());
      rec.ChannelMin[ch] = *std::min_element(s.begin(), s.end());
    }
  }
  void Cycle() { meter.MeasurementCycle(rec, setting); }
  // 0.4 V and 0.3 V DC, display 1 of both channels failing "<> Hi Lo" 0..1.
  void TwoFailingDisplays() {
    Signals(Codes(1001, 0.8, [](int) { return 0.4; }), Codes(1001, 0.8, [](int) { return 0.3; }));
    for (int ch : {1, 2}) {
      TVoltDisplayRec &r = meter.Displays[ch][1];
      r.byMeasurement = vmMean;
      r.byDisplayMeasureValue = static_cast<uint8_t>(dvOutside);
      r.rLowValue = 0;
      r.rHighValue = 1;
    }
  }
};

std::vector<uint16_t> Sine(double ampl, double period, double offset = 0) {
  return Codes(1001, 0.8, [=](int i) { return offset + ampl * std::sin(2 * kPi * i / period + 0.4); });
}

}  // namespace

TEST_F(TMeterFixture, SineReadsRmsPeakPeakMeanAndFrequencyOnEveryChannelThatShowsIt) {
  Signals(Sine(0.5, 156.25), Sine(0.25, 78.125));  // 1 kHz and 2 kHz
  meter.Displays[1][3].byMeasurement = vmFrequency;
  meter.Displays[2][3].byMeasurement = vmFrequency;  // a second frequency display counts too
  meter.Displays[2][3].nUnitsOfMeasure = VoltUnitHertz;
  meter.Displays[1][3].nUnitsOfMeasure = VoltUnitHertz;
  meter.RefreshUnitsCaptions();
  Cycle();
  EXPECT_NEAR(meter.DisplayReadings[1][1].rValue, 0.5 / std::sqrt(2.0), 0.0005);
  EXPECT_NEAR(meter.DisplayReadings[1][2].rValue, 1.0, 0.002);
  EXPECT_NEAR(meter.DisplayReadings[1][3].rValue, 1000, 1);
  EXPECT_NEAR(meter.DisplayReadings[2][3].rValue, 2000, 2);
  // 2 kHz is over 1000 Hz: kHz with the value divided; the frequency's
  // automatic precision became 2 for good.
  EXPECT_EQ(meter.Views[2][3].UnitsCaption, "kHz");
  EXPECT_NEAR(meter.Views[2][3].DigitValue, 2.0, 0.002);
  EXPECT_EQ(meter.Views[2][3].Decimals, 2);
  EXPECT_EQ(meter.Displays[2][3].nNumbersPrecision, 2);
  // Back to Hz at or below 1000.
  Signals(Sine(0.5, 156.25), Sine(0.25, 312.5));
  Cycle();
  EXPECT_EQ(meter.Views[2][3].UnitsCaption, "Hz");
  EXPECT_EQ(meter.Displays[2][3].nUnitsOfMeasure, VoltUnitHertz);
  EXPECT_NEAR(meter.Views[2][3].DigitValue, 500, 1);
}

// A short record: its places before 400 were never read (0x8000, 0 V). The
// readings are those of the read places alone: 0.3 V, not a mean with
// places never measured.
TEST_F(TMeterFixture, AShortRecordIsReadOnlyFromItsFirstReadPlace) {
  Signals(Codes(1001, 0.8, [](int i) { return i < 400 ? 0.0 : 0.3; }), Sine(0.25, 78.125));
  rec.FirstRead[1] = 400;
  rec.ChannelMin[1] = rec.ChannelMax[1];
  meter.Displays[1][1].byMeasurement = vmMean;
  meter.Displays[1][2].byMeasurement = vmMin;
  Cycle();
  EXPECT_NEAR(meter.DisplayReadings[1][1].rValue, 0.3, 1e-4);
  EXPECT_NEAR(meter.DisplayReadings[1][2].rValue, 0.3, 1e-4);
}

// A record is settled, and so may be logged, only when its measured part
// was read whole, on a range that stays and on the settings now in effect. A
// record taken on an input range that steps shows no value on the displays
// that read its channel (a pair's display too); the other channel's show
// theirs.
TEST_F(TMeterFixture, ARecordIsSettledOnlyWholeOnAStayingRangeAndSettings) {
  const struct {
    const char *what;
    int32_t firstRead1;
    bool stepping1, settingsChanged;
    bool settled, ch1Shown;
  } cases[] = {
      {"whole, range staying", 0, false, false, true, true},
      {"forced before its measured part filled", 400, false, false, false, true},
      {"input range steps after it", 0, true, false, false, false},
      {"settings changed while it was taken", 0, false, true, false, true},
  };
  meter.Displays[2][2].byDisplayMeasureValue = dvSum;  // reads channels 1 and 2
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Signals(Sine(0.5, 156.25), Sine(0.25, 78.125));
    rec.FirstRead[1] = c.firstRead1;
    rec.RangeStepping[1] = c.stepping1;
    rec.SettingsChanged = c.settingsChanged;
    Cycle();
    EXPECT_EQ(meter.bRecordSettled, c.settled);
    EXPECT_EQ(meter.Views[1][1].DigitText.empty(), c.ch1Shown);
    EXPECT_EQ(meter.Views[2][2].DigitText.empty(), c.ch1Shown) << "the sum of both channels";
    EXPECT_TRUE(meter.Views[2][1].DigitText.empty()) << "channel 2 alone";
    if (c.ch1Shown) EXPECT_NEAR(meter.DisplayReadings[1][1].rValue, 0.5 / std::sqrt(2.0), 0.005);
  }
}

TEST_F(TMeterFixture, LimitTestsGiveTheirTextsOnAndAroundTheLimits) {
  // A DC of 0.4 V read as Mean on display 1 of channel 1.
  Signals(Codes(1001, 0.8, [](int) { return 0.4; }), Codes(1001, 0.8, [](int) { return 0.0; }));
  TVoltDisplayRec &r = meter.Displays[1][1];
  r.byMeasurement = vmMean;
  Cycle();
  const Extended v = meter.MeasuredValues[1][1];
  struct Case {
    uint8_t kind;
    Extended lo, hi;
    const char *text;
  } cases[] = {
      {dvInside, v, v + 1, "PASS"}, {dvInside, v - 1, v, "PASS"},  {dvInside, v + 0.1, v + 1, "LO"},
      {dvInside, v - 1, v - 0.1, "HI"}, {dvOutside, v - 1, v + 1, "FAIL"}, {dvOutside, v + 0.1, v + 1, "PASS"},
      {dvAboveHigh, 0, v, "LO"},   {dvAboveHigh, 0, v - 0.1, "PASS"}, {dvBelowLow, v, 9, "HI"},
      {dvBelowLow, v + 0.1, 9, "PASS"},
  };
  for (const Case &c : cases) {
    r.byDisplayMeasureValue = c.kind;
    r.rLowValue = c.lo;
    r.rHighValue = c.hi;
    Cycle();
    EXPECT_EQ(meter.DisplayReadings[1][1].sText, c.text) << int(c.kind) << " " << double(c.lo) << " " << double(c.hi);
    EXPECT_EQ(meter.Views[1][1].DigitText, c.text);
  }
}

TEST_F(TMeterFixture, FailToneSoundsOnceAndOnlyTheFirstFailingDisplayOwnsTheSpeaker) {
  TwoFailingDisplays();
  meter.wFailSound = 1000;
  meter.wPassSound = 0;
  Cycle();
  Cycle();
  EXPECT_EQ(sound.Log, std::vector<std::string>{"speaker 1000"});
  EXPECT_TRUE(meter.Tones.IsOwner(1, 1));
  // Display 1 passes: it lets go, and the other takes over at its next result.
  meter.Displays[1][1].rLowValue = 0.5;
  sound.Log.clear();
  Cycle();
  EXPECT_EQ(sound.Log, (std::vector<std::string>{"speaker off", "speaker 1000"}));
  EXPECT_TRUE(meter.Tones.IsOwner(2, 1));
}

TEST_F(TMeterFixture, MidiGivesEveryFailingDisplayItsOwnNoteOnce) {
  TwoFailingDisplays();
  meter.Tones.Device = sdMidiDevice;
  meter.wFailSound = 1000;
  Cycle();
  Cycle();
  // Channel 1 display 1 is MIDI channel 1, channel 2 display 1 channel 4.
  EXPECT_EQ(sound.Log, (std::vector<std::string>{"midi 193 80 0", "midi 145 83 127", "midi 196 80 0",
                                                 "midi 148 83 127"}));
}

TEST(VoltTones, FileNamesAndNotes) {
  EXPECT_EQ(ToneFileName(100), "100hz.wav");
  EXPECT_EQ(ToneFileName(1000), "1khz.wav");
  EXPECT_EQ(ToneFileName(10000), "10khz.wav");
  EXPECT_EQ(MidiNoteOf(10000), 0);
  EXPECT_EQ(MidiNoteOf(500), 71);
}

TEST_F(TMeterFixture, OneShotInHoldTakesFourRecordsWithMeanValuesAndOneWithout) {
  Signals(Sine(0.5, 156.25), Sine(0.25, 78.125));
  for (bool mean : {true, false}) {
    meter.bMeanValues = mean;
    setting.SetAcquisitionMode(amHold);
    Cycle();  // the series that the change of checks started
    // The one-shot button: counting starts again and one record is asked for.
    meter.nHoldCount = meter.HoldStartCount();
    setting.SetAcquisitionMode(amOneShot);
    int records = 0;
    // The driver hands over a record and returns to hold; the meter asks for
    // another until the series is full.
    while (setting.amAcquisitionMode() == amOneShot && records < 10) {
      setting.SetAcquisitionMode(amHold);
      Cycle();
      ++records;
    }
    EXPECT_EQ(records, mean ? 4 : 1) << mean;
  }
}

TEST_F(TMeterFixture, TooFewPostSamplesShowNoValue) {
  Signals(Sine(0.5, 156.25), Sine(0.25, 78.125));
  setting.SetPostSamples(4);
  Cycle();
  EXPECT_FALSE(meter.bEnoughSamples);
  EXPECT_EQ(meter.Views[1][1].DigitText, "----------");
  EXPECT_EQ(meter.ChannelValues[1], TVoltChannelValues{});
}

TEST_F(TMeterFixture, PairValuesAndTheirOverflow) {
  Signals(Codes(1001, 0.8, [](int) { return 0.5; }), Codes(1001, 0.8, [](int) { return 0.05; }));
  for (int ch : {1, 2}) meter.Displays[ch][1].byMeasurement = vmMean;
  meter.Displays[1][1].byDisplayMeasureValue = dvLog12;
  meter.Displays[2][1].byDisplayMeasureValue = dvCh1DivCh2;
  Cycle();
  EXPECT_NEAR(meter.DisplayReadings[1][1].rValue, 20, 0.05);
  EXPECT_NEAR(meter.DisplayReadings[2][1].rValue, 10, 0.02);
  Signals(Codes(1001, 0.8, [](int) { return 0.5; }), Codes(1001, 0.8, [](int) { return 0.0; }));
  Cycle();
  EXPECT_EQ(meter.Views[2][1].DigitText, "----------");
}

TEST(VoltSpans, QuotientWithADeadDivisorHasADefinedSpan) {
  TSettings setting;
  setting.SetMeasureMode(mCh12);
  setting.SetSensitivity(1, 8);
  setting.SetSensitivity(2, 8);
  TVoltEngine meter;
  meter.Displays[1][1].byDisplayMeasureValue = dvCh1DivCh2;
  meter.Displays[2][1].rUnitsGain = 0;  // channel 2's span is 0..0
  meter.Displays[1][2].byDisplayMeasureValue = dvCh1DivCh2;  // Peak-Peak over True RMS of ch 2
  meter.Displays[2][2].byMeasurement = vmTrueRms;
  meter.UpdateDisplayRanges(setting);
  EXPECT_EQ(meter.Views[1][1].BarMin, 0);
  EXPECT_EQ(meter.Views[1][1].BarMax, 0);
  // L2 = 0: C1 and C3 take L1/H2 (Peak-Peak 0..16 over True RMS 0..8).
  EXPECT_EQ(meter.Views[1][2].BarMin, 0);
  EXPECT_EQ(meter.Views[1][2].BarMax, 2);
  // Relative value 5 on a True RMS span of 0..8: -5..3.
  meter.Displays[2][1].rUnitsGain = 1;
  meter.Displays[2][1].bRelativeMeasuring = true;
  meter.Displays[2][1].rRelativeValue = 5;
  meter.UpdateDisplayRanges(setting);
  EXPECT_EQ(meter.Views[2][1].BarMin, -5);
  EXPECT_EQ(meter.Views[2][1].BarMax, 3);
}

// A DC level of 1.5 V on the 0.8 V range: the values that carry it span the
// range around it (a mean of 1.502 pinned a -0.8..0.8 bar), peak-peak does
// not move, and the RMS and what derives from it reach |DC| + range.
TEST(VoltSpans, ValuesThatCarryTheDCLevelSpanTheRangeAroundIt) {
  TSettings setting;
  setting.SetMeasureMode(mCh1);
  setting.SetSensitivity(1, 0.8L);
  setting.SetDCLevel(1, 1.5L);
  TVoltEngine meter;
  const struct {
    uint8_t kind;
    Extended lo, hi;
  } cases[] = {{vmMean, 0.7L, 2.3L},   {vmMax, 0.7L, 2.3L},      {vmMin, 0.7L, 2.3L}, {vmMoment, 0.7L, 2.3L},
               {vmTrueRms, 0, 2.3L},   {vmPeakPeak, 0, 1.6L},    {vmPower, 0, 2.3L * 2.3L / 600},
               {vmDbm, -500, 10 * std::log10(2.3L * 2.3L * 1000 / 600)}};
  for (const auto &c : cases) {
    meter.Displays[1][1].byMeasurement = c.kind;
    meter.UpdateDisplayRanges(setting);
    EXPECT_NEAR(double(meter.Views[1][1].BarMin), double(c.lo), 1e-12) << int(c.kind);
    EXPECT_NEAR(double(meter.Views[1][1].BarMax), double(c.hi), 1e-12) << int(c.kind);
  }
  // Below zero the same, mirrored.
  setting.SetDCLevel(1, -1.5L);
  meter.Displays[1][1].byMeasurement = vmMean;
  meter.UpdateDisplayRanges(setting);
  EXPECT_NEAR(double(meter.Views[1][1].BarMin), -2.3, 1e-12);
  EXPECT_NEAR(double(meter.Views[1][1].BarMax), -0.7, 1e-12);
}

// A bar spans the values its kind shows on the range: the units gain scales
// the volts before dBm and power are formed of them (the dB of a gain adds,
// a power takes its square) and leaves a crest factor alone.
TEST(VoltSpans, TheUnitsGainScalesTheVoltsThatLevelsAndPowersAreFormedOf) {
  TSettings setting;
  setting.SetMeasureMode(mCh1);
  setting.SetSensitivity(1, 0.8L);
  TVoltEngine meter;
  meter.Displays[1][1].rImpedance = 50;
  for (const Extended G : {1.0L, 2.0L, -3.0L, 0.5L}) {
    meter.Displays[1][1].rUnitsGain = G;
    const Extended top = 0.8L * G;
    const struct {
      uint8_t kind;
      Extended a, b;
    } cases[] = {{vmTrueRms, 0, top},
                 {vmDbm, -500, 10 * std::log10(top * top * 1000 / 50)},
                 {vmPower, 0, top * top / 50},
                 {vmCrest, 0, 2}};
    for (const auto &c : cases) {
      meter.Displays[1][1].byMeasurement = c.kind;
      meter.UpdateDisplayRanges(setting);
      EXPECT_NEAR(double(meter.Views[1][1].BarMin), double(std::min(c.a, c.b)), 1e-12) << int(c.kind) << " gain " << double(G);
      EXPECT_NEAR(double(meter.Views[1][1].BarMax), double(std::max(c.a, c.b)), 1e-12) << int(c.kind) << " gain " << double(G);
    }
  }
}

TEST(VoltFrequencyTable, RatesFromTheRangeIndexAndTheDivider) {
  auto exact = [](void *, Extended r) { return r; };
  const auto rates = VoltFrequencyRangeRates(50e6, exact, nullptr);
  const double want[12] = {1600, 3200, 16000, 50e6 / 1565, 50e6 / 315, 312500, 50e6 / 35, 2.5e6, 10e6,
                           25e6, 50e6, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(double(rates[size_t(i)]), want[i], 1e-6) << i;
}

TEST_F(TMeterFixture, AHeldMaxOrMinNeverSetShowsAndLogsNoNumber) {
  Signals(Codes(1001, 0.8, [](int) { return 0.4; }), Codes(1001, 0.8, [](int) { return 0.3; }));
  meter.Displays[1][1].byDisplayMeasureValue = dvMax;
  meter.Displays[1][2].byDisplayMeasureValue = dvMin;
  meter.Displays[1][2].byMeasurement = vmMean;
  meter.ResetMinMax(1);
  // As a settings file with reset extremes leaves them: the reading is the bound.
  meter.DisplayReadings[1][1].rValue = VoltResetMax;
  meter.DisplayReadings[1][2].rValue = VoltResetMin;
  meter.ShowDisplayValues(setting);
  for (int d : {1, 2}) {
    EXPECT_EQ(meter.Views[1][d].DigitText, "----------") << d;
    const TVoltDisplayView &v = meter.Views[1][d];
    EXPECT_EQ(VoltLogValueText({v.DigitText, meter.DisplayReadings[1][d].rValue, v.Decimals}), "----------") << d;
  }
  // The first measurement sets both and they show it.
  Cycle();
  EXPECT_EQ(meter.Views[1][1].DigitText, "");
  EXPECT_NEAR(double(meter.Views[1][1].DigitValue), 0.4, 0.001);
  EXPECT_EQ(meter.Views[1][2].DigitText, "");
  EXPECT_NEAR(double(meter.Views[1][2].DigitValue), 0.4, 0.001);
}

// Should a value that is no number arrive, its display shows the no-value
// text (so the log writes that text) and its bar keeps its last value.
TEST_F(TMeterFixture, AValueThatIsNoNumberShowsNoValueAndStaysOffTheBar) {
  Signals(Codes(1001, 0.8, [](int) { return 0.4; }), Codes(1001, 0.8, [](int) { return 0.3; }));
  meter.Views[1][1].BarVisible = meter.Views[1][2].BarVisible = true;
  Cycle();
  ASSERT_EQ(meter.Views[1][1].DigitText, "");
  const Extended bar = meter.Views[1][1].BarValue;
  meter.DisplayReadings[1][1].rValue = std::numeric_limits<Extended>::quiet_NaN();
  meter.DisplayReadings[1][2].rValue = std::numeric_limits<Extended>::infinity();
  meter.ShowDisplayValues(setting);
  for (int d : {1, 2}) {
    const TVoltDisplayView &v = meter.Views[1][d];
    EXPECT_EQ(v.DigitText, "----------") << d;
    EXPECT_TRUE(std::isfinite(v.DigitValue)) << d;
    EXPECT_TRUE(std::isfinite(v.BarValue)) << d;
    EXPECT_EQ(VoltLogValueText({v.DigitText, meter.DisplayReadings[1][d].rValue, v.Decimals}), "----------") << d;
  }
  EXPECT_EQ(meter.Views[1][1].BarValue, bar);
  Cycle();
  EXPECT_EQ(meter.Views[1][1].DigitText, "");
  EXPECT_NEAR(double(meter.Views[1][1].DigitValue), 0.4, 0.001);
}
