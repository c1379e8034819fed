// The cursor-values readouts of a synthetic spectrum, computed again here,
// and the window's sections in a file.
#include <gtest/gtest.h>

#include <fstream>

#include "KeyTableWalk.h"
#include "SpectrumOracle.h"
#include "TestSupport.h"
#include "shared/Colors.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "spectrum/SpectrumValues.h"

namespace {

struct SpectrumValuesTest : TEngineFixture, ::testing::Test {
  TSpectrumValuesInput in;
  TSpectrumValuesChannel ch;
  std::array<std::string, 7> names{"fl", "fr", "fd", "vl", "vr", "vd", "THD"};
  SpectrumValuesTest() {
    engine.FFTLength = 512;
    engine.FFTLineCount = 256;
    engine.TransformLength[1] = 512;
    engine.LineCount[1] = 256;
    std::fill_n(engine.SpectrumLinear[1].begin(), 300, 0);
    engine.SpectrumLinear[1][20] = 40000;
    engine.SpectrumLinear[1][40] = 4000;
    setting.SetSensitivity(1, 2.0L);
    setting.SetSpectrumUnitsGain(1, 1.0L);
    setting.SetSampleFrequency(51200);
    setting.SetTHDPresentation(tpPercentage);
    in.Engine = &engine;
    in.Setting = &setting;
    in.Channel = 1;
    in.LeftCursorLine = 20;
    in.RightCursorLine = 40;
    in.LeftCursorValue = 1.25L;
    in.RightCursorValue = 0.25L;
    // 100 Hz per line: 51200 S/s over 512 points.
    in.UnitsGain = 2;
    in.Decimals = 3;
    ch.Rows[vrDistortion] = true;
  }
};

TEST_F(SpectrumValuesTest, EveryReadout) {
  const auto r = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  ASSERT_EQ(r.size(), 7u);
  // Lines 20 and 40 at 100 Hz: 2 kHz, 4 kHz, 2 kHz apart.
  EXPECT_EQ(r[0].Value + r[0].Unit, "2.000kHz");
  EXPECT_EQ(r[1].Value + r[1].Unit, "4.000kHz");
  EXPECT_EQ(r[2].Value + r[2].Unit, "2.000kHz");
  // Levels times the units gain 2.
  EXPECT_EQ(r[3].Value, "2.500");
  EXPECT_EQ(r[4].Value, "0.500");
  EXPECT_EQ(r[5].Value, "2.000");
  EXPECT_EQ(r[3].Unit, "V");
  // THD: the second harmonic is a tenth of the fundamental.
  EXPECT_EQ(r[6].Value, "10.000");
  EXPECT_EQ(r[6].Name, "THD");
  // dB mode: 20 log10(10^(v/20) × gain) and the difference of those.
  in.DBMode = true;
  in.LeftCursorValue = -6;
  in.RightCursorValue = -26;
  const auto d = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  EXPECT_EQ(d[3].Value, FormatFixed(-6 + 20 * std::log10(2.0L), 3));
  EXPECT_EQ(d[5].Value, "20.000");
  // A gain below zero: the dB of the magnitude, never an empty number.
  in.UnitsGain = -2;
  const auto m = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  EXPECT_EQ(m[3].Value, d[3].Value);
  EXPECT_EQ(m[5].Value, "20.000");
}

TEST_F(SpectrumValuesTest, TrackingCrossedCursorsAndNoResult) {
  // Auto tracking reads the levels at the cursor lines as the table lists
  // them: 2 V × v / 65535 (65535 is a sine of the full range).
  ch.AutoTracking = true;
  auto r = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  EXPECT_NEAR(static_cast<double>(in.LeftCursorValue), 2.0 * 40000 / 65535, 1e-12);
  // Crossed cursors become 0 and L − 1; a frequency of 0 shows "n" Hz.
  in.LeftCursorLine = 50;
  in.RightCursorLine = 10;
  r = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  EXPECT_EQ(in.LeftCursorLine, 0);
  EXPECT_EQ(in.RightCursorLine, 255);
  EXPECT_EQ(r[0].Value + r[0].Unit, "0.000nHz");
  // No harmonics: dashes.
  engine.SpectrumLinear[1][40] = 0;
  r = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  EXPECT_EQ(r[6].Value, "----------");
  // The fundamental on line 4: its harmonics cannot be parted from it.
  std::fill_n(engine.SpectrumLinear[1].begin(), 300, 0);
  engine.SpectrumLinear[1][4] = 40000;
  engine.SpectrumLinear[1][8] = 4000;
  r = SpectrumReadouts(in, ch, engine, names, "----------", "%", "too short");
  EXPECT_EQ(r[6].Value + r[6].Unit, "too short");
  // No row chosen: one blank data row.
  TSpectrumValuesChannel none;
  none.Rows.fill(false);
  EXPECT_EQ(none.DataRows(), 1);
  EXPECT_EQ(ch.DataRows(), 7);
}

TEST(SpectrumValuesSections, RoundTripDefaultsAndClamps) {
  TScratchDir dir;
  const std::string file = dir / "x.GEG";
  const std::string prefix = "SPECTRUM CURSOR READOUT ";
  TSpectrumValuesState a;
  a.ActiveChannel = 2;
  a.FullWindow = false;
  a.Channels[2].Rows = {false, true, false, true, false, false, true};
  a.Channels[2].ShowUnit = false;
  a.Channels[2].FontStyle = " BOLD ITALIC";
  a.Channels[2].FontSize = 14;
  a.Channels[3].FontSize = 20;  // channel 3 on a two-channel box: not written
  ASSERT_TRUE(WriteSpectrumValuesSections(file, prefix, 2, a));
  ASSERT_TRUE(WriteSpectrumValuesSections(file, prefix, 2, a));  // one copy of each section
  TIniFile ini(file);
  EXPECT_FALSE(ini.SectionExists(prefix + "Channel 3"));
  EXPECT_EQ(ini.ReadSection(prefix + "Channel 2").size(), 17u);
  TSpectrumValuesState b;
  ASSERT_TRUE(ReadSpectrumValuesSections(file, prefix, 2, 9, b));
  EXPECT_EQ(b.ActiveChannel, 2);
  EXPECT_FALSE(b.FullWindow);
  EXPECT_EQ(b.Channels[2].Rows, a.Channels[2].Rows);
  EXPECT_FALSE(b.Channels[2].ShowUnit);
  EXPECT_EQ(b.Channels[2].FontStyle, " BOLD ITALIC");
  EXPECT_EQ(b.Channels[2].FontSize, 14);

  // A file from elsewhere: sizes and colours outside what a font can take
  // fall back to the defaults; the style words are found in any case.
  {
    std::ofstream f(dir / "y.SET", std::ios::binary);
    f << "[" << prefix << "Channel 1]\r\nFont size=500\r\nFont color=123456789\r\nBackground color=-5\r\n"
      << "Font style=italic bold\r\nShow measurement=1\r\n";
  }
  TSpectrumValuesState c;
  ASSERT_TRUE(ReadSpectrumValuesSections(dir / "y.SET", prefix, 2, 9, c));
  EXPECT_EQ(c.Channels[1].FontSize, 9);
  EXPECT_EQ(c.Channels[1].FontColor, clWindowText);
  EXPECT_EQ(c.Channels[1].BackgroundColor, 0xFFFFFF);
  EXPECT_EQ(c.Channels[1].FontStyle, " BOLD ITALIC");
  EXPECT_TRUE(c.Channels[1].ShowValue);
  EXPECT_FALSE(c.Channels[1].ShowName);
  EXPECT_TRUE(c.Channels[1].Calculate);
  EXPECT_EQ(c.Channels[1].FontName, "Arial");
  EXPECT_EQ(c.ActiveChannel, 1);
}


TEST(SpectrumValuesFont, StyleWordsBothWays) {
  const TFontStyleFlags f = ParseFontStyle("italic  Bold");  // any case and order
  EXPECT_TRUE(f.Bold);
  EXPECT_TRUE(f.Italic);
  EXPECT_FALSE(f.Underline);
  EXPECT_FALSE(f.StrikeOut);
  EXPECT_EQ(FontStyleWords(f), " BOLD ITALIC");
  EXPECT_EQ(FontStyleWords(ParseFontStyle(" UNDERLINE STRIKEOUT")), " UNDERLINE STRIKEOUT");
  EXPECT_EQ(FontStyleWords(ParseFontStyle("")), "");
}

}  // namespace

