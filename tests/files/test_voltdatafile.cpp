// A voltmeter log read back: every value on the column of its display
// (a display shown only as a bar has none), the last column read as written
// with its padding, and the time per reading from the log's own pace.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "TestLocale.h"
#include "files/DatReader.h"
#include "files/DatWriter.h"
#include "files/DataFileWriter.h"
#include "files/SampleScaling.h"
#include "files/VoltDataFile.h"
#include "shared/ChannelStatistics.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"

using namespace Qt::StringLiterals;

namespace {

void WriteText(const std::string &name, const std::string &text) {
  std::ofstream f(name, std::ios::binary);
  f << text;
}

// Codes back to volts on a range, for the check.
double Volts(uint16_t code, double range) { return (code - 32767.0) / 32767 * range; }

struct TReaderFixture : ::testing::Test {
  QTemporaryDir dir;
  TSettings setting, reference;
  std::vector<uint16_t> c1 = std::vector<uint16_t>(100, 0), c2 = c1, r1 = c1, r2 = c1;
  TVoltLogReadContext ctx;
  void SetUp() override {
    ctx.Setting = &setting;
    ctx.ReferenceSetting = &reference;
    ctx.Channels = {std::span<uint16_t>(c1), std::span<uint16_t>(c2)};
    ctx.References = {std::span<uint16_t>(r1), std::span<uint16_t>(r2)};
    ctx.Ranges = {0.8L, 2, 8, 20};
    ctx.MaxRecordLength = 100;
    ctx.MeasurementWord = [](uint8_t k) { return std::string(k == 2 ? "Mean" : "other"); };
    ctx.CalculationWord = [](uint8_t k) { return "Ch" + std::to_string(k + 1); };
  }
  std::string Name(const char *n) { return dir.filePath(n).toStdString(); }
};

}  // namespace

TEST(VoltLogValues, ReadAsWrittenWithThePaddingAfterTheLastValue) {
  struct Case {
    const char *text;
    std::array<Extended, 4> v;
  } cases[] = {
      {"0.354       PASS        ", {0.354L, 0, 0, 0}},
      {"1.5         2.25        3           4           ", {1.5L, 2.25L, 3, 4}},
      {"1.5         ", {1.5L, 0, 0, 0}},
      {"1.5, 2.25, 0, 0,", {1.5L, 2.25L, 0, 0}},
      {"7", {7, 0, 0, 0}},
  };
  for (const Case &c : cases) EXPECT_EQ(ParseVoltLogValues(c.text), c.v) << c.text;
}

