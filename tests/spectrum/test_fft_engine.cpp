// The FFT chain against a direct evaluation of its formulas, the length rule,
// averaging, max hold, the DC line and the window table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "SpectrumOracle.h"
#include "spectrum/SpectrumReferences.h"

namespace {

constexpr TWindowType AllWindows[] = {wtRectangle, wtBlackmanHarris, wtBlackman, wtHanning,    wtHamming,
                                      wtBartlett,  wtParzen,         wtWelch,    wtCosineTaper};

void FillNoisySine(std::vector<uint16_t> &b, int n, double cycles, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> noise(-300, 300);
  for (int i = 0; i < n; ++i)
    b[i] = static_cast<uint16_t>(32768 + std::lround(20000 * std::sin(2 * M_PI * cycles * i / n) + noise(gen)));
}

struct FFTEngineTest : TEngineFixture, ::testing::Test {};

TEST_F(FFTEngineTest, DisplayIntegersEqualDirectEvaluationForEveryWindow) {
  engine.Sources.nAdcResolution = 12;
  for (bool realistic : {false, true}) {
    engine.Sources.bRealisticLogRange = realistic;
    for (int n : {16, 64, 1024}) {
      Record(n);
      engine.RecalcFFTLength();
      ASSERT_EQ(engine.FFTLength, n);
      FillNoisySine(buffers[1], n, n / 8.0 + 0.37, static_cast<unsigned>(n));
      for (TWindowType t : AllWindows) {
        SCOPED_TRACE(testing::Message() << "N " << n << " window " << int(t));
        setting.SetWindowtype(t);
        ReplaceSpectrumValues = true;
        engine.CalculateSpectra(1);
        const auto expect = oracle::FFTAmplitudes(buffers[1].data(), n, n, t);
        for (int i = 0; i < n / 2; ++i) {
          const long double a = expect[i];
          EXPECT_NEAR(engine.SpectrumAmplitude[1][i], a, 1e-9 * std::max<long double>(a, 1e-3)) << i;
          EXPECT_EQ(engine.SpectrumLinear[1][i], oracle::Linear(a)) << i;
          EXPECT_EQ(engine.SpectrumDB[1][i], oracle::DB(a, realistic ? 12 : 160)) << i;
        }
        // The entry past the last line repeats it.
        EXPECT_EQ(engine.SpectrumLinear[1][n / 2], engine.SpectrumLinear[1][n / 2 - 1]);
      }
    }
  }
}

TEST_F(FFTEngineTest, LengthRule) {
  struct Case {
    int32_t record, pre, expect;
  } cases[] = {{65520, 0, 65536}, {32760, 0, 32768}, {32767, 0, 32768}, {40000, 0, 32768},
               {10, 0, 16},       {16384, 0, 16384}, {20000, 3616, 16384}, {132000, 0, 131072}};
  for (const Case &c : cases) {
    Record(c.record, c.pre);
    EXPECT_EQ(engine.CalcFFTLength(), c.expect) << c.record;
  }
}

TEST_F(FFTEngineTest, SamplesPastTheRecordCountAsZero) {
  // 32760 samples give a block of 32768: the last 8 of it lie past the
  // record, where stale codes must not enter the spectrum.
  for (int32_t length : {32760, 10}) {
    Record(length);
    engine.RecalcFFTLength();
    const int n = engine.FFTLength;
    FillNoisySine(buffers[1], length, 7.3, 5);
    for (int i = length; i < n + 8; ++i) buffers[1][i] = 65535;  // stale contents
    ReplaceSpectrumValues = true;
    engine.CalculateSpectra(1);
    if (n > 1024) {
      // Checked on a few lines only: the direct sum is too slow for all.
      std::vector<oracle::LD> x(n, 0.0L);
      for (int i = 0; i < length; ++i) x[i] = (buffers[1][i] - 32768.0L) / 32768.0L;
      for (int line : {0, 1, 57, 1000}) {
        oracle::LD re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
          const oracle::LD ang = 2 * oracle::Pi * ((int64_t(j) * line) % n) / n;
          re += x[j] * std::cos(ang);
          im -= x[j] * std::sin(ang);
        }
        const oracle::LD a = std::sqrt(re * re + im * im) * 2 / n * 65535 / (line == 0 ? 2 : 1);
        EXPECT_NEAR(engine.SpectrumAmplitude[1][line], a, 1e-9 * std::max<oracle::LD>(a, 1)) << line;
      }
    } else {
      const auto expect = oracle::FFTAmplitudes(buffers[1].data(), n, length, wtRectangle);
      for (int i = 0; i < n / 2; ++i) EXPECT_EQ(engine.SpectrumLinear[1][i], oracle::Linear(expect[i])) << i;
    }
  }
}

