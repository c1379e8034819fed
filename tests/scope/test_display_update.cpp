// Pixel columns of the scope plot checked against values worked out here by
// hand or by a plain column-by-column reading of the mapping rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "ScopeFakes.h"
#include "scope/ScopeDisplayUpdate.h"
#include "shared/Global.h"

namespace {

// Height 258 and gain 256 make one code one pixel: pixel = BaseCode - code.
void UnitScaleChannels(TSettings &s, int channels = 2) {
  s.SetMeasureMode(channels == 1 ? mCh1 : mCh12);
  for (int ch = 1; ch <= 2; ++ch) {
    s.SetSensitivity(ch, 1);
    s.SetGain(ch, 256);
    s.SetOffset(ch, 0);
    s.SetShowChannel(ch, true);
  }
}

struct DisplayFixture : ::testing::Test {
  DisplayFixture() : plot(12, 258) {
    NumberOfChannels = 2;
    host.plot = &plot;
    UnitScaleChannels(s);
    s.SetRecordLength(10);
    s.SetHorGain(1);
    s.SetHorOffset(0);
  }
  int32_t P(int t, int c, int end) { return plot.points[t][2 * c - 2 + end]; }
  TSettings s, ref;
  TScopeState st;
  TFakeHost host;
  TFakePlot plot;
  TScopeDisplayUpdate upd;
};

TEST_F(DisplayFixture, OneSamplePerColumnTakesBoundarySamplesOfBothNeighbours) {
  // W - 2 = 10 columns for 10 samples; boundaries Round(k - 0.5) go to even.
  for (int i = 0; i <= 12; ++i) host.samples[1][i] = static_cast<uint16_t>(32767 + 10 * i);
  upd.Run(st, s, ref, host);
  // Column c spans samples Round(c - 1.5) .. Round(c - 0.5); past the
  // record's last sample (9) a column holds that sample.
  const int spans[][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 8}, {8, 8}, {8, 9}, {9, 9}};
  for (int c = 1; c <= 11; ++c) {
    EXPECT_EQ(P(1, c, 0), -10 * spans[c - 1][0]) << "column " << c;
    EXPECT_EQ(P(1, c, 1), -10 * spans[c - 1][1]) << "column " << c;
  }
}

// A short record: the places before the first one its record read were
// never measured. Their columns get no stroke, in the plain mapping, zoomed
// in and in the math trace, and XY leaves their points out: the trace
// starts where the record does.
TEST_F(DisplayFixture, AShortRecordIsDrawnFromWhereItBegins) {
  for (int i = 0; i <= 12; ++i)
    host.samples[1][i] = host.samples[2][i] = static_cast<uint16_t>(i < 5 ? 0x8000 : 32767 + 10 * i);
  host.firstRead[1] = host.firstRead[2] = 5;
  s.SetMathMode(mmCh1MinCh2);
  upd.Run(st, s, ref, host);
  // Column c spans samples Round(c - 1.5) .. Round(c - 0.5): columns 1 to 5
  // end before sample 5, column 6 (samples 4 to 6) starts at it.
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(P(1, c, 0), kNoStrokeLow) << c;
    EXPECT_EQ(P(1, c, 1), kNoStrokeHigh) << c;
    EXPECT_EQ(P(9, c, 0), kNoStrokeLow) << c;
    EXPECT_EQ(P(9, c, 1), kNoStrokeHigh) << c;
  }
  EXPECT_EQ(P(1, 6, 0), -50);
  EXPECT_EQ(P(1, 6, 1), -60);
  EXPECT_EQ(P(1, 7, 0), -60);
  EXPECT_EQ(P(1, 7, 1), -60);
  for (int c = 6; c <= 10; ++c) {
    EXPECT_EQ(P(9, c, 0), 0) << c;
    EXPECT_EQ(P(9, c, 1), 0) << c;
  }
  // Zoomed in: two samples over eight columns, sample 0 never read.
  s.SetMathMode(mmNone);
  s.SetRecordLength(2);
  plot = TFakePlot(10, 258);
  host.interpolation = itLinear;
  for (int i = 0; i <= 4; ++i) host.samples[1][i] = static_cast<uint16_t>(32767 + 10 * i * i);
  host.firstRead[1] = host.firstRead[2] = 1;
  upd.Run(st, s, ref, host);
  // Columns 1 to 5 start on sample 0; column 6 starts afresh on sample 1.
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(P(1, c, 0), kNoStrokeLow) << c;
  EXPECT_EQ(P(1, 6, 0), -10);
  EXPECT_EQ(P(1, 6, 1), -10);
  EXPECT_EQ(P(1, 7, 0), -10);
  // Sample 1 is the record's last: the line toward the next holds it.
  EXPECT_EQ(P(1, 7, 1), -10);
  // XY: points k = 1.. at samples k; those before sample 5 are left out.
  plot = TFakePlot(300, 258);
  s.SetMeasureMode(mXY);
  s.SetRecordLength(10);
  host.firstRead[1] = host.firstRead[2] = 5;
  for (int i = 0; i <= 12; ++i) host.samples[1][i] = host.samples[2][i] = static_cast<uint16_t>(32767 + 10 * i);
  upd.Run(st, s, ref, host);
  ASSERT_EQ(plot.xyCount, 6);
  EXPECT_EQ(plot.points[2][0], -10 * 5);
}