// The values begin at the first display's name in the column heads, found
// by its shape whatever the language's words and code page.
TEST(VoltLogHeads, TheValuesBeginAtTheFirstDisplaysNameInAnyCodePage) {
  // The writer's heads: date and time padded to 14 bytes, each name to 12.
  auto heads = [](const char *codePage, const QString &date, const QString &time, const QString &display) {
    QStringEncoder e(codePage);
    auto pad = [](QByteArray b, int w) { return b + QByteArray(std::max<qsizetype>(w - b.size(), 1), ' '); };
    const QByteArray d = e.encode(display);
    return (pad(e.encode(date), 14) + pad(e.encode(time), 14) + pad(d + " 2,1", 12) + pad(d + " 1,2", 12) + "\t")
        .toStdString();
  };
  const struct {
    std::string heads;
    std::optional<std::size_t> column;
  } cases[] = {
      {heads("windows-1252", "Date", "Time", "Display"), 28},
      {heads("windows-1251", u"Дата"_s, u"Время"_s, u"Индикатор"_s), 28},
      {heads("Shift_JIS", u"日付"_s, u"時刻"_s, u"表示"_s), 28},  // 0x5C among the trail bytes
      {heads("GBK", u"日期"_s, u"时间"_s, u"显示"_s), 28},
      {"Date          Time          \t", std::nullopt},  // no display shown
      {"Date          Time          Display 4,1 Display 2,5 \t", std::nullopt},
      {"Time between measurements         : 0.10s\t", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(VoltLogValueColumn(c.heads), c.column) << c.heads;
}

TEST_F(TReaderFixture, BarOnlyDisplayHasNoColumnAndValuesLandOnTheirChannels) {
  // Display 1 of channel 1 shown only as a bar; displays 2,1 and 1,2 and 2,2 shown.
  WriteText(Name("log.GEG"),
            "[Voltmeter]\nTime=0.1\n"
            "[Voltmeter display 1,1]\nShow display=False\nShow indicator=True\n"
            "[Voltmeter display 2,1]\nMeasurement=Peak-Peak\n"
            "[Voltmeter display 1,2]\nMeasurement=Mean\nUnits gain=2\n"
            "[Voltmeter display 2,2]\nMeasurement=Frequency\n"
            "[Voltmeter display 3,1]\nShow display=False\n[Voltmeter display 3,2]\nShow display=False\n");
  WriteText(Name("log.dat"),
            "Time between measurements         : 0.10s\t\r\n"
            "Date          Time          Display 1,2 Display 2,1 Display 2,2 \t\r\n"
            "14-12-2026    12:00:00      1.25        0.5         1000.00     \r\n"
            "14-12-2026    12:00:01      2.5         0.75        999.00      \r\n");
  setting.SetMeasureMode(mCh12);
  setting.VoltLogStartMoment = 46000;
  setting.VoltLogStopMoment = 46000 + 10.0 / 86400;
  ASSERT_EQ(ReadVoltLog(1, Name("log.dat"), ctx), vrRead);
  EXPECT_EQ(setting.lRecordLength(), 2);
  // Writer's order: display 1 of channel 2 (channel 1's is a bar only), then display 2 of 1 and 2.
  EXPECT_EQ(setting.GetUnitsGain(1), 2);  // the units gain of display 1,2
  EXPECT_NEAR(Volts(c1[1], double(setting.GetSensitivity(1))) * 2, 2.5, 0.01);
  EXPECT_NEAR(Volts(c2[1], double(setting.GetSensitivity(2))), 0.75, 0.01);
  // 1000 Hz is no voltage: its units per volt grow (by 50) until the largest range holds it.
  EXPECT_EQ(reference.GetSensitivity(1), 20);
  EXPECT_EQ(reference.GetUnitsGain(1), 50);
  EXPECT_NEAR(Volts(r1[0], 20) * 50, 1000, 0.05);
  EXPECT_EQ(setting.rmReferenceMode(), rmRef1);
  EXPECT_EQ(setting.Comments[2].substr(0, 21), "Ch1: Mean  (Ch1)  Ch2");
  // 10 s over 2 readings, a fast log: 5 s each.
  EXPECT_NEAR(double(setting.rTransSampleTime()), 5, 1e-6);
  // Reference 1 is the log's third column: the log's length and pace, and
  // past its lines the zero line; reference 2 (no column) is left alone.
  EXPECT_EQ(reference.lRecordLength(), 2);
  EXPECT_NEAR(double(reference.rTransSampleTime()), 5, 1e-6);
  EXPECT_NEAR(double(reference.rSampleFrequency()), 0.2, 1e-6);
  EXPECT_EQ(std::count(r1.begin() + 2, r1.end(), ZeroSampleCode), 98);
  EXPECT_EQ(std::count(r2.begin() + 2, r2.end(), 0), 98);
}

// A log's columns are those of the channels it was taken of, whatever the
// windows measure when it is read: a log of channel 1's three displays, read
// twice (the first read leaves the mode at Ch12), or while Ch2 is measured.
TEST_F(TReaderFixture, ALogsColumnsAreItsOwnChannelsWhateverIsMeasuredNow) {
  WriteText(Name("one.GEG"),
            "[Mode]\nMeasureMode=Ch1\n[Voltmeter]\nTime=0.1\n"
            "[Voltmeter display 1,1]\nMeasurement=True RMS\n[Voltmeter display 2,1]\nMeasurement=Peak-Peak\n"
            "[Voltmeter display 3,1]\nMeasurement=Mean\n"
            "[Voltmeter display 1,2]\nMeasurement=Frequency\n[Voltmeter display 2,2]\nMeasurement=Frequency\n");
  WriteText(Name("one.dat"),
            "Time between measurements         : 0.10s\t\r\n"
            "Date          Time          Display 1,1 Display 2,1 Display 3,1 \t\r\n"
            "14-12-2026    12:00:00      0.354       1.000       0.000       \r\n"
            "14-12-2026    12:00:01      0.354       1.000       0.000       \r\n");
  std::vector<std::string> comments;
  for (const TMeasureMode now : {mCh1, mCh12, mCh12, mCh2}) {
    setting.SetMeasureMode(now);
    setting.VoltLogStartMoment = 46000;
    setting.VoltLogStopMoment = 46000 + 2.0 / 86400;
    ASSERT_EQ(ReadVoltLog(1, Name("one.dat"), ctx), vrRead);
    comments.push_back(setting.Comments[2] + "|" + setting.Comments[3]);
    EXPECT_EQ(setting.rmReferenceMode(), rmRef1) << "measured " << int(now);
  }
  EXPECT_EQ(comments[0].substr(0, 36), "Ch1: other  (Ch1)  Ch2: other  (Ch1)");
  for (const std::string &c : comments) EXPECT_EQ(c, comments[0]);
}

TEST_F(TReaderFixture, PacedLogsTakeTheirOwnTimeAndShortSpansAreAssumed) {
  WriteText(Name("p.GEG"), "[Voltmeter]\nTime=2\n");
  WriteText(Name("p.dat"), "Date          Time          Display 1,1 \t\r\nx             y             3.5         \r\n");
  setting.SetMeasureMode(mCh1);
  setting.VoltLogStartMoment = setting.VoltLogStopMoment = 1;  // a stop before any measurement
  EXPECT_EQ(ReadVoltLog(1, Name("p.dat"), ctx), vrRead);
  EXPECT_EQ(setting.rTransSampleTime(), 2);
  EXPECT_NEAR(Volts(c1[0], double(setting.GetSensitivity(1))), 3.5, 0.01);
  WriteText(Name("p.GEG"), "[Voltmeter]\nTime=0.2\n");
  EXPECT_EQ(ReadVoltLog(1, Name("p.dat"), ctx), vrAssumedTime);
  EXPECT_NEAR(double(setting.rTransSampleTime()), 0.05, 1e-9);
  EXPECT_EQ(ReadVoltLog(1, Name("missing.dat"), ctx), vrMissing);
}

TEST_F(TReaderFixture, ALogWhoseLastLineIsCutReadsItsWholeLines) {
  WriteText(Name("cut.GEG"), "[Voltmeter]\nTime=1\n");
  const std::string head = "Date          Time          Display 1,1 \t\r\n"
                           "14-12-2026    12:00:00      1.25        \r\n"
                           "14-12-2026    12:00:01      2.5         \r\n";
  setting.SetMeasureMode(mCh1);
  // Cut inside the value (1.5 of 1.5625), inside the date, and after the CR.
  for (const char *cut : {"14-12-2026    12:00:02      1.5", "14-12-20", "14-12-2026    12:00:02      7.5         \r"}) {
    WriteText(Name("cut.dat"), head + cut);
    ASSERT_EQ(ReadVoltLog(1, Name("cut.dat"), ctx), vrRead) << cut;
    EXPECT_EQ(setting.lRecordLength(), 2) << cut;
    EXPECT_NEAR(Volts(c1[1], double(setting.GetSensitivity(1))), 2.5, 0.01) << cut;
  }
}

// A log taken at a DC level holds the signal with the level; read back, the
// samples are without it (as the instrument gives them) and the level added
// back gives every logged value, on the smallest range that holds them.
TEST_F(TReaderFixture, ALogAtADcLevelReadsBackItsOwnValues) {
  WriteText(Name("dc.GEG"), "[Voltmeter]\nTime=1\n");
  WriteText(Name("dc.dat"), "Date          Time          Display 1,1 \t\r\n"
                            "x             y             0.5         \r\n"
                            "x             y             -0.5        \r\n"
                            "x             y             0.25        \r\n");
  const double logged[] = {0.5, -0.5, 0.25};
  const struct {
    double dc, range;
  } cases[] = {{0, 0.8}, {1, 2}, {-2, 8}};  // largest |value - level|: 0.5, 1.5, 2.5
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dc);
    setting.SetMeasureMode(mCh1);
    setting.SetDCLevel(1, c.dc);
    ASSERT_EQ(ReadVoltLog(1, Name("dc.dat"), ctx), vrRead);
    EXPECT_EQ(setting.GetDCLevel(1), c.dc);
    ASSERT_EQ(double(setting.GetSensitivity(1)), c.range);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Volts(c1[i], c.range) + c.dc, logged[i], c.range / 65534) << i;
  }
}

