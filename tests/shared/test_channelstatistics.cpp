// Channel statistics checked against independent formulas over synthetic records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "shared/ChannelStatistics.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Codes of a sine: 32767 is 0 V, 32767 codes are the full-scale sensitivity.
std::vector<uint16_t> Sine(int n, double periodSamples, double amplitudeV, double sensV,
                           double phase = 0, double offsetV = 0) {
  std::vector<uint16_t> s(n);
  for (int i = 0; i < n; ++i) {
    const double v = offsetV + amplitudeV * std::sin(2 * kPi * i / periodSamples + phase);
    s[i] = static_cast<uint16_t>(std::lround(32767 + v / sensV * 32767));
  }
  return s;
}

std::vector<uint16_t> Square(int n, int period, int highSamples, uint16_t lo, uint16_t hi) {
  std::vector<uint16_t> s(n);
  for (int i = 0; i < n; ++i) s[i] = (i % period) < highSamples ? hi : lo;
  return s;
}

TStatisticsRecord RecordOf(const std::vector<uint16_t> &s, double fs) {
  TStatisticsRecord r;
  r.Samples = TSampleView(s);
  r.ChannelMax = *std::max_element(s.begin(), s.end());
  r.ChannelMin = *std::min_element(s.begin(), s.end());
  r.RecordLength = static_cast<int32_t>(s.size()) - 1;
  r.SampleFrequency = fs;
  return r;
}

// The reference: volts of each code, then mean and root of the mean square.
struct TRef {
  double mean, rms, max, min;
};
TRef Reference(const std::vector<uint16_t> &s, int from, int to, double sens) {
  double sum = 0, sq = 0, mx = -1e9, mn = 1e9;
  for (int i = from; i <= to; ++i) {
    const double v = (s[i] - 32767.0) / 32767.0 * sens;
    sum += v;
    sq += v * v;
    mx = std::max(mx, v);
    mn = std::min(mn, v);
  }
  const int n = to - from + 1;
  return {sum / n, std::sqrt(sq / n), mx, mn};
}

}  // namespace

TEST(ChannelStatistics, SineOverTheCursorSpanMatchesTheDirectSums) {
  const double sens = 8, fs = 1e6;
  const auto s = Sine(1101, 100, 2.0, sens);  // 10 kHz, 2 V peak
  TStatisticsRecord r = RecordOf(s, fs);
  TVoltChannelValuesArray values{};
  int32_t start = 10, end = 1009;  // ten whole periods
  const uint8_t res = CalculateChannelStatistics(r, nullptr, 1, true, false, false, false, sens,
                                                 start, end, values);
  EXPECT_EQ(res, csPeriodsFound);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 1009);
  const TRef ref = Reference(s, 10, 1009, sens);
  EXPECT_NEAR(values[1].rMean, ref.mean, 1e-12);
  EXPECT_NEAR(values[1].rRms, ref.rms, 1e-12);
  EXPECT_NEAR(values[1].rRms, 2.0 / std::sqrt(2.0), 2e-4);
  EXPECT_NEAR(values[1].rMean, 0, 2e-4);
  EXPECT_NEAR(values[1].rMax, ref.max, 1e-12);
  EXPECT_NEAR(values[1].rMin, ref.min, 1e-12);
  EXPECT_NEAR(values[1].rPeakPeak, ref.max - ref.min, 1e-12);
  // Frequency within one sample period of the 100-sample period.
  EXPECT_GT(values[1].rFrequency, fs / 101);
  EXPECT_LT(values[1].rFrequency, fs / 99);
  // Both parts run between mid-level crossings: a sine is high half the time.
  EXPECT_NEAR(values[1].rDutyCycle, 50, 1.5);
  // Moment: the first sample of the span, for a window other than the voltmeter.
  EXPECT_NEAR(values[1].rMoment, (s[10] - 32767.0) / 32767 * sens, 1e-12);
}

