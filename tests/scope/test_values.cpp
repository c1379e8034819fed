// The cursor-values window: rows and columns following its options, the
// readouts it computes, channel switching and its layout.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTableWidget>
#include <cmath>
#include <numbers>

#include "TestLocale.h"
#include "ValuesTestHost.h"
#include "controls/OwnSpeedButton.h"
#include "scope/ValuesWindow.h"

namespace {

constexpr double kPi = std::numbers::pi;

void FillSine(std::vector<uint16_t> &s, double amplitudeV, int period, double delay = 0) {
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<uint16_t>(
        std::lround(32767 + amplitudeV / 8 * 32767 * std::sin(2 * kPi * (i - delay) / period)));
}

void FillSquare(std::vector<uint16_t> &s, int period, double delay = 0) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    double ph = std::fmod(i - delay, period);
    if (ph < 0) ph += period;
    s[i] = ph < period / 2.0 ? 52000 : 12000;
  }
}

class ValuesWindowTest : public ::testing::Test {
 protected:
  explicit ValuesWindowTest(int channels = 2) : host(channels), w(&host) {}
  void ShowWindow() {
    w.show();
    w.UpdateValues();
  }
  // Names of the data rows, top to bottom.
  std::vector<std::string> Names() {
    std::vector<std::string> r;
    for (int row = 1; row < w.RowCount(); ++row) r.push_back(w.Cell(0, row));
    return r;
  }
  int RowOf(const std::string &name) {
    for (int row = 1; row < w.RowCount(); ++row)
      if (w.Cell(0, row) == name) return row;
    return -1;
  }
  double ValueOf(const std::string &name) {
    const int row = RowOf(name);
    EXPECT_GT(row, 0) << name;
    return row > 0 ? CNumber(w.Cell(w.ValueColumn(), row)) : NAN;
  }
  void Select(int item) {
    w.DisplayPopupMenuPopup();
    w.GlobalMeasurementMenuItemClick(item);
  }
  TValuesTestHost host;
  TVoltmeterValuesWindow w;
};

}  // namespace

TEST_F(ValuesWindowTest, NewWindowShowsTimesAndVoltagesAndXYModeTheXYVoltages) {
  ShowWindow();
  EXPECT_EQ(w.RowCount(), 7);
  EXPECT_EQ(w.ColCount(), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Sample time left", "Sample time right",
                                               "Sample time diff.", "Voltage left",
                                               "Voltage right", "Voltage diff."}));
  EXPECT_EQ(w.Cell(0, 0), "measurement");
  EXPECT_EQ(w.Cell(1, 0), "value");
  EXPECT_EQ(w.Cell(2, 0), "unit");
  w.SetXYMode(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"X voltage right", "X voltage left",
                                               "X voltage difference", "Y voltage upper",
                                               "Y voltage lower", "Y voltage difference"}));
  // Channel 2 only starts with the XY set when it has been shown in XY mode.
  EXPECT_TRUE(w.ChannelOptions[2].SampleTimeLeft);
  w.SetXYMode(false);
  EXPECT_EQ(w.RowCount(), 7);
  EXPECT_TRUE(w.ChannelOptions[1].SampleTimeLeft);
}

