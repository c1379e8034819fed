// The key tables of the settings files and "Quorel.ini": every key read has
// an entry, and every value a file can give is held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KeyTableWalk.h"
#include "TestSupport.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"

namespace {

bool HoldsNumber(TKeyTable table, const std::string &section, const std::string &key) {
  const TKeyEntry *entry = FindKeyEntry(table, section, key);
  return entry->Kind == TKeyKind::Integer || entry->Kind == TKeyKind::Float || entry->Kind == TKeyKind::Bool ||
         entry->Highest > entry->Lowest;
}

class KeyTableTest : public ::testing::Test {
 protected:
  std::string Path(const std::string &name = "a.set") const { return scratch.Path() + "/" + name; }
  void Put(const std::string &text, const std::string &name = "a.set") const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  TScratchDir scratch;
};

// What a file's numbers must leave true whatever they are.
void ExpectHorizontalRelations(const TSettings &s) {
  EXPECT_GE(s.lRecordLength(), kMinFileRecordLength);
  EXPECT_LE(s.lRecordLength(), kMaxFileRecordLength);
  EXPECT_GE(s.lPostSamples(), 0);
  EXPECT_LE(s.lPostSamples(), s.lRecordLength());
  EXPECT_EQ(s.lPreSamples(), s.lRecordLength() - s.lPostSamples());
  EXPECT_GE(s.lHorOffset(), 0);
  EXPECT_LE(s.lHorOffset(), s.lRecordLength());
  // The pre-trigger value gives the pre-trigger samples, whatever its kind.
  const Extended pre = s.ptPreTrigKind() == ptTime         ? s.rPreTrigValue() * s.rSampleFrequency()
                       : s.ptPreTrigKind() == ptPercentage ? s.rPreTrigValue() / 100 * s.lRecordLength()
                                                           : s.rPreTrigValue();
  EXPECT_NEAR(pre, s.lPreSamples(), 0.5L);
  EXPECT_GE(s.rSampleFrequency(), kMinFileSampleFrequency);
  EXPECT_LE(s.rSampleFrequency(), kMaxFileSampleFrequency);
}

// Every number the settings write back lies within its key's entry.
void ExpectSavedWithinTable(const TSettings &s) {
  struct TNumberKey {
    std::string section, key;
    const TKeyEntry *entry;
  };
  static const std::vector<TNumberKey> numbers = [] {
    std::vector<TNumberKey> v;
    for (const auto &[section, key] : KeyNames(SettingsFileKeys())) {
      const TKeyEntry *entry = FindKeyEntry(SettingsFileKeys(), section, key);
      if (entry->Kind == TKeyKind::Integer || entry->Kind == TKeyKind::Float) v.push_back({section, key, entry});
    }
    return v;
  }();
  TIniFile saved;
  ASSERT_TRUE(s.SaveToIni(saved));
  for (const TNumberKey &n : numbers) {
    if (!saved.ValueExists(n.section, n.key)) continue;
    Extended v = 0;
    ASSERT_TRUE(TryStrToFloat(saved.ReadString(n.section, n.key, ""), v)) << n.section << "/" << n.key;
    EXPECT_GE(v, n.entry->Lowest) << n.section << "/" << n.key;
    EXPECT_LE(v, n.entry->Highest) << n.section << "/" << n.key;
  }
}

}  // namespace

// Reading a full file looks up no key that its table lacks, and the table
// has no key that is never read.
TEST_F(KeyTableTest, EveryKeyReadHasAnEntryInItsTable) {
  struct TKind {
    const char *name;
    TKeyTable table;
    std::function<void()> read;
  };
  TSettings written;
  ASSERT_TRUE(written.SaveToFile(Path()));
  TApplicationSettings app;
  app.SetCalibrationFileName("cal.ini");  // the key under it is read only then
  app.SaveToIniFile(Path("Quorel.ini"), true);
  const TKind kinds[] = {
      {"settings file", SettingsFileKeys(), [&] { TSettings().LoadFromFile(Path(), 15); }},
      {"Quorel.ini", ProgramIniKeys(),
       [&] {
         TApplicationSettings().LoadFromIniFile(Path("Quorel.ini"));
         ReadStartupSettingsFileName(Path("Quorel.ini"));
       }},
  };
  for (const TKind &k : kinds) {
    SCOPED_TRACE(k.name);
    TReadRecorder recorder;
    k.read();
    ExpectReadKeysMatchTable(recorder.read, k.table);
  }
  // A reader that asks for a key without an entry is stopped at once.
  TIniFile empty;
  EXPECT_THROW(TKeyReader(empty, SettingsFileKeys()).Integer("Horizontal", "NoSuchKey"), std::logic_error);
}

// Every key of the settings files at every limit value: the relations
// between the horizontal keys hold, and every number is back within its entry.
TEST_F(KeyTableTest, SettingsFileKeysAtLimitValuesAreHeldToTheTable) {
  for (const std::string &value : kLimitValues) {
    std::string all;
    for (const auto &[section, key] : KeyNames(SettingsFileKeys())) {
      all += "[" + section + "]\r\n" + key + "=" + value + "\r\n";
      if (!HoldsNumber(SettingsFileKeys(), section, key)) continue;
      SCOPED_TRACE("[" + section + "] " + key + "=" + value);
      Put("[" + section + "]\r\n" + key + "=" + value + "\r\n");
      TSettings s;
      ASSERT_NO_THROW(s.LoadFromFile(Path(), 15));
      ExpectHorizontalRelations(s);
      ExpectSavedWithinTable(s);
    }
    SCOPED_TRACE("every key=" + value);
    Put(all);
    TSettings s;
    ASSERT_NO_THROW(s.LoadFromFile(Path(), 15));
    ExpectHorizontalRelations(s);
    ExpectSavedWithinTable(s);
  }
}