TEST(ChannelStatistics, WholePeriodsNarrowTheSpanToACrossingAndTheRmsToTheSineValue) {
  const double sens = 8;
  const auto s = Sine(2001, 100, 3.0, sens, 0.3);
  TStatisticsRecord r = RecordOf(s, 1e6);
  TVoltChannelValuesArray values{};
  int32_t start = 37, end = 1950;
  ASSERT_EQ(CalculateChannelStatistics(r, nullptr, 2, true, true, false, false, sens, start, end,
                                       values),
            csPeriodsFound);
  // Start moved to the mid crossing nearest 37, the end to a whole number of periods on.
  const double periods = (end - start) / 100.0;
  EXPECT_NEAR(periods, std::round(periods), 0.03);
  EXPECT_GT(std::abs(s[start] - 32767), 0);
  EXPECT_LT(std::abs(s[start] - 32767), 32767 * 3.0 / sens * 2 * kPi / 100 + 2);
  EXPECT_NEAR(values[2].rRms, 3.0 / std::sqrt(2.0), 3.0 * 0.01);
  EXPECT_NEAR(values[2].rMean, 0, 0.02);
  EXPECT_NEAR(values[2].rFrequency, 1e4, 1e4 / 100);
  EXPECT_EQ(values[1], TVoltChannelValues{});  // only the asked channel is written
}

TEST(ChannelStatistics, ConstantSignalFindsNoWholePeriod) {
  std::vector<uint16_t> s(1001, 40000);
  TStatisticsRecord r = RecordOf(s, 1e6);
  std::vector<std::pair<int, bool>> led;
  r.OnPeriodLed = [&](int ch, bool lit) { led.push_back({ch, lit}); };

  // Another window: ends at once, the record keeps its values.
  TVoltChannelValuesArray values{};
  values[1].rRms = 123;
  int32_t start = 0, end = 1000;
  EXPECT_EQ(CalculateChannelStatistics(r, nullptr, 1, true, true, false, false, 8, start, end,
                                       values),
            csNoWholePeriod);
  EXPECT_EQ(values[1].rRms, 123);
  EXPECT_TRUE(led.empty());

  // The voltmeter: LED lit, the statistics of the given span.
  TVoltmeterStatisticsState vm;
  EXPECT_EQ(CalculateChannelStatistics(r, &vm, 1, true, true, true, false, 8, start, end, values),
            csNoWholePeriod);
  ASSERT_EQ(led.size(), 1u);
  EXPECT_TRUE(led[0].second);
  EXPECT_EQ(values[1].rFrequency, 0);
  EXPECT_EQ(values[1].rDutyCycle, 0);
  EXPECT_NEAR(values[1].rMean, (40000 - 32767.0) / 32767 * 8, 1e-12);
  EXPECT_NEAR(values[1].rRms, std::abs(values[1].rMean), 1e-12);
}

TEST(ChannelStatistics, DutyCycleOfAPulseTrainFollowsTheNormalDutyCycleSwitch) {
  const auto s = Square(2001, 100, 25, 20000, 45000);  // 25 % high
  for (bool normal : {true, false}) {
    TStatisticsRecord r = RecordOf(s, 1e6);
    r.NormalDutyCycle = normal;
    TVoltChannelValuesArray values{};
    int32_t start = 0, end = 2000;
    CalculateChannelStatistics(r, nullptr, 1, true, false, false, false, 8, start, end, values);
    EXPECT_NEAR(values[1].rDutyCycle, normal ? 25 : 75, 1.5) << normal;
    EXPECT_NEAR(values[1].rFrequency, 1e4, 1e4 / 100);
  }
}

// The front end takes the DC level off before the converter: the codes are
// the signal less the level. Every kind reads the signal's own value, the
// level added back; frequency and duty cycle do not depend on it at all.
TEST(ChannelStatistics, EveryKindReadsTheSignalWhateverTheDcLevel) {
  const double sens = 4;
  // A pulse train 25 % high, 100 samples a period at 1 MS/s, swinging
  // -0.6 .. +0.4 V around the DC level.
  const uint16_t lo = static_cast<uint16_t>(32767 - 0.6 / sens * 32767);
  const uint16_t hi = static_cast<uint16_t>(32767 + 0.4 / sens * 32767);
  const auto s = Square(2001, 100, 25, lo, hi);
  for (double dc : {-2.0, -1.0, 0.0, 1.0, 2.0}) {
    SCOPED_TRACE(dc);
    TStatisticsRecord r = RecordOf(s, 1e6);
    r.DCLevel = dc;
    TVoltChannelValuesArray values{};
    int32_t start = 0, end = 1999;  // twenty whole periods
    CalculateChannelStatistics(r, nullptr, 3, true, false, false, false, sens, start, end, values);
    // The DC level as chosen, not rounded to a whole number of codes.
    const double level = dc;
    const TRef ref = Reference(s, 0, 1999, sens);
    const TVoltChannelValues &v = values[3];
    EXPECT_NEAR(v.rMean, ref.mean + level, 1e-9);
    const double high = ref.max + level, low = ref.min + level;
    EXPECT_NEAR(v.rRms, std::sqrt(0.25 * high * high + 0.75 * low * low), 1e-9);
    EXPECT_NEAR(v.rMax, high, 1e-9);
    EXPECT_NEAR(v.rMin, low, 1e-9);
    EXPECT_NEAR(v.rPeakPeak, ref.max - ref.min, 1e-9);
    EXPECT_NEAR(v.rFrequency, 1e4, 1e4 / 100);
    EXPECT_NEAR(v.rDutyCycle, 25, 1.5);
    // Crest of the true extremes and RMS.
    EXPECT_NEAR(GetMeasurementValue(3, 7, 1, 600, values), std::max(std::fabs(high), std::fabs(low)) / v.rRms, 1e-9);
  }
}