TEST_F(ValuesWindowTest, RmsDbmPowerAndFrequencyOfASineBetweenTheCursors) {
  FillSine(host.samples[1], std::sqrt(2.0), 100);  // 1 V RMS, 10 kHz at 1 MHz
  w.SampleFrequency = 1e6;
  ShowWindow();
  for (int k : {0, 2, 5, 6, 8}) Select(viMeasure0 + k);
  EXPECT_EQ(w.RowCount(), 7 + 5);
  w.LeftSampleNr = 0;
  w.RightSampleNr = 999;  // ten whole periods
  w.UpdateValues();
  // Independent: mean square of the codes in volts.
  double sq = 0, sum = 0;
  for (int i = 0; i <= 999; ++i) {
    const double v = (host.samples[1][i] - 32767.0) / 32767 * 8;
    sq += v * v;
    sum += v;
  }
  const double rms = std::sqrt(sq / 1000);
  EXPECT_NEAR(ValueOf("True RMS"), rms, 1e-5);
  EXPECT_NEAR(ValueOf("True RMS"), 1.0, 1e-3);
  EXPECT_NEAR(ValueOf("Mean"), sum / 1000, 1e-5);
  EXPECT_NEAR(ValueOf("dBm"), 10 * std::log10(1000 * rms * rms / 600), 1e-5);
  EXPECT_NEAR(ValueOf("dBm"), 2.218, 2e-3);
  EXPECT_NEAR(ValueOf("Power"), rms * rms / 600, 1e-5);
  EXPECT_NEAR(ValueOf("Power"), 0.00167, 1e-5);
  EXPECT_NEAR(ValueOf("Frequency"), 10.0, 0.1);
  EXPECT_EQ(w.Cell(2, RowOf("Frequency")), "kHz");
  EXPECT_EQ(w.Cell(2, RowOf("dBm")), "dBm");
  EXPECT_EQ(w.Cell(2, RowOf("True RMS")), "V");
  // Overflow in the last record: the overflow text.
  host.overflow[1] = true;
  w.UpdateValues();
  EXPECT_EQ(w.Cell(1, RowOf("True RMS")), "Overflow");
}

// A short record read its places from 400 on; before them nothing was
// measured (0x8000). Cursors over the whole record measure the read places
// only, as worked out here over them.
TEST_F(ValuesWindowTest, AShortRecordIsMeasuredOnlyWhereItWasRead) {
  FillSine(host.samples[1], std::sqrt(2.0), 100);  // 1 V RMS
  for (std::size_t i = 0; i < host.samples[1].size(); ++i)
    host.samples[1][i] = i < 400 ? 0x8000 : static_cast<uint16_t>(host.samples[1][i] + 2 * 32767 / 8);  // + 2 V
  host.firstRead[1] = 400;
  w.SampleFrequency = 1e6;
  ShowWindow();
  for (int k : {0, 1, 2}) Select(viMeasure0 + k);
  w.LeftSampleNr = 0;
  w.RightSampleNr = 999;
  w.UpdateValues();
  double sq = 0, sum = 0, mn = 1e9, mx = -1e9;
  for (int i = 400; i <= 999; ++i) {
    const double v = (host.samples[1][i] - 32767.0) / 32767 * 8;
    sq += v * v;
    sum += v;
    mn = std::min(mn, v);
    mx = std::max(mx, v);
  }
  EXPECT_NEAR(ValueOf("Mean"), sum / 600, 1e-4);
  EXPECT_NEAR(ValueOf("True RMS"), std::sqrt(sq / 600), 1e-4);
  EXPECT_NEAR(ValueOf(Names()[1]), mx - mn, 1e-4);
  // The cursors stay where the user put them.
  EXPECT_EQ(w.LeftSampleNr, 0);
}

TEST_F(ValuesWindowTest, TimeRowsCursorFrequencyAndAbsoluteTimes) {
  ShowWindow();
  Select(viCursorFrequency);
  w.SampleFrequency = 1e6;
  host.settings.SetPreTrigKind(ptSamples);
  host.settings.SetPreTrigValue(100);
  w.LeftSampleNr = 100;
  w.RightSampleNr = 600;
  w.UpdateValues();
  EXPECT_EQ(w.Cell(1, RowOf("Sample time diff.")), "500.0");
  EXPECT_EQ(w.Cell(2, RowOf("Sample time diff.")), "\u00B5sec");
  // At the trigger point: zero, in plain seconds.
  EXPECT_EQ(w.Cell(1, RowOf("Sample time left")), "0");
  EXPECT_EQ(w.Cell(2, RowOf("Sample time left")), "sec");
  EXPECT_EQ(w.Cell(1, RowOf("Sample time right")), "500.0");
  EXPECT_EQ(w.Cell(1, RowOf("Cursor frequency")), "2.000");
  EXPECT_EQ(w.Cell(2, RowOf("Cursor frequency")), "kHz");
  // With a start time the difference reads in days, hours, minutes and seconds.
  w.SampleFrequency = 1000;
  w.StartTime = 45000.0;
  w.LeftSampleNr = 0;
  w.RightSampleNr = 90061500;
  host.settings.SetRecordLength(100000000);
  w.UpdateValues();
  EXPECT_EQ(w.Cell(1, RowOf("Sample time diff.")), "1d 01h 1m 1.50s");
  EXPECT_EQ(w.Cell(2, RowOf("Sample time diff.")), "");
  // Cursors in the wrong order are reset before anything is computed.
  w.LeftSampleNr = 500;
  w.RightSampleNr = 400;
  w.UpdateValues();
  EXPECT_EQ(w.LeftSampleNr, 1);
  EXPECT_EQ(w.RightSampleNr, host.settings.lRecordLength() - 1);
}