TEST_F(DisplayFixture, InterpolationKindsWhenZoomedIn) {
  // Two samples over 8 columns: 0.25 samples per column, four steps per sample.
  s.SetRecordLength(2);
  s.SetHorGain(1);
  plot = TFakePlot(10, 258);
  for (int i = 0; i <= 4; ++i) host.samples[1][i] = static_cast<uint16_t>(32767 + 10 * i * i);

  // The record ends at sample 1: the interpolation's next point past it is
  // that sample, so the trace holds it rather than running on to sample 2.
  struct Case {
    TInterpolationType kind;
    int values[9];  // code - 32767 per column
  } cases[] = {
      // Quarter steps of the difference, the step rounded halves to even.
      {itLinear, {0, 2, 5, 8, 10, 10, 10, 10, 10}},
      // Parabola through (0,S0) (4,S1) (8,S1): 32767 + 3.75 x - 0.3125 x^2,
      // the code rounded halves to even; then through (4,S1) (8,S1) (12,S1).
      {itQuadratic, {0, 3, 6, 8, 10, 10, 10, 10, 10}},
  };
  for (const Case &k : cases) {
    host.interpolation = k.kind;
    upd.Run(st, s, ref, host);
    int mn = k.values[0], mx = k.values[0];
    for (int c = 1; c <= 9; ++c) {
      const int v = k.values[c - 1];
      if (v > mx) { mn = mx; mx = v; } else if (v < mn) { mx = mn; mn = v; } else { mn = mx = v; }
      EXPECT_EQ(P(1, c, 0), -mn) << "kind " << k.kind << " column " << c;
      EXPECT_EQ(P(1, c, 1), -mx) << "kind " << k.kind << " column " << c;
    }
  }
  // Step interpolation uses the min/max path: column 1 is sample 0 alone,
  // column 5 (first Round(0.5) = 0, last Round(0.75) = 1) joins samples 0 and 1.
  host.interpolation = itStep;
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(1, 1, 0), 0);
  EXPECT_EQ(P(1, 1, 1), 0);
  EXPECT_EQ(P(1, 5, 0), 0);
  EXPECT_EQ(P(1, 5, 1), -10);
}

TEST_F(DisplayFixture, EnvelopeSpansItsCountThenRestarts) {
  s.SetEnvelopeMode(true);
  s.SetEnvelopeNumber(4);
  s.SetInvert(2, itInvertOn);
  auto level = [&](int code) {
    for (int i = 0; i <= 12; ++i) host.samples[1][i] = host.samples[2][i] = static_cast<uint16_t>(code);
  };
  const int codes[] = {32767, 32767 + 20, 32767 - 30, 32767 + 5, 32767 + 7};
  // Channel 1 plain, channel 2 inverted; entry 2c-1 stays the lower end on screen.
  const int expect[5][4] = {{0, 0, 0, 0}, {0, -20, 20, 0}, {30, -20, 20, -30}, {30, -20, 20, -30}, {-7, -7, 7, 7}};
  for (int m = 0; m < 5; ++m) {
    level(codes[m]);
    upd.Run(st, s, ref, host);
    EXPECT_EQ(P(1, 3, 0), expect[m][0]) << m;
    EXPECT_EQ(P(1, 3, 1), expect[m][1]) << m;
    EXPECT_EQ(P(2, 3, 0), expect[m][2]) << m;
    EXPECT_EQ(P(2, 3, 1), expect[m][3]) << m;
  }
  EXPECT_EQ(st.nEnvelopeCount, 1);
}

TEST_F(DisplayFixture, MathTraceCombinesWhatIsOnScreen) {
  // 1 V range, gain 1 on a 258-pixel plot: offset 0.5 V moves 64 pixels up.
  for (int ch = 1; ch <= 2; ++ch) s.SetGain(ch, 1);
  std::mt19937 rng(7);
  for (int i = 0; i <= 12; ++i) host.samples[1][i] = host.samples[2][i] = static_cast<uint16_t>(20000 + rng() % 20000);
  struct Case {
    TMathMode mode;
    Extended off1, off2;
    int expected;
  } cases[] = {
      {mmCh1MinCh2, 0, 0, 0},
      {mmCh1MinCh2, 0.5L, 0, -64},
      {mmCh2MinCh1, 0.5L, 0, 64},
      {mmCh1MinCh2, 0.5L, -0.25L, -96},
  };
  for (const Case &k : cases) {
    s.SetMathMode(k.mode);
    s.SetOffset(1, k.off1);
    s.SetOffset(2, k.off2);
    plot.points[9][2 * 11 - 2] = 12345;  // the last column is never written
    upd.Run(st, s, ref, host);
    for (int c = 1; c <= 10; ++c) {
      EXPECT_EQ(P(9, c, 0), k.expected) << c;
      EXPECT_EQ(P(9, c, 1), k.expected) << c;
    }
    EXPECT_EQ(plot.points[9][2 * 11 - 2], 12345);
    EXPECT_TRUE(plot.shown[9]);
  }
}

TEST_F(DisplayFixture, MathSumAndProductFollowTheirFormulas) {
  // Constant signals: channel 1 at pixel -64, channel 2 at pixel -32.
  for (int i = 0; i <= 12; ++i) {
    host.samples[1][i] = 32767 + 64;
    host.samples[2][i] = 32767 + 32;
  }
  s.SetMathMode(mmCh1plusCh2);
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(9, 4, 0), -96);
  // Product about the centre: (-64/129) x (-32/129) x -129 = -15.876 -> -16.
  s.SetMathMode(mmCh1MulCh2);
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(9, 4, 0), -16);
  EXPECT_EQ(P(9, 4, 1), -16);
  // Math of an inactive channel counts it as 0.
  s.SetMeasureMode(mCh1);
  s.SetMathMode(mmCh1plusCh2);
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(9, 4, 0), -64);
}