TEST(ChannelStatistics, ZeroSensitivityGivesZerosNotInfinities) {
  const auto s = Sine(501, 50, 1, 8);
  TStatisticsRecord r = RecordOf(s, 1e6);
  r.DCLevel = 1;
  TVoltChannelValuesArray values{};
  int32_t start = 0, end = 500;
  CalculateChannelStatistics(r, nullptr, 1, true, false, false, false, 0, start, end, values);
  EXPECT_EQ(values[1].rRms, 0);
  EXPECT_EQ(values[1].rMean, 0);
}

// A record length beyond the buffer and spans past both ends: the searches
// and sums keep to the samples held (the sanitizers see any read past them),
// and the values are those of the samples inside.
TEST(ChannelStatistics, SearchesNeverLeaveTheBuffer) {
  const double sens = 8;
  const auto s = Square(300, 40, 20, 10000, 50000);  // 25 kHz at 1 MHz, half high
  TStatisticsRecord r = RecordOf(s, 1e6);
  r.RecordLength = 132000;
  const double hi = (50000 - 32767.0) / 32767 * sens, lo = (10000 - 32767.0) / 32767 * sens;
  TVoltChannelValuesArray values{};
  int32_t start = -5, end = 5000;
  EXPECT_EQ(CalculateChannelStatistics(r, nullptr, 1, true, true, false, false, sens, start, end, values),
            csPeriodsFound);
  // Whole periods, found inside the buffer: as much high as low.
  EXPECT_GE(start, 0);
  EXPECT_LE(end, 299);
  EXPECT_EQ((end - start) % 40, 0) << start << ".." << end;
  EXPECT_NEAR(values[1].rMean, (hi + lo) / 2, 1e-9);
  EXPECT_NEAR(values[1].rRms, std::sqrt((hi * hi + lo * lo) / 2), 1e-9);
  EXPECT_NEAR(values[1].rFrequency, 25e3, 1);
  start = 290;
  end = 132000;
  CalculateChannelStatistics(r, nullptr, 1, true, false, false, false, sens, start, end, values);
  // Samples 290..299 are all high; nothing past them counts.
  EXPECT_NEAR(values[1].rMean, hi, 1e-9);
  EXPECT_NEAR(values[1].rMax, hi, 1e-9);
  EXPECT_NEAR(values[1].rMin, hi, 1e-9);
  EXPECT_NEAR(values[1].rPeakPeak, 0, 1e-12);
}

TEST(ChannelStatistics, MeanValuesRestartThenAverageFourRecords) {
  TVoltmeterStatisticsState vm;
  std::vector<double> rms;
  for (int k = 0; k < 5; ++k) {
    std::vector<uint16_t> s(201, static_cast<uint16_t>(32767 + 1000 * (k + 1)));
    TStatisticsRecord r = RecordOf(s, 1e6);
    r.MeasureMode = mCh1;
    TVoltChannelValuesArray values{};
    int32_t start = 0, end = 200;
    CalculateChannelStatistics(r, &vm, 1, false, false, true, true, 1, start, end, values);
    rms.push_back(static_cast<double>(values[1].rRms));
    if (k == 0) {
      EXPECT_FALSE(vm.bRestartHistory);
    }
  }
  auto v = [](int k) { return 1000.0 * (k + 1) / 32767; };
  EXPECT_NEAR(rms[0], v(0), 1e-12);
  EXPECT_NEAR(rms[1], (v(1) + 3 * v(0)) / 4, 1e-12);
  EXPECT_NEAR(rms[4], (v(4) + v(3) + v(2) + v(1)) / 4, 1e-12);
}