TEST_F(ValuesWindowTest, PhasePulsesAndEdges) {
  FillSquare(host.samples[1], 200, 1);
  FillSquare(host.samples[2], 200, 151);  // three quarters later: a quarter ahead
  w.SampleFrequency = 1e6;
  ShowWindow();
  for (int i : {viPhaseDegrees, viPhaseRadians, viPhaseCos, viPulseCount}) Select(i);
  w.LeftSampleNr = 60;
  w.RightSampleNr = 860;  // four periods
  w.UpdateValues();
  const int deg = w.ItemRows[viPhaseDegrees];
  EXPECT_EQ(w.Cell(0, deg), "Phase difference");
  EXPECT_NEAR(CNumber(w.Cell(1, deg)), 90, 2);
  EXPECT_EQ(w.Cell(2, deg), "\u00B0");
  EXPECT_NEAR(CNumber(w.Cell(1, w.ItemRows[viPhaseRadians])), kPi / 2, 0.04);
  EXPECT_EQ(w.Cell(0, w.ItemRows[viPhaseCos]), "cos( Phase difference )");
  EXPECT_EQ(w.Cell(1, w.ItemRows[viPulseCount]), "4");
  EXPECT_EQ(w.Cell(0, w.ItemRows[viPulseCount]), "Nr. pulses");
  // The voltage rows sit below the others, counted from the bottom.
  EXPECT_EQ(w.Cell(0, w.RowCount() - 1 - 4), "Voltage diff.");
  // No signal on channel 2: not measurable.
  std::fill(host.samples[2].begin(), host.samples[2].end(), 32767);
  w.UpdateValues();
  EXPECT_EQ(w.Cell(1, deg), "----------");

  // Rise time of a 100-sample ramp at 1 MHz: about 80 us.
  auto &s = host.samples[1];
  for (int i = 0; i < 1001; ++i) s[i] = static_cast<uint16_t>(i < 300 ? 10000 : i >= 400 ? 50000 : 10000 + 400 * (i - 300));
  Select(viRiseTimeLeft);
  Select(viSlewRateLeft);
  w.LeftSampleNr = 350;
  w.RightSampleNr = 900;
  w.UpdateValues();
  EXPECT_NEAR(CNumber(w.Cell(1, w.ItemRows[viRiseTimeLeft])), 80, 1.5);
  EXPECT_EQ(w.Cell(2, w.ItemRows[viRiseTimeLeft]), "\u00B5sec");
  const double slew = 0.8 * 40000 / 32767.0 * 8 / 80e-6 / 1e6;
  EXPECT_NEAR(CNumber(w.Cell(1, w.ItemRows[viSlewRateLeft])), slew, slew * 0.02);
  EXPECT_EQ(w.Cell(2, w.ItemRows[viSlewRateLeft]), "V/\u00B5s");
}

TEST_F(ValuesWindowTest, ColumnsFollowTheShowOptions) {
  ShowWindow();
  w.DisplayPopupMenuPopup();
  w.ShowMeasurementNameMenuItemClick();
  EXPECT_EQ(w.ColCount(), 2);
  EXPECT_EQ(w.ValueColumn(), 0);
  EXPECT_EQ(w.Cell(0, 0), "value");
  EXPECT_EQ(w.Cell(1, 0), "unit");
  w.ShowMeasuredValueMenuItemClick();
  w.ShowMeasurementUnitMenuItemClick();
  EXPECT_EQ(w.ColCount(), 1);  // one empty column remains
  w.ShowMeasuredValueMenuItemClick();
  EXPECT_EQ(w.ColCount(), 1);  // the single column becomes the value column
  w.ShowMeasurementUnitMenuItemClick();
  EXPECT_EQ(w.ColCount(), 2);
  w.ShowMeasurementNameMenuItemClick();
  EXPECT_EQ(w.ColCount(), 3);
  EXPECT_EQ(w.Cell(0, 1), "Sample time left");
}

