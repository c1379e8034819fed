// The window's arithmetic: column strokes of a known spectrum, vertical
// scale, dB alignment, frequency range, and the keyboard's view and list steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "spectrum/SpectrumView.h"

namespace {

TEST(SpectrumColumns, RangeModeCoversSharedBoundariesAndKeepsPeaks) {
  // W = 10 plot columns over L = 8 lines: r = 8 / 8 = 1, p(x) = round(x + 0.5)
  // = 2, 2, 4, 4, 6 … (halves to even): columns cover 0–1, 1, 1–3, 3, 3–5 …
  std::vector<int32_t> lines = {0, 100, 0, 0, 0, 50, 0, 0, 0};
  TSpectrumColumnMap map;
  map.Lines = 8;
  map.Width = 10;
  map.Height = 102;
  // s = 100 / 131071 × gain: pick the gain so one display unit is one pixel.
  TSpectrumTraceScale scale{1.0, 0};
  std::vector<int32_t> pts;
  FillSpectrumColumns(map, lines, scale, pts);
  ASSERT_GE(pts.size(), 16u);
  // Column x (stored at x − 2): bottom = H − lo − m, top = H − hi − m.
  const auto bottom = [&](int x) { return pts[size_t(2 * (x - 2))]; };
  const auto top = [&](int x) { return pts[size_t(2 * (x - 2) + 1)]; };
  // x = 2 covers entry 1 only (p(1) = 2 → f = 1, l = 1): the peak of 100.
  EXPECT_EQ(top(2), 102 - 100);
  EXPECT_EQ(bottom(2), 102 - 100);
  // x = 3 covers entries 1–3: stroke from 0 to 100.
  EXPECT_EQ(bottom(3), 102);
  EXPECT_EQ(top(3), 2);
  // x = 6 covers entries 5–5 … the 50 shows at full height.
  EXPECT_EQ(top(6), 102 - 50);
}

TEST(SpectrumColumns, ReadsStayInsideWhateverTheView) {
  std::vector<int32_t> lines(9, 7);
  TSpectrumColumnMap map;
  map.Lines = 8;
  map.Width = 400;
  map.Height = 200;
  TSpectrumTraceScale scale{1.0, 0};
  std::vector<int32_t> pts;
  for (int32_t offset : {0, 7, 1000000, -50})
    for (Extended gain : {1.0L, 1e-9L, 1e12L}) {
      map.HorOffset = offset;
      map.HorGain = gain;
      for (bool interp : {false, true}) {
        map.Interpolate = interp;
        FillSpectrumColumns(map, lines, scale, pts);
        for (size_t i = 0; i < size_t(2 * (map.Width - 2)); ++i) EXPECT_EQ(pts[i], 200 - 7);
      }
    }
  // No lines at all (an empty DFT stretch): a flat stroke, no read.
  map.Lines = 0;
  FillSpectrumColumns(map, std::span<const int32_t>(), scale, pts);
}

TEST(SpectrumColumns, InterpolationStepsLinearlyBetweenLines) {
  // 4 columns per line (r = 1/4): values climb from line 0 to line 1.
  std::vector<int32_t> lines = {0, 40, 40, 40, 40};
  TSpectrumColumnMap map;
  map.Lines = 4;
  map.Width = 18;  // r = 4 / 16 / 1 = 0.25, q = 4
  map.Height = 100;
  map.Interpolate = true;
  std::vector<int32_t> pts;
  FillSpectrumColumns(map, lines, {1.0, 0}, pts);
  // Columns 1..4 fall on line 0 (p rounds 0.75, 1, 1.25, 1.5 → 1, 1, 1, 2):
  // counts 1, 2, 3 give 0, 10, 20; each stroke runs from the previous value.
  EXPECT_EQ(pts[1], 100 - 10);  // x = 2: top at 10
  EXPECT_EQ(pts[0], 100 - 0);   // from 0
  EXPECT_EQ(pts[3], 100 - 20);  // x = 3
}

TEST(SpectrumAxes, AlignOffsetsAndUnitTexts) {
  // 0.8 V: d = −1.938 dB, R = 0.
  const Extended d08 = 20 * std::log10(0.8L);
  EXPECT_NEAR(static_cast<double>(SpectrumAlignOffset(0.8L, 1)), static_cast<double>(d08 * 0.8L / 40), 1e-12);
  // 4 V: d = 12.04, R = 10.
  EXPECT_NEAR(static_cast<double>(SpectrumAlignOffset(4, 2)), static_cast<double>((20 * std::log10(4.0L) - 10) * 4 * 2 / 40),
              1e-12);
  EXPECT_EQ(SpectrumUnitText(atLin, 0, "V", "u"), "V");
  EXPECT_EQ(SpectrumUnitText(atLog, 60, "V", "u"), "dBmV");
  EXPECT_EQ(SpectrumUnitText(atLog, 120.0004L, "V", "u"), "dBuV");
  EXPECT_EQ(SpectrumUnitText(atLog, 0, "V", "u"), "dBV");
}

TEST(SpectrumAxes, FrequencyRangeOfEachAxis) {
  const auto none = [](int32_t) { return 0.0; };
  // Linear from offset 64 of 256 lines at 10 Hz, gain 2: 640 Hz .. 1920 Hz.
  TFrequencyRange r = SpectrumFrequencyRange(atLinear, 10, 256, 64, 2, none);
  EXPECT_NEAR(static_cast<double>(r.Lo), 640, 1e-9);
  EXPECT_NEAR(static_cast<double>(r.Hi), 1920, 1e-9);
  // Logarithmic from offset 0: the low end is the line spacing, not 0.
  r = SpectrumFrequencyRange(atLogarithmic, 10, 256, 0, 1, none);
  EXPECT_NEAR(static_cast<double>(r.Lo), 10, 1e-9);
  EXPECT_NEAR(static_cast<double>(r.Hi), 2560, 1e-6);
  r = SpectrumFrequencyRange(atOctaves, 10, 256, 0, 2, [](int32_t p) { return double(p); });
  EXPECT_EQ(r.Hi, 128);
}

TEST(SpectrumKeys, ViewSteps) {
  // L = 256, g = 16, o = 10: q = 4; Left 4, Right 12.
  EXPECT_EQ(SpectrumScroll({16, 10}, 256, false).Offset, 4);
  EXPECT_EQ(SpectrumScroll({16, 10}, 256, true).Offset, 12);
  EXPECT_EQ(SpectrumScroll({1, 0}, 256, false).Offset, 0);
  EXPECT_EQ(SpectrumScroll({2, 120}, 256, true).Offset, 128);  // never past the last line
  // Two lines on screen: still a step of one line.
  EXPECT_EQ(SpectrumScroll({128, 10}, 256, true).Offset, 11);
  // A gain of 3 zooms in to 4 and out to 2.
  EXPECT_NEAR(static_cast<double>(SpectrumZoomIn({3, 0}, 256, 1000).Gain), 4, 1e-12);
  EXPECT_NEAR(static_cast<double>(SpectrumZoomOut({3, 0}, 256).Gain), 2, 1e-12);
  // Zoom out keeps the view inside: at offset 192 of 256 at least gain 4.
  EXPECT_NEAR(static_cast<double>(SpectrumZoomOut({2, 192}, 256).Gain), 4, 1e-12);
  // Ctrl+Left at gain 1 keeps gain 1 and the offset; with too little room on
  // the left it widens to the old right edge.
  TSpectrumView v = SpectrumZoomOutRightKept({1, 0}, 256);
  EXPECT_EQ(v.Offset, 0);
  EXPECT_NEAR(static_cast<double>(v.Gain), 1, 1e-12);
  v = SpectrumZoomOutRightKept({4, 10}, 256);  // 64 lines → 91: needs 27 on the left
  EXPECT_EQ(v.Offset, 0);
  EXPECT_NEAR(static_cast<double>(v.Gain), 256.0 / 74, 1e-12);
  // Ctrl+Right above the largest gain does nothing.
  v = SpectrumZoomInRightKept({4, 10}, 256, 4);
  EXPECT_NEAR(static_cast<double>(v.Gain), 4, 1e-12);
}

TEST(SpectrumKeys, ZoomInStopsAtTwoLinesAndTheScopeLimit) {
  TSpectrumView v{1, 0};
  const Extended cap = SpectrumMaxGain(256, 1e9L);
  EXPECT_EQ(cap, 128);
  for (int i = 0; i < 200; ++i) v = SpectrumZoomIn(v, 256, cap);
  EXPECT_LE(v.Gain, 128);
  EXPECT_GE(v.Gain, 90);
  // A scroll at the cap still moves (no step of zero).
  EXPECT_GT(SpectrumScroll(v, 256, true).Offset, 0);
  EXPECT_EQ(SpectrumMaxGain(65536, 40), 40);
}

TEST(SpectrumKeys, SampleFrequencySteps) {
  // Listed 100k, 50k, 20k, 10k; then the user item (0) and a hidden one.
  const std::vector<Extended> e = {100000, 50000, 20000, 10000, 0, 0};
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 50000, true, false), 2);
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 50000, false, false), 0);
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 10000, true, false), -1);  // lowest: nothing
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 100000, false, false), -1);
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 30000, true, false), 2);  // between: the one below
  // Above every listed frequency (a file from a faster box): the highest.
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 1e8, true, false), 0);
  // Double rate at position 0 is for channel 1 alone.
  EXPECT_EQ(SpectrumNextSampleFrequency(e, 50000, false, true), 1);
}