// A log longer than the longest record (two hours at 10 lines a second) is
// read up to a record, at its own pace: the span over all its lines.
TEST_F(TReaderFixture, ALogLongerThanARecordKeepsItsPace) {
  ctx.MaxRecordLength = 65520;
  c1.assign(65521, 0);
  ctx.Channels = {std::span<uint16_t>(c1), std::span<uint16_t>(c2)};
  WriteText(Name("hour.GEG"), "[Voltmeter]\nTime=0.1\n");
  std::string text = "Date          Time          Display 1,1 \t\r\n";
  for (int i = 0; i < 72000; ++i) text += "x             y             " + CFixed(i % 7 * 0.1, 6) + "    \r\n";
  WriteText(Name("hour.dat"), text);
  setting.SetMeasureMode(mCh1);
  setting.VoltLogStartMoment = 46000;
  setting.VoltLogStopMoment = 46000 + 7200.0 / 86400;
  ASSERT_EQ(ReadVoltLog(1, Name("hour.dat"), ctx), vrRead);
  EXPECT_EQ(ctx.LinesInLog, 72000);
  EXPECT_EQ(setting.lRecordLength(), 65520);
  EXPECT_NEAR(double(setting.rTransSampleTime()), 0.1, 1e-9);
  EXPECT_NEAR(Volts(c1[65519], double(setting.GetSensitivity(1))), 65519 % 7 * 0.1, 1e-4);
}

