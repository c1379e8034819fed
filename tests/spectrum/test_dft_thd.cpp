// The DFT over whole periods, its run with abort, the log axis and bands,
// harmonic isolation and the distortion figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "SpectrumOracle.h"

namespace {

struct DFTTest : TEngineFixture, ::testing::Test {
  void Sine(int k, int n, double period, double phase, int amplitude = 20000) {
    for (int i = 0; i < n; ++i)
      buffers[k][i] = static_cast<uint16_t>(32768 + std::lround(amplitude * std::sin(2 * M_PI * (i + phase) / period)));
  }
};

TEST_F(DFTTest, BinsEqualDirectEvaluationOnAnyLength) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> noise(-500, 500);
  for (int m : {1009, 4000}) {
    for (int i = 0; i < m; ++i)
      buffers[1][i] = static_cast<uint16_t>(32768 + std::lround(15000 * std::sin(2 * M_PI * 37.3 * i / m)) + noise(gen));
    for (TWindowType t : {wtRectangle, wtHanning, wtBlackmanHarris}) {
      SCOPED_TRACE(testing::Message() << "M " << m << " window " << int(t));
      setting.SetWindowtype(t);
      ReplaceSpectrumValues = true;
      ASSERT_FALSE(engine.ComputeDFT(buffers[1].data(), 0, m, engine.SpectrumAmplitude[1], nullptr, 0));
      engine.SpectrumToLinear(engine.SpectrumAmplitude[1], engine.SpectrumLinear[1], m / 2);
      engine.SpectrumToDB(engine.SpectrumAmplitude[1], engine.SpectrumDB[1], m / 2);
      const auto expect = oracle::DFTAmplitudes(buffers[1].data(), m, t);
      for (int k = 0; k <= m / 2; ++k) {
        EXPECT_NEAR(engine.SpectrumAmplitude[1][k], expect[k], 1e-9 * std::max<oracle::LD>(expect[k], 1e-3)) << k;
        EXPECT_EQ(engine.SpectrumLinear[1][k], oracle::Linear(expect[k])) << k;
        EXPECT_EQ(engine.SpectrumDB[1][k], oracle::DB(expect[k], 160)) << k;
      }
      // Bins above M/2 mirror those below; the DC bin is not doubled there.
      EXPECT_DOUBLE_EQ(engine.SpectrumAmplitude[1][m - 5], engine.SpectrumAmplitude[1][5]);
    }
  }
}

TEST_F(DFTTest, MaxHoldComparesTheHalvedDCLine) {
  std::fill_n(buffers[1].begin(), 100, 32768 + 1000);
  ReplaceSpectrumValues = true;
  engine.ComputeDFT(buffers[1].data(), 0, 100, engine.SpectrumAmplitude[1], nullptr, 0);
  const double first = engine.SpectrumAmplitude[1][0];
  EXPECT_NEAR(first, 1000.0 / 32768 * 131071 / 2, 1e-9);
  std::fill_n(buffers[1].begin(), 100, 32768 + 600);
  ReplaceSpectrumValues = false;
  engine.ComputeDFT(buffers[1].data(), 0, 100, engine.SpectrumAmplitude[1], nullptr, 0);
  // The smaller DC (600, even unhalved above the stored 1000/2) must not win.
  EXPECT_DOUBLE_EQ(engine.SpectrumAmplitude[1][0], first);
}

TEST_F(DFTTest, WholePeriodStretch) {
  // 10.5 periods of 100 samples, rising through the mid level between
  // samples 0 and 1, 100 and 101, … 1000 and 1001.
  Record(1050);
  Sine(1, 1050, 100, -0.5);
  buffers[1][1050] = 0;  // past the record: never read
  int32_t start = 0, end = 0;
  engine.FindWholePeriods(1, start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1001);

  // A pre-trigger part is skipped: from sample 120 the first crossing falls
  // between 150 and 151, the last falling one between 950 and 951.
  Record(1050, 120);
  engine.FindWholePeriods(1, start, end);
  EXPECT_EQ(start, 151);
  EXPECT_EQ(end, 951);
}

