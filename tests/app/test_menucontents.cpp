/*
 * Checks the tables behind the main window's menus, and the measuring and range code that works
 * with the same settings. The first two tests need no window: they hand FillTables a hand-made
 * source of driver limits and texts, then compare values and captions entry by entry. The other
 * two start the whole program through the fixture. One writes signals straight into the driver's
 * sample buffer and counts their periods; the other steps channel 1 through the sensitivity table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/MenuContents.h"
#include "main_fixture.h"

namespace {
TMenuContentSource Source(std::vector<Extended> fixed, int32_t maxLen) {
  TMenuContentSource s;
  s.nFixedSampleFreqs = int(fixed.size());
  // Callers count from 1, the vector from 0. The lambda holds its own copy of the list, so the
  // source stays usable after this function returns.
  s.GetFixedSampleFrequency = [fixed](int i) { return fixed[size_t(i - 1)]; };
  s.lMaxRecordLength = maxLen;
  s.nRanges = 10;
  s.GetSensitivityRange = [](int i) { return Extended(0.1L * i); };
  s.lRecordLength = 1000;
  s.rSampleFrequency = 50e6;
  s.AppText = [](size_t o) {
    switch (o) {
      case 6982: return std::string("S/sec");
      case 6517: return std::string("s");
      // The leading space belongs to the text: the record caption "1000 samples" is the number
      // with this directly behind it.
      case 7013: return std::string(" samples");
      case 7106: return std::string(" components");
      case 5237: return std::string("%");
      default: return std::string();
    }
  };
  s.MenuText = [](size_t) { return std::string(); };
  return s;
}
}  // namespace

TEST(MenuContents, SampleFrequenciesRecordAndSpectrumLengths) {
  TMenuContents t;
  EXPECT_EQ(t.FillTables(Source({50e6, 25e6, 10e6}, 65520)), 15);
  // The three fixed rates come first, then the table goes down in 1, 2.5, 5 steps to 25 Hz. A zero
  // value follows the last of the 20 rates.
  const Extended freqs[] = {50e6, 25e6, 10e6, 5e6, 2.5e6, 1e6, 500e3, 250e3, 100e3, 50e3,
                            25e3, 10e3, 5e3,  2.5e3, 1e3, 500,   250,   100,   50,    25};
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(double(t.SampleFreqContents[i].Value), double(freqs[i]), 1e-6) << i;
  EXPECT_EQ(t.SampleFreqContents[20].Value, 0);
  // 1000 samples at 50 MHz last 20 microseconds.
  EXPECT_NE(t.SampleFreqContents[0].Caption.find("max 20.00"), std::string::npos) << t.SampleFreqContents[0].Caption;
  const int32_t lengths[] = {65520, 50000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t.RecordLengthContents[i].Value, lengths[i]) << i;
  EXPECT_EQ(t.RecordLengthContents[6].Caption, "1000 samples");
  // 65520 is not a power of two, so the spectrum list starts at the next one up, 65536, and halves
  // ten times to 64. The caption shows half the length: 65536 gives 32768 components.
  EXPECT_EQ(t.SpectrumLengthContents[0].Value, 65536);
  EXPECT_EQ(t.SpectrumLengthContents[10].Value, 64);
  EXPECT_EQ(t.SpectrumLengthContents[11].Value, 0);
  EXPECT_EQ(t.SpectrumLengthContents[0].Caption, "32768 components");
  EXPECT_EQ(t.EnvelopeNumberContents[8].Value, -1);
  EXPECT_EQ(t.MouseSensContents[5].Value, 100);

  // One more fixed rate at the top raises the result by one, from 15 to 16.
  TMenuContents d;
  EXPECT_EQ(d.FillTables(Source({100e6, 50e6, 25e6, 10e6}, 65520)), 16);
}

TEST(MenuContents, SimpleModeChangesCaptionsNotValuesAndPreTriggerKinds) {
  TMenuContents t;
  auto s = Source({50e6, 25e6, 10e6}, 65520);
  t.FillTables(s);
  // Kept from the normal mode, because the next FillTables call overwrites the same table.
  const Extended v = t.SampleFreqContents[3].Value;
  s.bSimpleMode = true;
  t.FillTables(s);
  EXPECT_EQ(t.SampleFreqContents[3].Value, v);
  EXPECT_NE(t.SampleFreqContents[3].Caption.find("/div"), std::string::npos);
  s.ptPreTrigKind = ptPercentage;
  t.FillTables(s);
  EXPECT_EQ(t.PreTrigContents[2].Value, 50);
  EXPECT_EQ(t.PreTrigContents[2].Caption, "50%");
  EXPECT_EQ(t.PreTrigContents[7].Caption, "0%");
}

// Periods after the trigger point in a record.
TEST_F(MainWindowTest, CountSignalPeriodsTable) {
  AddLanguageFile();
  StartAndWait();
  // Acquisition must stand still, since the test writes its own signals into the driver's buffer.
  main->Hardware->StopMeasurements();
  TSettings &s = *main->Setting;
  uint16_t *b = main->Hardware->pSamples[1];
  s.SetRecordLength(1000);
  s.SetPreTrigKind(ptPercentage);
  s.SetPreTrigValue(50);
  // Level code 128 corresponds to sample value 128 * 256 = 32768, close to the sine's middle of
  // 32767.
  s.SetTrigLevelCode(1, 128);
  s.SetTrigHystCode(1, 10);
  auto sine = [&](double periods) {
    // Index 1000 is filled too, one past the record length, so no old sample is left there.
    for (int i = 0; i <= 1000; ++i) b[i] = uint16_t(32767 + 20000 * std::sin(2 * M_PI * periods * i / 1000.0));
  };
  struct Case {
    const char *name;
    std::function<void()> fill;
    TTrigKind kind;
    int expected;
  };
  // Two pulses a period, 30 samples apart, 100 samples a period.
  auto pulsePairs = [&] {
    // With the trigger at sample 500, five periods of 100 remain, though they hold ten rising
    // edges.
    for (int i = 0; i <= 1000; ++i) b[i] = i % 100 < 10 || (i % 100 >= 30 && i % 100 < 40) ? 50000 : 20000;
  };
  // Noise across the levels, from a fixed sequence.
  auto noise = [&] {
    uint32_t x = 12345;
    for (int i = 0; i <= 1000; ++i) {
      x = x * 1103515245u + 12345u;
      // Values run from 24768 to 40767, on both sides of the level at 32768. The unsigned
      // arithmetic wraps, so each run gets the same noise.
      b[i] = uint16_t(32768 - 8000 + int((x >> 16) % 16000));
    }
  };
  const Case cases[] = {
      {"8 periods, trigger at 50%", [&] { sine(8); }, tkRising, 4},
      {"4 periods from the crest: one period is skipped", [&] { sine(4); }, tkRising, 1},
      {"falling, 4 periods", [&] { sine(4); }, tkFalling, 2},
      {"flat above the level", [&] { std::fill(b, b + 1001, uint16_t(60000)); }, tkRising, 0},
      {"window trigger counts nothing", [&] { sine(4); }, tkInWindow, 0},
      {"two crossings a period count one period", pulsePairs, tkRising, 5},
      {"a spike adding a crossing leaves the count",
       [&] {
         sine(20);
         // 20 periods are 50 samples each, so a crest lies at 562.5. The dip adds a rising edge
         // there, yet the 500 samples after the trigger still count as 10 periods.
         b[562] = b[563] = 20000;  // below the arm level at a crest
       },
       tkRising, 10},
      {"noise crossing the levels at random holds no period", noise, tkRising, 0},
  };
  for (const Case &c : cases) {
    c.fill();
    s.SetTriggerKind(c.kind);
    EXPECT_EQ(main->CountSignalPeriods(1), c.expected) << c.name;
  }
  // No hysteresis and a sample exactly at the level: the second search
  // stops where the first did; no division by that zero distance.
  s.SetTriggerKind(tkRising);
  s.SetTrigHystCode(1, 0);
  std::fill(b, b + 1001, uint16_t(128 * 256));
  EXPECT_EQ(main->CountSignalPeriods(1), 1);
}

TEST_F(MainWindowTest, RangeSteppingStopsAtTheEnds) {
  AddLanguageFile();
  StartAndWait();
  TSettings &s = *main->Setting;
  const int n = main->Hardware->nRanges;
  // The table counts from 0, so n - 1 is the last range. A step beyond it changes nothing and
  // leaves auto ranging on, while a step that does move the range turns it off.
  s.SetSensitivity(1, main->SensitivityContents[n - 1].Value);
  s.SetAutoRanging(1, true);
  main->SelectNextRange(1);
  EXPECT_EQ(s.GetSensitivity(1), main->SensitivityContents[n - 1].Value);
  EXPECT_TRUE(s.GetAutoRanging(1));
  main->SelectPreviousRange(1);
  EXPECT_EQ(s.GetSensitivity(1), main->SensitivityContents[n - 2].Value);
  EXPECT_FALSE(s.GetAutoRanging(1));
}
