// Every signal at its own frequencies and levels: references over their own
// samples, length and rate whatever record is shown next, each channel of a
// DFT at the frequencies of its own whole periods, and the cursor readouts
// at the frequency and level the saved table lists for their line. Each is
// checked against an engine of the test's own run on the samples alone.
#include <QMenuBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "SpectrumTableColumns.h"
#include "SpectrumWindowFixture.h"
#include "TestSupport.h"
#include "app/AppFiles.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "controls/ReadoutBar.h"
#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "spectrum/SpectrumView.h"
#include "controls/VoltSampleCursors.h"
#include "spectrum/ui/SpectrumMenuLink.h"
#include "spectrum/ui/SpectrumValuesWindow.h"

namespace lines_test {

using TColumn = TTableColumn;
inline TColumn ColumnOf(const std::string &table, const std::string &name) { return TableColumnOf(table, name); }

// The spectrum of samples first..end-1 taken at rate, by an engine of the
// test's own: the largest line from line 1 on, its frequency, its display
// value (linear or dB) and its level in volts or dBV on range.
struct TPeak {
  double Frequency = 0, Level = 0;
  int32_t Display = 0;
};

TPeak OwnPeak(const uint16_t *samples, int32_t first, int32_t end, double rate, double range, bool db, TWindowType window,
              const TSpectrumSources &box) {
  TSettings calc;
  TFFTEngine e(calc, calc);
  calc.SetWindowtype(window);
  calc.SetRecordLength(end);
  calc.SetPostSamples(end - first);
  calc.SetSampleFrequency(rate);
  e.Sources.Samples[1] = samples;
  e.Sources.lMaxRecordLength = box.lMaxRecordLength;
  e.Sources.nAdcResolution = box.nAdcResolution;
  e.Sources.bRealisticLogRange = box.bRealisticLogRange;
  e.RecalcFFTLength();
  e.RecomputeSpectra(1);
  const auto &lin = e.SpectrumLinear[1];
  const int32_t j = int32_t(std::max_element(lin.begin() + 1, lin.begin() + e.FFTLineCount) - lin.begin());
  TPeak p;
  p.Frequency = j * rate / e.FFTLength;
  p.Display = db ? e.SpectrumDB[1][size_t(j)] : lin[size_t(j)];
  p.Level = db ? TFFTEngine::DBDisplayToDBV(p.Display, range) : lin[size_t(j)] * range / 65535;
  return p;
}

// Frequency of line x on screen (from 0): x lines up on the linear axis; on
// the logarithmic one the end of the group of position x + 1, L^((x+1)/L)
// lines up.
double LineFrequency(TSpectrumAxisType axis, int32_t x, int32_t lines, double spacing) {
  if (axis == atLinear) return x * spacing;
  return std::exp(std::log(double(lines)) * (x + 1) / lines) * spacing;
}

class SpectrumLinesTest : public SpectrumWindowTest {
 protected:
  TScratchDir dir;
  int saves = 0;

  TSettings &S() { return *main->Setting; }

  void StartOn(int32_t length, double rate) {
    Start();
    main->ChooseFile = [this](auto &&...) { return current; };
    S().SetMeasureMode(mCh1);
    S().SetAutoRanging(1, false);
    S().SetSensitivity(1, 0.8L);
    Next(length, rate);
  }
  // A new record of length samples at rate (the box's nearest), held.
  void Next(int32_t length, double rate) {
    S().HoldNotification();
    S().SetSampleFrequency(rate);
    S().SetRecordLength(length);
    S().SetPostSamples(length);
    S().SetAcquisitionMode(amContinuous);
    S().ReleaseNotification();
    ASSERT_GE(Pump(2), 2);
    S().SetAcquisitionMode(amHold);
    QCoreApplication::processEvents();
  }
  std::string SaveTable() {
    current = dir / ("t" + std::to_string(++saves) + ".DAT");
    main->SaveDataFile(4);
    return ReadWholeFile(current.substr(0, current.size() - 3) + "FFT");
  }
  // The reference's peak from its own samples and settings.
  TPeak ReferencePeak(bool db) {
    const TSettings &r = *main->ReferenceSetting;
    return OwnPeak(main->RefData[1], r.lPreSamples(), r.lRecordLength(), double(r.rSampleFrequency()),
                   double(r.GetSensitivity(1)), db, S().wtWindowtype(), spectrum->Engine().Sources);
  }
  // The highest stroke of trace k and the lines on screen its column shows.
  struct TTop {
    int32_t Point = 0;
    int32_t FirstLine = 0, LastLine = 0;
  };
  TTop TopOf(int k) {
    const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
    const auto &points = plot->TracePoints[k];
    const int columns = plot->Width() - 3;
    const auto top = std::min_element(points.begin(), points.begin() + 2 * columns);
    const int x = int(top - points.begin()) / 2 + 2;
    const double r = double(spectrum->Engine().FFTLineCount) / (plot->Width() - 2) / double(S().rSpectrumHorGain());
    const auto p = [r](int c) { return int32_t(std::nearbyint(c * r + 0.5)); };
    return {*top, std::max(p(x - 1), 1) - 1, p(x) - 1};
  }