TEST_F(DFTTest, ConstantOrCrossingFreeChannelGivesAnEmptyStretch) {
  Record(500);
  std::fill_n(buffers[1].begin(), 500, 32768);
  // A stale sample just past the record would make a crossing there.
  buffers[1][500] = 0;
  for (int32_t record : {500, 1}) {
    Record(record);
    int32_t start = 0, end = 0;
    engine.FindWholePeriods(1, start, end);
    EXPECT_EQ(start, end) << record;
  }
  // The mid level is the record's own: a stale sample past its end lowers
  // it no more than it makes a crossing.
  Record(500);
  std::fill_n(buffers[1].begin(), 500, 40000);
  buffers[1][500] = 0;
  {
    int32_t start = 0, end = 0;
    engine.FindWholePeriods(1, start, end);
    EXPECT_EQ(start, end);
  }
  std::fill_n(buffers[1].begin(), 500, 32768);
  // The whole run over the constant channel finds no whole period: the FFT
  // of the record stays, DFT mode off, the channel named; nothing reads
  // entry -1 or divides by a zero line count afterwards, for every window.
  Record(500);
  setting.SetMeasureMode(mCh1);
  setting.SetSpectrumHorAxisType(atLogarithmic);
  for (TWindowType t : {wtRectangle, wtHanning, wtWelch, wtCosineTaper}) {
    setting.SetWindowtype(t);
    setting.SetDFTMode(false);
    EXPECT_TRUE(engine.RunDFT(nullptr));
    EXPECT_FALSE(setting.bDFTMode);
    EXPECT_EQ(engine.NoPeriodMask, 1);
    EXPECT_EQ(engine.FFTLineCount, 128);
    EXPECT_EQ(engine.TransformLength[1], 0);
    engine.CalculateSpectra(1);
    EXPECT_FALSE(engine.CalculateTHD(1, 10) != 50.0 || engine.THDResults[1].Valid);
  }
}

// Presses "Abort" as soon as the given signal starts.
struct TAbortingProgress : IDFTProgress {
  TFFTEngine &engine;
  int abortAt;
  int started = 0;
  TAbortingProgress(TFFTEngine &e, int at) : engine(e), abortAt(at) {}
  void Begin(int, int64_t) override {}
  void SignalStarted(int signal) override { started = signal; }
  void UpdateProgress(int64_t, int64_t, int64_t) override {
    if (started == abortAt) engine.DFTAborted = true;
  }
};

TEST_F(DFTTest, AbortDuringChannelOneRestoresTheFFT) {
  Record(4096);
  engine.RecalcFFTLength();
  setting.SetMeasureMode(mCh12);
  Sine(1, 4096, 100, 0.3);
  Sine(2, 4096, 64, 0.3);
  TAbortingProgress progress(engine, 1);
  EXPECT_TRUE(engine.RunDFT(&progress));
  EXPECT_FALSE(setting.bDFTMode);
  EXPECT_EQ(engine.FFTLength, 4096);
  EXPECT_EQ(engine.FFTLineCount, 2048);

  // Undisturbed: DFT mode stays on and each channel keeps its own stretch.
  EXPECT_FALSE(engine.RunDFT(nullptr));
  EXPECT_TRUE(setting.bDFTMode);
  EXPECT_EQ(engine.TransformLength[1], 4000);  // 40 periods of 100
  EXPECT_EQ(engine.TransformLength[2], 4032);  // 63 periods of 64
  // The lines shown are the first channel's, at its spacing.
  EXPECT_EQ(engine.FFTLineCount, 2000);
  EXPECT_EQ(engine.ShownPoints(), 4000);
  setting.SetSampleFrequency(100000);
  EXPECT_DOUBLE_EQ(engine.LineSpacing(1, 100000), 25.0);
  // The leakage-free line of channel 1 at bin 40, nothing beside it.
  EXPECT_NEAR(engine.SpectrumAmplitude[1][40], 20000.0 / 32768 * 65535.5, 2);
  EXPECT_LT(engine.SpectrumAmplitude[1][45], 1);
}

