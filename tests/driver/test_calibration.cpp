// Calibration files, the grid's rules, the I/O-address switches, and
// calibration values reaching the simulated box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KeyTableWalk.h"
#include "OwnNamespace.h"
#include "QtTestApp.h"
#include "TestLocale.h"
#include "TestSupport.h"
#include "DriverFixture.h"
#include "driver/CalFile.h"
#include "driver/CalGridLayout.h"
#include "driver/IoAddress.h"
#include "shared/IniValues.h"

namespace fs = std::filesystem;

namespace {

void Spit(const fs::path &p, const std::string &text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

class CalFileTest : public ::testing::Test {
 protected:
  fs::path dir;
  TCalShape shape;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("travune_cal_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    shape.TypeCode = 9;
    shape.InstrumentName = "KV520";
    shape.Rows = 15;
    shape.Ranges = 10;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A distinct value for every slot, inside the 500-byte image's limits.
  static TCalValues Pattern() {
    TCalValues v{};
    for (int r = 1; r <= 17; ++r)
      for (int i = 1; i <= 21; ++i)
        for (int k = 1; k <= 20; ++k) v[r][i][k] = (r * 1000 + i * 37 + k) * (k % 2 ? 1 : -1);
    return v;
  }
};

// The file layout written out by hand: section per row and range label,
// gains then offsets, CRLF lines.
TEST_F(CalFileTest, WrittenFileMatchesHandLayoutAndReadsBack) {
  const TCalValues v = Pattern();
  const fs::path f = dir / "a.cal";
  WriteCalibrationFile(f.string(), shape, v);

  static const char *labels[10] = {"0.200", "0.400", "0.800", "2.000", "4.000",
                                   "8.000", "20.000", "40.000", "80.000", "0.000"};
  std::string expected = "[Common]\r\nInstrument type=KV520\r\n";
  for (int r = 1; r <= 15; ++r)
    for (int i = 1; i <= 10; ++i) {
      expected += "[Ch" + std::to_string(r) + " " + labels[i - 1] + "]\r\n";
      expected += "Calibration gain 1=" + std::to_string(v[r][i][1]) + "\r\n";
      expected += "Calibration gain 2=" + std::to_string(v[r][i][2]) + "\r\n";
      expected += "Calibration offset 1=" + std::to_string(v[r][i][11]) + "\r\n";
      expected += "Calibration offset 2=" + std::to_string(v[r][i][12]) + "\r\n";
    }
  // Blank lines between sections are the INI writer's choice; compare without them.
  std::string got = ReadWholeFile(f);
  std::string compact;
  std::istringstream lines(got);
  for (std::string line; std::getline(lines, line);)
    if (line != "\r" && !line.empty()) compact += line + "\n";
  std::string want;
  std::istringstream wl(expected);
  for (std::string line; std::getline(wl, line);) want += line + "\n";
  EXPECT_EQ(compact, want);

  TCalValues back{};
  ASSERT_EQ(ReadCalibrationFile(f.string(), shape, back), TCalReadResult::Ok);
  for (int r = 1; r <= 15; ++r)
    for (int i = 1; i <= 10; ++i)
      for (int k : {1, 2, 11, 12}) ASSERT_EQ(back[r][i][k], v[r][i][k]) << r << " " << i << " " << k;
  EXPECT_EQ(back[16][1][1], 0);  // rows past the file untouched
}

// The file is the program's own: under a user's comma locale, switched to
// after the application object exists as the program's start does, the C
// locale's bytes are written ("[Ch1 0.200]"), and a file the C locale wrote
// is found and read whole.
TEST_F(CalFileTest, EveryLocaleWritesAndReadsTheCLocalesFile) {
  EnsureQApp();
  const TCalValues v = Pattern();
  const fs::path c = dir / "c.cal";
  TCalValues read{};
  {
    TUserLocale plain("C");
    WriteCalibrationFile(c.string(), shape, v);
    ASSERT_EQ(ReadCalibrationFile(c.string(), shape, read), TCalReadResult::Ok);
  }
  const std::string bytes = ReadWholeFile(c);
  ASSERT_NE(bytes.find("[Ch1 0.200]\r\nCalibration gain 1=" + std::to_string(v[1][1][1])), std::string::npos);
  ASSERT_EQ(read[15][10][12], v[15][10][12]);
  for (const std::string &name : kCommaLocales) {
    TUserLocale user(name);
    ASSERT_EQ(user.Error(), "");
    EXPECT_EQ(CalSectionName(15, 17, 9), "Ch15 80.000") << name;
    const fs::path f = dir / (name + ".cal");
    WriteCalibrationFile(f.string(), shape, v);
    EXPECT_EQ(ReadWholeFile(f), bytes) << name;
    TCalValues back{};
    ASSERT_EQ(ReadCalibrationFile(c.string(), shape, back), TCalReadResult::Ok) << name;
    EXPECT_TRUE(back == read) << name;
  }
}

// Refused files change nothing in the table.
TEST_F(CalFileTest, RefusedFilesChangeNothing) {
  const fs::path good = dir / "good.cal";
  WriteCalibrationFile(good.string(), shape, Pattern());
  const std::string text = ReadWholeFile(good);

  TCalShape awg = shape;
  awg.InstrumentName = "KV520 AWG";
  const fs::path other = dir / "other.cal";
  WriteCalibrationFile(other.string(), awg, Pattern());
  const fs::path upper = dir / "upper.cal";
  Spit(upper, "[Common]\r\nInstrument type=kv520\r\n" + text.substr(text.find("[Ch1")));
  const fs::path truncated = dir / "trunc.cal";
  Spit(truncated, text.substr(0, text.size() / 2));
  const fs::path garbage = dir / "garbage.cal";
  std::string junk;
  for (int i = 0; i < 4000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  Spit(garbage, junk);

  struct Case {
    fs::path file;
    TCalReadResult result;
  } cases[] = {{dir / "missing.cal", TCalReadResult::NotFound},
               {other, TCalReadResult::WrongFile},
               {upper, TCalReadResult::WrongFile},
               {truncated, TCalReadResult::ReadError},
               {garbage, TCalReadResult::WrongFile}};
  for (const Case &c : cases) {
    TCalValues v{};
    v[1][1][1] = 77;
    v[15][10][12] = 78;
    EXPECT_EQ(ReadCalibrationFile(c.file.string(), shape, v), c.result) << c.file;
    EXPECT_EQ(v[1][1][1], 77) << c.file;
    EXPECT_EQ(v[15][10][12], 78) << c.file;
  }
  // The same-model check is exact both ways.
  TCalValues v{};
  EXPECT_EQ(ReadCalibrationFile(good.string(), awg, v), TCalReadResult::WrongFile);
}

// Keys: missing and non-numeric give the midpoint (0), hexadecimal accepted,
// values clamped to the limits, section and key names case-blind.
TEST_F(CalFileTest, KeysDefaultsHexAndClamping) {
  const fs::path f = dir / "k.cal";
  WriteCalibrationFile(f.string(), shape, TCalValues{});
  std::string text = ReadWholeFile(f);
  auto put = [&](const std::string &section, const std::string &key, const std::string &value) {
    const auto s = text.find("[" + section + "]");
    const auto k = text.find(key + "=", s);
    const auto e = text.find("\r\n", k);
    text.replace(k, e - k, key + "=" + value);
  };
  put("Ch3 0.400", "Calibration gain 1", "40000");
  put("Ch3 0.400", "Calibration gain 2", "0x10");
  put("Ch3 0.400", "Calibration offset 1", "$FF");
  put("Ch3 0.400", "Calibration offset 2", "abc");
  put("Ch4 0.200", "Calibration gain 1", "-99999");
  // Another letter case in a section name and a key name.
  text.replace(text.find("[Ch5 2.000]"), 11, "[CH5 2.000]");
  text.replace(text.find("Calibration gain 2", text.find("[CH5 2.000]")), 18, "CALIBRATION GAIN 2");
  put("CH5 2.000", "CALIBRATION GAIN 2", "5");
  // A key gone.
  {
    const auto s = text.find("[Ch6 0.800]");
    const auto k = text.find("Calibration offset 2=", s);
    text.erase(k, text.find("\r\n", k) + 2 - k);
  }
  Spit(f, text);

  TCalValues v{};
  v[6][3][12] = 55;
  ASSERT_EQ(ReadCalibrationFile(f.string(), shape, v), TCalReadResult::Ok);
  EXPECT_EQ(v[3][2][1], 32767);
  EXPECT_EQ(v[3][2][2], 16);
  EXPECT_EQ(v[3][2][11], 255);
  EXPECT_EQ(v[3][2][12], 0);
  EXPECT_EQ(v[4][1][1], -32768);
  EXPECT_EQ(v[5][4][2], 5);
  EXPECT_EQ(v[6][3][12], 0);

  TCalShape wide = shape;  // the 2000-byte image's limits
  wide.Keys = CalibrationFileKeys(false);
  ASSERT_EQ(ReadCalibrationFile(f.string(), wide, v), TCalReadResult::Ok);
  EXPECT_EQ(v[3][2][1], 40000);
}

// Saving merges into the old file: its other sections survive; a failure
// leaves the old file as it was.
TEST_F(CalFileTest, SaveMergesAndFailureKeepsOldFile) {
  const fs::path f = dir / "m.cal";
  Spit(f, "[Common]\r\nInstrument type=VRK336\r\nNote=kept\r\n[Ch16 0.200]\r\nCalibration gain 1=9\r\n");
  WriteCalibrationFile(f.string(), shape, Pattern());
  const std::string text = ReadWholeFile(f);
  EXPECT_NE(text.find("Instrument type=KV520\r\n"), std::string::npos);
  EXPECT_NE(text.find("Note=kept"), std::string::npos);
  EXPECT_NE(text.find("[Ch16 0.200]\r\nCalibration gain 1=9"), std::string::npos);

  const fs::path ro = dir / "ro";
  fs::create_directories(ro);
  const fs::path g = ro / "g.cal";
  WriteCalibrationFile(g.string(), shape, TCalValues{});
  const std::string before = ReadWholeFile(g);
  // A folder that takes no new file, for root as well: mounted read-only.
  const TReadOnlyRun readOnly = RunWithFolderReadOnly(ro.string(), [&] {
    try {
      WriteCalibrationFile(g.string(), shape, Pattern());
    } catch (...) {
      return std::string("refused");
    }
    return std::string("written");
  });
  EXPECT_EQ(ReadWholeFile(g), before);
  if (!readOnly.why.empty()) GTEST_SKIP() << "cannot run the read-only folder's part: " << readOnly.why;
  EXPECT_EQ(readOnly.result, "refused");
}

TEST(CalFileNames, SectionsAndRows) {
  EXPECT_EQ(CalSectionName(1, 9, 1), "Ch1 0.200");
  EXPECT_EQ(CalSectionName(15, 17, 9), "Ch15 80.000");
  EXPECT_EQ(CalSectionName(2, 9, 10), "Ch2 0.000");
  EXPECT_EQ(CalSectionName(1, 0, 4), "Ch1 0.000");
  EXPECT_EQ(CalGainKey(1, 1), "Calibration gain");
  EXPECT_EQ(CalOffsetKey(2, 2), "Calibration offset 2");
  EXPECT_EQ(CalFileRows(9, 2, true), 15);
  EXPECT_EQ(CalFileRows(0, 2, false), 2);
  EXPECT_EQ(CalFileRows(0, 2, true), 3);
  EXPECT_EQ(CalShownRows(9, 2, true), 16);
}

TEST(CalGridLayoutTest, ShapeAndRefusals) {
  TCalGridLayout g;
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 12);
  g.SetGainsPerChannel(2);
  g.SetOffsetsPerChannel(2);
  g.SetNumberOfChannels(16);
  EXPECT_EQ(g.ColCount(), 65);
  // A mixed-mode group past the sixteen captions is not drawn.
  g.SetMixedMeasureMode(true);
  EXPECT_EQ(g.ColCount(), 65);
  g.SetNumberOfChannels(15);
  EXPECT_EQ(g.ColCount(), 65);
  g.SetNumberOfChannels(0);
  g.SetNumberOfChannels(17);
  EXPECT_EQ(g.NumberOfChannels(), 15);

  // Columns 5..8 are group 2: gains 1 and 2, offsets 1 and 2.
  EXPECT_EQ(g.Column(6).Group, 2);
  EXPECT_TRUE(g.Column(6).Gain);
  EXPECT_EQ(g.Column(6).Index, 2);
  EXPECT_FALSE(g.Column(7).Gain);
  EXPECT_EQ(g.Column(7).Index, 1);
  EXPECT_EQ(g.GainCol(2, 1), 5);
  EXPECT_EQ(g.OffsetCol(2, 2), 8);

  g.GainLimits[1] = {-32768, 32767};
  g.OffsetLimits[2] = {-10, 10};
  EXPECT_EQ(g.LimitText(1), "-32768..32767");
  EXPECT_EQ(g.LimitText(2), "0..255");
  EXPECT_EQ(g.LimitText(3), "0..4095");
  EXPECT_EQ(g.LimitText(4), "-10..10");
  EXPECT_EQ(g.LimitText(0), "");
  struct Case {
    int col;
    const char *text;
    bool ok;
  } cases[] = {{1, "32767", true}, {1, "32768", false}, {1, "-32768", true}, {1, "-", false},
               {2, "30", true},    {2, "300", false},   {2, "-1", false},    {3, "4095", true},
               {3, "4096", false}, {4, "-10", true},    {4, "11", false},    {2, "1a", false},
               {2, "", false},     {0, "1", false}};
  for (const Case &c : cases) EXPECT_EQ(g.Accepts(c.col, c.text), c.ok) << c.col << " " << c.text;
  // While typed, an entry may stand as long as more digits can still make it fit.
  const Case typing[] = {{1, "-", true},  {1, "-5", true},  {1, "-327689", false}, {1, "", true},   {4, "-", true},
                         {4, "-11", false}, {4, "+", true},  {4, "20", false},      {2, "-", false}, {2, "26", true},
                         {2, "256", false}, {2, "2a", false}, {0, "1", false}};
  for (const Case &c : typing) EXPECT_EQ(g.MayBecomeAccepted(c.col, c.text), c.ok) << c.col << " " << c.text;
  g.GainLimits[2] = {100, 255};
  EXPECT_TRUE(g.MayBecomeAccepted(2, "1"));
  EXPECT_FALSE(g.Accepts(2, "1"));
  EXPECT_FALSE(g.MayBecomeAccepted(2, "3"));
}

TEST(IoAddressTest, SwitchesSpinAndValidity) {
  EXPECT_EQ(IoAddress::Switches(0x378, 7), "1111011");
  EXPECT_EQ(IoAddress::Switches(0x378, 8), "01111011");
  EXPECT_EQ(IoAddress::Switches(0x378, 6), "");
  for (int a = 0; a < 1024; a += 8) {
    EXPECT_EQ(IoAddress::FromSwitches(IoAddress::Switches(a, 7)), a);
    EXPECT_EQ(IoAddress::FromSwitches(IoAddress::Switches(a, 8)), a);
  }
  EXPECT_TRUE(IoAddress::Valid(0x378));
  EXPECT_FALSE(IoAddress::Valid(0x3B0));
  EXPECT_FALSE(IoAddress::Valid(0x2F9));
  EXPECT_FALSE(IoAddress::Valid(0xF8));
  EXPECT_EQ(IoAddress::Up(0x3F8), 0);
  EXPECT_EQ(IoAddress::Down(0), 0x3F8);
  EXPECT_EQ(IoAddress::Down(0x37A), 0x378);
  EXPECT_EQ(IoAddress::Up(0x37A), 0x380);
  int a = -1;
  std::string cleaned;
  ASSERT_TRUE(IoAddress::Parse("3g8", a, cleaned));
  EXPECT_EQ(cleaned, "38");
  EXPECT_EQ(a, 0x38);
  EXPECT_FALSE(IoAddress::Parse("3788", a, cleaned));  // four digits are not an address
  EXPECT_FALSE(IoAddress::Parse("zz", a, cleaned));
}

// The box's gain errors are compensated by the calibration: a changed gain,
// applied, changes the recorded amplitude; the file round trip keeps it.
class CalSimBox : public DriverFixture {};

TEST_F(CalSimBox, AppliedGainChangesAmplitudeAndFileKeepsIt) {
  MakeFound(SineConfig(1000, 0.5));
  PushCh1({1, 100000, 2000, 1000, 0.05});
  auto peakToPeak = [&] {
    EXPECT_TRUE(Acquire());
    EXPECT_TRUE(Acquire());
    const uint16_t *b = hw->pSamples[1];
    const auto [lo, hi] = std::minmax_element(b + 10, b + 1990);
    return double(*hi) - double(*lo);
  };
  const double before = peakToPeak();
  ASSERT_GT(before, 5000);

  TCalValues v{};
  DriverToCalValues(*hw, v, 17);
  const TCalValues factory = v;
  for (int i = 1; i <= hw->nRanges; ++i) v[1][i][1] += 30;
  ApplyCalFileValues(v, *hw, false);
  const double after = peakToPeak();
  EXPECT_GT(std::fabs(after / before - 1), 0.03) << before << " " << after;

  // Save, then a fresh driver (a restart) loads it and runs as applied.
  const fs::path f = fs::temp_directory_path() / ("travune_calsim_" + std::to_string(::getpid()) + ".cal");
  WriteCalibrationFile(f.string(), CalShapeOf(*hw, false), v);
  MakeFound(SineConfig(1000, 0.5));
  PushCh1({1, 100000, 2000, 1000, 0.05});
  EXPECT_NEAR(peakToPeak(), before, before * 0.01);
  TCalValues loaded = factory;
  ASSERT_EQ(ReadCalibrationFile(f.string(), CalShapeOf(*hw, false), loaded), TCalReadResult::Ok);
  ApplyCalFileValues(loaded, *hw, false);
  EXPECT_NEAR(peakToPeak(), after, before * 0.01);
  fs::remove(f);
}

// Every calibration row's gain acts on the range the grid names the row by,
// in proportion, on both EEPROM layouts: a steady input read with the gain
// at a quarter of its factory value F, then twice and four times that
// quarter b, reads input x value / F. Channel 1 alone at twice the top rate
// is sampled by both converters in turn, the other one calibrated by the
// channel-2 row (its gain on the small layout, its second gain on the large
// one): a value there moves the record's mean by half as much, input x
// (1 + value / F) / 2.
TEST_F(CalSimBox, EveryRowsGainActsOnItsRangeInProportion) {
  struct Layout {
    bool small;
    std::vector<double> rowRanges;  // the range each row of the tables acts on
  } layouts[] = {{true, {0.02, 0.04, 0.1, 0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80}},
                 {false, {0.1, 0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80}}};
  struct Path {
    const char *name;
    int channel;  // the channel measured alone
    bool doubleRate;
    int row, smallValue, largeValue;  // the gain changed
  } paths[] = {
      {"channel 1", 1, false, 1, 1, 1},
      {"channel 2", 2, false, 2, 1, 1},
      {"channel 1 at double rate, its converter", 1, true, 1, 1, 1},
      {"channel 1 at double rate, the other converter", 1, true, 2, 1, 2},
  };
  for (const Layout &l : layouts) {
    for (size_t i = 1; i <= l.rowRanges.size(); ++i) {
      const double range = l.rowRanges[i - 1];
      if (range < 0.1) continue;  // below the ranges the box offers
      TSimConfig c;
      c.SmallEeprom = l.small;
      for (TSimSignal &sig : c.Signals) {
        sig.Shape = ssDc;
        sig.Offset = 0.2 * range;
        sig.Noise = range / 64;  // two converter steps: the mean resolves a fraction of one
      }
      MakeFound(c);
      ASSERT_EQ(hw->bSmallEeprom, l.small);
      EXPECT_NEAR(double(hw->CalibrationRowRange(int(i))), range, 1e-9 * range) << "row " << i;
      for (const Path &p : paths) {
        SCOPED_TRACE(std::string(l.small ? "small" : "large") + " layout, row " + std::to_string(i) + " (" +
                     std::to_string(range) + " V), " + p.name);
        hw->RestoreFactoryCalibration();
        int32_t &gain = hw->CalibrationGains[p.row][i][l.small ? p.smallValue : p.largeValue];
        const double factory = gain, base = std::floor(factory / 4);
        ASSERT_GE(base, 8);
        for (const int f : {1, 2, 4}) {
          gain = int32_t(base) * f;
          hw->ApplyCalibrationTables();
          Push([&](TKV520 &d) {
            d.SetMeasureMode(p.channel == 1 ? mCh1 : mCh2);
            d.SetChannelAutoRanging(p.channel, false);
            d.SetChannelSensitivity(p.channel, range);
            d.SetChannelCoupling(p.channel, 1);
            d.SetSampleFreq(p.doubleRate ? 2 * hw->rMaxSampleFreq : 1e6);
            d.SetRecordLength(4000);
            d.SetPostSamples(2000);
            d.SetTriggerSource(tsNoTrig);
            d.SetTrigTimeOut(0.01);
          });
          // The first record after a change may be short.
          ASSERT_TRUE(Acquire());
          ASSERT_TRUE(Acquire());
          ASSERT_EQ(hw->bDoubleRateActive, p.doubleRate);
          double sum = 0;
          for (int k = 10; k < 3990; ++k) sum += (hw->pSamples[p.channel][k] - 32768.0) / 32768.0 * range;
          const double reading = sum / 3980, share = gain / factory;
          const double expected = 0.2 * range * (p.doubleRate ? (1 + share) / 2 : share);
          EXPECT_NEAR(reading, expected, 0.01 * 0.2 * range) << "gain " << gain << " of " << factory;
        }
      }
    }
  }
}

// Each entry of a file is held to what the driver can use of it on the
// EEPROM layout found (a gain DAC takes a byte, a value table 16 bits), not
// merely to the general limits; entries the driver does not read keep those.
// The factory calibration of either layout loads back unchanged.
TEST_F(CalSimBox, FileValuesAreHeldToWhatTheDriverUses) {
  struct Case {
    int row, range, slot;  // slot: gain k at k, offset k at 10 + k
    int32_t written, read;
  };
  const struct {
    bool small;
    std::vector<Case> cases;
  } layouts[] = {
      {false,
       {{1, 5, 1, 300, 255},          // channel gain DAC
        {1, 5, 2, -1, 0},             // its cross gain
        {1, 5, 11, 70000, 65535},     // offset, 16 bits unsigned
        {4, 2, 11, 65535, 32767},     // trigger offset, 16 bits signed
        {5, 3, 1, 256, 255},          // meter control value
        {9, 4, 12, 65535, 65535},     // generator table
        {3, 2, 1, 70000, 65535}}},    // not read on this layout: the general limits
      {true,
       {{1, 5, 1, 40000, 32767},      // gain word with bit 15 clear
        {1, 5, 11, 256, 255},         // offset DAC byte
        {7, 2, 2, -3, 0},             // meter control value
        {15, 1, 1, 65535, 65535},     // generator band scale, 16 bits unsigned
        {3, 1, 1, -40000, -32768}}},  // DC-level scale
  };
  const fs::path f = fs::temp_directory_path() / ("travune_callimits_" + std::to_string(::getpid()) + ".cal");
  for (const auto &layout : layouts) {
    TSimConfig config = SineConfig();
    config.SmallEeprom = layout.small;
    MakeFound(config);
    const TCalShape shape = CalShapeOf(*hw, false);
    TCalValues factory{};
    DriverToCalValues(*hw, factory, 17);
    WriteCalibrationFile(f.string(), shape, factory);
    TCalValues v{};
    ASSERT_EQ(ReadCalibrationFile(f.string(), shape, v), TCalReadResult::Ok);
    for (int r = 1; r <= 15; ++r)
      for (int i = 1; i <= 10; ++i)
        for (int k : {1, 2, 11, 12}) ASSERT_EQ(v[r][i][k], factory[r][i][k]) << layout.small << " " << r << " " << i;

    TCalValues out = factory;
    for (const Case &c : layout.cases) out[c.row][c.range][c.slot] = c.written;
    WriteCalibrationFile(f.string(), shape, out);
    ASSERT_EQ(ReadCalibrationFile(f.string(), shape, v), TCalReadResult::Ok);
    for (const Case &c : layout.cases)
      EXPECT_EQ(v[c.row][c.range][c.slot], c.read) << layout.small << " row " << c.row << " slot " << c.slot;
  }
  fs::remove(f);
}

// Both layouts (with the mixed-mode row): reading a file looks up no key
// without an entry in the layout's table and every entry is read; every key
// of every section at each limit value opens and stays within its entry,
// an integer beyond it at the nearest bound and anything else at 0, as the
// files were read before.
TEST_F(CalSimBox, EveryCalibrationKeyIsHeldToItsTable) {
  const fs::path f = fs::temp_directory_path() / ("travune_calwalk_" + std::to_string(::getpid()) + ".cal");
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small ? "500-byte image" : "2000-byte image");
    TSimConfig config = SineConfig();
    config.SmallEeprom = small;
    MakeFound(config);
    const TCalShape shape = CalShapeOf(*hw, true);
    ASSERT_EQ(shape.Keys.data(), CalibrationFileKeys(small).data());
    TCalValues factory{};
    DriverToCalValues(*hw, factory, 17);
    WriteCalibrationFile(f.string(), shape, factory);
    {
      TReadRecorder recorder;
      TCalValues v{};
      ASSERT_EQ(ReadCalibrationFile(f.string(), shape, v), TCalReadResult::Ok);
      ExpectReadKeysMatchTable(recorder.read, shape.Keys);
    }
    for (const std::string &value : kLimitValues) {
      SCOPED_TRACE(value);
      std::string text = "[Common]\r\nInstrument type=" + shape.InstrumentName + "\r\n";
      for (int r = 1; r <= shape.Rows; ++r)
        for (int i = 1; i <= shape.Ranges; ++i) {
          text += "[" + CalSectionName(r, shape.TypeCode, i) + "]\r\n";
          for (int k = 1; k <= 2; ++k)
            text += CalGainKey(2, k) + "=" + value + "\r\n" + CalOffsetKey(2, k) + "=" + value + "\r\n";
        }
      Spit(f, text);
      TCalValues v{};
      ASSERT_EQ(ReadCalibrationFile(f.string(), shape, v), TCalReadResult::Ok);
      int64_t n = 0;
      const bool integer = TryStrToWideInt(value, n);
      for (int r = 1; r <= shape.Rows; ++r)
        for (int k = 1; k <= 2; ++k)
          for (const bool gain : {true, false}) {
            const TCalLimits l = hw->GetCalibrationLimits(r, gain, k);
            const int32_t want = integer ? int32_t(std::clamp<int64_t>(n, l.Min, l.Max)) : 0;
            for (int i = 1; i <= shape.Ranges; ++i)
              ASSERT_EQ(v[r][i][gain ? k : 10 + k], want) << "row " << r << " range " << i << " k " << k;
          }
      ApplyCalFileValues(v, *hw, true);
    }
  }
  fs::remove(f);
}

// The small layout's tables reach two ranges above those offered (40 V and
// 80 V): its files carry all twelve under names of their own, a file written
// with the ten ranges before still opens and leaves the top two as they were,
// and a reader of ten ranges takes a twelve-range file. The large layout's
// files keep their ten sections.
TEST_F(CalSimBox, SmallLayoutFilesCarryEveryRangeTheDriverCalibrates) {
  const fs::path f = fs::temp_directory_path() / ("travune_cal12_" + std::to_string(::getpid()) + ".cal");
  TSimConfig config = SineConfig();
  config.SmallEeprom = true;
  MakeFound(config);
  const TCalShape shape = CalShapeOf(*hw, false);
  ASSERT_EQ(shape.Ranges, 12);
  TCalValues out{};
  DriverToCalValues(*hw, out, 17);
  for (int i : {10, 11, 12}) {
    out[1][i][1] = 1000 + i;
    out[5][i][11] = -100 - i;
  }
  WriteCalibrationFile(f.string(), shape, out);
  const std::string text = ReadWholeFile(f);
  for (const char *section : {"[Ch1 0.000]", "[Ch1 400.000]", "[Ch15 800.000]"})
    EXPECT_NE(text.find(section), std::string::npos) << section;
  TCalValues back{};
  ASSERT_EQ(ReadCalibrationFile(f.string(), shape, back), TCalReadResult::Ok);
  for (int r = 1; r <= 15; ++r)
    for (int i = 1; i <= 12; ++i)
      for (int k : {1, 2, 11, 12}) ASSERT_EQ(back[r][i][k], out[r][i][k]) << r << " " << i << " " << k;

  TCalShape ten = shape;  // as written and read before
  ten.Ranges = 10;
  TCalValues older{};
  ASSERT_EQ(ReadCalibrationFile(f.string(), ten, older), TCalReadResult::Ok);
  EXPECT_EQ(older[1][10][1], 1010);
  EXPECT_EQ(older[1][11][1], 0);
  fs::remove(f);
  WriteCalibrationFile(f.string(), ten, out);
  TCalValues kept{};
  kept[1][11][1] = 77;
  ASSERT_EQ(ReadCalibrationFile(f.string(), shape, kept), TCalReadResult::Ok);
  EXPECT_EQ(kept[1][10][1], 1010);
  EXPECT_EQ(kept[1][11][1], 77);
  EXPECT_EQ(kept[5][12][11], 0);

  fs::remove(f);
  MakeFound(SineConfig());
  ASSERT_FALSE(hw->bSmallEeprom);
  EXPECT_EQ(CalShapeOf(*hw, false).Ranges, 10);
  WriteCalibrationFile(f.string(), CalShapeOf(*hw, false), out);
  EXPECT_EQ(ReadWholeFile(f).find("400.000"), std::string::npos);
  fs::remove(f);
}

}  // namespace
