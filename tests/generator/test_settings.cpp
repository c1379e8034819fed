// The generator's settings object, its section "Function generator" and the
// presets in the program INI file.
#include <gtest/gtest.h>

#include <fstream>

#include "KeyTableWalk.h"
#include "TestSupport.h"
#include "generator/FuncGenSettings.h"
#include "generator/GenPresets.h"
#include "files/ParameterFile.h"
#include "shared/Settings.h"

namespace {
void WriteText(const std::string &name, const std::string &text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

struct CountingSettings : TFuncGenSettings {
  int notified = 0;
  CountingSettings() {
    OnChange = [this](TFuncGenSettings *) { ++notified; };
    ClearChanged();
  }
};
}  // namespace

TEST(FuncGenSettings, SettersNotifyOnChangeOnlyAndMarkTheirFlag) {
  CountingSettings s;
  s.SetFrequency(2000);
  s.SetFrequency(2000);
  EXPECT_EQ(s.notified, 1);
  EXPECT_TRUE(s.bFrequencyChanged);
  EXPECT_FALSE(s.bAmplitudeChanged);
  // Arbitrary always notifies, also when already selected.
  s.SetSignalType(gsArbitrary);
  s.SetSignalType(gsArbitrary);
  EXPECT_EQ(s.notified, 3);
  s.SetSignalType(gsSine);
  s.SetSignalType(gsSine);
  EXPECT_EQ(s.notified, 4);
  // The output has no flag; with notification held nothing fires, flags are set.
  s.ClearChanged();
  s.bNotify = false;
  s.SetOutput(true);
  s.SetAmplitude(3);
  s.SetDutyCycle(20);
  EXPECT_EQ(s.notified, 4);
  EXPECT_TRUE(s.bAmplitudeChanged && s.bDutyCycleChanged);
  EXPECT_FALSE(s.bTypeChanged);
}

TEST(FuncGenSettings, LeavingDCResetsTheOffsetEnteringKeepsIt) {
  CountingSettings s;
  s.SetDCOffset(2);
  s.SetSignalType(gsDC);
  EXPECT_EQ(s.rDCOffset, 2);
  EXPECT_TRUE(s.bOffsetChanged);
  s.SetSignalType(gsSine);
  EXPECT_EQ(s.rDCOffset, 0);
}

TEST(FuncGenSettings, SectionRoundTripsByteForByte) {
  TScratchDir dir;
  const std::string a = dir / "a.set", b = dir / "b.set";
  // Another owner's section stays where it is.
  WriteText(a, "[Voltmeter]\r\nKey=1\r\n");
  TFuncGenSettings s;
  s.SetSignalType(gsTriangle);
  s.SetFrequency(1234.5);
  s.SetAttenuator(1);
  s.SetAmplitude(0.75L);
  s.SetDCOffset(-0.125L);
  s.SetDutyCycle(33.3L);
  s.SetOutput(true);
  ASSERT_TRUE(s.SaveToFile(a));
  const std::string expected =
      "[Voltmeter]\r\nKey=1\r\n\r\n[Function generator]\r\nSignal type=Triangle\r\nFrequency=1234.5\r\n"
      "Attenuator=Att10\r\nAmplitude=0.75\r\nDC offset=-0.125\r\nDuty Cycle=33.3\r\nWaveformName=\r\nOutput=1\r\n";
  EXPECT_EQ(ReadWholeFile(a), expected);
  TFuncGenSettings t;
  t.LoadFromFile(a);
  WriteText(b, "[Voltmeter]\r\nKey=1\r\n");
  ASSERT_TRUE(t.SaveToFile(b));
  EXPECT_EQ(ReadWholeFile(b), ReadWholeFile(a));
}

TEST(FuncGenSettings, ReadingRules) {
  TScratchDir dir;
  struct Case {
    const char *section;
    uint8_t type;
    Extended frequency, amplitude, offset, duty;
    uint8_t att;
    bool output;
  };
  const Case cases[] = {
      {"Signal type=triangle\r\n", gsTriangle, 1000, 1, 0, 50, 0, false},
      {"Signal type=Sinus\r\n", gsSine, 1000, 1, 0, 50, 0, false},
      {"Frequency=5\r\n", gsSine, 5, 1, 0, 50, 0, false},
      {"Signal type=dc\r\nAttenuator=att100\r\nAmplitude=2\r\nDC offset=-2\r\nOutput=1\r\n", gsDC, 1000, 2, -2, 50,
       2, true},
      {"Signal type=NOISE\r\nAttenuator=Att5\r\nDuty Cycle=12.5\r\n", gsNoise, 1000, 1, 0, 12.5L, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.section);
    WriteText(dir / "x.set", std::string("[Function generator]\r\n") + c.section);
    TFuncGenSettings s;
    s.SetSignalType(gsSquare);
    int notified = 0;
    s.OnChange = [&](TFuncGenSettings *) { ++notified; };
    s.LoadFromFile(dir / "x.set");
    EXPECT_EQ(s.bySignalType, c.type);
    EXPECT_EQ(s.rFrequency, c.frequency);
    EXPECT_EQ(s.rAmplitude, c.amplitude);
    EXPECT_EQ(s.rDCOffset, c.offset);
    EXPECT_EQ(s.rDutyCycle, c.duty);
    EXPECT_EQ(s.byAttenuator, c.att);
    EXPECT_EQ(s.bOutput, c.output);
    EXPECT_EQ(notified, 1);  // once, at the end
  }
}

// A file that holds no generator section (a voltmeter log's settings, a file
// of another program) says nothing about the generator: the set-up the user
// has, output included, stays; a section with keys missing still reads them
// as their defaults (above).
TEST(FuncGenSettings, AFileWithoutTheSectionLeavesTheGeneratorAsItIs) {
  TScratchDir dir;
  WriteText(dir / "log.GEG", "[Common]\r\nActive device=Voltmeter\r\n[Voltmeter]\r\nTime=1\r\n");
  for (const std::string name : {"log.GEG", "missing.GEG"}) {
    SCOPED_TRACE(name);
    TFuncGenSettings s;
    s.SetSignalType(gsSquare);
    s.SetFrequency(250);
    s.SetAttenuator(1);
    s.SetAmplitude(0.3L);
    s.SetDCOffset(0.05L);
    s.SetDutyCycle(30);
    s.SetOutput(true);
    int notified = 0;
    s.OnChange = [&](TFuncGenSettings *) { ++notified; };
    s.LoadFromFile(dir / name);
    EXPECT_EQ(s.bySignalType, gsSquare);
    EXPECT_EQ(s.rFrequency, 250);
    EXPECT_EQ(s.byAttenuator, 1);
    EXPECT_EQ(s.rAmplitude, 0.3L);
    EXPECT_EQ(s.rDCOffset, 0.05L);
    EXPECT_EQ(s.rDutyCycle, 30);
    EXPECT_TRUE(s.bOutput);
    EXPECT_EQ(notified, 0);
  }
}

TEST(FuncGenSettings, WaveformNameOnlyForArbitraryAndLookedForBesideTheFile) {
  TScratchDir dir;
  std::filesystem::create_directory(dir / "sets");
  std::filesystem::create_directory(dir / "other");
  TFuncGenSettings s;
  s.sWaveformName = dir / "other/wave.dat";
  ASSERT_TRUE(s.SaveToFile(dir / "sine.set"));
  EXPECT_NE(ReadWholeFile(dir / "sine.set").find("WaveformName=\r\n"), std::string::npos);

  // The value names another directory: only the file beside the settings
  // file counts, and loading it takes the stored frequency back.
  WriteText(dir / "other/wave.dat", "x");
  WriteText(dir / "sets/wave.dat", "x");
  WriteText(dir / "sets/a.set", "[Function generator]\r\nSignal type=Arbitrary\r\nFrequency=777\r\nWaveformName=" +
                                    (dir / "other/wave.dat") + "\r\n");
  TFuncGenSettings t;
  std::vector<std::string> loaded;
  t.LoadWaveform = [&](const std::string &name) {
    loaded.push_back(name);
    t.rFrequency = 50000;  // the loader takes the record's sample frequency
    return true;
  };
  std::string found;
  t.OnWaveformFound = [&](const std::string &name) { found = name; };
  t.LoadFromFile(dir / "sets/a.set");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], dir / "sets/wave.dat");
  EXPECT_EQ(found, dir / "sets/wave.dat");
  EXPECT_EQ(t.sWaveformName, dir / "sets/wave.dat");
  EXPECT_EQ(t.rFrequency, 777);

  // Not present beside it: skipped, the name stays.
  TFuncGenSettings u;
  u.sWaveformName = "kept";
  WriteText(dir / "other/b.set", "[Function generator]\r\nWaveformName=gone.dat\r\n");
  u.LoadFromFile(dir / "other/b.set");
  EXPECT_EQ(u.sWaveformName, "kept");

  // A refused waveform leaves the name as it was.
  TFuncGenSettings v;
  v.LoadWaveform = [](const std::string &) { return false; };
  v.SetWaveformName(dir / "sets/wave.dat");
  EXPECT_EQ(v.sWaveformName, "");
}