TEST_F(DFTTest, OddStretchHasItsOwnSpacing) {
  // 7 periods of 143 samples: an odd stretch of 1001.
  Record(1100);
  setting.SetMeasureMode(mCh1);
  Sine(1, 1100, 143, -0.5);
  EXPECT_FALSE(engine.RunDFT(nullptr));
  EXPECT_EQ(engine.TransformLength[1], 1001);
  EXPECT_EQ(engine.FFTLineCount, 500);
  EXPECT_DOUBLE_EQ(engine.LineSpacing(1, 1001), 1.0);
  // A line at bin 7 whatever the line count.
  setting.SetSampleFrequency(1001);
  engine.CalculateTHD(1, 10);
  EXPECT_DOUBLE_EQ(engine.THDResults[1].FundamentalFrequency, 7.0);
}

struct THDTest : DFTTest {
  // 1 kHz at line 100 of N = 4096, fs = 40960 (10 Hz per line), with the
  // second and third harmonics at the given fractions.
  void Measure(double h2, double h3) {
    Record(4096);
    engine.RecalcFFTLength();
    setting.SetSampleFrequency(40960);
    setting.SetSensitivity(1, 1.0);
    setting.SetSpectrumUnitsGain(1, 1.0);
    for (int i = 0; i < 4096; ++i) {
      const double x = 2 * M_PI * 100 * i / 4096;
      buffers[1][i] =
          static_cast<uint16_t>(32768 + std::lround(16000 * (std::sin(x) + h2 * std::sin(2 * x) + h3 * std::sin(3 * x))));
    }
    ReplaceSpectrumValues = true;
    engine.CalculateSpectra(1);
  }
};

TEST_F(THDTest, KnownHarmonicsInDBAndPercent) {
  const double truth = std::sqrt(0.01 * 0.01 + 0.005 * 0.005);
  Measure(0.01, 0.005);
  setting.SetTHDPresentation(tpdB);
  EXPECT_NEAR(engine.CalculateTHD(1, 10), 20 * std::log10(truth), 0.1);
  EXPECT_TRUE(engine.THDResults[1].Valid);
  EXPECT_DOUBLE_EQ(engine.THDResults[1].FundamentalFrequency, 1000.0);
  // RMS of the fundamental: 16000/32768 of a 1 V range over √2.
  EXPECT_NEAR(engine.THDResults[1].HarmonicAmplitude[1], 16000.0 / 32768 / std::sqrt(2.0), 1e-3);
  setting.SetTHDPresentation(tpPercentage);
  EXPECT_NEAR(engine.CalculateTHD(1, 10), 100 * truth, 100 * truth * (std::pow(10, 0.1 / 20) - 1));
  EXPECT_EQ(engine.THDResults[1].HarmonicCount, 10);
}

TEST_F(THDTest, NoResultCasesAndARealFiftyPercent) {
  Measure(0, 0);  // no harmonics at all
  EXPECT_EQ(engine.CalculateTHD(1, 10), 50.0);
  EXPECT_FALSE(engine.THDResults[1].Valid);

  const auto spectrum = [&](std::initializer_list<std::pair<int, int>> lines) {
    engine.FFTLength = 512;
    engine.FFTLineCount = 256;
    engine.TransformLength[1] = 512;
    engine.LineCount[1] = 256;
    std::fill_n(engine.SpectrumLinear[1].begin(), 300, 0);
    for (auto [line, v] : lines) engine.SpectrumLinear[1][line] = v;
  };
  setting.SetTHDPresentation(tpPercentage);
  spectrum({{0, 1000}, {5, 100}});  // no line beats DC: position 2
  EXPECT_EQ(engine.CalculateTHD(1, 10), 50.0);
  EXPECT_FALSE(engine.THDResults[1].Valid);
  spectrum({{200, 1000}, {10, 100}});  // L div best = 1
  EXPECT_EQ(engine.CalculateTHD(1, 10), 50.0);
  EXPECT_FALSE(engine.THDResults[1].Valid);
  spectrum({{250, 1000}, {255, 999}});  // near the top: reads stay inside
  EXPECT_EQ(engine.CalculateTHD(1, 10), 50.0);
  spectrum({{20, 10000}, {40, 5000}});
  EXPECT_DOUBLE_EQ(engine.CalculateTHD(1, 10), 50.0);
  EXPECT_TRUE(engine.THDResults[1].Valid);

  // A −77 dB second harmonic counts on any range.
  for (double range : {0.1, 0.2, 80.0}) {
    setting.SetSensitivity(1, range);
    setting.SetTHDPresentation(tpdB);
    spectrum({{20, 60000}, {40, 8}});
    EXPECT_NEAR(engine.CalculateTHD(1, 10), 20 * std::log10(8.0 / 60000), 1e-9) << range;
    EXPECT_TRUE(engine.THDResults[1].Valid);
  }
}