// The log header's keys: each one read has an entry in its table, and each
// number at a limit value is held to it.
TEST_F(TReaderFixture, HeaderKeysAreReadThroughTheirTable) {
  for (const char *value : {"0", "-1", "1e308", "-1e308", "nan", "inf", "1e-4000", "", "garbage"}) {
    SCOPED_TRACE(value);
    std::string text;
    for (const auto &[section, key] : KeyNames(VoltLogHeaderKeys()))
      text += "[" + section + "]\n" + key + "=" + (key == "Show display" ? "True" : key == "Relative measuring" ? "On" : value) + "\n";
    WriteText(Name("k.GEG"), text);
    std::vector<std::pair<std::string, std::string>> read;
    TIniFile::SetReadObserver([&](std::string_view s, std::string_view k) { read.emplace_back(s, k); });
    const std::vector<TVoltLogColumn> cols = VoltLogColumns(TIniFile(Name("k.GEG")), mCh12, 2);
    TIniFile::SetReadObserver({});
    for (const auto &[section, key] : read)
      EXPECT_NE(FindKeyEntry(VoltLogHeaderKeys(), section, key), nullptr) << section << "/" << key;
    ASSERT_EQ(cols.size(), 6u);
    for (const TVoltLogColumn &c : cols)
      for (Extended v : {c.UnitsGain, c.RelativeValue}) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(std::fabs(v), 1e12L);
      }
  }
}

namespace {

// A data line as the logger pads it: date and time in 14 characters each,
// each value in 12.
std::string LogLine(const std::string &date, const std::string &time, const std::vector<std::string> &values) {
  auto pad = [](std::string t, std::size_t w) {
    t += std::string(t.size() < w ? w - t.size() : 1, ' ');
    return t;
  };
  std::string line = pad(date, 14) + pad(time, 14);
  for (const std::string &v : values) line += pad(v, 12);
  return line + "\r\n";
}

}  // namespace

// Each column of a log reads back as logged whatever its unit: volts, a
// frequency and a count beyond every input range, dBm, a duty cycle, the
// negative values of a relative display. Each value lies within half a code
// step of its text, and the full scale is at most 2.5 times the largest
// value (a 1-2-5 step of the units per volt on the largest range, or a
// smaller range holding them).
TEST_F(TReaderFixture, EveryColumnReadsBackAsLoggedWhateverItsUnit) {
  struct TColumn {
    const char *name, *measurement, *gain;
    std::vector<std::string> values;
  };
  const std::vector<std::vector<TColumn>> logs = {
      {{"volts", "Mean", "1", {"0.2500", "-0.1250", "0.7000"}},
       {"hertz", "Frequency", "1", {"1000.00", "999.50", "1000.25"}},
       {"hertz above 10 kHz", "Frequency", "1", {"12345.6", "12000.0", "9.9"}},
       {"dBm", "dBm", "1", {"-12.50", "3.25", "-60.00"}}},
      {{"percent", "Duty cycle", "1", {"50.00", "49.75", "99.50"}},
       {"counts", "Mean", "1000", {"123456", "-2000", "0"}}},
  };
  const std::vector<uint16_t> *buffers[4] = {&c1, &c2, &r1, &r2};
  for (const auto &columns : logs) {
    // Displays 1,1 1,2 2,1 2,2 in the writer's order, one per column.
    std::string geg = "[Voltmeter]\nTime=1\n", heads = "Date          Time          ";
    for (std::size_t k = 0; k < 6; ++k) {
      const std::string display = std::to_string(k / 2 + 1) + "," + std::to_string(k % 2 + 1);
      geg += "[Voltmeter display " + display + "]\n";
      if (k >= columns.size()) {
        geg += "Show display=False\n";
        continue;
      }
      geg += std::string("Measurement=") + columns[k].measurement + "\nUnits gain=" + columns[k].gain + "\n";
      heads += "Display " + display + " ";
    }
    std::string text = heads + "\t\r\n";
    for (std::size_t i = 0; i < 3; ++i) {
      std::vector<std::string> values;
      for (const TColumn &c : columns) values.push_back(c.values[i]);
      text += LogLine("15-12-2026", "11:06:0" + std::to_string(i), values);
    }
    WriteText(Name("units.GEG"), geg);
    WriteText(Name("units.dat"), text);
    setting.SetMeasureMode(mCh12);
    ASSERT_EQ(ReadVoltLog(1, Name("units.dat"), ctx), vrRead);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const TColumn &c = columns[k];
      SCOPED_TRACE(c.name);
      const TSettings &g = k < 2 ? setting : reference;
      const int ch = int(k % 2) + 1;
      const double range = double(g.GetSensitivity(ch)), gain = double(g.GetUnitsGain(ch));
      double largest = 0;
      for (const std::string &v : c.values) largest = std::max(largest, std::fabs(CNumber(v)));
      EXPECT_LE(range * std::fabs(gain), 2.5 * largest);
      const double step = range * std::fabs(gain) / 32767;
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(Volts((*buffers[k])[i], range) * gain + double(g.GetUnitsOffset(ch)), CNumber(c.values[i]),
                    step / 2 + 1e-9)
            << "line " << i;
    }
  }
}

