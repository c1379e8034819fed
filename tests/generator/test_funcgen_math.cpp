// The generator window's arithmetic: ranges, positions, readouts, keypad
// text, typed amplitudes, the waveform drawing and the sweep steps.
#include <gtest/gtest.h>

#include <cmath>

#include "generator/FuncGenUpdate.h"
#include "generator/Sweep.h"

using namespace FuncGen;

TEST(FuncGenMath, FrequencyRangesOfTheFullLayout) {
  struct Case {
    Extended f;
    int current;
    int multiplier;
    Extended clamped;  // 0: stays
  };
  const Case cases[] = {
      {0.1L, 3, 0, 0.2L},     {5e6L, 3, 6, 2e6L},    {1e15L, 0, 6, 2e6L},  {1000, 0, 3, 0},
      {1500, 6, 3, 0},        {0.5L, 3, 0, 0},       {150000, 3, 5, 0},
      // Range boundaries: a neighbouring button stays ...
      {2000, 3, 3, 0},        {2000, 4, 4, 0},       {20, 1, 1, 0},
      // ... any other button gives way to a range that includes the value.
      {2000, 0, 4, 0},        {2000, 6, 4, 0},       {200000, 0, 6, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.f << " Hz, button " << c.current);
    const TFreqRange r = FullLayoutRange(c.f, c.current);
    EXPECT_EQ(r.Multiplier, c.multiplier);
    EXPECT_EQ(r.ClampedFrequency, c.clamped);
    // Whatever the range, the slider can stand where the value is.
    const Extended f = c.clamped > 0 ? c.clamped : c.f;
    const int p = FrequencyPosition(f, r.Multiplier);
    EXPECT_GE(p, FullSliderMin);
    EXPECT_LE(p, FullSliderMax);
  }
  // 1 k button at 24000: 1500 Hz; the 100 button at the same place: 150 Hz.
  EXPECT_EQ(FrequencyAt(24000, 3), 1500);
  EXPECT_EQ(FrequencyAt(24000, 2), 150);
  EXPECT_EQ(FrequencyPosition(1000, 3), 16000);
}

TEST(FuncGenMath, SquareOnlyRangesAndSampleRates) {
  EXPECT_EQ(SquareOnlyMultiplier(500, 5), 3);
  EXPECT_EQ(SquareOnlyMultiplier(5000, 3), 4);
  EXPECT_EQ(SquareOnlyMultiplier(100000, 3), 5);
  EXPECT_EQ(SquareOnlyMultiplier(1000, 3), 3);
  EXPECT_EQ(SquareOnlyMultiplier(1000, 4), 4);
  EXPECT_EQ(SquareOnlyMultiplier(1000, 5), 4);
  EXPECT_EQ(SquareOnlyMultiplier(10000, 3), 5);
  EXPECT_EQ(SquareOnlyMultiplier(50, 4), 4);  // the slider limits it
  // Positions 0..12 are 10 MHz / 262144, 16384, 4096, 1024, 256, 128 ... 1.
  const int div[13] = {262144, 16384, 4096, 1024, 256, 128, 64, 32, 16, 8, 4, 2, 1};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(ArbSampleRates[i], 10000000.0L / div[i]) << i;
  EXPECT_EQ(ArbRateIndex(312500), 7);
  EXPECT_EQ(ArbRateIndex(312501), 8);
  EXPECT_EQ(ArbRateIndex(1e9L), 14);
}

TEST(FuncGenMath, Readouts) {
  struct Case {
    TReadout r;
    Extended value;
    int decimals;
    const char *prefix;
  };
  const Case cases[] = {
      {DriverFrequencyReadout(312500), 0.3125L, 4, "M"},
      {DriverFrequencyReadout(9765.625L), 9.765625L, 3, "k"},
      {DriverFrequencyReadout(1999), 1999, 3, ""},
      {SettingsFrequencyReadout(2000000, 6), 2, 4, "M"},
      {SettingsFrequencyReadout(15000, 4), 15, 3, "k"},
      {SettingsFrequencyReadout(1500, 3), 1500, 3, ""},
      {AmplitudeReadout(0.06L, 2), 60, 2, "m"},
      {AmplitudeReadout(0.5L, 1), 0.5L, 4, ""},
      {AmplitudeReadout(6, 0), 6, 3, ""},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(static_cast<double>(c.r.Value), static_cast<double>(c.value), 1e-12);
    EXPECT_EQ(c.r.Decimals, c.decimals);
    EXPECT_EQ(c.r.Prefix, c.prefix);
  }
}