TEST_F(DFTTest, LogAxisOctaveBandsAndHarmonics) {
  engine.FFTLength = 512;
  engine.FFTLineCount = 256;
  for (int i = 0; i <= 256; ++i) engine.SpectrumLinear[1][i] = i;
  engine.ResampleToLogAxis(1);
  EXPECT_EQ(engine.SpectrumLogAxis[1][0], 1);
  EXPECT_EQ(engine.SpectrumLogAxis[1][255], 255);
  EXPECT_EQ(engine.SpectrumLogAxis[1][256], 255);

  // Linear form: a peak at a group boundary shows at one position; dB form
  // shares boundary lines so it shows at two.
  std::fill_n(engine.SpectrumLinear[1].begin(), 257, 0);
  std::fill_n(engine.SpectrumDB[1].begin(), 257, 0);
  engine.SpectrumLinear[1][51] = engine.SpectrumDB[1][51] = 1000;  // ends the group 49..51
  engine.ResampleToLogAxis(1);
  EXPECT_EQ(std::count(engine.SpectrumLogAxis[1].begin(), engine.SpectrumLogAxis[1].begin() + 256, 1000), 1);
  setting.SetAxisType(1, atLog);
  engine.ResampleToLogAxis(1);
  EXPECT_EQ(std::count(engine.SpectrumLogAxis[1].begin(), engine.SpectrumLogAxis[1].begin() + 256, 1000), 2);
  setting.SetAxisType(1, atLin);

  // Octave band 1 at N = 2048, fs = 44.1 kHz takes the larger of lines 1, 2.
  engine.FFTLength = 2048;
  engine.FFTLineCount = 1024;
  setting.SetSampleFrequency(44100);
  std::fill_n(engine.SpectrumLinear[1].begin(), 1025, 0);
  engine.SpectrumLinear[1][1] = 7;
  engine.SpectrumLinear[1][2] = 9;
  engine.SpectrumLinear[1][3] = 100;
  engine.CalculateOctaveBands(1, 31.25);
  EXPECT_EQ(engine.SpectrumLogAxis[1][0], 9);
  EXPECT_EQ(engine.SpectrumLogAxis[1][100], 9);
  EXPECT_NEAR(engine.OctaveBandCentre(0), 22.097, 1e-3);
  EXPECT_NEAR(engine.OctaveBandCentre(1024), 22627.4, 0.1);

  // Harmonic isolation: fundamental at line 10 with harmonics at 20 and 30.
  engine.FFTLineCount = 256;
  std::fill_n(engine.SpectrumLinear[1].begin(), 300, 3);
  engine.SpectrumLinear[1][10] = 500;
  engine.SpectrumLinear[1][20] = 50;
  engine.SpectrumLinear[1][31] = 40;  // within two lines of its place
  engine.SpectrumLinear[1][90] = 20;  // the ninth sets the spacing
  engine.IsolateHarmonics(1, 100);
  EXPECT_EQ(engine.SpectrumLogAxis[1][10], 500);
  EXPECT_EQ(engine.SpectrumLogAxis[1][20], 50);
  EXPECT_EQ(engine.SpectrumLogAxis[1][30], 40);
  EXPECT_EQ(engine.SpectrumLogAxis[1][15], 0);
  // A fundamental at position 4 or below stands alone.
  std::fill_n(engine.SpectrumLinear[1].begin(), 300, 0);
  engine.SpectrumLinear[1][2] = 500;
  engine.SpectrumLinear[1][4] = 100;
  engine.IsolateHarmonics(1, 100);
  EXPECT_EQ(std::count(engine.SpectrumLogAxis[1].begin(), engine.SpectrumLogAxis[1].begin() + 256, 0), 255);

  // Nothing to show: no entry -1 read.
  engine.FFTLineCount = 0;
  engine.ResampleToLogAxis(1);
  engine.IsolateHarmonics(1, 100);
  EXPECT_EQ(engine.OctaveBandCentre(5), 0);
}

}  // namespace