TEST_F(ValuesWindowTest, RowsFollowTheSelectionsCalculationAndEmptyRow) {
  ShowWindow();
  Select(viMeasure0 + 1);
  EXPECT_EQ(w.RowCount(), 8);
  EXPECT_EQ(w.Cell(0, 1), "Peak-Peak");
  Select(viMeasure0 + 1);
  EXPECT_EQ(w.RowCount(), 7);
  // Calculation off keeps one row showing the disabled text; on again restores.
  w.DisplayPopupMenuPopup();
  w.CalculateValueMenuItemClick();
  EXPECT_EQ(w.RowCount(), 1);
  EXPECT_EQ(w.Cell(0, 0), "disabled");
  // Unchecking on a single row empties it and marks it; checking then only clears the mark.
  Select(viSampleTimeLeft);
  EXPECT_EQ(w.RowCount(), 1);
  EXPECT_TRUE(w.ChannelOptions[1].EmptyRow);
  Select(viSampleTimeLeft);
  EXPECT_EQ(w.RowCount(), 1);
  EXPECT_FALSE(w.ChannelOptions[1].EmptyRow);
  w.DisplayPopupMenuPopup();
  w.CalculateValueMenuItemClick();
  EXPECT_EQ(w.RowCount(), 7);
  EXPECT_EQ(w.Cell(0, 1), "Sample time left");
}

TEST_F(ValuesWindowTest, ChannelSwitchingKeepsEachChannelsGrid) {
  ShowWindow();
  int changes = 0, tracking = 0;
  w.OnChannelChange = [&](QObject *) { ++changes; };
  w.OnTrackingChange = [&](QObject *) { ++tracking; };
  Select(viMeasure0);
  w.SetColWidth(0, 77);
  w.MeasureChButtonClick(1);  // the active button: nothing but row numbering
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(w.RowCount(), 8);
  EXPECT_EQ(w.ColWidth(0), 77);
  w.MeasureChButtonClick(2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tracking, 1);
  EXPECT_EQ(w.ActiveChannel, 2);
  EXPECT_EQ(w.RowCount(), 7);
  EXPECT_EQ(w.SetChannel(1), 1);
  EXPECT_EQ(w.RowCount(), 8);
  EXPECT_EQ(w.ColWidth(0), 77);
  EXPECT_EQ(w.SetChannel(9), 9);  // ignored
  EXPECT_EQ(w.ActiveChannel, 1);
  // "2" on the keyboard runs the channel-2 click even while the button is disabled.
  w.SetInactiveChannels(2);
  EXPECT_FALSE(w.ChannelButtons[2]->Enabled());
  w.KeyPress(QChar('2'));
  EXPECT_EQ(w.ActiveChannel, 2);
}

// A channel chosen on a held record (nothing else updates the window) shows
// its own rows with its own values at once: channel 1's readouts of a
// measurement, then channel 2's times and voltages, and back.
TEST_F(ValuesWindowTest, AChannelChosenOnAHeldRecordShowsItsOwnRows) {
  FillSine(host.samples[1], 2, 100);
  w.SampleFrequency = 1e6;
  w.LeftSampleNr = 100;
  w.RightSampleNr = 400;
  ShowWindow();
  for (int k : {0, 1, 2}) Select(viMeasure0 + k);
  ASSERT_EQ(Names()[0], "True RMS");
  const std::string rms = w.Cell(1, 1);
  w.MeasureChButtonClick(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Sample time left", "Sample time right", "Sample time diff.",
                                               "Voltage left", "Voltage right", "Voltage diff."}));
  EXPECT_EQ(w.Cell(1, 3), "300.0") << "the time difference of the cursors, in microseconds";
  w.MeasureChButtonClick(1);
  EXPECT_EQ(Names()[0], "True RMS");
  EXPECT_EQ(w.Cell(1, 1), rms);
}

