// What the THD dialog shows, from a spectrum with known harmonics, and the
// dialog itself offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "QtTestApp.h"
#include "SpectrumOracle.h"
#include "spectrum/THDReport.h"
#include "spectrum/ui/THDDlg.h"

namespace {

// English texts of the offsets the report uses.
std::string Text(size_t offset) {
  switch (offset) {
    case 18604: return "Harmonics";
    case 18493: return "Amplitude ";
    case 7540: return "Ch#";
    case 28816: return "----------";
    case 5237: return "%";
    case 6610: return " dB";
    case 19159: return "Used max. ";
    case 19270: return " harmonics to calculate the THD";
    default: return "";
  }
}

struct THDReportTest : TEngineFixture, ::testing::Test {
  // Ch1: fundamental 20000 at line 20, second harmonic 2000 (10 %), third
  // 1000 (5 %) on 1 V (RMS = value / 65535 / √2). Ch2: a pure line.
  THDReportTest() {
    engine.FFTLength = 512;
    engine.FFTLineCount = 256;
    for (int c : {1, 2}) {
      engine.TransformLength[c] = 512;
      engine.LineCount[c] = 256;
      std::fill_n(engine.SpectrumLinear[c].begin(), 300, 0);
    }
    engine.SpectrumLinear[1][20] = 20000;
    engine.SpectrumLinear[1][40] = 2000;
    engine.SpectrumLinear[1][60] = 1000;
    engine.SpectrumLinear[2][30] = 5000;
    setting.SetMeasureMode(mCh12);
    setting.SetSampleFrequency(51200);  // 100 Hz per line
    setting.SetNrHarmonics(5);
    for (int c : {1, 2}) {
      setting.SetSensitivity(c, 1.0L);
      setting.SetSpectrumUnitsGain(c, 1.0L);
    }
  }
};

TEST_F(THDReportTest, PercentTable) {
  setting.SetTHDPresentation(tpPercentage);
  const TTHDReport r = BuildTHDReport(engine, setting, 2, true, Text, "too short");
  EXPECT_EQ(r.Columns, 2);
  EXPECT_EQ(r.Cells[0][0], "Harmonics");
  EXPECT_EQ(r.Cells[0][1], "Amplitude Ch1");
  EXPECT_EQ(r.Cells[0][2], "Amplitude Ch2");
  EXPECT_EQ(r.FreqLabels[1], "2.000000kHz");
  // √(10² + 5²) = 11.18 %.
  EXPECT_EQ(r.DistLabels[1], "11.18%");
  EXPECT_EQ(r.DistLabels[2], "----------");
  EXPECT_EQ(r.Cells[1][0], "1");
  EXPECT_EQ(r.Cells[1][1], "215.80mV");  // 20000 / 65535 V peak / √2
  EXPECT_EQ(r.Cells[2][1], "10.00%");
  EXPECT_EQ(r.Cells[3][1], "5.00%");
  EXPECT_EQ(r.Cells[4][1], "0.00%");
  EXPECT_EQ(r.NrHarmonicsLabel, "Used max. 5 harmonics to calculate the THD");
}

TEST_F(THDReportTest, VoltsAndDBTables) {
  setting.SetTHDPresentation(tpdB);
  TTHDReport r = BuildTHDReport(engine, setting, 2, true, Text, "too short");
  EXPECT_EQ(r.DistLabels[1], "-19.031 dB");  // 20 log10(0.1118)
  EXPECT_EQ(r.Cells[2][1], "21.58mV");
  setting.SetAxisType(1, atLog);
  r = BuildTHDReport(engine, setting, 2, false, Text, "too short");
  // 20 log10(0.21580) = −13.32 dB.
  EXPECT_EQ(r.Cells[1][1], "-13.32 dB");
  EXPECT_EQ(r.Cells.at(4).at(1), "----- dB") << "a harmonic of 0 V";
  // A level under 1 dB takes no SI prefix (it read "-484.93m dB"): channel
  // 2's line on 2 V, 43830 / 65535 x 2 / √2 = 0.94585 V, is -0.48 dB.
  setting.SetSensitivity(2, 2.0L);
  setting.SetAxisType(2, atLog);
  engine.SpectrumLinear[2][30] = 43830;
  engine.SpectrumLinear[2][60] = 43830 / 2;
  r = BuildTHDReport(engine, setting, 2, true, Text, "too short");
  EXPECT_EQ(r.Cells[1][2], "-0.48 dB");
}

// A units gain below zero scales the amplitudes' sign: THD and dB are those
// of the magnitudes, as for the positive gain.
TEST_F(THDReportTest, AGainBelowZeroGivesTheMagnitudesTHDAndDB) {
  setting.SetAxisType(1, atLog);
  for (const TTHDPresentationType t : {tpdB, tpPercentage}) {
    setting.SetTHDPresentation(t);
    setting.SetSpectrumUnitsGain(1, 2.0L);
    const TTHDReport plus = BuildTHDReport(engine, setting, 2, true, Text, "too short");
    setting.SetSpectrumUnitsGain(1, -2.0L);
    const TTHDReport minus = BuildTHDReport(engine, setting, 2, true, Text, "too short");
    EXPECT_EQ(minus.DistLabels[1], plus.DistLabels[1]);
    EXPECT_EQ(minus.DistLabels[1], t == tpdB ? "-19.031 dB" : "11.18%");
    for (int row = 2; row <= 3; ++row) EXPECT_EQ(minus.Cells[size_t(row)][1], plus.Cells[size_t(row)][1]) << row;
  }
  EXPECT_EQ(BuildTHDReport(engine, setting, 2, false, Text, "too short").Cells[2][1], "10.00%");
  setting.SetTHDPresentation(tpdB);
  EXPECT_EQ(BuildTHDReport(engine, setting, 2, true, Text, "too short").Cells[1][1], "-7.30 dB");  // 20 log10(2 × 0.2158)
}

// A fundamental on so few lines that the harmonics' search windows overlap
// (the second's reaching the fundamental) gives no THD and no harmonic: the
// record is too short, in percent and in dB. From five lines apart on, the
// windows part and the figures come back: 10 % and 5 % give 11.18 %.
TEST_F(THDReportTest, ARecordTooShortToPartTheHarmonicsSaysSo) {
  struct Case { int line; bool tooShort; };
  const Case cases[] = {{2, true}, {3, true}, {4, true}, {5, false}, {8, false}, {20, false}};
  for (const TTHDPresentationType t : {tpPercentage, tpdB})
    for (const Case &k : cases) {
      SCOPED_TRACE(testing::Message() << "fundamental at line " << k.line << (t == tpdB ? " dB" : " %"));
      setting.SetTHDPresentation(t);
      std::fill_n(engine.SpectrumLinear[1].begin(), 300, 0);
      engine.SpectrumLinear[1][size_t(k.line)] = 20000;
      engine.SpectrumLinear[1][size_t(2 * k.line)] = 2000;
      engine.SpectrumLinear[1][size_t(3 * k.line)] = 1000;
      const TTHDReport r = BuildTHDReport(engine, setting, 2, true, Text, "too short");
      EXPECT_EQ(engine.THDResults[1].TooShort, k.tooShort);
      if (k.tooShort) {
        EXPECT_FALSE(engine.THDResults[1].Valid);
        EXPECT_EQ(r.DistLabels[1], "too short");
        EXPECT_EQ(r.Cells.at(2).at(1), "too short");
      } else {
        EXPECT_EQ(r.DistLabels[1], t == tpdB ? "-19.031 dB" : "11.18%");
        if (t == tpPercentage) EXPECT_EQ(r.Cells.at(2).at(1), "10.00%");
      }
    }
  // Channel 2's pure line stays a "no result", not a short record.
  EXPECT_FALSE(engine.THDResults[2].TooShort);
}

TEST_F(THDReportTest, DialogShowsTheResultsWithPrintDisabled) {
  EnsureQApp();
  setting.SetTHDPresentation(tpPercentage);
  TTHDDlg dlg(engine, setting, 2);
  dlg.show();
  EXPECT_TRUE(dlg.ResultsShown);
  EXPECT_FALSE(dlg.PrintBtn->isEnabled());
  EXPECT_EQ(dlg.StringGrid1->columnCount(), 3);
  // (No language file here: the texts around the numbers are empty.)
  EXPECT_EQ(dlg.StringGrid1->item(2, 1)->text(), "10.00%");
  EXPECT_TRUE(dlg.DistLabels[1]->text().startsWith("11.18"));
}

}  // namespace
