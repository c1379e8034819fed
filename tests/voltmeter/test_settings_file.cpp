// The voltmeter's sections of settings files: written twice they are the
// same bytes, read back they give the same records, and the faults of old
// files (out-of-range precision, impedance, a frequency range that is no
// number) come back as values the dialogs accept.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "KeyTableWalk.h"
#include "TestSupport.h"
#include "shared/Settings.h"
#include "shared/IniFile.h"
#include "voltmeter/VoltEngine.h"
#include "voltmeter/VoltSettingsFile.h"

namespace {

TVoltEngine SampleMeter() {
  TVoltEngine m;
  m.rMeasureTime = 0.25L;
  m.bAutoFrequencyRange = false;
  m.bNormalDutyCycle = false;
  m.wFailSound = 1000;
  m.wLowSound = 200;
  TVoltDisplayRec &r = m.Displays[2][3];
  r.byMeasurement = vmDbm;
  r.rUnitsGain = 2.5L;
  r.nUnitsOfMeasure = -1;
  r.sUnitsOfMeasure = "mbar";
  r.rImpedance = 50;
  r.bRelativeMeasuring = true;
  r.rRelativeValue = -1.25L;
  r.rLowValue = -3e-7L;
  r.rHighValue = 12345.678L;
  r.byDisplayMeasureValue = dvOutside;
  r.nNumbersPrecision = 3;
  r.bShowIndicator = false;
  r.rHysteresis = 7.5L;
  m.Displays[1][1].rMinValue = VoltResetMin;
  m.Displays[1][1].rMaxValue = VoltResetMax;
  return m;
}

}  // namespace