TEST_F(DisplayFixture, XYPointsAndReferences) {
  plot = TFakePlot(300, 258);
  s.SetMeasureMode(mXY);
  s.SetRecordLength(100);
  s.SetHorGain(2);  // 50 points
  s.SetHorOffset(10);
  s.SetGain(1, 3);
  s.SetOffset(1, 0.25L);
  s.SetGain(2, 2);
  s.SetInvert(2, itInvertOn);
  for (int i = 0; i <= 200; ++i) {
    host.samples[1][i] = static_cast<uint16_t>(30000 + 37 * i);
    host.samples[2][i] = static_cast<uint16_t>(36000 - 29 * i);
  }
  host.refs[1].assign(132001, 0);
  host.refs[2].assign(132001, 0);
  for (int i = 0; i <= 200; ++i) {
    host.refs[1][i] = static_cast<uint16_t>(31000 + 11 * i);
    host.refs[2][i] = static_cast<uint16_t>(34000 - 13 * i);
  }
  ref.SetGain(1, 2);
  ref.SetSensitivity(1, 2);
  ref.SetOffset(1, 0.5L);
  ref.SetGain(2, 1);
  ref.SetSensitivity(2, 1);
  ref.SetOffset(2, -0.25L);
  s.SetReferenceMode(rmRef12);
  host.refPresent[1] = true;
  upd.Run(st, s, ref, host);
  ASSERT_EQ(plot.xyCount, 50);
  // x axis: height -W; scale = gain x (-W - 2) / 65536.
  const long double sx = 3.0L * (-300 - 2) / 65536, bx = 32767 - 0.25L / 1 * ((-300 - 2) / 2.0L) / sx;
  const long double sy = -(2.0L * 256 / 65536), by = 32767;
  // The references with their stored views, as their channels are drawn.
  const long double rsx = 2.0L * (-300 - 2) / 65536, rbx = 32767 - 0.5L / 2 * ((-300 - 2) / 2.0L) / rsx;
  const long double rsy = 1.0L * 256 / 65536, rby = 32767 + 0.25L / 1 * (256 / 2.0L) / rsy;
  for (int k = 1; k <= 50; ++k) {
    const int i = 10 + k;
    EXPECT_EQ(plot.points[1][k - 1], std::nearbyint((bx - host.samples[1][i]) * sx)) << k;
    EXPECT_EQ(plot.points[2][k - 1], std::nearbyint((by - host.samples[2][i]) * sy)) << k;
    EXPECT_EQ(plot.points[5][k - 1], std::nearbyint((rbx - host.refs[1][i]) * rsx)) << k;
    EXPECT_EQ(plot.points[6][k - 1], std::nearbyint((rby - host.refs[2][i]) * rsy)) << k;
  }
  EXPECT_EQ(plot.drawnXY, (std::vector<int>{1, 5}));
  EXPECT_FALSE(host.refPresent[1]);
  EXPECT_FALSE(plot.shown[9]);
}

// XY points read only the samples of their records: the last point, one
// past the record, takes the record's last sample. References that follow
// their channels stand where the channels' axes show their own values: a
// record of other ranges, DC levels and units holding the same values lies
// on the same points; one that keeps its view lies as its own record did.
TEST_F(DisplayFixture, XYPointsReadTheirRecordsAndReferencesStandOnTheirValues) {
  plot = TFakePlot(300, 258);
  s.SetMeasureMode(mXY);
  s.SetRecordLength(20);
  s.SetHorGain(1);  // 20 points at samples 1..20
  s.SetHorOffset(0);
  const double k = 32767;
  // The shown record: channel 1 on 4 V at 0.5 V, 0.5 units a volt, channel 2
  // on 2 V in units of -3 and 0.25; views whose offsets put no value on a
  // half pixel.
  const TChannelUnits shown[3] = {{}, {4, 0.5L, 0.5L, -0.1L}, {2, 0, -3, 0.25L}};
  const double views[3][3] = {{}, {1.5, 0.0137, 0}, {2, -0.2371, 1}};  // gain, offset of range, inverted
  for (int ch = 1; ch <= 2; ++ch) {
    s.SetSensitivity(ch, shown[ch].Sensitivity);
    s.SetDCLevel(ch, shown[ch].DCLevel);
    s.SetUnitsGain(ch, shown[ch].UnitsGain);
    s.SetUnitsOffset(ch, shown[ch].UnitsOffset);
    s.SetGain(ch, views[ch][0]);
    s.SetOffset(ch, views[ch][1] * shown[ch].Sensitivity);
    s.SetInvert(ch, views[ch][2] ? itInvertOn : itInvertOff);
  }
  // The references: ranges and units gains of the same span a code, the
  // codes 700 and -300 apart, the rest in the level and units offset.
  const int shift[3] = {0, 700, -300};
  const TChannelUnits own[3] = {{}, {2, 0, 1, 0}, {4, 1, -1.5L, 0}};
  for (int ch = 1; ch <= 2; ++ch) {
    ref.SetSensitivity(ch, own[ch].Sensitivity);
    ref.SetDCLevel(ch, own[ch].DCLevel);
    ref.SetUnitsGain(ch, own[ch].UnitsGain);
    const Extended offset = shown[ch].LevelValue() + shown[ch].UnitsGain * shown[ch].Sensitivity * shift[ch] / k -
                            own[ch].UnitsGain * own[ch].DCLevel;
    ref.SetUnitsOffset(ch, offset);
    ref.SetGain(ch, 1);
    ASSERT_EQ(own[ch].Sensitivity * own[ch].UnitsGain, shown[ch].Sensitivity * shown[ch].UnitsGain);
  }
  for (int ch = 1; ch <= 2; ++ch) {
    host.refs[ch].assign(132001, 0);
    host.samples[ch].assign(132001, 65535);  // past the record
    for (int i = 0; i < 20; ++i) {
      const int c = 32767 + int(std::lround(6000 * std::sin(i * (ch + 1) * 0.7)));
      host.refs[ch][size_t(i)] = uint16_t(c);
      host.samples[ch][size_t(i)] = uint16_t(c + shift[ch]);
    }
    host.refFrames[ch] = {20, 0, 0, 0};
  }
  s.SetReferenceMode(rmRef12);
  for (const bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "following" : "at the stored view");
    s.SetScaleReferences(follow);
    host.refPresent[1] = true;
    upd.Run(st, s, ref, host);
    ASSERT_EQ(plot.xyCount, 20);
    // Point 20 is sample 19's.
    EXPECT_EQ(plot.points[1][19], std::nearbyint((upd.ChannelScaleOf(1).BaseCode - host.samples[1][19]) * upd.ChannelScaleOf(1).Scale));
    EXPECT_EQ(plot.points[2][19], std::nearbyint((upd.ChannelScaleOf(2).BaseCode - host.samples[2][19]) * upd.ChannelScaleOf(2).Scale));
    for (int p = 0; p < 20; ++p) {
      const int i = std::min(p + 1, 19);
      if (follow) {
        EXPECT_EQ(plot.points[5][p], plot.points[1][p]) << p;
        EXPECT_EQ(plot.points[6][p], plot.points[2][p]) << p;
      } else {
        // As the reference's own record was drawn: gain 1, no offset, on its
        // own ranges, the x axis of minus the width.
        const long double sx = (-300 - 2) / 65536.0L, sy = 256 / 65536.0L;
        EXPECT_EQ(plot.points[5][p], std::nearbyint((32767 - host.refs[1][size_t(i)]) * sx)) << p;
        EXPECT_EQ(plot.points[6][p], std::nearbyint((32767 - host.refs[2][size_t(i)]) * sy)) << p;
      }
    }
  }
}

