// Cursor measurements checked against independent computations on synthetic records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "scope/CursorMeasurements.h"
#include "shared/Settings.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Square of `period` samples, high for the first half of each period after
// `delay` samples (the wave is shifted right by delay, i.e. it lags).
std::vector<uint16_t> Square(int n, int period, double delay, uint16_t lo = 12000,
                             uint16_t hi = 52000) {
  std::vector<uint16_t> s(n);
  for (int i = 0; i < n; ++i) {
    double ph = std::fmod(i - delay, period);
    if (ph < 0) ph += period;
    s[i] = ph < period / 2.0 ? hi : lo;
  }
  return s;
}

std::vector<uint16_t> Sine(int n, int period, double delay) {
  std::vector<uint16_t> s(n);
  for (int i = 0; i < n; ++i)
    s[i] = static_cast<uint16_t>(std::lround(32767 + 20000 * std::sin(2 * kPi * (i - delay) / period)));
  return s;
}

// Phase of channel 2 against channel 1 for a lag of `delay` samples:
// -360 x delay / period, folded into (-180, 180].
double ExpectedPhase(double delay, int period) {
  double x = -360.0 * delay / period;
  x = std::fmod(x, 360.0);
  if (x > 180) x -= 360;
  if (x <= -180) x += 360;
  return x;
}

}  // namespace

TEST(ScaleWithPrefix, PrefixAndDecimalsFollowTheValueAndTheSampleInterval) {
  struct Case {
    double fs, x;
    double scaled;
    const char *unit;
    int decimals;
  } cases[] = {
      {1e6, 500e-6, 500, "usec", 1},  // 500 us at 1 MHz shows 500.0
      {1e6, 2.5e-3, 2.5, "msec", 4},
      {1e6, 12.5, 12.5, "sec", 7},
      {1e6, 2e-10, 200, "psec", 0},
      {1e6, 3e-8, 30, "nsec", 0},
      {1e3, 4500, 4.5, "ksec", 7},
      {1e3, 2.5e6, 2.5, "Msec", 10},
      {3e6, 1e-3, 1, "msec", 5},      // 1 / 3 MHz = 3.3E-7: decade -7
      {1e-10, 0.5, 500, "msec", 0},   // no sample rate: decade 0
      {1e6, 0, 0, "sec", 0},          // zero takes no prefix (it read "0 psec")
      {1e3, 0, 0, "sec", 0},
  };
  for (const Case &c : cases) {
    std::string unit = "sec";
    uint16_t decimals = 99;
    const Extended v = ScaleWithPrefix(unit, c.x, c.fs, "u", decimals);
    EXPECT_NEAR(static_cast<double>(v), c.scaled, 1e-9 * std::abs(c.scaled)) << c.x;
    EXPECT_EQ(unit, c.unit) << c.x;
    EXPECT_EQ(decimals, c.decimals) << c.fs << " " << c.x;
  }
}

TEST(FormatExponent, DigitsAndExponentWidth) {
  EXPECT_EQ(FormatExponent(0, 18, 2), "0.00000000000000000E+00");
  EXPECT_EQ(FormatExponent(1234.56L, 4, 2), "1.235E+03");
  EXPECT_EQ(FormatExponent(-0.00012L, 3, 2), "-1.20E-04");
  EXPECT_EQ(FormatExponent(5, 2, 0), "5.0E+0");
}

TEST(MeasureEdge, RampRiseTimeAndSlewRateBothWays) {
  // Flat low, a 100-sample ramp, flat high; 1 MHz, 8 V range.
  const int lo = 10000, hi = 50000;
  const double fs = 1e6, sens = 8;
  std::vector<uint16_t> up(600);
  for (int i = 0; i < 600; ++i)
    up[i] = static_cast<uint16_t>(i < 200 ? lo : i >= 300 ? hi : lo + (hi - lo) * (i - 200) / 100);
  std::vector<uint16_t> down(up.rbegin(), up.rend());
  // Independent: 10 % to 90 % of the step takes 80 samples.
  const double riseTime = 80 / fs;
  const double slew = 0.8 * (hi - lo) / 32767.0 * sens / riseTime / 1e6;  // V/us
  for (int n : {210, 250, 290}) {
    const TEdgeResult r = MeasureEdge(TSampleView(up), lo, hi, n, 599, fs, sens);
    EXPECT_NEAR(static_cast<double>(r.RiseTime), riseTime, 1.5 / fs) << n;
    EXPECT_NEAR(static_cast<double>(r.SlewRate), slew, slew * 0.02) << n;
    const TEdgeResult f = MeasureEdge(TSampleView(down), lo, hi, 599 - n, 599, fs, sens);
    EXPECT_NEAR(static_cast<double>(f.RiseTime), riseTime, 1.5 / fs) << n;
    EXPECT_NEAR(static_cast<double>(f.SlewRate), -slew, slew * 0.02) << n;
  }
  // No sample rate: nothing to measure, no division by zero.
  const TEdgeResult z = MeasureEdge(TSampleView(up), lo, hi, 250, 599, 0, sens);
  EXPECT_EQ(z.RiseTime, 0);
  EXPECT_EQ(z.SlewRate, 0);
}