TEST_F(ValuesWindowTest, InactiveChannelTakesThePhaseRowsAway) {
  ShowWindow();
  Select(viPhaseDegrees);
  Select(viPhaseCos);
  w.ChannelOptions[3].PhaseRadians = true;
  EXPECT_EQ(w.RowCount(), 9);
  w.SetInactiveChannels(2);  // channel 2 not measured
  EXPECT_FALSE(w.PhasedifferenceMenuItem->isEnabled());
  EXPECT_EQ(w.RowCount(), 7);
  EXPECT_FALSE(w.ChannelOptions[1].PhaseDegrees || w.ChannelOptions[1].PhaseCos);
  EXPECT_FALSE(w.ChannelOptions[3].PhaseRadians);
  w.SetInactiveChannels(0);
  EXPECT_TRUE(w.PhasedifferenceMenuItem->isEnabled());
}

TEST_F(ValuesWindowTest, ImpedanceFromTheNumberDialogAutoTrackingFollowsTheSignal) {
  FillSine(host.samples[1], 2, 100);
  ShowWindow();
  host.inputOk = true;
  host.inputValue = 50;
  w.ImpendanceMenuItemClick();
  EXPECT_EQ(w.ChannelOptions[1].Impedance, 50);
  host.inputOk = false;
  host.inputValue = 70;
  w.ImpendanceMenuItemClick();
  EXPECT_EQ(w.ChannelOptions[1].Impedance, 50);
  int tracking = 0;
  w.OnTrackingChange = [&](QObject *) { ++tracking; };
  w.DisplayPopupMenuPopup();
  w.AutoTrackingCursorMenuItemClick();
  EXPECT_TRUE(w.AutoTracking);
  EXPECT_EQ(tracking, 1);
  w.LeftSampleNr = 25;
  w.RightSampleNr = 75;
  w.UpdateValues();
  EXPECT_NEAR(static_cast<double>(w.LeftVoltValue), (host.samples[1][25] - 32767.0) / 32767 * 8, 1e-12);
  EXPECT_NEAR(static_cast<double>(w.RightVoltValue), (host.samples[1][75] - 32767.0) / 32767 * 8, 1e-12);
}

namespace {
class OneChannelWindow : public ValuesWindowTest {
 protected:
  OneChannelWindow() : ValuesWindowTest(1) {}
};
}  // namespace

TEST_F(OneChannelWindow, NoChannelButtonsAndRollUpLeavesTheCaptionBar) {
  ShowWindow();
  for (int c = 1; c <= 4; ++c) EXPECT_FALSE(w.ChannelButtons[c]->isVisible()) << c;
  EXPECT_EQ(w.ConfigBtn->x(), 1);
  w.ToggleFullWindow();
  EXPECT_EQ(w.height(), 1 + 14 + 3);
  w.ToggleFullWindow();
  EXPECT_GT(w.height(), 40);
}

TEST_F(ValuesWindowTest, TwoChannelsShowTwoButtonsAndBorderSizingKeepsLimits) {
  ShowWindow();
  EXPECT_TRUE(w.ChannelButtons[1]->isVisible());
  EXPECT_TRUE(w.ChannelButtons[2]->isVisible());
  EXPECT_FALSE(w.ChannelButtons[3]->isVisible());
  EXPECT_EQ(w.ConfigBtn->x(), w.ChannelButtons[2]->x() + w.ChannelButtons[2]->width() + 1);
  // Narrowing from the left keeps the right edge and stops at the minimum.
  const int right = w.x() + w.width();
  w.BorderMouseMove(1, 20);
  w.BorderMouseDown(1, 20);
  ASSERT_TRUE(w.Resizing);
  w.BorderMouseMove(1000, 20);
  EXPECT_EQ(w.width(), w.MinimumWidth());
  EXPECT_EQ(w.x() + w.width(), right);
  w.BorderMouseUp();
  EXPECT_FALSE(w.Resizing);
}