TEST(GenPresets, LoadSaveEraseAndRoundTrip) {
  TScratchDir dir;
  const std::string ini = dir / "Quorel.ini";
  WriteText(ini,
            "[Main]\r\nA=1\r\n[FuncGenPreSet1]\r\nSignal type=Square\r\nFrequency=250\r\nDuty Cycle=33.3\r\n"
            "[FuncGenPreSet3]\r\nSignal type=Sawtooth\r\nFrequency=9\r\n"
            "[FuncGenPreSet4]\r\nSignal type=dc\r\nAttenuator=Att10\r\nAmplitude=0.5\r\nDC offset=-0.5\r\n");
  TGenPreSets p;
  LoadPreSets(p, ini);
  EXPECT_TRUE(p[1].bUsed);
  EXPECT_EQ(p[1].bySignalType, gsSquare);
  EXPECT_EQ(p[1].rFrequency, 250);
  EXPECT_EQ(p[1].rAmplitude, 1);
  EXPECT_EQ(p[1].rDutyCycle, 33.3L);
  EXPECT_FALSE(p[2].bUsed);
  EXPECT_FALSE(p[3].bUsed);  // an unknown word
  EXPECT_TRUE(p[4].bUsed);
  EXPECT_EQ(p[4].byAttenuator, 1);
  EXPECT_EQ(FirstFreeSlot(p), 2);
  ASSERT_TRUE(SavePreSets(p, ini));
  const std::string saved = ReadWholeFile(ini);
  EXPECT_EQ(saved.find("FuncGenPreSet3"), std::string::npos);  // erased
  EXPECT_NE(saved.find("[Main]\r\nA=1\r\n"), std::string::npos);
  // Keys update in place; the missing ones follow.
  EXPECT_NE(saved.find("[FuncGenPreSet1]\r\nSignal type=Square\r\nFrequency=250\r\nDuty Cycle=33.3\r\n"
                       "Attenuator=Att1\r\nAmplitude=1\r\nDC offset=0\r\n"),
            std::string::npos);
  // Loaded and saved again: the same bytes.
  TGenPreSets q;
  LoadPreSets(q, ini);
  ASSERT_TRUE(SavePreSets(q, ini));
  EXPECT_EQ(ReadWholeFile(ini), saved);
  // A missing file: eight unused slots.
  LoadPreSets(q, dir / "none.ini");
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(q[i].bUsed);
}