TEST(MeasurePhase, SignedPhaseForLeadAndLag) {
  const int period = 200, n = 2001;
  struct Case {
    double ch1Delay, lag;  // lag of channel 2 behind channel 1, in samples
    bool sine;
  } cases[] = {
      {0, 50, false},      // quarter period after: -90
      {99, 150, false},    // three quarters after (edge kinds differ first): +90
      {-1, 150, false},
      {0, -50, false},     // quarter before: +90
      {0, 20, true},
      {30, 130, true},
      {0, -80, true},
      {17, 99, false},
      {0, 0, true},
  };
  for (const Case &c : cases) {
    const auto a = c.sine ? Sine(n, period, c.ch1Delay) : Square(n, period, c.ch1Delay);
    const auto b = c.sine ? Sine(n, period, c.ch1Delay + c.lag)
                          : Square(n, period, c.ch1Delay + c.lag);
    Extended deg = 999;
    ASSERT_EQ(MeasurePhase(TSampleView(a), TSampleView(b), 0, n - 1, deg), phMeasured)
        << c.ch1Delay << " " << c.lag;
    EXPECT_NEAR(static_cast<double>(deg), ExpectedPhase(c.lag, period), 3.0)
        << c.ch1Delay << " " << c.lag << (c.sine ? " sine" : " square");
    EXPECT_GT(deg, -180);
    EXPECT_LE(deg, 180);
  }
}

TEST(MeasurePhase, ThreeQuartersLagIsAQuarterLead) {
  // Channel 1 rises just after the start, channel 2 (three quarters later)
  // falls first: its edge lands 270 degrees after channel 1's, which is a
  // quarter-period lead, +90, not -90.
  const auto a = Square(2001, 200, 1), b = Square(2001, 200, 151);
  TPeriod p1, p2;
  ASSERT_TRUE(FindPeriod(TSampleView(a), 0, 2000, p1));
  ASSERT_TRUE(FindPeriod(TSampleView(b), 0, 2000, p2));
  EXPECT_NE(p1.Edge, p2.Edge);
  const int32_t start2 = p2.Start + (p2.Stop - p2.Start) / 2;
  EXPECT_GT((start2 - p1.Start) * 360.0 / (p1.Stop - p1.Start), 180);
  Extended deg = 0;
  ASSERT_EQ(MeasurePhase(TSampleView(a), TSampleView(b), 0, 2000, deg), phMeasured);
  EXPECT_NEAR(static_cast<double>(deg), 90, 2);
}

TEST(MeasurePhase, NoPeriodAndDifferentFrequencies) {
  Extended deg = 5;
  const auto a = Square(1001, 100, 0);
  std::vector<uint16_t> flat(1001, 33000);  // less than 1536 codes of swing
  flat[500] = 34000;
  EXPECT_EQ(MeasurePhase(TSampleView(a), TSampleView(flat), 0, 1000, deg), phNoPeriod);
  EXPECT_EQ(deg, 0);
  const auto b = Square(1001, 110, 0);  // 10 % apart, outside the 2 % tolerance
  deg = 5;
  EXPECT_EQ(MeasurePhase(TSampleView(a), TSampleView(b), 0, 1000, deg), phFrequenciesDiffer);
  EXPECT_EQ(deg, 0);
  const auto c = Square(1001, 101, 0);  // 1 % apart: measured
  EXPECT_EQ(MeasurePhase(TSampleView(a), TSampleView(c), 0, 1000, deg), phMeasured);
  // A period that does not end before the record end: no period.
  const auto slow = Square(1001, 1500, 0);
  EXPECT_EQ(MeasurePhase(TSampleView(slow), TSampleView(a), 0, 1000, deg), phNoPeriod);
}