TEST(SpectrumWindowFrame, CaptionWithSerialAndFile) {
  struct Case {
    std::string serial;
    bool showFile;
    std::string file, present, expected;
  } cases[] = {
      {"", true, "a.geg", "", "Spectrum analyzer  (a.geg)"},
      {"  [SN# 42]", true, "a.geg", "", "Spectrum analyzer  [SN# 42]  (a.geg)"},
      {"  [SN# 42]", true, "", "x", "Spectrum analyzer  [SN# 42]"},
      {"", false, "", "Spectrum analyzer", "Spectrum analyzer"},
      // The file part of the present caption is kept; one space without serial part.
      {"", false, "", "Old  (b.geg)", "Spectrum analyzer (b.geg)"},
      {"  [SN# 7]", false, "", "Old  (b.geg)", "Spectrum analyzer  [SN# 7]  (b.geg)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SpectrumCaption("Spectrum analyzer", c.serial, c.showFile, c.file, c.present), c.expected) << c.present;
}

TEST(SpectrumWindowFrame, MinimumWidthFromTheButtonRow) {
  const TSpectrumButtonWidths w;  // the creation sizes
  EXPECT_EQ(SpectrumMinFormWidth(w, false, false, 453), 576);
  EXPECT_EQ(SpectrumMinFormWidth(w, true, false, 453), 453);  // 333 raised to the minimum
  EXPECT_EQ(SpectrumMinFormWidth(w, true, false, 0), 333);
  // Without references 3 and 4: two buttons and two gaps fewer.
  EXPECT_EQ(SpectrumMinFormWidth(w, false, true, 453), 576 - 2 * 19 - 2);
  TSpectrumButtonWidths wide = w;
  wide.Auto = 60;  // a wider range caption widens both ends
  EXPECT_EQ(SpectrumMinFormWidth(wide, false, false, 453), 576 + 2 * 27);
}

}  // namespace