TEST(GenPresets, MatchingTolerancesAndHint) {
  TFuncGenSettings s;
  s.SetFrequency(1000);
  s.SetAmplitude(1);
  s.SetDutyCycle(50);
  TGenPreSet p = PreSetFromSettings(s);
  EXPECT_TRUE(PreSetMatches(p, s));
  p.rFrequency = 1000.0005L;  // within 0.001 Hz
  EXPECT_TRUE(PreSetMatches(p, s));
  p.rAmplitude = 1.0002L;
  EXPECT_FALSE(PreSetMatches(p, s));
  p = PreSetFromSettings(s);
  s.SetDutyCycle(50.0000001L);  // the duty cycle compares exactly
  EXPECT_FALSE(PreSetMatches(p, s));
  s.SetDutyCycle(50);
  p.byAttenuator = 1;
  EXPECT_FALSE(PreSetMatches(p, s));

  TPreSetHintTexts t;
  t.TypeNames = {"Sine", "Triangle", "Square", "DC", "White noise", "File"};
  t.Amplitude = "Amplitude ";
  t.Frequency = "Frequency";
  t.Hz = "Hz";
  t.DCOffset = "DC offset";
  t.Symmetry = "Symmetry";
  EXPECT_EQ(PreSetHint(PreSetFromSettings(s), t),
            "Sine; Amplitude  1.000 V; Frequency 1000.000 Hz; DC offset 0.000 V; Symmetry 50.0 %");
}