// Each row is that measurement of the values the trace shows in the
// channel's units, value = units offset + units gain x (DC level + the
// code's volts): levels through that scale, the peak-peak, the voltage
// difference and the slew rates through the gain only, the RMS, dBm and
// power of the input's volts times the gain's size (as the voltmeter's
// table has them), the crest of the input's volts, frequency and duty
// cycle untouched;
// in XY mode the cursor points' values on each axis. Every row against a
// computation of its own over the record, for each units gain, offset and
// DC level (1 V on the 2 V range is not a whole number of codes).
TEST_F(ValuesWindowTest, EveryRowIsItsMeasurementOfTheValuesShownInTheChannelsUnits) {
  // A trapezoid of 200 samples a period at 1 MHz: up over 50 samples from
  // lo to hi, high for 50, down over 50, low for 50.
  constexpr int lo = 32767 - 8000, hi = 32767 + 12000, period = 200;
  for (std::size_t i = 0; i < host.samples[1].size(); ++i) {
    const int p = int(i % period);
    const int code = p < 50 ? lo + (hi - lo) * p / 50 : p < 100 ? hi : p < 150 ? hi - (hi - lo) * (p - 100) / 50 : lo;
    host.samples[1][i] = host.samples[2][i] = uint16_t(code);
  }
  const double range = 2;
  for (int ch = 1; ch <= 2; ++ch) host.settings.SetSensitivity(ch, range);
  w.SampleFrequency = 1e6;
  ShowWindow();
  for (int k = 0; k < 10; ++k) Select(viMeasure0 + k);
  for (int item : {viSlewRateLeft, viSlewRateRight}) Select(item);
  w.DisplayPopupMenuPopup();
  w.AutoTrackingCursorMenuItemClick();  // the volt cursors on the samples at the time cursors
  const int left = 25, right = 925;     // on a rising and on a falling edge
  const double rate = 1e6;

  for (const double gain : {1.0, 2.0, -3.0, 0.5})
    for (const double offset : {0.0, 0.3, -5.0})
      for (const double level : {0.0, 1.0}) {
        SCOPED_TRACE(testing::Message() << "units gain " << gain << ", offset " << offset << ", DC level " << level);
        for (int ch = 1; ch <= 2; ++ch) {
          host.settings.SetUnitsGain(ch, gain);
          host.settings.SetUnitsOffset(ch, offset);
          host.settings.SetDCLevel(ch, level);
        }
        w.SetXYMode(false);
        w.LeftSampleNr = left;
        w.RightSampleNr = right;
        w.UpdateValues();
        // The values the trace shows at the samples between the cursors.
        auto value = [&](int code) { return offset + gain * (level + (code - 32767.0) * range / 32767); };
        // The input's volts (the DC level included) at the same samples.
        auto volts = [&](int code) { return level + (code - 32767.0) * range / 32767; };
        double sum = 0, sq = 0, top = -1e300, bottom = 1e300, vTop = -1e300, vBottom = 1e300;
        for (int i = left; i <= right; ++i) {
          const double x = value(host.samples[1][size_t(i)]), v = volts(host.samples[1][size_t(i)]);
          sum += x;
          sq += v * v;
          top = std::max(top, x);
          bottom = std::min(bottom, x);
          vTop = std::max(vTop, v);
          vBottom = std::min(vBottom, v);
        }
        const int n = right - left + 1;
        const double voltsRms = std::sqrt(sq / n), rms = std::fabs(gain) * voltsRms;
        const double tolerance = 1.5e-5;  // five decimals shown
        EXPECT_NEAR(ValueOf("Mean"), sum / n, tolerance);
        EXPECT_NEAR(ValueOf("Maximum"), top, tolerance);
        EXPECT_NEAR(ValueOf("Minimum"), bottom, tolerance);
        EXPECT_NEAR(ValueOf("Peak-Peak"), top - bottom, tolerance);
        EXPECT_NEAR(ValueOf("True RMS"), rms, tolerance);
        EXPECT_NEAR(ValueOf("dBm"), 10 * std::log10(rms * 1000 * rms / 600), tolerance);
        EXPECT_NEAR(ValueOf("Power"), rms * rms / 600, tolerance);
        EXPECT_NEAR(ValueOf("Crest"), std::max(std::fabs(vTop), std::fabs(vBottom)) / voltsRms, tolerance);
        EXPECT_NEAR(ValueOf("Frequency"), rate / period / 1000, 0.02);  // kHz
        EXPECT_NEAR(ValueOf("Duty cycle"), 50, 2);
        // The volt cursors at the samples: their values and difference.
        const double atLeft = value(host.samples[1][left]), atRight = value(host.samples[1][right]);
        EXPECT_NEAR(ValueOf("Voltage left"), atLeft, tolerance);
        EXPECT_NEAR(ValueOf("Voltage right"), atRight, tolerance);
        EXPECT_NEAR(ValueOf("Voltage diff."), atLeft - atRight, tolerance);
        // The edges' slopes in units per microsecond: (hi - lo) codes in 50
        // samples, up at the left cursor and down at the right one; the
        // 10 % and 90 % points fall on whole samples within one.
        const double slope = gain * (hi - lo) * range / 32767 / 50 * rate * 1e-6;
        EXPECT_NEAR(ValueOf("Slew rate left"), slope, std::fabs(slope) * 0.03);
        EXPECT_NEAR(ValueOf("Slew rate right"), -slope, std::fabs(slope) * 0.03);

        // XY mode: each point's value on its channel's axis at gain 1, no
        // offset: a division is a quarter of the range.
        w.SetXYMode(true);
        w.XLeftDivisions = -1.5;
        w.XRightDivisions = 2.25;
        w.YUpperDivisions = 3;
        w.YLowerDivisions = -0.5;
        w.UpdateValues();
        auto at = [&](double divisions) { return offset + gain * (level + divisions * range / 4); };
        EXPECT_NEAR(ValueOf("X voltage left"), at(-1.5), tolerance);
        EXPECT_NEAR(ValueOf("X voltage right"), at(2.25), tolerance);
        EXPECT_NEAR(ValueOf("X voltage difference"), at(2.25) - at(-1.5), tolerance);
        EXPECT_NEAR(ValueOf("Y voltage upper"), at(3), tolerance);
        EXPECT_NEAR(ValueOf("Y voltage lower"), at(-0.5), tolerance);
        EXPECT_NEAR(ValueOf("Y voltage difference"), at(3) - at(-0.5), tolerance);
      }
}