  std::string current;
};

// A 1 kHz, 0.5 V reference, however it came, is listed and drawn at 1 kHz
// and at its own level after records of other lengths and rates, on the
// linear and the logarithmic axis, in volts and in dBV.
TEST_F(SpectrumLinesTest, AReferenceStandsAtItsOwnFrequencyAndLevelWhateverRecordFollows) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  StartOn(4096, 50000);
  TMenuContext &ctx = *spectrum->MenuLink()->Context();
  struct TOrigin {
    const char *Name;
    std::function<void()> Make;
  };
  const TOrigin origins[] = {
      {"copied while running",
       [&] {
         Next(4096, 50000);
         S().SetAcquisitionMode(amContinuous);
         ASSERT_GE(Pump(1), 1);
         MenuClick(ctx, ctx.Menus.Spectrum.MainMenu.At({8, 0}));
       }},
      {"copied held",
       [&] {
         Next(4096, 50000);
         spectrum->CopyToRefButtonClick();
       }},
      {"copied with a DFT shown",
       [&] {
         Next(4096, 50000);
         spectrum->DFTButtonClick();
         ASSERT_TRUE(S().bDFTMode);
         spectrum->CopyToRefButtonClick();
         // Its DFT is the channel's, line for line.
         const std::string table = SaveTable();
         EXPECT_EQ(ColumnOf(table, "Ref1").Value, ColumnOf(table, "Ch1").Value);
       }},
      {"read from a set of 8192 samples at 20 kS/s",
       [&] {
         Next(8192, 20000);
         spectrum->CopyToRefButtonClick();
         SaveTable();
         const std::string set = current;
         // Another reference in its place first: the set's must replace it.
         Next(2048, 100000);
         spectrum->CopyToRefButtonClick();
         current = set;
         main->OpenDataFile(4, mCh1, rmRef1);
         ASSERT_EQ(main->ReferenceSetting->lRecordLength(), 8192);
       }},
  };
  const struct {
    int32_t Length;
    double Rate;
  } nexts[] = {{16384, 45454}, {1024, 10000}};
  for (const TAxisType vertical : {atLin, atLog}) {
    S().SetAxisType(1, vertical);
    const bool db = vertical == atLog;
    for (const TOrigin &origin : origins) {
      SCOPED_TRACE(std::string(origin.Name) + (db ? ", dB" : ", V"));
      S().SetReferenceMode(rmNone);
      S().SetSpectrumHorAxisType(atLinear);
      ASSERT_NO_FATAL_FAILURE(origin.Make());
      S().SetReferenceMode(rmRef1);
      const TPeak own = ReferencePeak(db);
      ASSERT_NEAR(own.Frequency, 1000, 15);
      for (const auto &next : nexts) {
        SCOPED_TRACE("next record " + std::to_string(next.Length) + " at " + std::to_string(int(next.Rate)));
        ASSERT_NO_FATAL_FAILURE(Next(next.Length, next.Rate));
        for (const TSpectrumAxisType axis : {atLinear, atLogarithmic}) {
          SCOPED_TRACE(axis == atLinear ? "linear axis" : "logarithmic axis");
          S().SetSpectrumHorAxisType(axis);
          const TFFTEngine &e = spectrum->Engine();
          const double spacing = double(spectrum->LineSpacing()), L = e.FFTLineCount;
          // Half a line on the linear axis; on the log axis a position's
          // group of lines besides.
          const double tolerance =
              axis == atLinear ? spacing / 2 + 1e-6 : spacing * 2 + own.Frequency * (std::pow(L, 1 / L) - 1);
          const TColumn ref = ColumnOf(SaveTable(), "Ref1");
          ASSERT_FALSE(ref.Value.empty());
          const size_t peak = ref.Peak();
          EXPECT_NEAR(ref.Frequency[peak], own.Frequency, tolerance) << "in the table";
          EXPECT_NEAR(ref.Value[peak], own.Level, 1e-6) << "in the table";
          // On screen: the highest stroke at the peak's level, in a column
          // showing the lines about its frequency.
          const TSettings &r = *main->ReferenceSetting;
          const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
          const Extended ratio = S().bScaleReferences() ? r.GetSensitivity(1) / S().GetSensitivity(1) : 1;
          const TSpectrumTraceScale scale = SpectrumTraceScale(plot->Height(), r.GetSpectrumGain(1), spectrum->TraceOffsets[5],
                                                               r.GetSensitivity(1), ratio);
          const TTop top = TopOf(5);
          EXPECT_NEAR(top.Point, plot->Height() - own.Display * scale.Scale - scale.BaseRow, 1.0) << "on screen";
          EXPECT_LE(LineFrequency(axis, top.FirstLine, e.FFTLineCount, spacing) - tolerance, own.Frequency) << "on screen";
          EXPECT_GE(LineFrequency(axis, top.LastLine, e.FFTLineCount, spacing) + tolerance, own.Frequency) << "on screen";
        }
      }
    }
  }
}