// Every key the settings section and the presets read has an entry in its
// table, and every key at every limit value is read within it.
TEST(GeneratorKeyTables, EveryKeyIsReadThroughItsTableAtLimitValues) {
  TScratchDir dir;
  const std::string file = dir / "x.set", ini = dir / "Quorel.ini";
  {
    TReadRecorder recorder;
    WriteText(file, "[Function generator]\r\n");
    TFuncGenSettings().LoadFromFile(file);
    ExpectReadKeysMatchTable(recorder.read, GeneratorSectionKeys());
  }
  {
    TReadRecorder recorder;
    TGenPreSets p;
    LoadPreSets(p, ini);
    for (int i = 1; i <= 8; ++i) ExpectReadKeysMatchTable(recorder.read, GenPresetKeys(), "FuncGenPreSet" + std::to_string(i));
  }
  auto expectWithin = [](Extended frequency, Extended amplitude, Extended offset, Extended duty) {
    EXPECT_GE(frequency, 0);
    EXPECT_LE(frequency, 2000000);
    EXPECT_GE(amplitude, 0);
    EXPECT_LE(amplitude, 12);
    EXPECT_GE(offset, -12);
    EXPECT_LE(offset, 12);
    EXPECT_GE(duty, 0);
    EXPECT_LE(duty, 100);
  };
  for (const std::string &value : kLimitValues)
    for (const TKeyEntry &entry : GenPresetKeys()) {
      SCOPED_TRACE(std::string(entry.Key) + "=" + value);
      WriteText(file, "[Function generator]\r\n" + std::string(entry.Key) + "=" + value + "\r\n");
      TFuncGenSettings s;
      s.LoadFromFile(file);
      expectWithin(s.rFrequency, s.rAmplitude, s.rDCOffset, s.rDutyCycle);
      WriteText(ini, "[FuncGenPreSet8]\r\nSignal type=Square\r\n" + std::string(entry.Key) + "=" + value + "\r\n");
      TGenPreSets p;
      LoadPreSets(p, ini);
      expectWithin(p[8].rFrequency, p[8].rAmplitude, p[8].rDCOffset, p[8].rDutyCycle);
    }
}

// The opener's look into a settings file (which window it opens) reads only
// keys with an entry: the generator's own ones and the settings file's; no
// value of them names a waveform file that is not there.
TEST(GeneratorKeyTables, TheOpenerReadsTheGeneratorsOwnEntries) {
  for (const TKeyEntry &e : SettingsFileTargetKeys()) {
    const TKeyEntry *own = FindKeyEntry(GeneratorSectionKeys(), e.Section, e.Key);
    ASSERT_NE(own, nullptr) << e.Key;
    EXPECT_EQ(own->Kind, e.Kind) << e.Key;
    EXPECT_EQ(own->Default, e.Default) << e.Key;
  }
  TScratchDir dir;
  const std::string file = dir / "x.set";
  WriteText(dir / "w.txt", "1\r\n");
  WriteText(file, "[Common]\r\nActive device=Oscilloscope\r\n[Function generator]\r\nSignal type=Arbitrary\r\n"
                  "WaveformName=w.txt\r\n");
  {
    TReadRecorder recorder;
    EXPECT_EQ(ReadSettingsFileTarget(file).Device, dtGenerator);
    for (const auto &[section, key] : recorder.read)
      EXPECT_TRUE(FindKeyEntry(SettingsFileTargetKeys(), section, key) || FindKeyEntry(SettingsFileKeys(), section, key))
          << section << "/" << key;
    for (const auto &[section, key] : KeyNames(SettingsFileTargetKeys()))
      EXPECT_TRUE(recorder.read.contains({section, key})) << key;
  }
  for (const char *key : {"Signal type", "WaveformName"})
    for (const std::string &value : kLimitValues) {
      SCOPED_TRACE(std::string(key) + "=" + value);
      WriteText(file, "[Common]\r\nActive device=" + value + "\r\n[Function generator]\r\nSignal type=Arbitrary\r\n" +
                          key + "=" + value + "\r\n");
      const TSettingsFileTarget t = ReadSettingsFileTarget(file);
      EXPECT_EQ(t.Device, dtNone);
    }
}
