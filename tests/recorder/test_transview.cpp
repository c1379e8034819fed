// The recorder's view arithmetic, drawing and measure-speed dialog logic
// against values worked out by hand from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "recorder/FakePlot.h"
#include "controls/ControlTypes.h"
#include "recorder/TransDraw.h"
#include "shared/ChannelScale.h"
#include "shared/Settings.h"
#include "recorder/TransFreqCalc.h"
#include "recorder/TransView.h"

// Record 1000, gain 4 (250 visible), one extra sample.
TEST(TransScroll, ScanPagesAndRollFollowsTheNewestSample) {
  struct Case { TTransMode mode; int count; int offset; };
  const Case cases[] = {
      {tmScan, 0, 0},    {tmScan, 1, 0},     {tmScan, 250, 0},   {tmScan, 251, 250}, {tmScan, 500, 250},
      {tmScan, 501, 500}, {tmScan, 750, 500}, {tmScan, 751, 750}, {tmScan, 1001, 750}, {tmScan, 5000, 750},
      {tmRoll, 0, 0},    {tmRoll, 248, 0},   {tmRoll, 249, 1},   {tmRoll, 500, 252}, {tmRoll, 1001, 753},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TransScrollOffset(c.mode, 1000, 4, c.count, 1), c.offset) << int(c.mode) << " " << c.count;
  // Gains that would leave the 16-bit count or divide by zero.
  EXPECT_EQ(TransScrollOffset(tmScan, 65520, 0.5L, 70000, 1), 0);
  EXPECT_EQ(TransScrollOffset(tmScan, 1000, 0, 10, 1), 0);
}

TEST(TransScroll, StartGainPutsAboutOneSamplePerColumn) {
  // 1000 samples on a 480-pixel plot: 999 / 478.
  TTransStartView v = TransStartView(1000, 480);
  EXPECT_DOUBLE_EQ(double(v.HorGain), 999.0 / 478.0);
  EXPECT_DOUBLE_EQ(double(v.Compression), 999.0 / 478.0);
  v = TransStartView(400, 480);
  EXPECT_EQ(v.HorGain, 1);
  EXPECT_EQ(v.Compression, 1);
}