// Two channels of unrelated frequencies in one DFT, each over its own whole
// periods: every harmonic below half the rate is listed within half a line
// of its frequency (the channel's own line it peaks on), and drawn in the
// column of the lines about it.
TEST_F(SpectrumLinesTest, EveryChannelOfADFTStandsAtItsOwnFrequencies) {
  setenv("TRAVUNE_SIM_CH1", "shape=square,freq=333,ampl=0.3", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=square,freq=700,ampl=0.3", 1);
  StartOn(16384, 45454);
  S().SetMeasureMode(mCh12);
  S().SetAutoRanging(2, false);
  S().SetSensitivity(2, 0.8L);
  for (const double rate : {5000.0, 20000.0, 45454.0}) {
    ASSERT_NO_FATAL_FAILURE(Next(16384, rate));
    const double fs = double(main->MeasurementSetting->rSampleFrequency());
    SCOPED_TRACE(std::to_string(fs) + " S/s");
    spectrum->DFTButtonClick();
    ASSERT_TRUE(S().bDFTMode);
    const double spacing = double(spectrum->LineSpacing());
    const std::string table = SaveTable();
    const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
    const double r = double(spectrum->Engine().FFTLineCount) / (plot->Width() - 2);
    for (const auto &[k, f] : {std::pair{1, 333.0}, std::pair{2, 700.0}}) {
      const TColumn c = ColumnOf(table, "Ch" + std::to_string(k));
      const double range = double(main->MeasurementSetting->GetSensitivity(k));
      for (int n = 1; n * f < fs / 2; n += 2) {
        SCOPED_TRACE("Ch" + std::to_string(k) + " harmonic " + std::to_string(n));
        // The harmonic's own line: the largest of the channel's own DFT
        // within three lines of n f, its stretch of whole periods (M
        // samples) putting them fs / M apart.
        const TFFTEngine &e = spectrum->Engine();
        const double own = fs / e.TransformLength[k];
        const auto j0 = int32_t(std::nearbyint(n * f / own));
        ASSERT_LT(j0 + 3, e.LineCount[k]);
        int32_t peak = j0 - 3;
        for (int32_t j = j0 - 2; j <= j0 + 3; ++j)
          if (e.SpectrumLinear[k][size_t(j)] > e.SpectrumLinear[k][size_t(peak)]) peak = j;
        // The table's largest line about it stands within half a line.
        const auto at = size_t(std::nearbyint(peak * own / spacing));
        ASSERT_LT(at + 3, c.Value.size());
        size_t line = at - 3;
        for (size_t i = at - 2; i <= at + 3; ++i)
          if (c.Value[i] > c.Value[line]) line = i;
        EXPECT_NEAR(c.Frequency[line], peak * own, spacing / 2 + 1e-6);
        EXPECT_GT(c.Value[line], c.Value[c.Peak()] / (2 * n)) << "no harmonic there";
        // Drawn in its column, at its level.
        int x = 2;
        while (x < plot->Width() - 1 && std::nearbyint(x * r + 0.5) - 1 < double(line)) ++x;
        const TSpectrumTraceScale scale = SpectrumTraceScale(plot->Height(), S().GetSpectrumGain(k),
                                                             spectrum->TraceOffsets[k], S().GetSensitivity(k));
        const int32_t top = plot->TracePoints[k][size_t(2 * (x - 2) + 1)];
        EXPECT_NEAR(top, plot->Height() - c.Value[line] * 65535 / range * scale.Scale - scale.BaseRow, 1.0);
      }
    }
    S().SetAcquisitionMode(amContinuous);
  }
}

// A readout of the values window ("4.026" and "kHz") in the unit's base.
double Readout(const TSpectrumValuesWindow &v, int row) {
  const QTableWidget *grid = v.StringGrid;
  const QString unit = grid->item(row, 2)->text();
  const double scale = unit.startsWith("k") ? 1e3 : unit.startsWith("M") ? 1e6 : unit.startsWith("m") ? 1e-3 : 1;
  return grid->item(row, 1)->text().toDouble() * scale;
}

// On every frequency axis, in volts and in dB, the cursors read the
// frequency and the level the saved table lists for the line they are on:
// on the peak and on a line far from it.
TEST_F(SpectrumLinesTest, TheCursorsReadTheTablesLine) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  StartOn(8192, 45454);
  S().SetSpectrumCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  TSpectrumValuesWindow &v = *spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v.isVisible());
  // The frequency and level rows, left, right and difference; the levels
  // those of the spectrum at the cursors' lines.
  v.State.Channels[1] = TSpectrumValuesChannel{};
  v.State.Channels[1].AutoTracking = true;
  TVoltSampleCursors &cursors = *spectrum->Display->Cursors;
  for (const TAxisType vertical : {atLin, atLog})
    for (const TSpectrumAxisType axis : {atLinear, atLogarithmic, atOctaves, atThirdOctaves}) {
      SCOPED_TRACE(std::to_string(int(axis)) + (vertical == atLog ? " dB" : " V"));
      S().SetAxisType(1, vertical);
      S().SetSpectrumHorAxisType(axis);
      const TColumn ch = ColumnOf(SaveTable(), "Ch1");
      ASSERT_EQ(ch.Value.size(), size_t(spectrum->Engine().FFTLineCount));
      const int32_t peak = int32_t(ch.Peak()), far = int32_t(ch.Value.size() * 3 / 4);
      cursors.SetCursorSampleNrs(std::min(peak, far), std::max(peak, far));
      spectrum->UpdateCursorValues();
      const double decimals = std::pow(10.0, -v.Decimals[1]) / 2 + 1e-6;
      // The cursors stand on whole pixels: the lines they hold now.
      for (const auto &[row, line] : {std::pair{0, v.LeftCursorLine}, std::pair{1, v.RightCursorLine}}) {
        SCOPED_TRACE("line " + std::to_string(line));
        const double f = ch.Frequency[size_t(line)];
        EXPECT_NEAR(Readout(v, row), f, (f >= 1000 ? 1000 : 1) * 0.0005 + 1e-6) << "frequency";
        EXPECT_NEAR(Readout(v, row + 3), ch.Value[size_t(line)], decimals) << "level";
      }
    }
}