// A paced log stands each line at its own step: where the logger noted
// lines left out while the instrument was paused, the lines after stand that
// many steps later, and the steps between are marked as not measured, as a
// logged "no value" line (the display's dashes) is. A
// note out of order or of no shape ends the notes; a log of no pace keeps
// its lines in a row; a pause past the longest record leaves the rest out.
TEST_F(TReaderFixture, APausedLogReadsBackAtTheStepsItWasLoggedAt) {
  const struct {
    const char *name, *time, *note;
    int lines;
    std::vector<int> steps;  // where each line belongs
    int32_t length;          // of the record
  } cases[] = {
      {"22 lines a second apart, five left out after the twelfth", "1", "12:5", 22,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, 27},
      {"no note", "1", "", 4, {0, 1, 2, 3}, 4},
      {"two pauses at two seconds", "2", "3:2 5:4", 7, {0, 1, 2, 5, 6, 11, 12}, 13},
      {"a note out of order ends the notes", "1", "3:2 2:1 4:1", 5, {0, 1, 2, 5, 6}, 7},
      {"a note of no shape ends the notes", "1", "3:x 4:1", 5, {0, 1, 2, 3, 4}, 5},
      {"a log of no pace", "0.1", "2:3", 4, {0, 1, 2, 3}, 4},
      {"a pause past the longest record", "1", "2:999999", 4, {0, 1}, 4000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ctx.MaxRecordLength = 4000;
    for (auto *b : {&c1, &c2, &r1, &r2}) b->assign(4001, 0);
    ctx.Channels = {std::span<uint16_t>(c1), std::span<uint16_t>(c2)};
    ctx.References = {std::span<uint16_t>(r1), std::span<uint16_t>(r2)};
    WriteText(Name("pause.GEG"), std::string("[Voltmeter]\nTime=") + c.time + "\n[Voltmeter log]\nLines left out=" + c.note + "\n");
    std::string text = "Date          Time          Display 1,1 \t\r\n";
    // The second line logged "no value".
    for (int k = 0; k < c.lines; ++k)
      text += LogLine("15-12-2026", "11:06:00", {k == 1 ? "----------" : CFixed(0.01 * (k + 1), 6)});
    WriteText(Name("pause.dat"), text);
    setting.SetMeasureMode(mCh1);
    setting.VoltLogStartMoment = 46000;
    setting.VoltLogStopMoment = 46000 + 1.0 / 86400;
    ASSERT_NE(ReadVoltLog(3, Name("pause.dat"), ctx), vrMissing);
    ASSERT_EQ(setting.lRecordLength(), c.length);
    EXPECT_EQ(ctx.LinesRead, int64_t(c.steps.size()));
    EXPECT_EQ(ctx.LinesInLog, c.lines);
    const double range = double(setting.GetSensitivity(1));
    std::size_t line = 0;
    for (int32_t i = 0; i < c.length; ++i) {
      while (line + 1 < c.steps.size() && c.steps[line + 1] <= i) ++line;
      const bool logged = c.steps[line] == i && line != 1;
      ASSERT_EQ(ctx.NotMeasured[0].at(size_t(i)), logged ? 0 : 1) << "sample " << i;
      if (logged) {
        ASSERT_NEAR(Volts(c1[size_t(i)], range), 0.01 * double(line + 1), range / 65534) << "sample " << i;
      }
    }
  }
}

// A log read back and saved again keeps its values. A data file's values
// leave the channel's DC level out and its settings carry it, so a reader
// adds the level back: that belongs to the columns of volts alone. A
// frequency, a duty cycle, a count, dBm, a power or a product is written as
// logged, whatever level the channel stood at when the log was taken.
TEST_F(TReaderFixture, ALogSavedAgainKeepsEveryColumnAtAnyDcLevel) {
  struct TColumn {
    const char *measurement, *calculation, *gain;
    bool volts;
    std::vector<std::string> values;
  };
  const std::vector<std::vector<TColumn>> logs = {
      {{"Mean", "Ch1", "1", true, {"0.3500", "0.1250", "0.7000"}},
       {"Frequency", "Ch2", "1", false, {"1000.00", "999.50", "1000.25"}}},
      {{"Duty cycle", "Ch1", "1", false, {"50.00", "49.75", "99.50"}},
       {"dBm", "Ch2", "1", false, {"-12.50", "3.25", "-6.00"}}},
      {{"True RMS", "Ch1", "1000", true, {"354.0", "353.0", "355.5"}},
       {"Max", "> then Hi", "1", false, {"12", "0", "7"}}},
      {{"Power", "Ch1", "1", false, {"0.0021", "0.0020", "0.0019"}},
       {"Peak-Peak", "Ch1 * Ch2", "1", false, {"0.250", "0.125", "0.500"}}},
      {{"Min", "Ch1 - Ch2", "2", true, {"-0.50", "0.25", "0.10"}},
       {"Crest", "Ch2", "1", false, {"1.41", "1.40", "1.42"}}},
  };
  const Extended levels[] = {0.4L, -0.3L};
  const std::vector<uint16_t> *buffers[2] = {&c1, &c2};
  for (const auto &columns : logs) {
    std::string geg = "[Voltmeter]\nTime=1\n", heads = "Date          Time          ";
    for (std::size_t k = 0; k < 6; ++k) {
      const std::string display = std::to_string(k / 2 + 1) + "," + std::to_string(k % 2 + 1);
      geg += "[Voltmeter display " + display + "]\n";
      if (k >= columns.size()) {
        geg += "Show display=False\n";
        continue;
      }
      geg += std::string("Measurement=") + columns[k].measurement + "\nDisplay measure value=" +
             columns[k].calculation + "\nUnits gain=" + columns[k].gain + "\n";
      heads += "Display " + display + " ";
    }
    std::string text = heads + "\t\r\n";
    for (std::size_t i = 0; i < 3; ++i) {
      std::vector<std::string> values;
      for (const TColumn &c : columns) values.push_back(c.values[i]);
      text += LogLine("16-12-2026", "09:30:0" + std::to_string(i), values);
    }
    WriteText(Name("kinds.GEG"), geg);
    WriteText(Name("kinds.dat"), text);
    setting.SetMeasureMode(mCh12);
    for (int ch = 1; ch <= 2; ++ch) {
      setting.SetDCLevel(ch, levels[ch - 1]);
      setting.SetUnitsOffset(ch, 0);
    }
    ASSERT_EQ(ReadVoltLog(1, Name("kinds.dat"), ctx), vrRead);
    // The scaling a data file is written with: the settings without the level.
    TSignalScaling file;
    for (int ch = 1; ch <= 2; ++ch)
      file.Signals[std::size_t(ch)] = {setting.GetSensitivity(ch), setting.GetUnitsGain(ch), setting.GetUnitsOffset(ch)};
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const TColumn &c = columns[k];
      SCOPED_TRACE(std::string(c.measurement) + " of " + c.calculation);
      const int ch = int(k) + 1;
      const double gain = double(setting.GetUnitsGain(ch)), level = double(setting.GetDCLevel(ch));
      // Half a code step, and the text's last decimal.
      const double step = double(setting.GetSensitivity(ch)) * std::fabs(gain) / 32767, within = step / 2 + 1e-6;
      if (!c.volts) EXPECT_EQ(level, 0);
      for (std::size_t i = 0; i < 3; ++i) {
        const double written = CNumber(FormatSampleValue((*buffers[k])[i], ch, file));
        const double logged = CNumber(c.values[i]);
        // What the saved file holds, and what a reader of it shows.
        const double held = c.volts ? logged - gain * double(levels[k]) : logged;
        EXPECT_NEAR(written, held, within) << "line " << i;
        EXPECT_NEAR(written + gain * level, logged, within) << "line " << i;
      }
    }
  }
}