TEST(TransScroll, GainStepsOnHalfPowersOfTwo) {
  EXPECT_NEAR(double(TransGainUp(1)), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(double(TransGainDown(1)), 1 / std::sqrt(2.0), 1e-12);
  // Gain 3: twice log2(3) = 3.17 rounds to 3.
  EXPECT_NEAR(double(TransGainUp(3)), 4, 1e-12);
  EXPECT_NEAR(double(TransGainDown(3)), 2, 1e-12);
}

class TransDrawTest : public ::testing::Test {
 protected:
  TFakePlot plot{481, 202};  // H = 200
  std::vector<uint16_t> a = std::vector<uint16_t>(132001, 32767), b = std::vector<uint16_t>(132001, 32767);
  TTransDrawer d;
  TTransDrawInput in;
  void SetUp() override {
    in.Buffers[1] = a.data();
    in.Buffers[2] = b.data();
    in.Shown[1] = true;
    for (int t = 1; t <= 8; ++t) d.Traces[t] = TransTraceConstants(200, 1, false, 0, 8);
  }
};

TEST_F(TransDrawTest, TraceConstantsPlaceCodesAroundTheCentreLine) {
  // Inverted, gain 1, offset 0: code 65535 H/2 below the centre, code 0
  // just under H/2 above it.
  const TTransTrace t = TransTraceConstants(200, 1, true, 0, 8);
  EXPECT_NEAR(double((t.ZeroCode - 65535) * t.Scale), 100 * 32768.0 / 65536 * 2, 1e-9);
  EXPECT_NEAR(double((t.ZeroCode - 0) * t.Scale), -100 * 32767.0 / 32768, 1e-9);
  // An offset of half the range lifts code 32767 a quarter of H, whatever the gain.
  for (double g : {0.5, 1.0, 4.0}) {
    const TTransTrace u = TransTraceConstants(200, g, false, 4, 8);
    EXPECT_NEAR(double((u.ZeroCode - 32767) * u.Scale), -50, 1e-9) << g;
  }
}

// A reference of the recorder keeps the view it was stored with, as its
// record was drawn; following the channels, each of its codes stands where
// the channel's axis shows the same value, whatever the reference's range,
// DC level and units.
TEST(TransReferenceConstants, AReferenceStandsOnItsViewOrWhereItsValuesAreOnTheChannelsAxis) {
  TSettings ref, shown;
  ref.SetSensitivity(1, 2);
  ref.SetDCLevel(1, 1);
  ref.SetUnitsGain(1, 2);
  ref.SetUnitsOffset(1, 0.3L);
  ref.SetGain(1, 1.5);
  ref.SetOffset(1, 0.4L);
  shown.SetSensitivity(1, 8);
  shown.SetDCLevel(1, 0);
  shown.SetUnitsGain(1, -0.5L);
  shown.SetUnitsOffset(1, 1.7L);
  shown.SetGain(1, 2);
  shown.SetOffset(1, 0.913L);
  shown.SetInvert(1, itInvertOn);
  const TChannelUnits a = ChannelUnits(ref, 1), b = ChannelUnits(shown, 1);
  for (const bool follow : {false, true}) {
    shown.SetScaleReferences(follow);
    const TTransTrace r = TransReferenceConstants(398, ref, shown, 1);
    const TTransTrace view = TransTraceConstants(398, 1.5, false, 0.4L, 2);
    const TTransTrace axis = TransTraceConstants(398, 2, true, 0.913L, 8);
    for (const int code : {0, 12345, 32767, 40000, 65535}) {
      const Extended row = (r.ZeroCode - code) * r.Scale;
      if (!follow) {
        EXPECT_NEAR(double(row), double((view.ZeroCode - code) * view.Scale), 1e-9) << code;
      } else {
        // The channel's code of the same value, not rounded.
        const Extended same = 32767 + (a.CodeValue(code) - b.LevelValue()) / b.UnitsGain / (8 / 32767.0L);
        EXPECT_NEAR(double(row), double((axis.ZeroCode - same) * axis.Scale), 1e-9) << code;
      }
    }
  }
}

TEST_F(TransDrawTest, SpanTakesTheExtremesOfEachColumn) {
  in.RecordLength = 960;  // two samples per column on 480 columns
  for (int k = 0; k < 960; ++k) a[k] = uint16_t(32767 + (k % 2 ? 6554 : -6554));
  d.DrawChannels(plot, in);
  EXPECT_DOUBLE_EQ(double(d.Compression), 2.0);
  // Column x spans samples round(2x-2.5) .. round(2x-0.5), both signs in each.
  const int32_t up = int32_t(std::nearbyint(-6554 * 200.0 / 65536)), down = -up;
  for (int x : {1, 2, 100, 480}) {
    EXPECT_EQ(plot.Lo(1, x), down) << x;
    EXPECT_EQ(plot.Hi(1, x), up) << x;
  }
  EXPECT_EQ(plot.Drawn(1), 1);
  EXPECT_EQ(plot.Drawn(2), 0);
  EXPECT_FALSE(plot.TraceShown(9));
}

TEST_F(TransDrawTest, LinearInterpolationFillsTheColumnsOfOneSample) {
  // 120 samples on 480 columns: compression 0.25, four columns per sample.
  in.RecordLength = 120;
  in.Interpolation = itLinear;
  for (int k = 0; k < 200; ++k) a[k] = uint16_t(32767 + 400 * k);
  d.DrawChannels(plot, in);
  ASSERT_DOUBLE_EQ(double(d.Compression), 0.25);
  const double s = 200.0 / 65536;
  // First samples round((x-1)/4 - 0.5) with halves to even: sample 2 owns
  // columns 9..13, so its fifth column reaches code(3) exactly. Each column
  // adds a quarter of the step of 400 codes; the strokes run upward.
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(plot.Hi(1, 9 + r), int32_t(std::nearbyint(-(800 + 100 * r) * s))) << r;
  // Step drawing holds each sample flat instead.
  in.Interpolation = itStep;
  d.DrawChannels(plot, in);
  EXPECT_EQ(plot.Hi(1, 4), plot.Lo(1, 4));
}

TEST_F(TransDrawTest, QuadraticInterpolationFollowsTheParabolaThroughThreeSamples) {
  // Codes 32767 + 100 k^2 at compression 0.25: the parabola through the
  // points (4k, code(k)) is 32767 + 6.25 x^2, evaluated at 8, 9, ... for
  // the five columns of sample 2.
  in.RecordLength = 120;
  in.Interpolation = itQuadratic;
  for (int k = 0; k < 200; ++k) a[k] = uint16_t(32767 + 100 * k * k);
  d.DrawChannels(plot, in);
  for (int r = 0; r < 5; ++r) {
    const double v = std::nearbyint(6.25 * (8 + r) * (8 + r));
    EXPECT_EQ(plot.Hi(1, 9 + r), int32_t(std::nearbyint(-v * 200 / 65536))) << r;
  }
}

TEST_F(TransDrawTest, MathJoinsColumnsAndSkipsTheLast) {
  in.RecordLength = 480;
  in.Shown[2] = true;
  in.Math = mmCh1plusCh2;
  for (int k = 0; k < 600; ++k) {
    a[k] = uint16_t(32767 + 3277);
    b[k] = uint16_t(32767 + 3277);
  }
  const int32_t last = 4242;
  plot.Points(9)[2 * 480 - 2] = last;
  d.DrawChannels(plot, in);
  const Extended one = -3277 * 200.0L / 65536;
  const int32_t sum = int32_t(std::nearbyint(double(2 * one)));
  EXPECT_EQ(plot.Lo(9, 1), sum);
  EXPECT_EQ(plot.Hi(9, 479), sum);
  EXPECT_EQ(plot.Points(9)[2 * 480 - 2], last);
  EXPECT_TRUE(plot.TraceShown(9));
}

TEST_F(TransDrawTest, ViewsPastTheBufferReadAsCodeZero) {
  // A roll view three samples past the end of the longest record and a
  // reference that ends at the record's maximum.
  in.RecordLength = 65520;
  in.HorOffset = 132000;
  in.ExtraSamples = 1;
  d.DrawChannels(plot, in);
  EXPECT_EQ(plot.Drawn(1), 1);
  in.Limit = 65520;
  d.DrawReferences(plot, in, 2);
  EXPECT_TRUE(plot.TraceShown(5));
  EXPECT_FALSE(plot.TraceShown(6));
}

// A record ends at its own last sample. Past it the buffers hold full scale
// here, a value never measured; no column of a channel, a reference or the
// math trace may reach it in any drawing mode, and the record's last columns
// stand on its last sample. Records of 1, 4, 13 and 23 samples rising 100
// codes a sample, on 480 columns.
TEST_F(TransDrawTest, NoColumnReachesPastTheRecordsLastSample) {
  const double perCode = 200.0 / 65536;  // gain 1, offset 0, H = 200
  auto row = [&](int code) { return int32_t(std::nearbyint((32767 - code) * perCode)); };
  for (const int32_t length : {1, 4, 13, 23}) {
    for (const TInterpolationType mode : {itStep, itLinear, itQuadratic}) {
      SCOPED_TRACE(::testing::Message() << length << " samples, interpolation " << int(mode));
      std::fill(a.begin(), a.end(), uint16_t(65535));
      std::fill(b.begin(), b.end(), uint16_t(65535));
      for (int k = 0; k < length; ++k) a[size_t(k)] = b[size_t(k)] = uint16_t(32000 + 100 * k);
      const int first = 32000, last = 32000 + 100 * (length - 1);
      // One pixel of slack for the parabola's bend by the last sample.
      const int32_t top = row(last) - 1, bottom = row(first) + 1;
      in = TTransDrawInput{};
      in.RecordLength = length;
      in.Interpolation = mode;
      in.Buffers[1] = a.data();
      in.Buffers[2] = b.data();
      in.Shown[1] = in.Shown[2] = true;
      in.Math = mmCh1plusCh2;
      d.DrawChannels(plot, in);
      for (int x = 1; x <= 480; ++x) {
        for (int t : {1, 2}) {
          EXPECT_GE(std::min(plot.Lo(t, x), plot.Hi(t, x)), top) << "trace " << t << " column " << x;
          EXPECT_LE(std::max(plot.Lo(t, x), plot.Hi(t, x)), bottom) << "trace " << t << " column " << x;
        }
        if (x < 480) {
          EXPECT_GE(std::min(plot.Lo(9, x), plot.Hi(9, x)), 2 * top - 1) << "math column " << x;
          EXPECT_LE(std::max(plot.Lo(9, x), plot.Hi(9, x)), 2 * bottom + 1) << "math column " << x;
        }
      }
      EXPECT_EQ(plot.Lo(1, 480), row(last));
      EXPECT_EQ(plot.Hi(1, 480), row(last));
      // The same samples as a reference of its own length.
      in.Buffers[1] = b.data();
      in.Shown[2] = false;
      in.RefLength[1] = length;
      d.DrawReferences(plot, in, 1);
      for (int x = 1; x <= 480; ++x) {
        EXPECT_GE(std::min(plot.Lo(5, x), plot.Hi(5, x)), top) << "reference column " << x;
        EXPECT_LE(std::max(plot.Lo(5, x), plot.Hi(5, x)), bottom) << "reference column " << x;
      }
      EXPECT_EQ(plot.Hi(5, 480), row(last));
    }
  }
}

// A held log's places not measured hold a code far off the measured ramp:
// the columns over them get no stroke, on a channel, a reference and the
// math trace, in every drawing mode; columns away from them are drawn as
// without marks, and none reaches toward such a place.
TEST_F(TransDrawTest, PlacesNotMeasuredAreLeftUndrawn) {
  constexpr uint16_t kNever = 2000;
  const double perCode = 200.0 / 65536;
  auto row = [&](int code) { return int32_t(std::nearbyint((32767 - code) * perCode)); };
  const struct {
    const char *where;
    double from, to;
  } spans[] = {{"start", 0, 0.1}, {"middle", 0.4, 0.5}, {"end", 0.9, 1}};
  for (const int32_t length : {1000, 100})  // two places a column, five columns a place
    for (const TInterpolationType mode : {itStep, itLinear, itQuadratic})
      for (const auto &sp : spans) {
        SCOPED_TRACE(::testing::Message() << length << " samples, interpolation " << int(mode) << ", marks at the "
                                          << sp.where);
        const int32_t from = int32_t(sp.from * length), to = int32_t(sp.to * length);
        auto ramp = [&](std::vector<uint16_t> &v) {
          for (int k = 0; k < length; ++k) v[size_t(k)] = uint16_t(30000 + 10000 * k / length);
        };
        ramp(a);
        ramp(b);
        in = TTransDrawInput{};
        in.RecordLength = length;
        in.Interpolation = mode;
        in.Buffers[1] = a.data();
        in.Buffers[2] = b.data();
        in.Shown[1] = in.Shown[2] = true;
        in.Math = mmCh1plusCh2;
        in.RefLength[1] = length;
        // Traces 1, 5 (a reference of the same samples) and 9, without marks, then with.
        std::array<std::vector<int32_t>, 10> plain;
        d.DrawChannels(plot, in);
        for (const int t : {1, 9}) plain[size_t(t)].assign(plot.Points(t), plot.Points(t) + 2 * 480);
        d.DrawReferences(plot, in, 1);
        plain[5].assign(plot.Points(5), plot.Points(5) + 2 * 480);
        std::vector<uint8_t> marks(size_t(length), 0);
        for (int k = from; k < to; ++k) {
          a[size_t(k)] = b[size_t(k)] = kNever;
          marks[size_t(k)] = 1;
        }
        in.NotMeasured[1] = in.NotMeasured[2] = marks;
        d.DrawChannels(plot, in);
        d.DrawReferences(plot, in, 1);
        const double per = double(length) / 480;  // places a column
        for (const int t : {1, 5, 9}) {
          const int scale = t == 9 ? 2 : 1;
          const int32_t top = scale * row(40000) - 2, bottom = scale * row(30000) + 2;
          std::string wrong;
          for (int x = 1; x < 480 && wrong.size() < 200; ++x) {
            const double at = (x - 0.5) * per;
            const int32_t lo = plot.Lo(t, x), hi = plot.Hi(t, x);
            const bool none = lo == kNoStrokeLow && hi == kNoStrokeHigh;
            const std::string col = " " + std::to_string(x);
            if (at > from + 2 && at < to - 2 && !none) wrong += col + " drawn";
            if ((at < from - 3 || at > to + 3) &&
                (lo != plain[size_t(t)][size_t(2 * x - 2)] || hi != plain[size_t(t)][size_t(2 * x - 1)]))
              wrong += col + " changed";
            if (!none && (std::min(lo, hi) < top || std::max(lo, hi) > bottom)) wrong += col + " reaches toward it";
          }
          EXPECT_EQ(wrong, "") << "trace " << t;
        }
      }
}

TEST(TransFreq, LiveValuesAndCorrections) {
  TTransFreqCalc c;
  // Mode 1: 1000 samples at 0.1 s give 100 s.
  EXPECT_TRUE(c.Change(0.1L, 1000));
  EXPECT_NEAR(double(c.TotalTime), 100, 1e-12);
  // Mode 0: 10 s over 65520 samples is too fast; leaving the samples edit
  // raises the interval to 0.01 s and the total to 655.2 s.
  c.Mode = 0;
  EXPECT_FALSE(c.Change(10, 65520));
  EXPECT_NEAR(double(c.Edit2Exit(10, 65520)), 655.2, 1e-9);
  EXPECT_NEAR(double(c.SampleTime), 0.01, 1e-15);
  // Mode 2: 500 s over 100 s rounds to no sample; leaving either edit gives 1.
  c.Mode = 2;
  EXPECT_FALSE(c.Change(500, 100));
  c.Edit1Exit(500, 100);
  EXPECT_EQ(c.RecordLength, 1);
}

TEST(TransFreq, OkRunsTheCorrectionsAndRefusesNothingInvalid) {
  struct Case { uint8_t mode; double e1, e2; int64_t samples; double interval; };
  // Values still in a focused edit, never corrected by leaving it.
  const Case cases[] = {
      {2, 500, 100, 1, 500},               // would store 0 samples
      {2, 0.01, 32760000, 65520, 0.01},    // would overflow an Integer
      {0, 10, 65520, 1000, 0.01},          // interval below 10 ms: the total time stays
      {1, 0.001, 70000, 65520, 0.01},      // both beyond their edits
      {1, 0.1, 1000, 1000, 0.1},
  };
  for (const Case &k : cases) {
    TTransFreqCalc c;
    c.Mode = k.mode;
    ASSERT_TRUE(c.Accept(k.e1, k.e2)) << int(k.mode) << " " << k.e1;
    EXPECT_EQ(c.RecordLength, k.samples) << int(k.mode) << " " << k.e1;
    EXPECT_NEAR(double(c.SampleTime), k.interval, 1e-12) << int(k.mode) << " " << k.e1;
    EXPECT_TRUE(c.Valid());
  }
}