TEST_F(DisplayFixture, ReferencesUseTheirStoredScaleAndAreComputedOnlyWhenPresent) {
  host.refs[3].assign(132001, 32768);
  for (int i = 0; i <= 12; ++i) host.refs[3][i] = static_cast<uint16_t>(32768 + 4 * i);
  ref.SetGain(3, 512);  // two pixels per code
  ref.SetSensitivity(3, 2);
  ref.SetInvert(3, itInvertOn);
  s.SetReferenceMode(rmRef3);
  host.refPresent[3] = true;
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(7, 2, 0), 2);   // (32767 - 32768) x -2: the zero line is 32767, as a channel's
  EXPECT_EQ(P(7, 2, 1), 18);  // (32767 - 32776) x -2
  EXPECT_FALSE(host.refPresent[3]);
  EXPECT_TRUE(plot.shown[7]);
  // Not present: the points stay as they are but the trace is drawn again.
  host.refs[3][0] = 40000;
  plot.drawn.clear();
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(7, 1, 0), 2);
  EXPECT_NE(std::find(plot.drawn.begin(), plot.drawn.end(), 7), plot.drawn.end());
}

// A reference that follows its channel stands on the axis of the record
// shown: when a new record comes in other units (its DC level), the
// reference's points move with it though nothing marked them stale.
TEST_F(DisplayFixture, AFollowingReferenceMovesWithTheUnitsOfANewRecord) {
  host.refs[1].assign(132001, 32767);
  for (int i = 0; i <= 12; ++i) host.refs[1][i] = static_cast<uint16_t>(32767 + 4 * i);
  ref.SetGain(1, 256);
  ref.SetSensitivity(1, 1);
  ref.SetDCLevel(1, 0.25L);
  s.SetDCLevel(1, 0.25L);
  s.SetScaleReferences(true);
  s.SetReferenceMode(rmRef1);
  host.refPresent[1] = true;
  upd.Run(st, s, ref, host);
  ASSERT_FALSE(host.refPresent[1]);
  // A code a pixel: at the channel's own level the codes stand as they are
  // (column 2 holds samples 0..2).
  EXPECT_EQ(P(5, 2, 0), 0);
  EXPECT_EQ(P(5, 2, 1), -8);
  // A new record at a level of 0 V: 0.25 V is 8191.75 codes up.
  s.SetDCLevel(1, 0);
  upd.Run(st, s, ref, host);
  EXPECT_EQ(P(5, 2, 0), -8192);
  EXPECT_EQ(P(5, 2, 1), -8200);
}

// A reference taken at twice the record's rate with its trigger two samples
// in keeps its own time on the record's axis: the column of record samples
// j-1..j shows its samples about 2 + 2(j-1) .. 2 + 2j; one of the record's
// frame its samples j-1..j.
TEST_F(DisplayFixture, AReferenceKeepsTheTimeOfItsOwnRecord) {
  s.SetSampleFrequency(1000);
  s.SetPostSamples(10);
  ref.SetGain(1, 256);
  ref.SetSensitivity(1, 1);
  host.refs[1].assign(132001, 32767);
  for (int i = 0; i <= 40; ++i) host.refs[1][i] = static_cast<uint16_t>(32767 - 3 * i);
  s.SetReferenceMode(rmRef1);
  for (const auto &[rate, pre, stretch, first] : {std::tuple{2000.0L, 2, 2, 2}, std::tuple{1000.0L, 0, 1, 0}}) {
    host.refFrames[1] = {20, pre, rate, 0.01L};
    host.refPresent[1] = true;
    upd.Run(st, s, ref, host);
    // Pixel 3i is sample i; a column's ends round to the samples next to its time.
    for (int c = 1; c <= 10; ++c) {
      const int lo = first + stretch * (c - 1) - 1, hi = first + stretch * c + 1;
      for (const int end : {0, 1})
        EXPECT_TRUE(P(5, c, end) >= 3 * lo && P(5, c, end) <= 3 * hi)
            << "column " << c << " at " << double(rate) << ": " << P(5, c, end);
    }
  }
}

// A reference's places nothing was measured at are drawn as no level,
// whether it stands in the record's frame or in its own: a column of such
// places alone gets no stroke; the others are drawn.
TEST_F(DisplayFixture, AReferencesPlacesNotMeasuredAreLeftUndrawnInEitherFrame) {
  s.SetSampleFrequency(1000);
  s.SetPostSamples(10);
  ref.SetGain(1, 256);
  ref.SetSensitivity(1, 1);
  host.refs[1].assign(132001, 32767);
  // Samples 0..5 measured, the rest not.
  host.refMarks[1].assign(41, 1);
  std::fill_n(host.refMarks[1].begin(), 6, uint8_t(0));
  s.SetReferenceMode(rmRef1);
  for (const auto &[rate, pre, lastDrawn] : {std::tuple{2000.0L, 2, 2}, std::tuple{1000.0L, 0, 5}}) {
    SCOPED_TRACE(double(rate));
    host.refFrames[1] = {20, pre, rate, 0.01L};
    host.refPresent[1] = true;
    upd.Run(st, s, ref, host);
    // Columns well past the measured samples: none drawn; the first: drawn.
    EXPECT_NE(P(5, 1, 0), kNoStrokeLow);
    for (int c = lastDrawn + 2; c <= 10; ++c) {
      EXPECT_EQ(P(5, c, 0), kNoStrokeLow) << "column " << c;
      EXPECT_EQ(P(5, c, 1), kNoStrokeHigh) << "column " << c;
    }
  }
}

