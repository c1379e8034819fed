/*
 * Checks that TSettings survives a trip through its settings file, and what it does with files
 * that are damaged, partial, missing or unwritable. The tests share a fixture that owns a scratch
 * folder: they save or hand-write a file there, load it into a second object or read single keys
 * back as text, and compare. Two sets of defaults matter throughout: the values a new TSettings
 * holds and the values a read gives for an absent key, which can differ. Sensitivity, for
 * instance, is 80 in a new object but 0.2 when its section is read without the key. Where a result
 * could pass by accident, the tests first set the object to something else.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "TestSupport.h"
#include "settings_snapshot.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"

namespace fs = std::filesystem;

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string &name = "a.set") const { return (dir / name).string(); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text is on disk before a test loads it. Binary mode keeps line ends as the tests spell them;
  // both \r\n and plain \n files are loaded here.
  void Put(const std::string &text, const std::string &name = "a.set") const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  // Opens the file anew on each call, so it sees what is on disk and not what a TSettings holds.
  // The fallback text makes an absent key show up as such, as "Ch3 Level" does in ValueForms.
  std::string Value(const std::string &section, const std::string &key) const {
    return TIniFile(Path()).ReadString(section, key, "<missing>");
  }

  TScratchDir scratch;
  // Must stay declared after scratch: members are initialised in declaration order, and this one
  // takes its value from scratch.Path().
  const fs::path dir{scratch.Path()};
};

// What the file does not carry, and AVOMeasureMode, which reading the "Ch2"
// section always sets back to ScopeMeasure.
TSnapshot FileSnapshot(const TSettings &s) {
  TSnapshot m = Snapshot(s);
  EraseKeys(m, {"nFFTAveragingNumber", "nCurrFFTAvgNumber", "bIsolateHarmonics",
                "byPxiExtTrigSwitches", "byPXIExtTrigSlopes", "bDFTMode", "MaxSampleCode",
                "TrigLevelCode", "TrigHystCode", "AVOMeasureMode"});
  return m;
}

}  // namespace

// Each case starts from the same non-default filling and then changes one aspect, so that values
// the filling cannot hold at the same time, such as two measure modes, each get a round trip.
TEST_F(SettingsFileTest, WrittenFileReadsBackEqual) {
  struct Case {
    std::string name;
    std::function<void(TSettings &)> tweak;
  };
  std::vector<Case> cases = {
      {"non-default", [](TSettings &) {}},
      {"mCh3", [](TSettings &s) { s.SetMeasureMode(mCh3); }},
      {"mCh4", [](TSettings &s) { s.SetMeasureMode(mCh4); }},
      {"mXY", [](TSettings &s) { s.SetMeasureMode(mXY); }},
      {"rmRef3", [](TSettings &s) { s.SetReferenceMode(rmRef3); }},
      {"rmRef4", [](TSettings &s) { s.SetReferenceMode(rmRef4); }},
      {"AmpRange0m", [](TSettings &s) { s.SetAmpMeterSens(AmpRange0m); }},
      {"OhmRange0R", [](TSettings &s) { s.SetOhmMeterSens(OhmRange0R); }},
      {"wtCosineTaper", [](TSettings &s) { s.SetWindowtype(wtCosineTaper); }},
      {"percentage pre-trigger", [](TSettings &s) {
         s.SetPreTrigKind(ptPercentage);
         s.SetPreTrigValue(12.5L);
       }},
      {"time pre-trigger", [](TSettings &s) {
         s.SetPreTrigKind(ptTime);
         s.SetPreTrigValue(0.0004L);
       }},
      {"manual levels on 3 and 4", [](TSettings &s) {
         // The levels become -5.25 for channel 3 and -7 for channel 4. These and the hysteresis of
         // 0.125 are exact in binary, and differing levels would reveal swapped channels. The
         // automatic modes are switched off because an automatic mode is written as a word in
         // place of the number.
         for (int ch : {3, 4}) {
           s.SetAutoLevelMode(ch, 0);
           s.SetAutoHystMode(ch, 0);
           s.SetTrigLevel(ch, -1.75L * ch);
           s.SetTrigHysteresis(ch, 0.125L);
         }
       }},
  };
  // Relies on the math modes being consecutive from mmNone to mmCh2DivCh1; a mode added after the
  // last one is not covered until this bound moves. The lambda captures m by value because it runs
  // after the loop has ended.
  for (int m = mmNone; m <= mmCh2DivCh1; ++m)
    cases.push_back({"math " + std::to_string(m),
                     [m](TSettings &s) { s.SetMathMode(static_cast<TMathMode>(m)); }});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both objects are new for each case, so nothing carries over from the case before, although
    // the cases share one file path.
    TSettings src;
    FillNonDefault(src);
    c.tweak(src);
    ASSERT_TRUE(src.SaveToFile(Path()));
    TSettings back;
    // 15 selects the four channel sections; a smaller mask would leave some channels at their
    // initial values and the comparison would fail.
    ASSERT_TRUE(back.LoadFromFile(Path(), 15));
    // Comparing the difference with an empty text, rather than testing for equality, makes a
    // failure print which settings differ.
    EXPECT_EQ(SnapshotDiff(FileSnapshot(src), FileSnapshot(back)), "");
  }
}

TEST_F(SettingsFileTest, TimeOfDaySurvivesToTheSecond) {
  TSettings src;
  // A TDateTime counts days, with the time of day as the fraction: 39481 is 3 February 2008, and
  // 14:05:09 is 50709 of 86400 seconds. The text form puts the day before the month.
  src.MeasureMoment = 39481.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0;
  ASSERT_TRUE(src.SaveToFile(Path()));
  EXPECT_EQ(Value("Common", "MeasureMoment"), "03-02-2008 14:05:09");
  TSettings back;
  back.LoadFromFile(Path(), 15);
  // One second is about 1.16e-5 days, so a tolerance of 1e-9 (under a tenth of a millisecond)
  // catches a time that is off by a second while allowing for rounding of the fraction.
  EXPECT_NEAR(back.MeasureMoment, src.MeasureMoment, 1e-9);
}

// Saving replaces the old content instead of merging into it: a foreign section and a stale key
// inside a known section must both vanish. The vectors are compared element by element, so the
// order of sections and keys is fixed here too.
TEST_F(SettingsFileTest, SavingStartsTheFileAfresh) {
  Put("[Foreign]\r\nx=1\r\n[Common]\r\nStale=1\r\n");
  TSettings s;
  ASSERT_TRUE(s.SaveToFile(Path()));
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"Common", "Mode", "Ch1", "Ch2", "Ch3", "Ch4", "Horizontal",
                                      "Trigger", "Oscilloscope", "Transient Recorder",
                                      "Spectrum Analyzer", "Voltmeter"}));
  EXPECT_FALSE(ini.ValueExists("Common", "Stale"));
  EXPECT_EQ(ini.ReadSection("Common"),
            (std::vector<std::string>{"Active device", "DataFileType", "Rise time indicators",
                                      "HardwareResolution", "MeasureMoment"}));
  EXPECT_EQ(ini.ReadSection("Spectrum Analyzer").front(), "Comment1");
  EXPECT_EQ(ini.ReadSection("Spectrum Analyzer").back(), "MaxValues");
}

TEST_F(SettingsFileTest, ValueForms) {
  TSettings s;
  s.SetAveragingNumber(3);
  s.SetAVOMeasureMode(OhmMeasure);
  s.SetScopeShowRiseTime(true);
  s.SetWindowtype(wtCosineTaper);
  s.SetAmpMeterSens(AmpRange0m);
  s.SetMeasureMode(mCh4);
  s.SetReferenceMode(rmRef3);
  s.SetAutoLevelMode(2, 3);
  s.SetAutoHystMode(2, 1);
  s.SetAutoLevelMode(3, 9);  // no word: no key
  s.SetTrigLevel(1, 0.5L);
  ASSERT_TRUE(s.SaveToFile(Path()));
  // The file holds the number of averages, not the index the object keeps: index 3 is written as
  // 16.
  EXPECT_EQ(Value("Mode", "AverageNumber"), "16");
  EXPECT_EQ(Value("Mode", "MeasureMode"), "Ch4");
  EXPECT_EQ(Value("Mode", "ReferenceMode"), "Ref3");
  EXPECT_EQ(Value("Ch2", "MeasureMode"), "Ohm");
  EXPECT_EQ(Value("Ch2", "AmpMeterSens"), "0");
  EXPECT_EQ(Value("Ch2", "OhmMeterSens"), "200");
  EXPECT_EQ(Value("Common", "Rise time indicators"), "On");
  EXPECT_EQ(Value("Common", "Active device"), "");
  EXPECT_EQ(Value("Spectrum Analyzer", "FFT Window"), "CosineTaper");
  EXPECT_EQ(Value("Trigger", "Ch1 Level"), "0.5");
  EXPECT_EQ(Value("Trigger", "Ch2 Level"), "AutoLevelZeroMin");
  EXPECT_EQ(Value("Trigger", "Ch2 rHysteresis"), "AutoHystFullScale");
  EXPECT_EQ(Value("Trigger", "Ch3 Level"), "<missing>");
  EXPECT_EQ(Value("Ch1", "Sensitivity"), "80");
  EXPECT_EQ(Value("Horizontal", "SampleFrequency"), "50000000");
  EXPECT_EQ(Value("Transient Recorder", "Sampling time"), "0.01");

  TSettings back;
  // Set to something other than ScopeMeasure, so that the check below proves the reading reset it,
  // even though the file says "Ohm".
  back.SetAVOMeasureMode(AmpMeasure);
  back.LoadFromFile(Path(), 15);
  EXPECT_EQ(back.nAveragingNumber(), 3);
  EXPECT_EQ(back.AVOMeasureMode(), ScopeMeasure);
  EXPECT_TRUE(back.bScopeShowRiseTime());
  EXPECT_EQ(back.wtWindowtype(), wtCosineTaper);
  EXPECT_EQ(back.AmpMeterSens(), AmpRange0m);
  EXPECT_EQ(back.GetAutoLevelMode(3), 1);  // read as the key's default

  // Counts are turned back into indices: 16 gives 3 and 1048576 gives 19. A bare 3 is not taken
  // for an index but falls to 0, 65535 is accepted for index 15, and hexadecimal 0x10 is read as
  // 16. The index is preset to 5, which no row expects, so a result cannot be left over from
  // before the load.
  for (auto [count, index] : std::vector<std::pair<const char *, int>>{
           {"16", 3}, {"1048576", 19}, {"3", 0}, {"65535", 15}, {"0x10", 3}}) {
    Put(std::string("[Mode]\r\nAverageNumber=") + count + "\r\n");
    TSettings a;
    a.SetAveragingNumber(5);
    a.LoadFromFile(Path(), 15);
    EXPECT_EQ(a.nAveragingNumber(), index) << count;
  }
}

// With mask 1 the channel 1 section alone is read. Channels 2 to 4 keep the 80 of a new object,
// and the Ch2 meter settings stay as they were, including the measure mode that reading that
// section would reset.
TEST_F(SettingsFileTest, MaskSelectsChannelSectionsOnly) {
  TSettings src;
  FillNonDefault(src);
  ASSERT_TRUE(src.SaveToFile(Path()));
  TSettings back;
  back.SetAVOMeasureMode(OhmMeasure);
  back.LoadFromFile(Path(), 1);
  EXPECT_EQ(back.GetSensitivity(1), 0.5L);
  for (int ch = 2; ch <= 4; ++ch) EXPECT_EQ(back.GetSensitivity(ch), 80) << ch;
  EXPECT_EQ(back.AVOMeasureMode(), OhmMeasure);
  EXPECT_EQ(back.OhmMeterSens(), OhmRange200R);
  EXPECT_EQ(back.AmpMeterSens(), AmpRange20m);
  // Level percentages and cursors are stored outside the channel sections, so they arrive for all
  // four channels whatever the mask; the filling gave the percentages 21 to 24.
  for (int ch = 1; ch <= 4; ++ch) {
    EXPECT_EQ(back.GetLevelPercentage(ch), 20 + ch);
    EXPECT_EQ(back.CursorBlocks[cbTrans][ch], src.CursorBlocks[cbTrans][ch]);
  }

  TSettings none;
  none.LoadFromFile(Path(), 16);  // above 15: no channel section
  EXPECT_EQ(none.GetSensitivity(1), 80);
}

// Values no instrument window can take get the key's default or the nearest
// one it can: no range of 0 or less, no gain no axis shows, no level or cursor
// beyond any screen; values within the bounds are kept as they are.
TEST_F(SettingsFileTest, LimitValuesAreBoundedWhereTheyAreRead) {
  // Out-of-range values are handled in two ways. Some are clamped: a sensitivity of 1e23 becomes
  // kMaxFileSensitivity, and an offset of -1e23 becomes -kMaxFileVolts. Others are dropped for the
  // key's default: a sensitivity of 0 or less gives 0.2, a gain of 1e23 gives 1, and a cursor
  // voltage of 1e308 gives 0.
  const struct {
    const char *section, *line;
    std::function<Extended(const TSettings &)> read;
    Extended expected;
  } cases[] = {
      {"Ch1", "Sensitivity=0", [](const TSettings &s) { return s.GetSensitivity(1); }, 0.2L},
      {"Ch1", "Sensitivity=-8", [](const TSettings &s) { return s.GetSensitivity(1); }, 0.2L},
      {"Ch1", "Sensitivity=1e23", [](const TSettings &s) { return s.GetSensitivity(1); }, kMaxFileSensitivity},
      {"Ch1", "Sensitivity=1e-9", [](const TSettings &s) { return s.GetSensitivity(1); }, kMinFileSensitivity},
      {"Ch1", "Sensitivity=80", [](const TSettings &s) { return s.GetSensitivity(1); }, 80},
      {"Ch1", "Gain=1e23", [](const TSettings &s) { return s.GetGain(1); }, 1},
      {"Ch1", "Gain=0", [](const TSettings &s) { return s.GetGain(1); }, 1},
      {"Ch1", "Gain=2560", [](const TSettings &s) { return s.GetGain(1); }, 2560},
      {"Ch1", "SpectrumGain=-3", [](const TSettings &s) { return s.GetSpectrumGain(1); }, 1},
      {"Ch1", "Offset=-1e23", [](const TSettings &s) { return s.GetOffset(1); }, -kMaxFileVolts},
      {"Trigger", "Ch1 Level=1e23", [](const TSettings &s) { return s.GetTrigLevel(1); }, kMaxFileVolts},
      {"Trigger", "Ch1 Level=-0.5", [](const TSettings &s) { return s.GetTrigLevel(1); }, -0.5L},
      {"Trigger", "Ch1 rHysteresis=1e23", [](const TSettings &s) { return s.GetTrigHysteresis(1); }, kMaxFileVolts},
      {"Transient Recorder", "LeftCursorVoltValueCh1=1e308",
       [](const TSettings &s) { return s.CursorBlocks[cbTrans][1].LeftVoltValue; }, 0},
      {"Spectrum Analyzer", "RightCursorVoltValueCh2=-1e300",
       [](const TSettings &s) { return s.CursorBlocks[cbSpectrum][2].RightVoltValue; }, 0},
      {"Oscilloscope", "LeftCursorVoltValueCh1=-3.5",
       [](const TSettings &s) { return s.CursorBlocks[cbScope][1].LeftVoltValue; }, -3.5L},
  };
  for (const auto &c : cases) {
    // Each file holds a single key, so the value read cannot be influenced by another line.
    Put(std::string("[") + c.section + "]\n" + c.line + "\n");
    TSettings s;
    ASSERT_TRUE(s.LoadFromFile(Path(), 15));
    EXPECT_EQ(c.read(s), c.expected) << c.section << " " << c.line;
  }
}

TEST_F(SettingsFileTest, BadFileReadsWithDefaultsAndNoException) {
  Put("[Common]\n"
      "Active device=Printer\n"
      "HardwareResolution=abc\n"
      "[Mode]\n"
      "MeasureMode=Chop\n"
      "MathMode=Ch9MinCh8\n"
      "ReferenceMode=Both\n"
      "AverageNumber=3\n"
      "AcquisitionMode=Sometimes\n"
      "Scale References=maybe\n"
      "[Ch1]\n"
      "Sensitivity=lots\n"
      "Coupling=XX\n"
      "probe x10=1\n"
      "Gain=\n"
      "ShowChannel=yes\n"
      "Units=Volts per metre\n"
      "[Ch2]\n"
      "OhmMeterSens=123\n"
      "AmpMeterSens=7\n"
      "[Horizontal]\n"
      "Gain=0\n"
      "RecordLength=0x800\n"
      "PreTrigKind=Samples\n"
      "PreTrigValue=1e15\n"
      "[Trigger]\n"
      "Source=ANALOG EXTERNAL\n"
      "Kind=Sideways\n"
      "Ch1 Level=AutoLevel\n"
      "Ch2 Level=0.5\n"
      "Ch3 Level=high\n"
      "Ch3 rHysteresis=wide\n"
      "Ch1 LevelPercentage=300\n"
      "[Oscilloscope]\n"
      "CursorType=Huge\n"
      "LeftCursorSampleNrCh1=12x\n"
      "RightCursorVoltValueCh2=--1\n"
      "[Unknown section]\n"
      "what=ever\n"
      "[Voltmeter]\n"
      "LogStartMoment=yesterday\n"
      "LogStopMoment=31-02-2008 10:00:00\n");
  // These three are set beforehand because their bad entries do not fall back to a fixed default:
  // "Sideways", "high" and 7 leave the trigger kind, the channel 3 level and the ammeter range as
  // they were.
  TSettings s;
  s.SetTriggerKind(tkFalling);
  s.SetTrigLevel(3, 0.75L);
  s.SetAmpMeterSens(AmpRange200m);
  int fired = 0;
  s.OnSettingChanged = [&](TSettings *) { ++fired; };
  // Unreadable or absent moments are read as the current time, so the clock is taken on both sides
  // of the load and the results must lie between. 31-02-2008 counts as unreadable, since February
  // has no such day.
  TDateTime before = Now();
  ASSERT_NO_THROW(s.LoadFromFile(Path(), 15));
  TDateTime after = Now();
  // A whole load raises the change event once, not once per setting.
  EXPECT_EQ(fired, 1);

  EXPECT_EQ(s.dtActiveDevice, dtNone);
  EXPECT_EQ(s.ftDataFileType, ftASCII);
  EXPECT_EQ(s.wHardwareResolution, 12);
  EXPECT_EQ(s.mMeasureMode(), mCh12);
  EXPECT_EQ(s.mmMathMode(), mmNone);
  EXPECT_EQ(s.rmReferenceMode(), rmRef12);
  EXPECT_EQ(s.nAveragingNumber(), 0);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  EXPECT_TRUE(s.bScaleReferences());
  EXPECT_EQ(s.GetSensitivity(1), 0.2L);
  EXPECT_EQ(s.GetCoupling(1), 0);
  EXPECT_TRUE(s.GetProbeX10(1));
  EXPECT_EQ(s.GetGain(1), 1);
  EXPECT_TRUE(s.GetShowChannel(1));
  EXPECT_EQ(s.GetUnits(1), "Volts");
  EXPECT_EQ(s.GetSensitivity(4), 0.2L);
  // The key's default, not the object's earlier value: an unread object holds OhmRange200R. The
  // unknown ammeter range on the next line is treated the other way and keeps the old value.
  EXPECT_EQ(s.OhmMeterSens(), OhmRange2M);
  EXPECT_EQ(s.AmpMeterSens(), AmpRange200m);
  EXPECT_EQ(s.rHorGain(), 1);
  // 0x800 is 2048. The pre-trigger of 1e15 samples is not cut to the record length but ends as 0,
  // so the whole record lies after the trigger.
  EXPECT_EQ(s.lRecordLength(), 2048);
  EXPECT_EQ(s.lPreSamples(), 0);
  EXPECT_EQ(s.lPostSamples(), 2048);
  // The key is absent here; a new object that is saved writes 50000000 instead.
  EXPECT_EQ(s.rSampleFrequency(), 25e6L);
  EXPECT_EQ(s.tsTriggerSource(), tsAnaExt);
  EXPECT_EQ(s.tkTriggerKind(), tkFalling);
  EXPECT_EQ(s.GetAutoLevelMode(1), 1);
  EXPECT_EQ(s.GetAutoLevelMode(2), 0);
  EXPECT_EQ(s.GetTrigLevel(2), 0.5L);
  EXPECT_EQ(s.GetAutoLevelMode(3), 0);
  EXPECT_EQ(s.GetTrigLevel(3), 0.75L);
  EXPECT_EQ(s.GetAutoHystMode(3), 0);
  EXPECT_EQ(s.GetTrigHysteresis(3), 16);
  EXPECT_EQ(s.GetAutoLevelMode(4), 1);
  EXPECT_EQ(s.GetAutoHystMode(4), 2);
  EXPECT_EQ(s.GetLevelPercentage(1), 100);  // the nearest percentage, never 300 wrapped to 8 bits
  EXPECT_EQ(s.rTrigTimeOut(), 1);
  EXPECT_EQ(s.rTrigDipTime(), 1);
  EXPECT_TRUE(s.bEnvelopeMode());
  EXPECT_EQ(s.nEnvelopeNumber(), 0);
  EXPECT_EQ(s.ctScopeCursorType(), ctNoCursors);
  EXPECT_EQ(s.CursorBlocks[cbScope][1].LeftSampleNr, 0);
  EXPECT_EQ(s.CursorBlocks[cbScope][2].RightVoltValue, 0);
  EXPECT_EQ(s.rTransSampleTime(), 1);
  EXPECT_EQ(s.tmTransScrollMode(), tmRoll);
  EXPECT_FALSE(s.bTransShowReferences());
  EXPECT_EQ(s.wtWindowtype(), wtRectangle);
  EXPECT_EQ(s.nNrHarmonics(), 100);
  for (TDateTime t : {s.VoltLogStartMoment, s.VoltLogStopMoment, s.MeasureMoment}) {
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
  }
  for (int a : {1, 2, 5, 6}) EXPECT_TRUE(s.ChangedAreas[a]);
}

// A missing file counts as an empty one: the load succeeds and overwrites the object with the
// keys' defaults, hence envelope mode returning to true. A path that exists but cannot be read
// fails and leaves the object alone, so callers can tell the two apart by the result.
TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndUnreadableFileChangesNothing) {
  TSettings s;
  s.SetEnvelopeMode(false);
  ASSERT_TRUE(s.LoadFromFile(Path("none.set"), 3));
  EXPECT_TRUE(s.bEnvelopeMode());
  EXPECT_EQ(s.lRecordLength(), 512);
  EXPECT_EQ(s.GetAutoLevelMode(1), 1);

  TSettings t;
  // 3000 is neither the 512 an absent key gives nor the 1000 of a new object, so finding it
  // afterwards proves that nothing was touched.
  t.SetRecordLength(3000);
  EXPECT_FALSE(t.LoadFromFile(dir.string(), 3));  // a directory cannot be read
  EXPECT_EQ(t.lRecordLength(), 3000);
}

TEST_F(SettingsFileTest, WriteFailuresReturnFalse) {
  TSettings s;
  EXPECT_FALSE(s.SaveToFile(Path("no such dir/a.set")));

  // An averaging index outside the table stops the writing; what was
  // written before it stays.
  s.SetAveragingNumber(25);
  EXPECT_FALSE(s.SaveToFile(Path()));
  TIniFile ini(Path());
  // Within "Mode" this key is written before the average number, and "Ch1" follows "Mode", so the
  // two checks bracket the point where writing stopped. A false result can therefore leave a
  // partial file behind.
  EXPECT_TRUE(ini.ValueExists("Mode", "ReferenceMode"));
  EXPECT_FALSE(ini.SectionExists("Ch1"));
}

TEST_F(SettingsFileTest, WriteCommentsTouchesOnlyItsLines) {
  TSettings s;
  ASSERT_TRUE(s.SaveToFile(Path()));
  {
    // The foreign key is added after the save, because SaveToFile would have dropped it;
    // WriteComments must leave it in place.
    TIniFile ini(Path());
    ini.WriteString("Foreign", "Key", "kept");
    ini.UpdateFile();
  }
  s.Comments[TSettings::CommentIndex(cbTrans, 2)] = "second line";
  // Changed in the object only. The file must still say 1000 afterwards, which shows that
  // WriteComments does not save other settings along with the comments.
  s.SetRecordLength(7);
  ASSERT_TRUE(s.WriteComments(Path(), 3));
  EXPECT_EQ(Value("Transient Recorder", "Comment2"), "second line");
  EXPECT_EQ(Value("Horizontal", "RecordLength"), "1000");
  EXPECT_EQ(Value("Foreign", "Key"), "kept");

  s.Comments[TSettings::CommentIndex(cbScope, 1)] = "scope";
  // The second argument picks the section whose comments are written: 3 is the transient recorder
  // and 1 the oscilloscope. With 2 there is nothing to write, which still counts as success, and
  // the new oscilloscope comment stays out of the file until the call with 1.
  ASSERT_TRUE(s.WriteComments(Path(), 2));  // the voltmeter has none
  EXPECT_EQ(Value("Oscilloscope", "Comment1"), "");
  ASSERT_TRUE(s.WriteComments(Path(), 1));
  EXPECT_EQ(Value("Oscilloscope", "Comment1"), "scope");
}