TEST(FuncGenMath, KeypadTextAndTypedAmplitudes) {
  std::string t = "0";
  for (int key : {97, 53, 48, 48}) t = EditEntryText(t, key);  // 1 5 0 0
  EXPECT_EQ(t, "1500");
  EXPECT_EQ(EditEntryText("0", 96), "0");
  EXPECT_EQ(EditEntryText("1.5", 110), "1.5");  // a second point is ignored
  EXPECT_EQ(EditEntryText("7", 8), "0");
  EXPECT_EQ(EditEntryText("5", 109), "-5");
  EXPECT_EQ(EditEntryText("-5", 45), "5");
  EXPECT_EQ(EntryValue("-5"), -5);
  EXPECT_EQ(EntryValue("-"), 0);
  EXPECT_EQ(EntryValue("2."), 2);
  EXPECT_EQ(EntryDecimals("1.2345"), 3);
  EXPECT_EQ(EntryDecimals("12"), 0);
  // Attenuator by typed value with a 12 V maximum and 1024 steps.
  struct Case {
    Extended v;
    uint8_t att;
    int pos;
  };
  const Case cases[] = {{0.5L, 1, 427}, {0.1L, 2, 853}, {1.2L, 1, 1024}, {1.21L, 0, 103}, {-3, 0, 256}};
  for (const Case &c : cases) {
    const TAmpEntry e = AmplitudeEntry(c.v, 12, 1024);
    EXPECT_EQ(e.Attenuator, c.att) << c.v;
    EXPECT_EQ(e.Position, c.pos) << c.v;
  }
}

TEST(FuncGenMath, WavePreviewPoints) {
  std::mt19937 rng(1);
  TPreviewInput in;
  in.Scale = false;
  // Square at 0 dB, 5 V, offset slider at 0 of 2048: p = 27, s = 117.
  in.SignalType = 2;
  in.Amplitude = PreviewAmplitude(5);
  in.Offset = PreviewOffset(2048, 0);
  EXPECT_NEAR(static_cast<double>(in.Amplitude), 53.33, 0.01);
  EXPECT_EQ(in.Offset, 128);
  auto v = ComputeWavePreview(in, rng);
  EXPECT_EQ(v[0], 117);
  EXPECT_EQ(v[1], 117);
  EXPECT_EQ(v[129], 117);
  for (int k = 2; k <= 64; ++k) EXPECT_EQ(v[k], 90) << k;
  for (int k = 65; k <= 128; ++k) EXPECT_EQ(v[k], 144) << k;
  // DC with negative polarity: 127 + p everywhere.
  in.SignalType = 3;
  in.PositivePolarity = false;
  v = ComputeWavePreview(in, rng);
  for (int x : v) EXPECT_EQ(x, 154);
  // Duty 0.1 % and 99.9 %: the split point is kept inside the period.
  in.SignalType = 2;
  in.DutyCycle = 0.1L;
  v = ComputeWavePreview(in, rng);
  EXPECT_EQ(v[2], 144);  // w = 2: no point below the split after 1
  in.DutyCycle = 99.9L;
  v = ComputeWavePreview(in, rng);
  EXPECT_EQ(v[128], 90);  // w = 129
  // Sine: symmetric around s, rotated to start where it crosses s.
  in.SignalType = 0;
  in.DutyCycle = 50;
  v = ComputeWavePreview(in, rng);
  const int s = 117, p = 27;
  for (int x : v) {
    EXPECT_GE(x, s - p);
    EXPECT_LE(x, s + p);
  }
  EXPECT_LE(std::abs(v[0] - s), 2);
  // Noise at an amplitude too small for a band: a flat line, no empty range.
  in.SignalType = 4;
  in.Amplitude = 0.4L;
  v = ComputeWavePreview(in, rng);
  for (int x : v) EXPECT_EQ(x, s);
  // Scaled to a 114-pixel image and clipped at 78 for 0 dB.
  in.Scale = true;
  in.SignalType = 2;
  in.Amplitude = PreviewAmplitude(12);
  in.Offset = PreviewOffset(2048, -2048);
  v = ComputeWavePreview(in, rng);
  for (int x : v) {
    EXPECT_GE(x, 25);
    EXPECT_LE(x, 78);
  }
}