// An XY point stands only where both its coordinates were measured: a
// point whose place a held log marked on either channel, or on either
// reference of the reference curve, is none (kNoStrokeLow across,
// kNoStrokeHigh up, which the plot leaves out with the lines to and from
// it); every other point is where it stands without marks. Marks at the
// start, in the middle and on the last point, which reads the record's last
// sample.
TEST_F(DisplayFixture, XYPointsNotMeasuredOnEitherAxisAreNone) {
  plot = TFakePlot(300, 258);
  s.SetMeasureMode(mXY);
  s.SetRecordLength(40);
  s.SetHorGain(1);  // points 1..40 at samples 1..40; the last reads sample 39
  s.SetHorOffset(0);
  s.SetReferenceMode(rmRef12);
  for (int ch = 1; ch <= 2; ++ch) {
    host.refs[ch].assign(132001, 0);
    for (int i = 0; i <= 45; ++i) {
      host.samples[ch][size_t(i)] = uint16_t(30000 + (ch == 1 ? 37 : -29) * i);
      host.refs[ch][size_t(i)] = uint16_t(31000 + (ch == 1 ? -11 : 13) * i);
    }
    host.refFrames[ch] = {40, 0, 0, 0};
  }
  const std::vector<int> places[] = {{0, 1, 2}, {17, 18}, {39}};
  std::array<std::vector<int32_t>, 7> plain;
  host.refPresent[1] = true;
  upd.Run(st, s, ref, host);
  for (int t = 1; t <= 6; ++t) plain[size_t(t)] = plot.points[size_t(t)];
  for (const bool reference : {false, true})
    for (const int axis : {1, 2})
      for (const auto &marked : places) {
        SCOPED_TRACE(::testing::Message() << (reference ? "reference " : "channel ") << axis << ", marked from "
                                          << marked.front());
        auto &marks = reference ? host.refMarks : host.marks;
        for (auto &m : host.marks) m.clear();
        for (auto &m : host.refMarks) m.clear();
        marks[size_t(axis)].assign(40, 0);
        for (int i : marked) marks[size_t(axis)][size_t(i)] = 1;
        plot = TFakePlot(300, 258);
        host.refPresent[1] = true;
        upd.Run(st, s, ref, host);
        ASSERT_EQ(plot.xyCount, 40);
        const int tx = reference ? 5 : 1, ty = tx + 1;
        for (int k = 1; k <= 40; ++k) {
          const int place = std::min(k, 39);
          const bool none = std::find(marked.begin(), marked.end(), place) != marked.end();
          const size_t i = size_t(k - 1);
          EXPECT_EQ(plot.points[size_t(tx)][i], none ? kNoStrokeLow : plain[size_t(tx)][i]) << k;
          EXPECT_EQ(plot.points[size_t(ty)][i], none ? kNoStrokeHigh : plain[size_t(ty)][i]) << k;
          // The other curve keeps every point.
          const int ox = reference ? 1 : 5;
          EXPECT_EQ(plot.points[size_t(ox)][size_t(k - 1)], plain[size_t(ox)][size_t(k - 1)]) << k;
        }
      }
}

// A reference of a short record holds the part it measured, in a frame of
// its own that starts there: it is drawn where its channel was, stroke for
// stroke, and nothing before (not its first sample's level held back to the
// record's start), at any interpolation and zoom. Shown over a record of
// half its rate, its columns before its first place's time get no stroke.
TEST_F(DisplayFixture, AShortRecordsReferenceIsDrawnOverItsMeasuredPlacesOnly) {
  constexpr int32_t n = 40, first = 16;  // an even shift keeps column bounds rounded alike
  s.SetSampleFrequency(1000);
  s.SetRecordLength(n);
  s.SetPostSamples(10);
  UnitScaleChannels(s, 1);
  UnitScaleChannels(ref, 1);
  for (int i = 0; i <= 60; ++i)
    host.samples[1][i] = static_cast<uint16_t>(i < first ? 0x8000 : 32767 + 7 * ((i * 5) % 11));
  host.firstRead[1] = first;
  host.refs[1].assign(132001, 0x8000);
  std::copy(host.samples[1].begin() + first, host.samples[1].begin() + n, host.refs[1].begin());
  const int32_t pre = s.lPreSamples();
  host.refFrames[1] = {n - first, pre - first, 1000.0L, 0.001L};
  s.SetReferenceMode(rmRef1);
  const struct {
    int width;
    TInterpolationType mode;
  } views[] = {{42, itStep}, {22, itStep}, {162, itLinear}, {162, itQuadratic}};
  for (const auto &v : views) {
    SCOPED_TRACE(::testing::Message() << "width " << v.width << ", interpolation " << int(v.mode));
    plot = TFakePlot(v.width, 258);
    host.interpolation = v.mode;
    host.refPresent[1] = true;
    upd.Run(st, s, ref, host);
    for (int c = 1; c < v.width; ++c)
      for (const int end : {0, 1}) ASSERT_EQ(P(5, c, end), P(1, c, end)) << "column " << c;
    EXPECT_EQ(P(5, 1, 0), kNoStrokeLow);
  }
  // The record shown at half the reference's rate, its trigger where the
  // reference's is: record place p is reference place pre - first + 2 (p - pre).
  plot = TFakePlot(42, 258);
  host.interpolation = itStep;
  s.SetSampleFrequency(500);
  host.refPresent[1] = true;
  upd.Run(st, s, ref, host);
  const double from = pre - (pre - first) / 2.0;  // the record's place of the reference's first
  for (int c = 1; c <= 40; ++c) {
    if (c < from - 1) EXPECT_EQ(P(5, c, 0), kNoStrokeLow) << "column " << c;
    if (c > from + 1 && c < from + (n - first) / 2.0 - 1) EXPECT_NE(P(5, c, 0), kNoStrokeLow) << "column " << c;
  }
}

// A plain reading of the Yt rules, column by column, in long double.
std::vector<int32_t> NaiveYt(const std::vector<uint16_t> &S, int W, int H, int32_t RL, long double gain,
                             int32_t off, int32_t maxRL, long double dispGain, long double offset,
                             long double sens) {
  std::vector<int32_t> out(2 * (W - 1));
  const long double scale = dispGain * (H - 2) / 65536;
  const long double base = 32767 - offset / sens * ((H - 2) / 2.0L) / scale;
  const long double spc = static_cast<long double>(RL) / (W - 2) / gain;
  for (int c = 1; c <= W - 1; ++c) {
    const int64_t first = off + static_cast<int64_t>(std::nearbyint((c - 1) * spc - 0.5L));
    const int64_t last = off + static_cast<int64_t>(std::nearbyint(c * spc - 0.5L));
    int mn = S[first], mx = S[first];
    for (int64_t i = first; i <= last; ++i)
      if (i <= maxRL) {
        mn = std::min<int>(mn, S[i]);
        mx = std::max<int>(mx, S[i]);
      }
    out[2 * c - 2] = static_cast<int32_t>(std::nearbyint((base - mn) * scale));
    out[2 * c - 1] = static_cast<int32_t>(std::nearbyint((base - mx) * scale));
  }
  return out;
}