// A DFT of a record without a whole period says so and keeps the record's
// FFT and axes, and its reference's; with one channel that has periods, the
// DFT is shown and the other channel, named, shows none.
TEST_F(SpectrumLinesTest, ADFTWithoutAWholePeriodSaysSo) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=0.3", 1);
  StartOn(4096, 20000);
  const TFFTEngine &e = spectrum->Engine();
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const double fs = double(main->MeasurementSetting->rSampleFrequency());
  spectrum->CopyToRefButtonClick();
  spectrum->DFTButtonClick();
  EXPECT_FALSE(S().bDFTMode);
  EXPECT_EQ(spectrum->HintBar->text(), " no whole period found in the record: Ch1");
  EXPECT_EQ(e.FFTLineCount, 2048);
  EXPECT_EQ(spectrum->Readout->GetReadoutText(1), "2048 components");
  EXPECT_NEAR(double(plot->rHiFreq()), fs / 2, 1e-6);
  const std::string fallback = SaveTable();
  const TColumn fft = ColumnOf(fallback, "Ch1");
  ASSERT_EQ(fft.Value.size(), 2048u);
  EXPECT_GT(fft.Value[0], 0.1) << "the DC line of the record's FFT";
  EXPECT_EQ(ColumnOf(fallback, "Ref1").Value, fft.Value) << "the reference's FFT, the same samples'";

  S().SetMeasureMode(mCh12);
  S().SetAutoRanging(2, false);
  S().SetSensitivity(2, 0.8L);
  ASSERT_NO_FATAL_FAILURE(Next(4096, 20000));
  spectrum->DFTButtonClick();
  ASSERT_TRUE(S().bDFTMode);
  // The reference of the constant channel has none either.
  EXPECT_EQ(spectrum->HintBar->text(), " no whole period found in the record: Ch1, Ref1");
  const std::string table = SaveTable();
  const TColumn none = ColumnOf(table, "Ch1"), ch2 = ColumnOf(table, "Ch2");
  ASSERT_FALSE(none.Value.empty());
  ASSERT_FALSE(ch2.Value.empty());
  EXPECT_EQ(*std::max_element(none.Value.begin(), none.Value.end()), 0);
  EXPECT_NEAR(ch2.Frequency[ch2.Peak()], 700, double(spectrum->LineSpacing()));
  // Measuring again: the message goes with the DFT.
  S().SetAcquisitionMode(amContinuous);
  ASSERT_GE(Pump(1), 1);
  EXPECT_FALSE(spectrum->HintBar->text().contains("whole period"));
}

}  // namespace lines_test