TEST(Sweep, ManualAndLineSpacingTiedSequences) {
  TSweepSettings s;
  s.bActive = true;
  s.rStartFrequency = 1000;
  s.rStopFrequency = 5000;
  s.rFrequencyStep = 1000;
  s.smStepSize = smManual;
  int n = 0;
  std::vector<Extended> got;
  for (int i = 0; i < 6; ++i) got.push_back(NextSweepFrequency(s, 97.65625L, n));
  EXPECT_EQ(got, (std::vector<Extended>{2000, 3000, 4000, 5000, 1000, 2000}));

  // Tied to fs = 100 kHz, 512 lines: df = 97.65625, start on 10 x df.
  const Extended df = 100000.0L / (2 * 512);
  s.smStepSize = smSpectrum;
  s.rFrequencyStep = df;
  n = 0;
  for (int k = 1; k <= 41; ++k) EXPECT_EQ(NextSweepFrequency(s, df, n), 976.5625L + k * df) << k;
  EXPECT_EQ(NextSweepFrequency(s, df, n), 1000);  // 5078.125 wraps to the start as typed
  EXPECT_EQ(n, 0);

  // Stop below start: every step wraps.
  s.rStopFrequency = 500;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NextSweepFrequency(s, df, n), 1000);
}

TEST(Sweep, DialogWorksOnCopies) {
  TSweepSettings s;
  s.rStartFrequency = 100;
  s.rStopFrequency = 900;
  s.rFrequencyStep = 50;
  s.smSweepMode = smManual;
  s.smStepSize = smSpectrum;
  const TSweepSettings before = s;
  TSweepDialogModel m;
  m.Open(s, 2000000, TSpectrumView{10, 20000, 97.65625L});
  m.SetStepTied(false, 0);
  m.SetStart(5000);  // above the stop: the stop follows
  EXPECT_EQ(m.rStopFrequency, 5000);
  EXPECT_FALSE(m.Valid());
  m.SetStop(8000);
  m.SetStep(100);
  EXPECT_TRUE(m.Valid());
  // Nothing reached the settings (the dialog's Cancel).
  EXPECT_EQ(s.rStartFrequency, before.rStartFrequency);
  EXPECT_EQ(s.rStopFrequency, before.rStopFrequency);
  EXPECT_EQ(s.smStepSize, smSpectrum);
  m.ApplyTo(s);
  EXPECT_EQ(s.rStartFrequency, 5000);
  EXPECT_EQ(s.smStepSize, smManual);
  // The spectrum choice takes the view, limited to the maximum.
  m.MaxFrequency = 15000;
  m.ChooseSpectrum(TSpectrumView{10, 20000, 97.65625L});
  EXPECT_EQ(m.rStartFrequency, 10);
  EXPECT_EQ(m.rStopFrequency, 15000);
  EXPECT_EQ(m.rFrequencyStep, 97.65625L);
  EXPECT_TRUE(m.StepTied());
}

TEST(Sweep, SpectrumRangeForAManualSweep) {
  // Offered sample frequencies, highest first.
  const Extended fs[] = {1e6L, 500000, 200000, 100000, 50000, 20000, 10000};
  // Stop 30 kHz: 100 kHz is the lowest whose half still reaches it.
  auto r = SweepSpectrumRange(1000, 30000, 512, fs, 5);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->SampleFrequency, 100000);
  EXPECT_EQ(r->HorGain, 50000.0L / 29000);
  EXPECT_EQ(r->HorOffset, static_cast<int32_t>(std::nearbyint(1000 / (50000.0L / 512))));
  // Above every half: the highest; below all: the last that may be chosen.
  EXPECT_EQ(SweepSpectrumRange(0, 900000, 512, fs, 5)->SampleFreqIndex, 0);
  EXPECT_EQ(SweepSpectrumRange(0, 100, 512, fs, 5)->SampleFreqIndex, 5);
  EXPECT_FALSE(SweepSpectrumRange(100, 100, 512, fs, 5));
}