TEST_F(FFTEngineTest, CentredFullRangeSineIsNearFullScaleForEveryWindow) {
  const int n = 1024;
  Record(n);
  engine.RecalcFFTLength();
  for (int i = 0; i < n; ++i)
    buffers[1][i] = static_cast<uint16_t>(32768 + std::lround(32767 * std::sin(2 * M_PI * 100 * i / n)));
  for (TWindowType t : AllWindows) {
    setting.SetWindowtype(t);
    ReplaceSpectrumValues = true;
    engine.CalculateSpectra(1);
    EXPECT_NEAR(engine.SpectrumLinear[1][100], 65535, 65535 * 0.005) << int(t);
  }
}

TEST_F(FFTEngineTest, BlockAveragingOfFourAndMaxHold) {
  const int n = 256;
  Record(n);
  engine.RecalcFFTLength();
  engine.Sources.AveragingTarget = 4;
  const int amplitudes[] = {4000, 8000, 2000, 6000, 1000};
  std::vector<double> single;
  for (int call = 0; call < 5; ++call) {
    for (int i = 0; i < n; ++i)
      buffers[1][i] = static_cast<uint16_t>(32768 + std::lround(amplitudes[call] * std::sin(2 * M_PI * 16 * i / n)));
    ReplaceSpectrumValues = true;
    engine.CalculateSpectra(1);
    single.push_back(oracle::FFTAmplitudes(buffers[1].data(), n, n, wtRectangle)[16]);
    if (call == 3) {
      EXPECT_NEAR(engine.SpectrumAmplitude[1][16], (single[0] + single[1] + single[2] + single[3]) / 4, 1e-6);
      EXPECT_EQ(setting.nCurrFFTAvgNumber, 4);
    }
  }
  // The fifth call starts a new run and stands alone.
  EXPECT_NEAR(engine.SpectrumAmplitude[1][16], single[4], 1e-6);
  EXPECT_EQ(setting.nCurrFFTAvgNumber, 1);

  // Max hold: a smaller spectrum leaves the stored line, the average moves on.
  engine.Sources.AveragingTarget = 1;
  for (int i = 0; i < n; ++i)
    buffers[1][i] = static_cast<uint16_t>(32768 + std::lround(500 * std::sin(2 * M_PI * 16 * i / n)));
  ReplaceSpectrumValues = false;
  engine.CalculateSpectra(1);
  EXPECT_NEAR(engine.SpectrumAmplitude[1][16], single[4], 1e-6);
  EXPECT_NEAR(engine.SpectrumRunningAverage[1][16] * 65535, oracle::FFTAmplitudes(buffers[1].data(), n, n, wtRectangle)[16],
              1e-6);
  EXPECT_FALSE(ReplaceSpectrumValues);
}

TEST_F(FFTEngineTest, DCLineIsHalvedAndSilenceIsTheFloor) {
  Record(64);
  engine.RecalcFFTLength();
  std::fill_n(buffers[1].begin(), 64, 32768 + 1000);
  engine.CalculateSpectra(1);
  // m = 2 × 1000/32768, shown halved: 1000 × 65535 / 32768.
  EXPECT_NEAR(engine.SpectrumAmplitude[1][0], 1000.0 * 65535 / 32768, 1e-9);
  std::fill_n(buffers[1].begin(), 64, 32768);
  ReplaceSpectrumValues = true;
  engine.CalculateSpectra(1);
  EXPECT_EQ(engine.SpectrumLinear[1][0], 0);
  EXPECT_EQ(engine.SpectrumDB[1][0], engine.DBFloor());
  EXPECT_EQ(engine.DBFloor(), oracle::DB(0, 160));
}

// The floor is where a line of one converter step (2^-bits of full range)
// is shown: such a line keeps its own level, in dBV the range's dB plus the
// step's, whatever the resolution.
TEST_F(FFTEngineTest, AOneStepLineStandsOnTheFloorAtItsOwnLevel) {
  for (const auto &[realistic, bits] : {std::pair{true, 8}, {true, 12}, {true, 14}, {true, 16}, {false, 160}}) {
    SCOPED_TRACE(testing::Message() << "bits " << bits);
    engine.Sources.bRealisticLogRange = realistic;
    engine.Sources.nAdcResolution = bits <= 16 ? bits : 16;
    const std::vector<double> step = {65536 * std::ldexp(1.0, -bits), 65536 * std::ldexp(1.0, -bits) / 2};
    std::vector<int32_t> db(2);
    engine.SpectrumToDB(step, db, 1);
    EXPECT_EQ(db[0], engine.DBFloor());
    EXPECT_EQ(db[1], engine.DBFloor());  // smaller: raised to it
    EXPECT_NEAR(TFFTEngine::DBDisplayToDBV(engine.DBFloor(), 2.0), 20 * std::log10(2.0) - bits * 20 * std::log10(2.0),
                10.0 / 16384 / 2);
  }
}