// What a log did not measure stays not measured on every way out of the
// record it is read into: a line's "no value" (the display's dashes, also
// for an overflow), a limit display's text, a step a paced log left out, at
// the start, in the middle or at the end, in any column. Such a place is
// marked, takes no part in the statistics (no minimum of 0 V, a mean over
// the measured places), is saved again in ASCII as the log's dashes and
// read back from there as not measured, and in binary noted in the GEG; the
// other places read and save as logged. The references (columns 3, 4) alike.
TEST_F(TReaderFixture, WhatALogDidNotMeasureIsNeitherCountedNorSavedAsAValue) {
  const std::string no = "----------";
  const struct {
    const char *name, *time, *note;
    std::vector<std::vector<std::string>> columns;  // per column its lines
    std::vector<int> steps;                         // where each line belongs
  } cases[] = {
      {"no value first", "0.1", "", {{no, "0.350", "0.360", "0.340"}}, {0, 1, 2, 3}},
      {"no value in the middle", "0.1", "", {{"0.350", "0.360", no, "0.340"}}, {0, 1, 2, 3}},
      {"no value last", "0.1", "", {{"0.350", "0.360", "0.340", no}}, {0, 1, 2, 3}},
      {"a limit display's text", "0.1", "", {{"0.350", "PASS", "0.340", "0.345"}}, {0, 1, 2, 3}},
      {"steps left out", "1", "1:2 3:1", {{"0.350", "0.360", "0.340", "0.355"}}, {0, 3, 4, 6}},
      {"two channels", "0.1", "", {{"0.350", no, "0.340"}, {no, "-0.210", "-0.190"}}, {0, 1, 2}},
      {"channels and references", "1", "2:1",
       {{"0.350", no, "0.340"}, {"-0.200", "-0.210", no}, {no, "0.120", "0.130"}, {"0.500", no, "0.450"}},
       {0, 1, 3}},
      {"a column never measured", "0.1", "", {{"0.350", "0.360"}, {no, no}}, {0, 1}},
  };
  const std::vector<uint16_t> *buffers[4] = {&c1, &c2, &r1, &r2};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (auto *b : {&c1, &c2, &r1, &r2}) b->assign(100, 0);
    const std::size_t nCols = c.columns.size(), lines = c.columns[0].size();
    std::string geg = std::string("[Voltmeter]\nTime=") + c.time + "\n[Voltmeter log]\nLines left out=" + c.note + "\n";
    std::string heads = "Date          Time          ";
    for (std::size_t k = 0; k < 6; ++k) {
      const std::string display = std::to_string(k / 2 + 1) + "," + std::to_string(k % 2 + 1);
      geg += "[Voltmeter display " + display + "]\n";
      if (k >= nCols) geg += "Show display=False\n";
      else heads += "Display " + display + " ";
    }
    std::string text = heads + "\t\r\n";
    for (std::size_t i = 0; i < lines; ++i) {
      std::vector<std::string> values;
      for (const auto &col : c.columns) values.push_back(col[i]);
      text += LogLine("17-12-2026", "10:00:0" + std::to_string(i), values);
    }
    WriteText(Name("gaps.GEG"), geg);
    WriteText(Name("gaps.dat"), text);
    setting.SetMeasureMode(nCols > 1 ? mCh12 : mCh1);
    setting.VoltLogStartMoment = 46000;
    setting.VoltLogStopMoment = 46000 + 1.0 / 86400;
    ASSERT_EQ(ReadVoltLog(1, Name("gaps.dat"), ctx), vrRead);
    const int32_t n = setting.lRecordLength();
    ASSERT_EQ(n, c.steps.back() + 1);

    // Each column's value at each place, none where the log measured none.
    std::vector<std::vector<std::optional<double>>> logged(nCols, std::vector<std::optional<double>>(size_t(n)));
    for (std::size_t k = 0; k < nCols; ++k)
      for (std::size_t i = 0; i < lines; ++i)
        if (c.columns[k][i] != no && c.columns[k][i] != "PASS") logged[k][size_t(c.steps[i])] = CNumber(c.columns[k][i]);

    TSignalScaling file;
    for (int ch = 1; ch <= 2; ++ch) {
      file.Signals[std::size_t(ch)] = {setting.GetSensitivity(ch), setting.GetUnitsGain(ch), setting.GetUnitsOffset(ch)};
      file.Signals[std::size_t(ch + 4)] = {reference.GetSensitivity(ch), reference.GetUnitsGain(ch),
                                           reference.GetUnitsOffset(ch)};
    }
    for (std::size_t k = 0; k < nCols; ++k) {
      SCOPED_TRACE("column " + std::to_string(k + 1));
      // No marks: every place measured.
      std::vector<uint8_t> marks = ctx.NotMeasured[k];
      if (marks.empty()) marks.assign(size_t(n), 0);
      ASSERT_EQ(marks.size(), size_t(n));
      const TSettings &g = k < 2 ? setting : reference;
      const int ch = int(k % 2) + 1;
      const double step = double(g.GetSensitivity(ch)) / 32767;
      double lo = 1e9, hi = -1e9, sum = 0;
      int measured = 0;
      for (int32_t i = 0; i < n; ++i) {
        const auto &v = logged[k][size_t(i)];
        ASSERT_EQ(marks[size_t(i)], v ? 0 : 1) << "place " << i;
        if (!v) continue;
        EXPECT_NEAR(Volts((*buffers[k])[size_t(i)], double(g.GetSensitivity(ch))), *v, step / 2 + 1e-9) << i;
        lo = std::min(lo, *v);
        hi = std::max(hi, *v);
        sum += *v;
        ++measured;
      }
      // The statistics over the whole record: the measured places alone.
      TStatisticsRecord rec;
      rec.Samples = TSampleView(std::span<const uint16_t>(*buffers[k]), 0, marks);
      rec.RecordLength = n;
      TVoltChannelValuesArray values{};
      int32_t start = 0, end = n - 1;
      CalculateChannelStatistics(rec, nullptr, 1, false, false, false, false, g.GetSensitivity(ch), start, end, values);
      if (measured > 0) {
        EXPECT_NEAR(double(values[1].rMin), lo, step);
        EXPECT_NEAR(double(values[1].rMax), hi, step);
        EXPECT_NEAR(double(values[1].rMean), sum / measured, step);
      }
      // Saved again in ASCII: the log's dashes where it had no value.
      TDatRecord saved;
      saved.nChannels = 2;
      saved.lRecordLength = n;
      static const std::vector<uint16_t> none(100, ZeroSampleCode);
      saved.Channels = {c1, c2, none, none};
      saved.References = {r1, r2, none, none};
      saved.NotMeasured = {ctx.NotMeasured[0], ctx.NotMeasured[1]};
      saved.RefNotMeasured = {ctx.NotMeasured[2], ctx.NotMeasured[3]};
      saved.Scaling = file;
      const std::string ascii = FormatAsciiDat(saved, dkScope, DefaultFileTexts());
      const std::size_t field = k < 2 ? 2 + k : 6 + (k - 2);  // Ch1..Ch4, then Ref1..Ref4
      {
        std::size_t at = ascii.find("]\r\n") + 3;
        for (int32_t i = 0; i < n; ++i) {
          const std::size_t endOfLine = ascii.find("\r\n", at);
          std::vector<std::string> fields;
          std::string f;
          for (char ch2 : ascii.substr(at, endOfLine - at)) {
            if (ch2 == ',') fields.push_back(std::exchange(f, std::string()));
            else if (ch2 != ' ') f += ch2;
          }
          at = endOfLine + 2;
          const std::string &value = fields.at(field);
          const auto &v = logged[k][size_t(i)];
          if (v) EXPECT_NEAR(CNumber(value), *v, step / 2 + 1e-6) << "saved line " << i;
          else EXPECT_EQ(value, no) << "saved line " << i;
        }
        // And read back from there: not measured where the log was not.
        TDatReadRequest req;
        req.nChannels = 2;
        req.lRecordLength = req.lFileRecordLength = n;
        req.ChannelMask = mCh12;
        req.ReferenceMask = rmRef12;
        req.Scaling = file;
        const TDatStaging st = ParseAsciiDat(ascii, req, DefaultFileTexts());
        std::vector<uint8_t> back = k < 2 ? st.NotMeasured[k] : st.RefNotMeasured[k - 2];
        if (back.empty()) back.assign(size_t(n), 0);
        EXPECT_EQ(back, marks);
        const std::vector<uint16_t> &codes = k < 2 ? st.Channels[k] : st.References[k - 2];
        for (int32_t i = 0; i < n; ++i) {
          if (marks[size_t(i)] == 0) EXPECT_EQ(codes[size_t(i)], (*buffers[k])[size_t(i)]) << i;
        }
        // A binary set notes them in its GEG, the references under their own keys.
        TIniFile geg2;
        if (k < 2) WriteNotMeasured(geg2, saved.NotMeasured, n);
        else WriteNotMeasured(geg2, saved.RefNotMeasured, n, "Ref");
        std::vector<uint8_t> noted = ReadNotMeasured(geg2, n, k < 2 ? "Ch" : "Ref")[k % 2];
        if (noted.empty()) noted.assign(size_t(n), 0);
        EXPECT_EQ(noted, marks);
      }
    }
  }
}