// In-range values that contradict one another: the record, the trigger
// position and the view are made to fit each other.
TEST_F(KeyTableTest, HorizontalKeysInRangeAreMadeToFitEachOther) {
  for (const char *length : {"1", "10", "11", "132000"})
    for (const char *post : {"0", "11", "132000"})
      for (const char *kind : {"Time", "Percentage", "Samples"})
        for (const char *pre : {"0", "50", "100", "131999", "1.32e11"})
          for (const char *offset : {"0", "132000"}) {
            const std::string file = std::string("[Horizontal]\r\nRecordLength=") + length +
                                     "\r\nPostSamples=" + post + "\r\nPreTrigKind=" + kind +
                                     "\r\nPreTrigValue=" + pre + "\r\nOffset=" + offset +
                                     "\r\nSampleFrequency=1e8\r\nGain=132000\r\n";
            SCOPED_TRACE(file);
            Put(file);
            TSettings s;
            ASSERT_NO_THROW(s.LoadFromFile(Path(), 15));
            ExpectHorizontalRelations(s);
          }
}

// The same for "Quorel.ini": its numbers are back within their entries.
TEST_F(KeyTableTest, ProgramIniKeysAtLimitValuesAreHeldToTheTable) {
  for (const auto &[section, key] : KeyNames(ProgramIniKeys()))
    for (const std::string &value : kLimitValues) {
      if (!HoldsNumber(ProgramIniKeys(), section, key)) continue;
      SCOPED_TRACE("[" + section + "] " + key + "=" + value);
      Put("[" + section + "]\r\n" + key + "=" + value + "\r\n", "Quorel.ini");
      TApplicationSettings a;
      ASSERT_NO_THROW(a.LoadFromIniFile(Path("Quorel.ini")));
      for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_GE(a.GetMouseAdjustSens(ch), 1);
        EXPECT_LE(a.GetMouseAdjustSens(ch), 1000);
        EXPECT_TRUE(std::isfinite(a.OhmZeroOffsets[ch]));
      }
      EXPECT_GE(a.nMouseAdjustSensHor(), 1);
      EXPECT_LE(a.nMouseAdjustSensHor(), 1000);
      EXPECT_TRUE(std::isfinite(a.GeneratorFreq()));
      EXPECT_GE(a.GeneratorFreq(), 0);
    }
}

TEST(KeyTable, LimitsAndDefaults) {
  constexpr TKeyEntry kNearest{"S", "K", TKeyKind::Float, 1, 10, "5", TOutside::Nearest};
  constexpr TKeyEntry kPositive{"S", "K", TKeyKind::Float, 1, 10, "5", TOutside::NearestPositive};
  constexpr TKeyEntry kDefault{"S", "K", TKeyKind::Float, 1, 10, "5", TOutside::Default};
  constexpr TKeyEntry kRefuse{"S", "K", TKeyKind::Float, 1, 10, "5", TOutside::Refuse};
  struct TCase {
    const TKeyEntry &entry;
    long double in, out;
  } cases[] = {
      {kNearest, 3, 3},          {kNearest, 0, 1},        {kNearest, 1e300L, 10},
      {kNearest, -1e300L, 1},    {kNearest, NAN, 5},      {kNearest, INFINITY, 10},
      {kPositive, 0, 5},         {kPositive, -1, 5},      {kPositive, 0.5L, 1},
      {kPositive, 1e300L, 10},   {kDefault, 0, 5},        {kDefault, 11, 5},
      {kDefault, 10, 10},        {kRefuse, 10, 10},       {kRefuse, NAN, 5},
  };
  for (const TCase &c : cases) EXPECT_EQ(HoldToEntry(c.entry, c.in), c.out) << c.in;
  EXPECT_THROW(HoldToEntry(kRefuse, 11), std::out_of_range);
  constexpr TKeyEntry kTable[] = {{"Ch#", "Ch# Level", TKeyKind::Float}};
  EXPECT_NE(FindKeyEntry(kTable, "ch3", "CH3 level"), nullptr);
  EXPECT_EQ(FindKeyEntry(kTable, "Ch5", "Ch5 Level"), nullptr);
  EXPECT_EQ(FindKeyEntry(kTable, "Ch1", "Ch12 Level"), nullptr);
  // '*': a run of digits, points and blanks (also none), nothing else.
  constexpr TKeyEntry kRuns[] = {{"Ch1 *", "Line *", TKeyKind::Text},
                                 {"Ch* *", "Calibration gain*", TKeyKind::WideInteger}};
  EXPECT_EQ(FindKeyEntry(kRuns, "ch1 0.200", "Line 12"), &kRuns[0]);
  EXPECT_EQ(FindKeyEntry(kRuns, "Ch12 0.200", "Line 12"), nullptr);
  EXPECT_EQ(FindKeyEntry(kRuns, "Ch1 x", "Line 1"), nullptr);
  EXPECT_EQ(FindKeyEntry(kRuns, "Ch12 800.000", "Calibration gain"), &kRuns[1]);
  EXPECT_EQ(FindKeyEntry(kRuns, "Ch12 800.000", "Calibration gain 10"), &kRuns[1]);
  EXPECT_EQ(FindKeyEntry(kRuns, "Ch12 800.000", "Calibration gainx"), nullptr);
}