TEST(CountPulses, FourPeriodsBetweenTheCursorsStartingLowOrHigh) {
  const auto s = Square(1001, 100, 0, 12000, 52000);  // high 0..49, low 50..99, ...
  // Independent count: rising edges strictly inside the span, plus a pulse running at the start.
  auto reference = [&](int left, int right) {
    int rising = 0;
    for (int j = left + 1; j <= right; ++j) rising += s[j - 1] < 32000 && s[j] > 32000;
    return rising;
  };
  EXPECT_EQ(CountPulses(TSampleView(s), 52000, 12000, 60, 460), 4);  // starts low
  EXPECT_EQ(CountPulses(TSampleView(s), 52000, 12000, 10, 410), 4);  // starts high
  EXPECT_EQ(reference(60, 460), 4);
  EXPECT_EQ(CountPulses(TSampleView(s), 52000, 12000, 60, 260), 2);
  // Levels 650 codes or less apart: no count.
  EXPECT_EQ(CountPulses(TSampleView(s), 33000, 32000, 60, 460), 0);
}

TEST(XYChannelScale, VoltsPerDivisionFromTheSettings) {
  TSettings s;
  s.SetSensitivity(1, 8);
  s.SetGain(1, 2);
  s.SetOffset(1, 1);
  s.SetUnitsGain(1, 1);
  TXYScale x = XYChannelScale(s, 1);
  EXPECT_NEAR(static_cast<double>(x.Scale), 8 * 0.25 / 2, 1e-15);
  EXPECT_NEAR(static_cast<double>(x.Base), -1.0 / 8 * 1 * 4, 1e-15);
  EXPECT_NEAR(static_cast<double>(x.At(3)), 3 - 0.5, 1e-15);
  s.SetInvert(1, itInvertOn);
  s.SetUnitsOffset(1, 0.25);
  s.SetDCLevel(1, 0.5);
  x = XYChannelScale(s, 1);
  EXPECT_NEAR(static_cast<double>(x.Scale), -1, 1e-15);
  EXPECT_NEAR(static_cast<double>(x.Base), 0.5 + 0.25 + 0.5, 1e-15);
  // Zero gain: the raw divisions.
  s.SetGain(2, 0);
  s.SetSensitivity(2, 8);
  x = XYChannelScale(s, 2);
  EXPECT_EQ(x.Scale, 1);
  EXPECT_EQ(x.Base, 0);
}

// An XY cursor's value is the input's volts there (the DC level plus the
// division's share of the range, over the display gain) through the units:
// the level counts in units like every other volt.
TEST(XYChannelScale, TheDCLevelCountsThroughTheUnitsGain) {
  for (const Extended gain : {1.0L, 2.0L, -0.5L})
    for (const Extended level : {0.0L, 1.0L, -1.6L})
      for (const Extended zoom : {1.0L, 2.0L}) {
        SCOPED_TRACE(testing::Message() << "units gain " << double(gain) << ", level " << double(level) << ", zoom " << double(zoom));
        TSettings s;
        s.SetSensitivity(1, 4);
        s.SetGain(1, zoom);
        s.SetOffset(1, 0.5);
        s.SetDCLevel(1, level);
        s.SetUnitsGain(1, gain);
        s.SetUnitsOffset(1, 0.3);
        const TXYScale x = XYChannelScale(s, 1);
        for (const Extended k : {-4.0L, -1.0L, 0.0L, 2.5L, 4.0L}) {
          // Division k shows the code of k quarters of the range over the
          // zoom, shifted down by the offset.
          const Extended volts = level + (k * 4 / 4 - 0.5L) / zoom;
          EXPECT_NEAR(double(x.At(k)), double(volts * gain + 0.3L), 1e-12) << double(k);
        }
      }
}

TEST(FormatElapsedTime, DaysHoursMinutesSecondsHundredths) {
  EXPECT_EQ(FormatElapsedTime(90061500, 1000), "1d 01h 1m 1.50s");
  EXPECT_EQ(FormatElapsedTime(3723, 1000), "00h 0m 3.72s");
  EXPECT_EQ(FormatElapsedTime(1996, 1000), "00h 0m 2.00s");  // rounds up into the second
  EXPECT_EQ(FormatElapsedTime(2 * 86400, 1), "2d 00h 0m 0.00s");
}