// A binary set's GEG keeps where its channels measured nothing, as runs
// "first:count"; written and read back they are the same places, and read
// from a file they are taken up to the first run out of order, out of the
// record or of no shape, never past the record.
TEST(NotMeasuredNotes, RunsReadBackAndAreTakenOnlyWhileTheyFitTheRecord) {
  {
    const std::vector<uint8_t> a = {1, 1, 0, 0, 1, 0, 1, 1}, b = {0, 0, 0, 0, 0, 0, 0, 0};
    TIniFile geg;
    WriteNotMeasured(geg, {a, b}, 8);
    EXPECT_EQ(geg.ReadString("Not measured", "Ch1", ""), "0:2 4:1 6:2");
    EXPECT_EQ(geg.ReadString("Not measured", "Ch2", "none"), "none");
    const auto back = ReadNotMeasured(geg, 8);
    EXPECT_EQ(back[0], a);
    EXPECT_TRUE(back[1].empty());
  }
  const struct {
    const char *text;
    std::vector<uint8_t> marks;
  } cases[] = {
      {"1:2", {0, 1, 1, 0, 0}},
      {"0:1 3:2", {1, 0, 0, 1, 1}},
      {"3:1 1:1", {0, 0, 0, 1, 0}},          // out of order: ends the notes
      {"0:2 1:1", {1, 1, 0, 0, 0}},          // overlapping
      {"2:4", {}},                           // past the record
      {"4:1 5:1", {0, 0, 0, 0, 1}},
      {"1:x 2:1", {}},                       // of no shape
      {"-1:2", {}},
      {"1:0", {}},
      {"0:99999999999999999999", {}},
      {"2:9223372036854775807", {}},
  };
  for (const auto &c : cases) {
    TIniFile geg;
    geg.WriteString("Not measured", "Ch2", c.text);
    const auto marks = ReadNotMeasured(geg, 5);
    EXPECT_EQ(marks[1], c.marks) << c.text;
    EXPECT_TRUE(marks[0].empty()) << c.text;
  }
}