TEST(ChannelStatistics, AutomaticRangeStepsSlowerWithFewerThanTwoPeriods) {
  TVoltmeterStatisticsState vm;
  vm.SampleFrequencies = {1e6, 500e3, 200e3, 100e3, 50e3};
  vm.nAutoFrequencyCount = 4;
  vm.nConfirmedIndex = 1;  // 500 kHz reached from the fastest rate
  const auto s = Sine(1001, 800, 2, 8);  // 1.25 periods in the record
  TStatisticsRecord r = RecordOf(s, 500e3);
  r.MeasureMode = mCh1;
  TVoltChannelValuesArray values{};
  int32_t start = 0, end = 1000;
  CalculateChannelStatistics(r, &vm, 1, true, true, true, false, 8, start, end, values);
  EXPECT_EQ(CurrentFrequencyIndex(vm, 500e3, mCh1), 1);
  EXPECT_EQ(vm.rNextSampleFrequency, 200e3);
}

TEST(ChannelStatistics, MeasurementKindsOfTheVoltmeter) {
  TVoltChannelValuesArray v{};
  v[2] = {0.1L, 1.0L, 2.8L, -1.4L, 1.41L, 50, 25, 0.3L};
  struct Case {
    int kind;
    double gain, impedance, expected;
  } cases[] = {
      {0, 2, 600, 2.0},
      {1, 1, 600, 2.8},
      {2, 1, 600, 0.1},
      {3, 1, 600, 1.41},
      {4, 1, 600, -1.4},
      {5, 1, 600, 10 * std::log10(1000.0 / 600)},  // 2.218 dBm for 1 V into 600 ohm
      {6, 1, 600, 1.0 / 600},                       // 0.00167 W
      {7, 5, 600, 1.41},                            // crest, gain not applied
      {8, 1, 600, 50},
      {9, 1, 600, 25},
      {10, 1, 600, 0.3},
      {11, 1, 600, 0},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(static_cast<double>(GetMeasurementValue(2, c.kind, c.gain, c.impedance, v)),
                c.expected, 1e-9)
        << c.kind;
  }
  EXPECT_NEAR(static_cast<double>(GetMeasurementValue(2, 5, 1, 600, v)), 2.218, 5e-4);
  // dBm of a level within 1e-6 of zero: the level itself.
  v[1].rRms = 1e-7L;
  EXPECT_NEAR(static_cast<double>(GetMeasurementValue(1, 5, 1, 600, v)), 1e-7, 1e-15);
}

TEST(LevelCrossing, NearestMidCrossingAndItsDirection) {
  const auto s = Square(400, 100, 50, 10000, 50000);  // high 0..49, low 50..99
  const TSampleView view(s);
  bool rising = false;
  // Falling edge between 49 and 50; rising between 99 and 100.
  const int32_t c = FindLevelCrossing(view, 60, 400, rising, 10000, 50000);
  EXPECT_TRUE(c == 49 || c == 50) << c;
  EXPECT_FALSE(rising);
  const int32_t d = FindLevelCrossing(view, 92, 400, rising, 10000, 50000);
  EXPECT_TRUE(d == 99 || d == 100) << d;
  EXPECT_TRUE(rising);
  // Nothing before the first sample or after the count: none found.
  std::vector<uint16_t> edge{35000, 60000, 60000, 60000};
  EXPECT_EQ(FindLevelCrossing(TSampleView(edge), 2, 3, rising, 10000, 50000), -1);
}