TEST_F(FFTEngineTest, ReferencesNeverHoldMaxima) {
  Record(64);
  engine.RecalcFFTLength();
  std::fill_n(buffers[5].begin(), 64, 40000);
  engine.CalculateSpectra(1 << 4);
  std::fill_n(buffers[5].begin(), 64, 33000);
  ReplaceSpectrumValues = false;
  engine.CalculateSpectra(1 << 4);
  EXPECT_NEAR(engine.SpectrumAmplitude[5][0], 232.0 * 65535 / 32768, 1e-9);
}

TEST_F(FFTEngineTest, WindowTableKeyIncludesNormalise) {
  std::vector<double> a(201, 1.0), b(201, 1.0);
  engine.ApplyWindowFunction(201, wtHanning, a.data(), false);
  engine.ApplyWindowFunction(201, wtHanning, b.data(), true);
  const auto w = oracle::Window(wtHanning, 201, true);
  for (int i = 0; i < 201; ++i) EXPECT_NEAR(b[i], static_cast<double>(w[i]), 1e-12) << i;
  EXPECT_NEAR(a[100], 1.0, 1e-12);
}

// The dB integer of a line as the logarithm gives it: 32768 log10(a) + 65536,
// a = amplitude / 65536, at least the floor, rounded half to even.
int32_t DBByLogarithm(double amplitude, int32_t floor) {
  const double a = amplitude / 65536;
  if (a <= 1e-19) return floor;
  const double v = 32768 * (std::log2(a) * std::numbers::log10e / std::numbers::log2e) + 65536;
  return static_cast<int32_t>(std::nearbyint(std::max<double>(v, floor)));
}

// Every integer from the smallest amplitude above 1e-19 to 2^20 times full
// scale: the amplitude where the logarithm's integer steps up, and the double
// just below it, convert as the logarithm says; so do the floors and extremes.
TEST_F(FFTEngineTest, DBIntegersMatchTheLogarithmOnBothSidesOfEveryStep) {
  engine.Sources.nAdcResolution = 12;
  for (const auto &[realistic, wide] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
    SCOPED_TRACE(testing::Message() << "realistic " << realistic << " wide loops " << wide);
    TFFTEngine::AllowWideLoops = wide;
    engine.Sources.bRealisticLogRange = realistic;
    const int32_t floor = engine.DBFloor();
    std::vector<double> amplitudes = {0, 1e-19 * 65536, std::nextafter(1e-19 * 65536, 1.0), 1e300, 0x1p1000,
                                      std::numeric_limits<double>::max()};
    const int32_t lowest = DBByLogarithm(std::nextafter(1e-19 * 65536, 1.0), -2000000) + 1;
    const int32_t highest = DBByLogarithm(0x1p36, -2000000);
    for (int32_t n = lowest; n <= highest; ++n) {
      // Start near the step and walk to it one double at a time.
      double x = std::pow(10.0, (n - 0.5 - 65536) / 32768.0) * 65536;
      while (DBByLogarithm(x, -2000000) >= n) x = std::nextafter(x, 0.0);
      while (DBByLogarithm(x, -2000000) < n) x = std::nextafter(x, HUGE_VAL);
      amplitudes.push_back(std::nextafter(x, 0.0));
      amplitudes.push_back(x);
    }
    std::vector<int32_t> db(amplitudes.size());
    engine.SpectrumToDB(amplitudes, db, static_cast<int32_t>(amplitudes.size()) - 1);
    int wrong = 0;
    for (size_t i = 0; i < amplitudes.size(); ++i)
      if (db[i] != DBByLogarithm(amplitudes[i], floor) && ++wrong <= 5)
        ADD_FAILURE() << "amplitude " << amplitudes[i] << " gives " << db[i] << ", the logarithm "
                      << DBByLogarithm(amplitudes[i], floor);
    EXPECT_EQ(wrong, 0) << "of " << amplitudes.size();
  }
  TFFTEngine::AllowWideLoops = true;
}