TEST(VoltSettingsFile, WrittenTwiceTheSameBytesAndReadBackEqual) {
  QTemporaryDir dir;
  const std::string a = dir.filePath("a.set").toStdString(), b = dir.filePath("b.set").toStdString();
  const TVoltEngine m = SampleMeter();
  for (const std::string &name : {a, b}) {
    TIniFile ini(name);
    WriteVoltmeterSections(ini, m, 2, 1, 3200);
    WriteVoltmeterSections(ini, m, 2, 1, 3200);  // a second write changes nothing
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadWholeFile(a), ReadWholeFile(b));
  EXPECT_NE(ReadWholeFile(a).find("Min value=1.1E4932"), std::string::npos);
  EXPECT_NE(ReadWholeFile(a).find("Max value=-1.1E4932"), std::string::npos);
  EXPECT_NE(ReadWholeFile(a).find("[Voltmeter display 3,2]"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(a).find("[Voltmeter display 1,3]"), std::string::npos);  // two channels only

  TVoltEngine back;
  uint8_t device = 0;
  const TVoltSettingsRead r = ReadVoltmeterSections(TIniFile(a), back, 2, {true, false}, device);
  for (int ch = 1; ch <= 2; ++ch)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(back.Displays[ch][d], m.Displays[ch][d]) << ch << "," << d;
  EXPECT_EQ(back.Displays[1][1].rMinValue, VoltResetMin);
  EXPECT_EQ(back.Displays[1][1].rMaxValue, VoltResetMax);
  EXPECT_EQ(back.rMeasureTime, m.rMeasureTime);
  EXPECT_FALSE(back.bNormalDutyCycle);
  EXPECT_EQ(back.wFailSound, 1000);
  EXPECT_EQ(back.wLowSound, 200);
  EXPECT_EQ(device, 1);
  EXPECT_EQ(r.Frequency, fcRate);
  EXPECT_EQ(r.Rate, 3200);
}

TEST(VoltSettingsFile, OldFileFaultsComeBackAsAcceptedValues) {
  QTemporaryDir dir;
  const std::string name = dir.filePath("old.set").toStdString();
  {
    std::ofstream f(name);
    f << "[voltmeter]\nFrequency range=fast\nSound device=MIDI Device\nMean values=yes\n"
         "[voltmeter display 1,1]\nMeasurement=frequency\nNumbers precision=9\nImpedance=0\n"
         "Show display=yes\nUnits of measure string=abcdefghijklmnopqrstuvwxy\n"
         "[Voltmeter display 2,1]\nMeasurement=RMS\nImpedance=-5\nNumbers precision=-1\nShow indicator=\n";
  }
  TVoltEngine m;
  m.Displays[1][2].byMeasurement = vmPower;
  m.Displays[2][1].byMeasurement = vmPower;
  uint8_t device = 1;
  const TVoltSettingsRead r = ReadVoltmeterSections(TIniFile(name), m, 2, {true, false}, device);
  EXPECT_EQ(r.Frequency, fcAuto);  // not a number: Auto
  EXPECT_EQ(device, 0);            // no MIDI output: the PC speaker
  EXPECT_FALSE(r.MeanValues);
  const TVoltDisplayRec &d = m.Displays[1][1];
  EXPECT_EQ(d.byMeasurement, vmFrequency);  // words in any case
  EXPECT_EQ(d.nNumbersPrecision, VoltAutoPrecision);
  EXPECT_GT(d.rImpedance, 0);
  EXPECT_TRUE(d.bShowDisplay);
  EXPECT_EQ(d.sUnitsOfMeasure, "abcdefghijklmnopqrst");
  // Display 2 of channel 1: an unknown word leaves the measurement, the
  // impedance and precision are clamped, an empty switch is on.
  const TVoltDisplayRec &c = m.Displays[1][2];
  EXPECT_EQ(c.byMeasurement, vmPower);
  EXPECT_GT(c.rImpedance, 0);
  EXPECT_EQ(c.nNumbersPrecision, 0);
  // Display 1 of channel 2 has no section: every default, a missing word the first.
  const TVoltDisplayRec &e = m.Displays[2][1];
  EXPECT_EQ(e.byMeasurement, vmTrueRms);
  EXPECT_EQ(e.rLowValue, -20);
  EXPECT_EQ(e.rHighValue, 20);
  EXPECT_EQ(e.rMinValue, VoltResetMin);
  EXPECT_EQ(e.nNumbersPrecision, VoltAutoPrecision);
  EXPECT_TRUE(c.bShowIndicator);
}

// Every key the meter reads has an entry in its table and every entry is
// read; every key of every section at each limit value comes back within
// what the dialogs accept.
TEST(VoltSettingsFile, EveryKeyIsReadThroughItsTableAtLimitValues) {
  QTemporaryDir dir;
  const std::string name = dir.filePath("v.set").toStdString();
  {
    TIniFile ini(name);
    WriteVoltmeterSections(ini, SampleMeter(), 4, 1, 3200);
    ini.UpdateFile();
  }
  {
    TReadRecorder recorder;
    TVoltEngine m;
    uint8_t device = 0;
    ReadVoltmeterSections(TIniFile(name), m, 4, {true, true}, device);
    ExpectReadKeysMatchTable(recorder.read, VoltmeterSectionKeys());
  }
  for (const std::string &value : kLimitValues) {
    SCOPED_TRACE(value);
    std::string text = "[Voltmeter]\r\n";
    for (const TKeyEntry &e : VoltmeterSectionKeys())
      if (e.Section == "Voltmeter") text += std::string(e.Key) + "=" + value + "\r\n";
    for (int ch = 1; ch <= 4; ++ch)
      for (int d = 1; d <= 3; ++d) {
        text += "[" + VoltDisplaySection(d, ch) + "]\r\n";
        for (const TKeyEntry &e : VoltmeterSectionKeys())
          if (e.Section != "Voltmeter") text += std::string(e.Key) + "=" + value + "\r\n";
      }
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
    TVoltEngine m;
    uint8_t device = 0;
    TVoltSettingsRead r;
    ASSERT_NO_THROW(r = ReadVoltmeterSections(TIniFile(name), m, 4, {true, true}, device));
    auto within = [](Extended v, Extended lo, Extended hi) { return v >= lo && v <= hi; };
    EXPECT_TRUE(within(m.rMeasureTime, 0, 300)) << double(m.rMeasureTime);
    if (r.Frequency == fcRate) EXPECT_TRUE(within(r.Rate, kMinFileSampleFrequency, kMaxFileSampleFrequency));
    for (int ch = 1; ch <= 4; ++ch)
      for (int d = 1; d <= 3; ++d) {
        const TVoltDisplayRec &x = m.Displays[ch][d];
        EXPECT_TRUE(within(x.rUnitsGain, -10000, 10000));
        EXPECT_TRUE(within(x.rImpedance, 0.00001L, 20000));
        for (Extended v : {x.rRelativeValue, x.rLowValue, x.rHighValue}) EXPECT_TRUE(within(v, -1e7L, 1e7L));
        EXPECT_TRUE(within(x.nNumbersPrecision, 0, VoltAutoPrecision));
        EXPECT_TRUE(within(x.rHysteresis, 1, 1000));
        for (Extended v : {x.rMinValue, x.rMaxValue}) EXPECT_TRUE(within(v, VoltResetMax, VoltResetMin));
      }
  }
}