// The record may start right at an edge: one sample of the level before
// it, then the edge. Falling or rising, the count runs over whole periods
// (50 samples, 15 high) and gives the frequency and duty cycle exactly.
TEST(ChannelStatistics, AnEdgeAtTheFirstSampleStillCountsWholePeriods) {
  for (int shift : {49, 14, 0, 1}) {  // high first then falling; low first then rising; ...
    SCOPED_TRACE(shift);
    std::vector<uint16_t> s(1000);
    for (int i = 0; i < 1000; ++i) s[size_t(i)] = ((i + shift) % 50) < 15 ? 45000 : 20000;
    TStatisticsRecord r = RecordOf(s, 50000);
    r.RecordLength = 1000;
    TVoltChannelValuesArray values{};
    int32_t start = 0, end = 999;
    ASSERT_EQ(CalculateChannelStatistics(r, nullptr, 1, true, true, false, false, 8, start, end, values),
              csPeriodsFound);
    EXPECT_NEAR(values[1].rFrequency, 1000, 1e-9);
    EXPECT_NEAR(values[1].rDutyCycle, 30, 1e-9);
    const double hi = (45000 - 32767.0) / 32767 * 8, lo = (20000 - 32767.0) / 32767 * 8;
    EXPECT_NEAR(values[1].rMean, 0.3 * hi + 0.7 * lo, 1e-9);
  }
}

// A 0.5 V sine of a period that is no whole number of samples: the RMS over
// the whole periods found is the sine's own within the quantisation, for
// every phase the record may start with.
TEST(ChannelStatistics, RmsOverWholePeriodsIsExactForAnyStartPhase) {
  const double sens = 0.8, ampl = 0.5;
  for (double phase : {0.0, 0.7, 1.6, 3.1, 4.4}) {
    std::vector<uint16_t> s = Sine(1001, 156.25, ampl, sens, phase);
    TStatisticsRecord r = RecordOf(s, 156250);
    r.RecordLength = 1000;
    TVoltChannelValuesArray values{};
    int32_t start = 0, end = 999;
    TVoltmeterStatisticsState vm;
    ASSERT_EQ(CalculateChannelStatistics(r, &vm, 1, true, true, true, false, sens, start, end,
                                         values),
              csPeriodsFound);
    EXPECT_NEAR(values[1].rRms, ampl / std::sqrt(2.0), 0.0004) << phase;
    EXPECT_NEAR(values[1].rMean, 0, 0.002) << phase;
    EXPECT_NEAR(values[1].rFrequency, 1000, 2) << phase;
    // A sine is high half the time, whichever edge comes first.
    EXPECT_NEAR(values[1].rDutyCycle, 50, 1.0) << phase;
  }
}

// Codes after the record's end are stale (another record's, or the unread
// 0x8000): nothing of them may reach the statistics.
TEST(ChannelStatistics, SamplesAfterTheRecordNeverCount) {
  std::vector<uint16_t> s = Sine(1100, 100, 2, 8);
  for (std::size_t i = 1000; i < s.size(); ++i) s[i] = 65535;
  TStatisticsRecord r = RecordOf(s, 1e5);
  r.RecordLength = 1000;
  r.ChannelMax = *std::max_element(s.begin(), s.begin() + 1000);
  r.ChannelMin = *std::min_element(s.begin(), s.begin() + 1000);
  for (bool whole : {true, false}) {
    TVoltChannelValuesArray values{};
    int32_t start = 0, end = 999;
    TVoltmeterStatisticsState vm;
    CalculateChannelStatistics(r, &vm, 1, true, whole, true, false, 8, start, end, values);
    EXPECT_LT(values[1].rMax, 2.01) << whole;
    EXPECT_LE(end, 999) << whole;
  }
}

// The driver's extremes are those of its last block after the trigger; a
// span before the trigger, or a recording held on screen, can lie wholly
// above or below them. The span's own extremes are measured all the same.
TEST(ChannelStatistics, ExtremesAreTheSpansOwnWhateverTheDriverSawLast) {
  const std::vector<uint16_t> s = Sine(1000, 100, 1, 8, 0, 3);  // 2..4 V on 8 V
  TStatisticsRecord r = RecordOf(s, 1e5);
  const TRef ref = Reference(s, 100, 399, 8);
  const struct {
    const char *name;
    int32_t driverMin, driverMax;
  } cases[] = {{"driver saw a lower signal", 20000, 32767}, {"driver saw a higher signal", 60000, 65000}};
  for (const auto &c : cases) {
    r.ChannelMin = c.driverMin;
    r.ChannelMax = c.driverMax;
    TVoltChannelValuesArray values{};
    int32_t start = 100, end = 399;
    CalculateChannelStatistics(r, nullptr, 1, false, false, false, false, 8, start, end, values);
    EXPECT_NEAR(values[1].rMin, ref.min, 1e-9) << c.name;
    EXPECT_NEAR(values[1].rMax, ref.max, 1e-9) << c.name;
    EXPECT_NEAR(values[1].rPeakPeak, ref.max - ref.min, 1e-9) << c.name;
  }
}