// The wide copies of the per-line loops give the baseline's bits: samples,
// window, magnitudes, running means over three records with max hold, and
// the linear and dB integers of every line.
TEST_F(FFTEngineTest, WideLoopsGiveTheBaselineBits) {
  constexpr int n = 4096;
  Record(n);
  engine.RecalcFFTLength();
  setting.SetWindowtype(wtBlackmanHarris);
  engine.Sources.AveragingTarget = 3;
  struct TResult {
    std::vector<double> amplitude, average;
    std::vector<int32_t> linear, db;
    bool operator==(const TResult &) const = default;
  };
  const auto run = [&](bool wide) {
    TFFTEngine::AllowWideLoops = wide;
    FFTAverageCount = 0;
    std::vector<TResult> results;
    for (unsigned record = 1; record <= 3; ++record) {
      FillNoisySine(buffers[1], n, 300.37 + record, record);
      ReplaceSpectrumValues = record == 1;
      engine.CalculateSpectra(1);
      results.push_back({engine.SpectrumAmplitude[1], engine.SpectrumRunningAverage[1], engine.SpectrumLinear[1],
                         engine.SpectrumDB[1]});
    }
    TFFTEngine::AllowWideLoops = true;
    return results;
  };
  const auto wide = run(true);
  EXPECT_TRUE(wide == run(false));
}

// A reference's spectrum is of its own record (1024 samples at 10 kS/s: 512
// lines 9.77 Hz apart) and is made again when its samples or settings
// change, never because the record on screen did.
TEST_F(FFTEngineTest, AReferenceIsMadeAgainOnlyWhenItChanges) {
  TRecordFrames frames{};
  frames[1] = {1024, 0, 10000, 0.01L};
  TSpectrumReferences references(engine, setting, [&frames]() -> const TRecordFrames & { return frames; });
  for (int i = 0; i < 1024; ++i) buffers[5][i] = static_cast<uint16_t>(32768 + std::lround(9000 * std::sin(2 * M_PI * 64 * i / 1024)));
  Record(8192);
  engine.RecalcFFTLength();
  references.Update(1 << 4);
  EXPECT_EQ(engine.TransformLength[5], 1024);
  EXPECT_EQ(engine.LineRate[5], 10000);
  const int32_t line = engine.SpectrumLinear[5][64];
  EXPECT_GT(line, 10000);
  const auto madeAgain = [&] {
    engine.SpectrumLinear[5][64] = -1;
    references.Update(1 << 4);
    return engine.SpectrumLinear[5][64] == line;
  };
  Record(2048);
  engine.RecalcFFTLength();
  EXPECT_FALSE(madeAgain()) << "a record of another length";
  EXPECT_EQ(references.Stale(1 << 4), 0);
  buffers[5][1023] ^= 1;
  EXPECT_TRUE(madeAgain()) << "a sample changed";
  buffers[5][1023] ^= 1;
  EXPECT_TRUE(madeAgain()) << "and back";
  frames[1].SampleFrequency = 20000;
  EXPECT_EQ(references.Stale(1 << 4), 1 << 4);
  EXPECT_TRUE(madeAgain()) << "another rate";
  EXPECT_EQ(engine.LineRate[5], 20000);
}

TEST(DBDisplay, ToDBV) {
  // Full range on a 1 V range is 0 dBV; 16384 units less is 10 dB less.
  EXPECT_DOUBLE_EQ(TFFTEngine::DBDisplayToDBV(65536, 1.0), 0.0);
  EXPECT_NEAR(TFFTEngine::DBDisplayToDBV(65536 - 16384, 0.5), -10 - 6.0206, 1e-4);
}

}  // namespace

// Over the realistic dB range a line too small to draw reads the floor's
// level and a line of no amplitude reads -1000 dBV, on the linear and the
// logarithmic frequency axis alike: a silent record lists no line at all,
// a sine its peak.
TEST_F(FFTEngineTest, ALineOfNoAmplitudeIsNoneOnEveryFrequencyAxis) {
  engine.Sources.nAdcResolution = 12;
  engine.Sources.bRealisticLogRange = true;
  setting.SetAxisType(1, atLog);
  Record(1024);
  engine.RecalcFFTLength();
  for (const bool silent : {true, false}) {
    for (int i = 0; i < 1024; ++i)
      buffers[1][size_t(i)] = silent ? 32768 : uint16_t(32768 + std::lround(20000 * std::sin(2 * M_PI * 64 * i / 1024)));
    for (const TSpectrumAxisType axis : {atLinear, atLogarithmic}) {
      SCOPED_TRACE(testing::Message() << (silent ? "silent" : "a sine") << (axis == atLinear ? ", linear" : ", logarithmic"));
      setting.SetSpectrumHorAxisType(axis);
      engine.CalculateSpectra(1);
      int none = 0;
      long double top = -2000;
      for (int32_t x = 0; x < engine.FFTLineCount; ++x) {
        const long double v = engine.ShownLevel(1, x, true, 1);
        none += v == -1000;
        top = std::max(top, v);
      }
      if (silent)
        EXPECT_EQ(none, engine.FFTLineCount);
      else
        EXPECT_NEAR(double(top), 20 * std::log10(20000.0 / 32767), 1.0);
    }
  }
}

