// The spectrum table (".FFT") against lines written out by hand from its
// rules: line number in 4, frequency in 15, each value in 12 characters with
// 6 decimals, every field followed by ',', CR LF; cells of 13 under the bars.
#include <gtest/gtest.h>

#include <cmath>


#include "QtTestApp.h"
#include "SpectrumOracle.h"
#include "TestLocale.h"
#include "TestSupport.h"
#include "spectrum/SpectrumTable.h"

namespace {

struct SpectrumTableTest : TEngineFixture, ::testing::Test {
  TSettings reference;
  TSpectrumTableSource Source() { return {&engine, &setting, &measured, &reference}; }
  SpectrumTableTest() {
    // 4 lines at 1 kHz: 125 Hz apart. Ch1 linear on 1 V, Ch2 in dB on 2 V,
    // reference 2 stored on 0.5 V in dB.
    engine.FFTLength = 8;
    engine.FFTLineCount = 4;
    engine.Sources.SampleFrequency = 1000;  // the record's rate
    measured.SetSampleFrequency(1000);
    measured.SetSensitivity(1, 1.0L);
    measured.SetSensitivity(2, 2.0L);
    measured.SetAxisType(2, atLog);
    reference.SetSensitivity(2, 0.5L);
    reference.SetAxisType(2, atLog);
    setting.SetMeasureMode(mCh12);
    setting.SetReferenceMode(rmRef2);
    const int lin1[] = {0, 65535, 32767, 10}, lin2[] = {0, 65535, 6553, 655}, ref2[] = {100, 200, 300, 400};
    // The same amplitudes in dB display form: round(32768 log10(a / 65536)
    // + 65536), the floor for none.
    const int db2[] = {engine.DBFloor(), 65536, 32767, -8}, dbRef2[] = {-26754, -16890, -11120, -7026};
    for (int i = 0; i < 4; ++i) {
      engine.SpectrumLinear[1][i] = lin1[i];
      engine.SpectrumLinear[2][i] = lin2[i];
      engine.SpectrumLinear[6][i] = ref2[i];
      engine.SpectrumDB[2][i] = db2[i];
      engine.SpectrumDB[6][i] = dbRef2[i];
    }
  }
};

// Volts are v × range / 65535; a dB cell is the dBV of the dB display value
// drawn, 20 log10(range) + (d − 65536) × 10 / 16384, and −1000 for a line
// of no amplitude at all.
TEST_F(SpectrumTableTest, LinearFrequencyAxisInVoltsAndDB) {
  const std::string expect =
      "; Frequency axis linear\r\n"
      ";   | Frequency: Hz |     Ch1: V |    Ch2: dB |   Ref2: dB |\r\n"
      ";   |               |            |            |            |\r\n"
      "   1,       0.000000,    0.000000,-1000.000000,  -62.349946,\r\n"
      "   2,     125.000000,    1.000000,    6.020600,  -56.329438,\r\n"
      "   3,     250.000000,    0.499992,  -13.980010,  -52.807709,\r\n"
      "   4,     375.000000,    0.000153,  -33.984283,  -50.308930,\r\n";
  EXPECT_EQ(SpectrumTableText(Source()), expect);
}

TEST_F(SpectrumTableTest, LogarithmicAxisTakesDBDisplayValuesAsDBV) {
  setting.SetSpectrumHorAxisType(atLogarithmic);
  setting.SetMeasureMode(mCh2);
  setting.SetReferenceMode(rmNone);
  const int db[] = {65536, 49152, 0, -100};
  for (int i = 0; i < 4; ++i) engine.SpectrumLogAxis[2][i] = db[i];
  const std::string expect =
      "; Frequency axis logarithmic\r\n"
      ";   | Frequency: Hz |    Ch2: dB |\r\n"
      ";   |               |            |\r\n"
      "   1,     176.776695,    6.020600,\r\n"
      "   2,     250.000000,   -3.979400,\r\n"
      "   3,     353.553391,  -33.979400,\r\n"
      "   4,     500.000000,  -34.040435,\r\n";
  EXPECT_EQ(SpectrumTableText(Source()), expect);
}

TEST_F(SpectrumTableTest, NoSignalGivesLineAndFrequencyOnly) {
  setting.SetMeasureMode(mNone);
  setting.SetReferenceMode(rmNone);
  setting.SetSpectrumHorAxisType(atOctaves);
  const std::string text = SpectrumTableText(Source());
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "; Frequency axis in octaves");
  EXPECT_NE(text.find(";   | Frequency: Hz |\r\n;   |               |\r\n   1,      22.097087,\r\n"), std::string::npos);
}

// The table is a file of the program's: under a user's comma locale, switched
// to after the application object exists as the program's start does, it is
// the C locale's table byte for byte.
TEST_F(SpectrumTableTest, EveryLocaleWritesTheCLocalesTable) {
  EnsureQApp();
  std::string c;
  {
    TUserLocale plain("C");
    c = SpectrumTableText(Source());
  }
  ASSERT_NE(c.find("   2,     125.000000,    1.000000,    6.020600,  -56.329438,\r\n"), std::string::npos) << c;
  for (const std::string &name : kCommaLocales) {
    TUserLocale user(name);
    ASSERT_EQ(user.Error(), "");
    EXPECT_EQ(SpectrumTableText(Source()), c) << name;
  }
}

// A line of no amplitude is one value on every frequency axis: -1000 dBV,
// whether the table reads the lines themselves or an axis' stage of them.
TEST_F(SpectrumTableTest, NoLineIsMinus1000OnEveryAxis) {
  setting.SetMeasureMode(mNone);
  for (int i = 0; i <= 4; ++i) {
    engine.SpectrumLinear[6][i] = 0;
    engine.SpectrumDB[6][i] = engine.DBFloor();
    engine.SpectrumLogAxis[6][i] = engine.DBFloor();
  }
  setting.SetAxisType(2, atLog);
  for (const TSpectrumAxisType axis : {atLinear, atLogarithmic, atOctaves, atThirdOctaves}) {
    setting.SetSpectrumHorAxisType(axis);
    for (int32_t line = 0; line < 4; ++line)
      EXPECT_EQ(SpectrumLineValue(Source(), 6, line), -1000) << "axis " << int(axis) << ", line " << line;
  }
}

// A reference is listed in the vertical form it is drawn in: that of its
// channel's axis, whatever form it was stored in, on its own range.
TEST_F(SpectrumTableTest, AReferenceIsListedInItsChannelsVerticalForm) {
  setting.SetMeasureMode(mNone);
  reference.SetAxisType(2, atLin);
  EXPECT_NE(SpectrumTableText(Source()).find("   Ref2: dB |"), std::string::npos);
  EXPECT_NEAR(static_cast<double>(SpectrumLineValue(Source(), 6, 3)), 20 * std::log10(0.5) + (-7026 - 65536) * 10.0 / 16384,
              1e-9);
  measured.SetAxisType(2, atLin);
  reference.SetAxisType(2, atLog);
  EXPECT_NE(SpectrumTableText(Source()).find("    Ref2: V |"), std::string::npos);
  EXPECT_NEAR(static_cast<double>(SpectrumLineValue(Source(), 6, 3)), 400 * 0.5 / 65535, 1e-12);
}

}  // namespace