namespace lines_test {

// Ch1 and Ch2 copied at 50 kS/s, then Ch1 alone at 25 kS/s: reference 2
// keeps the record it was taken from. Its 700 Hz line stands at 700 Hz and
// its own level in the table and on screen, and so after a save and a
// reopening of the set.
TEST_F(SpectrumLinesTest, APartialCopyToRefLeavesTheOtherReferenceAsItWas) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=0.25", 1);
  StartOn(4096, 50000);
  S().SetMeasureMode(mCh12);
  S().SetAutoRanging(2, false);
  S().SetSensitivity(2, 0.4L);
  S().SetAxisType(2, atLog);
  ASSERT_NO_FATAL_FAILURE(Next(4096, 50000));
  spectrum->CopyToRefButtonClick();
  const TPeak own = OwnPeak(main->RefData[2], 0, 4096, 50000, 0.4, true, S().wtWindowtype(), spectrum->Engine().Sources);
  ASSERT_NEAR(own.Frequency, 700, 15);
  S().SetMeasureMode(mCh1);
  S().SetSensitivity(1, 2);
  ASSERT_NO_FATAL_FAILURE(Next(4096, 25000));
  spectrum->CopyToRefButtonClick();
  S().SetReferenceMode(rmRef12);
  const auto check = [&](const std::string &table, const char *where) {
    const TFFTEngine &e = spectrum->Engine();
    const double spacing = double(spectrum->LineSpacing());
    const TColumn ref = ColumnOf(table, "Ref2");
    ASSERT_FALSE(ref.Value.empty()) << where;
    const size_t peak = ref.Peak();
    EXPECT_NEAR(ref.Frequency[peak], own.Frequency, spacing / 2 + 1e-6) << where;
    EXPECT_NEAR(ref.Value[peak], own.Level, 1e-6) << where;
    const TTop top = TopOf(6);
    EXPECT_LE(LineFrequency(atLinear, top.FirstLine, e.FFTLineCount, spacing) - spacing, own.Frequency) << where;
    EXPECT_GE(LineFrequency(atLinear, top.LastLine, e.FFTLineCount, spacing) + spacing, own.Frequency) << where;
  };
  const std::string before = SaveTable();
  ASSERT_NO_FATAL_FAILURE(check(before, "before the save"));
  const std::string set = current;
  // Reference 2's own frame is in the GEG; the REF holds the settings' sections only.
  EXPECT_NE(ReadWholeFile(set.substr(0, set.size() - 3) + "GEG").find("[Reference 2]"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(set.substr(0, set.size() - 3) + "REF").find("[Ref2]"), std::string::npos);
  main->OpenDataFile(4, mCh1, rmRef12);
  const std::string after = SaveTable();
  ASSERT_NO_FATAL_FAILURE(check(after, "after the set was opened again"));
  EXPECT_EQ(ColumnOf(after, "Ref2").Value, ColumnOf(before, "Ref2").Value);
  EXPECT_EQ(ColumnOf(after, "Ref1").Value, ColumnOf(before, "Ref1").Value);
}

// References of 1024 and 16384 samples saved with records of the other
// length come back whole: the reopened set's table lists each reference as
// before the save.
TEST_F(SpectrumLinesTest, AReferenceOfAnotherLengthThanTheRecordSurvivesItsSet) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  StartOn(1024, 50000);
  for (const auto &[refLength, recordLength] : {std::pair{1024, 16384}, std::pair{16384, 1024}}) {
    SCOPED_TRACE("a reference of " + std::to_string(refLength) + " with a record of " + std::to_string(recordLength));
    S().SetReferenceMode(rmNone);
    ASSERT_NO_FATAL_FAILURE(Next(refLength, 50000));
    spectrum->CopyToRefButtonClick();
    ASSERT_NO_FATAL_FAILURE(Next(recordLength, 50000));
    S().SetReferenceMode(rmRef1);
    const std::string before = SaveTable();
    // Another reference in its place: the set's must replace it whole.
    S().SetReferenceMode(rmNone);
    ASSERT_NO_FATAL_FAILURE(Next(2048, 20000));
    spectrum->CopyToRefButtonClick();
    main->OpenDataFile(4, mCh1, rmRef1);
    EXPECT_EQ(main->RefFrames[1].RecordLength, refLength);
    const std::string after = SaveTable();
    const TColumn was = ColumnOf(before, "Ref1"), is = ColumnOf(after, "Ref1");
    ASSERT_FALSE(was.Value.empty());
    EXPECT_EQ(is.Value, was.Value);
    EXPECT_EQ(is.Frequency, was.Frequency);
  }
}

}  // namespace lines_test

namespace lines_test {
// A DFT shown with the references still empty names them as having no
// whole period; once the live signals are copied into them, made again over
// their own whole periods, the message names nothing.
TEST_F(SpectrumLinesTest, CopiedReferencesNoLongerLackAWholePeriod) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=0.3", 1);
  StartOn(4096, 50000);
  S().SetMeasureMode(mCh12);
  S().SetReferenceMode(rmRef12);
  Next(4096, 50000);
  spectrum->DFTButtonClick();
  ASSERT_TRUE(S().bDFTMode);
  EXPECT_EQ(spectrum->Update().NoWholePeriod(), 0x30);
  spectrum->CopyToRefButtonClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(spectrum->Update().NoWholePeriod(), 0);
  for (int k = 5; k <= 6; ++k) EXPECT_GT(spectrum->Engine().TransformLength[k], 0) << k;
  EXPECT_FALSE(spectrum->HintBar->text().contains("whole period")) << spectrum->HintBar->text().toStdString();
}
}  // namespace lines_test