namespace {

// A signal whose samples the spectrum is made of hold a place a held log did
// not measure has no lines, no distortion figure and is marked as such,
// rather than a spectrum of the neighbour codes those places hold; the
// other signals keep theirs. A mark outside what is transformed (the
// pre-trigger part, or past the FFT's block of a longer record) leaves the
// spectrum as without it. FFT, the record made again, a reference and the
// DFT over whole periods, which looks at the whole record.
TEST_F(FFTEngineTest, ASignalWithPlacesNotMeasuredHasNoLines) {
  // 1100 samples, 100 before the trigger: the FFT's block of 512 reads
  // places 100..611, the DFT looks at 100..1099.
  constexpr int32_t length = 1100, pre = 100;
  const struct {
    const char *where;
    int32_t place;
    bool fft, dft;  // the place lies in what each reads
  } places[] = {{"first", pre, true, true},
                {"middle", 400, true, true},
                {"last of the block", pre + 511, true, true},
                {"past the block", pre + 512, false, true},
                {"last", length - 1, false, true},
                {"before the trigger", pre - 1, false, false}};
  const struct {
    const char *path;
    int signal;  // the one marked; the other (2 or 6) stays measured
  } paths[] = {{"a new record", 1}, {"the record again", 1}, {"a reference", 5}, {"the DFT", 1}};
  for (const auto &path : paths)
    for (const auto &p : places) {
      SCOPED_TRACE(::testing::Message() << path.path << ", marked at the " << p.where);
      setting.SetDFTMode(false);
      Record(length, pre);
      setting.SetMeasureMode(mCh12);
      setting.TraceActive[5] = setting.TraceActive[6] = true;
      for (int k : {1, 2, 5, 6})
        for (int i = 0; i < length; ++i)
          buffers[size_t(k)][size_t(i)] = uint16_t(32768 + std::lround(15000 * std::sin(2 * M_PI * (i - pre) / 50.0)));
      const int k = path.signal, other = k + 1;
      const int mask = (1 << (k - 1)) | (1 << (other - 1));
      const bool dft = std::string(path.path) == "the DFT";
      auto run = [&] {
        engine.RecalcFFTLength();
        if (dft)
          EXPECT_FALSE(engine.RunDFT(nullptr));
        else if (std::string(path.path) == "the record again")
          engine.RecomputeSpectra(mask);
        else
          engine.CalculateSpectra(mask);
      };
      std::vector<uint8_t> marks;
      engine.Sources.NotMeasured[k] = marks;
      run();
      const std::vector<int32_t> plain(engine.SpectrumLinear[k].begin(), engine.SpectrumLinear[k].begin() + 513);
      ASSERT_GT(*std::max_element(plain.begin() + 1, plain.end()), 1000);
      marks.assign(size_t(length), 0);
      marks[size_t(p.place)] = 1;
      engine.Sources.NotMeasured[k] = marks;
      run();
      const bool none = dft ? p.dft : p.fft;
      EXPECT_EQ((engine.NotMeasuredMask >> (k - 1)) & 1, none ? 1 : 0);
      EXPECT_EQ((engine.NotMeasuredMask >> (other - 1)) & 1, 0);
      const std::vector<int32_t> shown(engine.SpectrumLinear[k].begin(), engine.SpectrumLinear[k].begin() + 513);
      if (none) {
        EXPECT_EQ(engine.LineCount[k], 0);
        EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 0);
        if (k <= 4) {
          engine.CalculateTHD(k, 10);
          EXPECT_FALSE(engine.THDResults[k].Valid);
          EXPECT_EQ(engine.THDResults[k].FundamentalFrequency, 0);
        }
      } else {
        EXPECT_EQ(shown, plain);
      }
      const auto &lines = engine.SpectrumLinear[other];
      EXPECT_GT(*std::max_element(lines.begin() + 1, lines.begin() + 513), 1000);
      engine.Sources.NotMeasured[k] = {};
    }
}

}  // namespace