// Every key read has an entry in the table; every key at every limit value
// (alone, and all at once) is read within it.
TEST(SpectrumValuesSections, EveryKeyIsReadThroughItsTableAtLimitValues) {
  TScratchDir dir;
  const std::string file = dir / "x.SET", prefix = "SPECTRUM CURSOR READOUT ";
  {
    TReadRecorder recorder;
    TSpectrumValuesState s;
    ASSERT_TRUE(ReadSpectrumValuesSections(file, prefix, 4, 9, s));
    ExpectReadKeysMatchTable(recorder.read, SpectrumValuesKeys(), prefix);
  }
  auto readWith = [&](const std::vector<std::pair<std::string, std::string>> &keys, const std::string &value) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    for (const auto &[section, key] : keys) f << "[" << prefix << section << "]\r\n" << key << "=" << value << "\r\n";
    f.close();
    TSpectrumValuesState s;
    ASSERT_TRUE(ReadSpectrumValuesSections(file, prefix, 4, 9, s));
    EXPECT_GE(s.ActiveChannel, 1);
    EXPECT_LE(s.ActiveChannel, 4);
    for (int c = 1; c <= 4; ++c) {
      EXPECT_GE(s.Channels[static_cast<size_t>(c)].FontSize, 1);
      EXPECT_LE(s.Channels[static_cast<size_t>(c)].FontSize, 72);
    }
  };
  const auto names = KeyNames(SpectrumValuesKeys());
  for (const std::string &value : kLimitValues) {
    SCOPED_TRACE("every key=" + value);
    readWith(names, value);
    for (const auto &name : names) {
      if (name.first.back() > '1' && name.first.back() <= '4') continue;  // channel 1 stands for all
      SCOPED_TRACE("[" + name.first + "] " + name.second);
      readWith({name}, value);
    }
  }
}