TEST(ScopeTraceMapper, FullRecordMatchesColumnByColumnReading) {
  std::mt19937 rng(3);
  std::vector<uint16_t> S(132001);
  for (size_t i = 0; i < S.size(); ++i)
    S[i] = static_cast<uint16_t>(32767 + 20000 * std::sin(i * 0.0007) + static_cast<int>(rng() % 2001) - 1000);
  struct Case {
    int W;
    int32_t RL;
    long double gain;
    int32_t off;
    int32_t maxRL;
  } cases[] = {{800, 132001, 1, 0, 132000}, {1600, 132001, 1, 0, 132000}, {801, 100000, 3.3L, 12345, 131000},
               {640, 50000, 1, 0, 49990}, {1000, 997, 1, 0, 132000}};
  for (const Case &k : cases) {
    TScopeTraceMapper m;
    TScopeView v{k.W, 401, k.RL, k.gain, k.off, k.maxRL, itStep};
    ASSERT_TRUE(m.Prepare(v));
    const TTraceScale sc = TScopeTraceMapper::ChannelScale(401, 1.5L, false, 0.3L, 2);
    std::vector<int32_t> out(132000);
    m.MapTrace(S.data(), sc, false, out.data());
    const auto expect = NaiveYt(S, k.W, 401, k.RL, k.gain, k.off, k.maxRL, 1.5L, 0.3L, 2);
    for (size_t e = 0; e < expect.size(); ++e) ASSERT_EQ(out[e], expect[e]) << "W " << k.W << " entry " << e;
  }
}