// Below the slowest rate's two periods the range stays at the slowest rate
// instead of jumping back to the fastest and cycling.
TEST(ChannelStatistics, AutomaticRangeStaysAtTheSlowestRate) {
  TVoltmeterStatisticsState vm;
  vm.SampleFrequencies = {1e6, 500e3, 200e3, 100e3, 50e3};
  vm.nAutoFrequencyCount = 4;
  const auto s = Sine(1001, 800, 2, 8);
  TStatisticsRecord r = RecordOf(s, 50e3);
  TVoltChannelValuesArray values{};
  int32_t start = 0, end = 1000;
  vm.nConfirmedIndex = CurrentFrequencyIndex(vm, 50e3, mCh1);  // reached from the fastest rate
  vm.rNextSampleFrequency = 50e3;
  CalculateChannelStatistics(r, &vm, 1, true, true, true, false, 8, start, end, values);
  EXPECT_EQ(vm.rNextSampleFrequency, 50e3);
}

// The automatic range in a closed loop: each record is the signal sampled at
// the rate the previous record chose, 1001 samples on an 8 V range.
TEST(ChannelStatistics, AutomaticRangeFollowsTheSignalDownAndBackUp) {
  TVoltmeterStatisticsState vm;
  vm.SampleFrequencies = {50e6, 25e6, 10e6, 5e6, 2.5e6, 1e6, 500e3, 250e3, 100e3, 50e3,
                          25e3, 10e3, 5e3,  2.5e3, 1e3, 500, 250,   100,   50,    25};
  vm.nAutoFrequencyCount = 15;  // the last entry above 500 Hz is 1 kHz, index 14
  Extended rate = 50e6, measured = 0;
  // Runs `records` records of a sine of `hz` (0: a steady level); the rates
  // of the last `tail` records.
  auto run = [&](double hz, int records, int tail) {
    std::vector<Extended> rates;
    for (int k = 0; k < records; ++k) {
      const auto s = hz > 0 ? Sine(1001, double(rate) / hz, 2, 8) : std::vector<uint16_t>(1001, 40000);
      TStatisticsRecord r = RecordOf(s, double(rate));
      TVoltChannelValuesArray values{};
      int32_t start = 0, end = 1000;
      vm.rNextSampleFrequency = rate;
      CalculateChannelStatistics(r, &vm, 1, true, true, true, false, 8, start, end, values);
      measured = values[1].rFrequency;
      rate = vm.rNextSampleFrequency;
      if (k >= records - tail) rates.push_back(rate);
    }
    return rates;
  };
  const auto settled = [](const std::vector<Extended> &rates) {
    return std::all_of(rates.begin(), rates.end(), [&](Extended r) { return r == rates.front(); });
  };
  // 0.2 Hz: down to the slowest rate, and it stays there.
  EXPECT_TRUE(settled(run(0.2, 40, 10)));
  EXPECT_EQ(rate, 500);
  // 2 kHz: 500 Hz samples it at one phase, a flat line; the range finds it
  // again from the fastest rate and reads it within a few records.
  run(2000, 15, 0);
  const auto twoKilo = run(2000, 5, 5);
  EXPECT_TRUE(settled(twoKilo));
  const double periods = 2000.0 * 1000 / double(rate);
  EXPECT_GE(periods, 2);
  EXPECT_LE(periods, 30);
  EXPECT_NEAR(double(measured), 2000, 2);
  // And down again.
  EXPECT_TRUE(settled(run(0.2, 40, 10)));
  EXPECT_EQ(rate, 500);
  // A steady level settles at the slowest rate instead of cycling.
  EXPECT_TRUE(settled(run(0, 60, 20)));
  EXPECT_EQ(rate, 500);
  // 2 MHz on a crystal 34 ppm off, met at 10 kHz, where it shows 68 Hz: the
  // range takes no frequency there and reads the signal's own.
  rate = 10e3;
  run(2e6 * (1 + 34e-6), 30, 0);
  EXPECT_TRUE(settled(run(2e6 * (1 + 34e-6), 5, 5)));
  EXPECT_NEAR(double(measured), 2e6, 2e4);
}