// Names wider than their column widen it, and the window by as much, for
// display only: the width set for the column and the window's width stay as
// they were set, and the fit follows the names, the font and the columns
// shown now, whichever way they came.
TEST_F(ValuesWindowTest, NamesShownWholeWhileTheSetWidthsStay) {
  ShowWindow();
  const int userWidth = w.width();
  auto need = [&] {
    int most = 0;
    const QFontMetrics fm(w.StringGrid->font());
    for (int row = 0; row < w.RowCount(); ++row)
      most = std::max(most, fm.horizontalAdvance(QString::fromStdString(w.Cell(0, row))) + 6);
    return most;
  };
  auto expectFitted = [&](int set, const char *what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(w.ColWidth(0), set);
    const int shown = w.StringGrid->columnWidth(0);
    EXPECT_GE(shown, need());
    EXPECT_EQ(shown, std::max(set, shown));
    EXPECT_EQ(w.width(), userWidth + shown - set);
    EXPECT_EQ(w.StringGrid->width(), w.width() - 8);
  };
  w.SetColWidth(0, 40);
  expectFitted(40, "narrow column");
  Select(viSlewRateRight);
  Select(viPhaseCos);
  expectFitted(40, "longer names");
  w.ChannelOptions[1].Font.Size = 20;
  w.FormResize();
  expectFitted(40, "larger font");
  const int wide = w.StringGrid->columnWidth(0);
  // Another channel and back: its own set width, this one's again.
  w.MeasureChButtonClick(2);
  expectFitted(120, "channel 2");
  w.MeasureChButtonClick(1);
  expectFitted(40, "channel 1 again");
  EXPECT_EQ(w.StringGrid->columnWidth(0), wide);
  // Back to the first font and rows: the fit goes, the window is as set.
  w.ChannelOptions[1].Font.Size = w.ChannelOptions[2].Font.Size;
  Select(viSlewRateRight);
  Select(viPhaseCos);
  w.SetColWidth(0, 200);
  expectFitted(200, "wide column");
  EXPECT_EQ(w.StringGrid->columnWidth(0), 200);
  EXPECT_EQ(w.width(), userWidth);
}