// The pixel rounding equals the library's llrint (halves to even) on every
// code of every trace scale the scope makes: plot heights, gains (with the
// largest axis gain), inversion, offsets and reference factors; and on the
// halves around zero, the 32-bit limits and values that are not numbers.
TEST(ScopeTraceMapper, PixelRoundingEqualsTheLibraryOnEveryCodeAndGain) {
  const auto library = [](Extended v) -> int32_t {
    if (std::isnan(v)) return 0;
    if (v <= INT32_MIN) return INT32_MIN;
    if (v >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(std::llrint(v));
  };
  std::vector<TTraceScale> scales;
  for (const int height : {20, 801, 1600})
    for (const Extended gain : {0.001L, 0.1L, 1.0L, 1.5L, 3.0L / 7, 10.0L, 160.0L, 2560.0L})
      for (const bool inverted : {false, true})
        for (const Extended offset : {0.0L, 0.3L, -1.7L, 1e-7L}) {
          scales.push_back(TScopeTraceMapper::ChannelScale(height, gain, inverted, offset, 2));
          // A reference on 0.2 V at a level of 0.1 V on the axis of a channel
          // on 0.3 V in units of 1.5 per volt and 0.25 offset.
          scales.push_back(ReferenceRows(TScopeTraceMapper::ChannelScale(height, gain, inverted, offset, 0.2L),
                                         {0.2L, 0.1L, 1, 0}, true,
                                         TScopeTraceMapper::ChannelScale(height, gain, inverted, offset, 0.3L),
                                         {0.3L, 0, 1.5L, 0.25L}));
        }
  int wrong = 0;
  for (const TTraceScale &sc : scales)
    for (int code = 0; code <= 65535; ++code) {
      const Extended v = (sc.BaseCode - code) * sc.Scale;
      if (RoundPixel(v) != library(v) && ++wrong <= 5) ADD_FAILURE() << static_cast<double>(v);
    }
  // A trace mapped without its unrounded ends (references) rounds the same:
  // one column per sample or two, every code at either end of a column.
  TScopeTraceMapper m;
  ASSERT_TRUE(m.Prepare({65538, 801, 65536, 1, 0, 132000, itStep}));
  std::vector<int32_t> out(132000), withEnds(132000);
  std::vector<Extended> low(66001), high(66001);
  for (const int shift : {0, 1}) {
    std::vector<uint16_t> S(132001, 65535);
    for (int i = 0; i + shift <= 65535; ++i) S[i] = static_cast<uint16_t>(i + shift);
    for (const TTraceScale &sc : scales) {
      m.MapTrace(S.data(), sc, false, out.data());
      m.MapTrace(S.data(), sc, false, withEnds.data(), low.data(), high.data());
      for (int c = 1; c <= m.Columns(); ++c)
        if ((out[2 * c - 2] != library(low[c]) || out[2 * c - 1] != library(high[c])) && ++wrong <= 5)
          ADD_FAILURE() << "column " << c << " of scale " << static_cast<double>(sc.Scale) << " base "
                        << static_cast<double>(sc.BaseCode) << ": " << out[2 * c - 2] << ", " << out[2 * c - 1];
    }
  }
  for (int k = -70000; k <= 70000; ++k)
    for (const Extended v : {k + 0.5L, k - 0.5L, std::nextafter(k + 0.5L, 0.0L), std::nextafter(k + 0.5L, 1e9L)})
      if (RoundPixel(v) != library(v) && ++wrong <= 5) ADD_FAILURE() << static_cast<double>(v);
  for (const Extended v : {Extended(INT32_MAX) - 0.5L, Extended(INT32_MAX) + 0.5L, Extended(INT32_MIN) + 0.5L,
                           Extended(INT32_MIN) - 0.5L, 1e30L, -1e30L, std::numeric_limits<Extended>::infinity(),
                           -std::numeric_limits<Extended>::infinity(), std::numeric_limits<Extended>::quiet_NaN(),
                           -0.0L, 0x1p62L, -0x1p62L})
    if (RoundPixel(v) != library(v) && ++wrong <= 5) ADD_FAILURE() << static_cast<double>(v);
  EXPECT_EQ(wrong, 0);
}

// Places a log read back has no value for are no level: a column of such
// places alone gets no stroke, one that also holds measured places spans
// those alone, drawn plainly, compressed and zoomed in with either
// interpolation. Here the places not measured hold the lowest code, a level
// no measured place has.
TEST(ScopeTraceMapper, PlacesNotMeasuredGetNoStrokeAndNoLevel) {
  constexpr int n = 40;
  std::vector<uint16_t> S(132001, 0);
  std::vector<uint8_t> marks(n, 0);
  for (int i : {0, 1, 2, 3, 16, 17, 18, 19, 20, 21, 39}) marks[size_t(i)] = 1;
  for (int i = 0; i < n; ++i)
    if (!marks[size_t(i)]) S[size_t(i)] = uint16_t(40000 + 100 * i);
  const TTraceScale sc = TScopeTraceMapper::ChannelScale(258, 1, false, 0, 1);
  const Extended lowest = (sc.BaseCode - 40000) * sc.Scale, highest = (sc.BaseCode - (40000 + 100 * n)) * sc.Scale;
  const struct {
    const char *name;
    TScopeView view;
  } cases[] = {
      {"a sample a column", {n + 2, 258, n, 1, 0, 132000, itStep}},
      {"two samples a column", {n / 2 + 2, 258, n, 1, 0, 132000, itStep}},
      {"zoomed in, linear", {4 * n + 2, 258, n, 1, 0, 132000, itLinear}},
      {"zoomed in, quadratic", {4 * n + 2, 258, n, 1, 0, 132000, itQuadratic}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TScopeTraceMapper m;
    ASSERT_TRUE(m.Prepare(c.view));
    std::vector<int32_t> out(size_t(2 * m.Columns() + 2), 5);
    std::vector<Extended> low(size_t(m.Columns() + 1)), high(low);
    m.MapTrace(S.data(), sc, false, out.data(), low.data(), high.data(), 0, n - 1, marks);
    int blank = 0, drawn = 0;
    for (int col = 1; col <= m.Columns(); ++col) {
      if (out[size_t(2 * col - 2)] == kNoStrokeLow) {
        EXPECT_EQ(out[size_t(2 * col - 1)], kNoStrokeHigh) << col;
        ++blank;
        continue;
      }
      ++drawn;
      for (Extended p : {low[size_t(col)], high[size_t(col)]}) {
        EXPECT_LE(double(p), double(lowest) + 1) << "column " << col;
        EXPECT_GE(double(p), double(highest) - 1) << "column " << col;
      }
    }
    EXPECT_GT(blank, 0);
    EXPECT_GT(drawn, m.Columns() / 2);
  }
}

TEST(ScopeTraceMapper, RefusesViewsOutsideTheBuffers) {
  TScopeTraceMapper m;
  EXPECT_FALSE(m.Prepare({800, 258, 0, 1, 0, 132000, itStep}));
  EXPECT_FALSE(m.Prepare({800, 258, 1000, 0, 0, 132000, itStep}));
  EXPECT_FALSE(m.Prepare({2, 258, 1000, 1, 0, 132000, itStep}));
  // Offsets past the buffer end read the last sample instead of beyond it.
  ASSERT_TRUE(m.Prepare({200, 258, 132001, 1, 131000, 132000, itLinear}));
  std::vector<uint16_t> S(132001, 32767);
  std::vector<int32_t> out(132000, 5);
  m.MapTrace(S.data(), TScopeTraceMapper::ChannelScale(258, 1, false, 0, 1), false, out.data());
  EXPECT_EQ(out[2 * 199 - 2], 0);
  EXPECT_EQ(m.Columns(), 199);
}

TEST_F(DisplayFixture, AverageReadoutAndAutomaticTriggerLevel) {
  s.nCurrAvgNumber = 3;
  s.SetAveragingNumber(3);
  s.SetSensitivity(1, 1.28L);
  s.SetAutoLevelMode(1, 1);
  s.SetLevelPercentage(1, 50);
  host.maxCode[1] = 60000;
  host.minCode[1] = 40000;
  // Code 50 x 200 + 40000 = 50000: 67 steps of 1/128 of 1.28 V = 0.67 V.
  struct Case {
    long double manual;
    bool applied;
  } cases[] = {{0.5L, true}, {0.66L, false}, {0.0L, true}};
  for (const Case &k : cases) {
    host.symbolLevel.clear();
    s.SetTrigLevel(1, k.manual);
    upd.Run(st, s, ref, host);
    EXPECT_EQ(host.symbolLevel.count(1), k.applied ? 1u : 0u) << k.manual;
    if (k.applied) {
      EXPECT_NEAR(static_cast<double>(host.symbolLevel[1]), 0.67, 1e-12);
    }
  }
  EXPECT_EQ(host.readout, "Measurement 3 of 16");
  // Full-scale automatic hysteresis.
  s.SetAutoHystMode(2, 1);
  s.SetSensitivity(2, 4);
  s.SetHystPercentage(2, 5);
  upd.Run(st, s, ref, host);
  EXPECT_NEAR(static_cast<double>(host.symbolHyst[2]), 0.2, 1e-15);
}

// The rates of a box without the double rate, fastest first.
void FillRateTable(TFakeHost &host) {
  const Extended rates[] = {50e6L, 25e6L, 10e6L, 5e6L, 2.5e6L, 1e6L, 500e3L, 250e3L, 100e3L, 50e3L, 25e3L};
  for (size_t i = 0; i < std::size(rates); ++i) host.sampleFreqs[i] = rates[i];
}

// One step per record, inside the update: more than five periods press F4,
// fewer than two F3; two to five are checked at a second rate 1.2 times
// faster (the box here gives every rate asked for), taken back to where
// they were found, and the setup ends once two records there agree.
TEST_F(DisplayFixture, AutoSetupStepsInsideTheUpdate) {
  FillRateTable(host);
  st.bAutoSetupActive = st.bAutoTimebase = true;
  st.rSavedTrigTimeOut = 2;
  s.SetRecordLength(1000);
  s.SetPostSamples(500);
  s.SetHorGain(2);  // the screen shows the 500 samples after the trigger
  s.SetSampleFrequency(1e6L);
  s.SetTrigTimeOut(0);
  s.SetAutoLevelMode(1, 1);
  const Extended threeInPost = 500 / 3.0L / 1e6L;  // seconds
  // The fake host's keys change no setting: each record starts at the rate
  // the step before set, or the key asked for.
  struct Record {
    Extended rate;
    int periods;
    Extended period;
    std::vector<uint16_t> keys;
    Extended rateAfter;
    bool activeAfter;
  } records[] = {
      {1e6L, 1, 0, {}, 1e6L, true},  // triggered at 0 V: steps nothing
      {1e6L, 1, 0, {VK_F3}, 1e6L, true},
      {500e3L, 6, 500 / 6.0L / 500e3L, {VK_F4}, 500e3L, true},
      {1e6L, 3, threeInPost, {}, 1.2e6L, true},  // found: to the second rate
      {1.2e6L, 3, threeInPost, {}, 1.2e6L, true},  // its first record sets the level
      {1.2e6L, 3, threeInPost, {}, 1e6L, true},    // the same period: back
      {1e6L, 3, threeInPost, {}, 1e6L, true},
      {1e6L, 3, threeInPost, {}, 1e6L, false},  // two records agree
  };
  int n = 0;
  for (const Record &r : records) {
    ++n;
    host.keys.clear();
    host.periods = r.periods;
    host.period = r.period;
    s.SetSampleFrequency(r.rate);
    upd.Run(st, s, ref, host);
    EXPECT_EQ(host.keys, r.keys) << "record " << n;
    EXPECT_NEAR(double(s.rSampleFrequency()), double(r.rateAfter), 1e-3) << "record " << n;
    EXPECT_EQ(st.bAutoSetupActive, r.activeAfter) << "record " << n;
  }
  EXPECT_FALSE(st.bAutoTimebase);
  EXPECT_EQ(s.GetAutoLevelMode(1), 0);
  EXPECT_EQ(s.rTrigTimeOut(), 2);
  EXPECT_TRUE(host.log.end() == std::find_if(host.log.begin(), host.log.end(), [](const std::string &e) {
                return e == "TooFast" || e == "NotFound";
              }));
  // Hysteresis from the swing: (max - min) div 256 = 100 steps of 1/1280 V.
  st.bAutoSetupActive = true;
  host.maxCode[1] = 50000;
  host.minCode[1] = 24400;
  s.SetTrigHysteresis(1, 0.01L);
  upd.Run(st, s, ref, host);
  EXPECT_NEAR(static_cast<double>(host.symbolHyst[1]), 100.0 / 1280, 1e-15);
  // Never below 60 steps.
  EXPECT_NEAR(static_cast<double>(host.symbolHyst[2]), 60.0 / 1280, 1e-15);
}

// A period found is taken only when a second rate shows it too. Where the
// second rate shows another period, the found one was an alias: the search
// goes back to the fastest rate and ends there with a hint, "too fast" when
// some rate showed more than five periods. Where it shows none, noise may
// have timed a false period: the search goes on once from the next slower
// rate than the one found, and ends with the hint when that happens again.
TEST_F(DisplayFixture, AutoSetupTakesAPeriodOnlyWhenASecondRateShowsIt) {
  const Extended found = 500 / 3.0L / 250e3L;  // three periods after the trigger at 250 kS/s
  struct Case {
    const char *name;
    bool tooManyBefore;  // a rate (100 kS/s) showed more than five periods
    Extended second;     // the period the second rate shows
    Extended rateAtEnd;
    const char *hint;
  } cases[] = {
      {"same period", false, found, 250e3L, ""},
      {"near enough", false, found * 1.1L, 250e3L, ""},
      {"another period", false, found * 1.3L, 50e6L, "NotFound"},
      {"no crossings", false, 0, 50e6L, "NotFound"},
      {"another after too many", true, found * 1.3L, 50e6L, "TooFast"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TScopeState state;
    TFakeHost h;
    h.plot = &plot;
    FillRateTable(h);
    state.bAutoSetupActive = state.bAutoTimebase = true;
    s.SetRecordLength(1000);
    s.SetPostSamples(500);
    s.SetHorGain(2);  // the screen shows the 500 samples after the trigger
    s.SetSampleFrequency(250e3L);
    upd.Run(state, s, ref, h);  // the first record steps nothing
    if (c.tooManyBefore) {
      s.SetSampleFrequency(100e3L);
      h.periods = 7;
      h.period = 500 / 7.0L / 100e3L;
      upd.Run(state, s, ref, h);
      ASSERT_EQ(h.keys, std::vector<uint16_t>{VK_F4});
      s.SetSampleFrequency(250e3L);  // as F4 would
    }
    h.periods = 3;
    h.period = found;
    upd.Run(state, s, ref, h);
    ASSERT_NEAR(double(s.rSampleFrequency()), 300e3, 1e-3);
    h.period = c.second;
    h.periods = c.second > 0 ? 2 : 0;
    for (int r = 0; r < 6 && state.bAutoSetupActive && h.keys.size() < 2; ++r) upd.Run(state, s, ref, h);
    if (c.second <= 0) {
      // On from the found rate, a step slower; there the same once more.
      EXPECT_TRUE(state.bAutoSetupActive);
      ASSERT_FALSE(h.keys.empty());
      EXPECT_EQ(h.keys.back(), VK_F3);
      EXPECT_NEAR(double(s.rSampleFrequency()), 250e3, 1e-3);
      s.SetSampleFrequency(100e3L);  // as F3 would
      h.periods = 3;
      h.period = 500 / 3.0L / 100e3L;
      upd.Run(state, s, ref, h);
      h.period = 0;
      h.periods = 0;
      for (int r = 0; r < 6 && state.bAutoSetupActive; ++r) upd.Run(state, s, ref, h);
    }
    EXPECT_FALSE(state.bAutoSetupActive);
    EXPECT_NEAR(double(s.rSampleFrequency()), double(c.rateAtEnd), 1e-3);
    std::vector<std::string> hints;
    for (const std::string &e : h.log)
      if (e == "TooFast" || e == "NotFound") hints.push_back(e);
    EXPECT_EQ(hints, *c.hint ? std::vector<std::string>{c.hint} : std::vector<std::string>{});
  }
}

TEST_F(DisplayFixture, HiddenWindowKeepsBookkeepingButDrawsNothing) {
  host.visible = false;
  s.SetEnvelopeMode(true);
  s.SetEnvelopeNumber(-1);
  plot.points[1][0] = 777;
  upd.Run(st, s, ref, host);
  upd.Run(st, s, ref, host);
  EXPECT_EQ(plot.points[1][0], 777);
  EXPECT_TRUE(plot.drawn.empty());
  EXPECT_EQ(st.nEnvelopeCount, 1);
  EXPECT_FALSE(st.bEnvelopeRestart);
  EXPECT_EQ(host.readout, "Measurement 0 of 1");
  EXPECT_EQ(host.cursorUpdates, 2);
}

}  // namespace
