// A record held (read from a file, or recorded by the recorder) is drawn and
// measured with its own length, rate and ranges, whatever acquisition the
// windows set for the next record as they are switched: the scope's strokes,
// its axes and its cursor values, and the spectrum analyser's lines, panel
// and cursor readouts stay those of the record's samples.
#include "program_fixture.h"
#include "modal_steps.h"
#include "UnsavedAnswers.h"

#include <optional>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <chrono>
#include <thread>
#include <random>
#include <unistd.h>
#include <sys/wait.h>
#include <signal.h>
#include <poll.h>
#include <fcntl.h>
#include <map>
#include <sstream>

#include "TestLocale.h"
#include "TestSupport.h"
#include "controls/BarButton.h"
#include "controls/CompleteDisplay.h"
#include "controls/ControlHelpers.h"
#include "controls/NumberEdit.h"
#include "controls/OwnSpeedButton.h"
#include "controls/GdiDraw.h"
#include "controls/GraphDisplay.h"
#include "controls/HorizontalAxis.h"
#include "controls/TriggerPosBar.h"
#include "controls/DigitFloat.h"
#include "controls/VoltDisplay.h"
#include "controls/VoltSampleCursors.h"
#include "controls/VerticalAxis.h"
#include "platform/Clock.h"
#include "recorder/FakePlot.h"
#include "recorder/TransDraw.h"
#include "app/AppAutoDisk.h"
#include "app/AppFileHost.h"
#include "app/OutsideMessages.h"
#include "files/ui/AutoDiskDlg.h"
#include "shared/IniFile.h"
#include "shared/Rtl.h"
#include "app/AppMenuHost.h"
#include "app/LangText.h"
#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "voltmeter/VoltDialogs.h"
#include "menus/MenuSet.h"
#include "texts/TOwnStrings.h"
#include "scope/PreTriggerDialog.h"
#include "scope/ScopeHostBridge.h"
#include "scope/ScopeKeys.h"
#include "scope/ScopeTraceMapper.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "files/DatReader.h"
#include "files/SampleScaling.h"
#include "files/print/HardcopyColumns.h"
#include "files/print/HardcopyPage.h"
#include "files/print/HardcopySnapshot.h"
#include "spectrum/SpectrumTable.h"
#include "spectrum/SpectrumTableColumns.h"
#include "controls/ReadoutBar.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "spectrum/FFT.h"
#include "spectrum/SpectrumValues.h"
#include "spectrum/ui/SpectrumValuesWindow.h"

namespace {

// The value columns of a voltmeter log: after the date and the time, each
// padded to 14 characters by the writer; a text instead of a number is 0.
std::vector<std::vector<double>> LogRows(const std::string &text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (header && line.find('\t') != std::string::npos) continue;
    header = false;
    if (line.size() <= 28) continue;
    std::istringstream values(line.substr(28));
    std::vector<double> row;
    for (std::string word; values >> word;) {
      double v = 0;
      row.push_back(CWholeNumber(word, v) ? v : 0);
    }
    rows.push_back(row);
  }
  return rows;
}

// What a file holds, as the test knows it: per channel 1 and 2 its codes and
// range, and its length and rate.
struct TFileRecord {
  std::string name;
  int32_t length = 0;
  int32_t pre = 0;  // samples before the trigger
  double rate = 0;
  std::array<double, 3> range{};
  std::array<std::vector<uint16_t>, 3> codes;
};

// The cells of a values window's table, as it shows them.
QStringList GridTexts(const TVoltmeterValuesWindow &w) {
  QStringList t;
  for (int r = 0; r < w.StringGrid->rowCount(); ++r)
    for (int c = 0; c < w.StringGrid->columnCount(); ++c)
      if (const QTableWidgetItem *cell = w.StringGrid->item(r, c)) t << cell->text();
  return t;
}

std::vector<std::string> LabelTexts(const std::array<QLabel *, 11> &labels) {
  std::vector<std::string> t;
  for (QLabel *l : labels)
    if (l) t.push_back(l->isHidden() ? std::string() : l->text().toStdString());
  return t;
}

std::vector<std::string> AxisTexts(const TVerticalAxis &axis) {
  std::vector<std::string> t;
  for (int i = -4; i <= 4; ++i) t.push_back(axis.Label(i)->isHidden() ? std::string() : axis.Label(i)->text().toStdString());
  return t;
}

std::vector<std::string> GridTexts(const QTableWidget &grid) {
  std::vector<std::string> t;
  for (int r = 0; r < grid.rowCount(); ++r)
    for (int c = 0; c < grid.columnCount(); ++c)
      if (const QTableWidgetItem *cell = grid.item(r, c)) t.push_back(cell->text().toStdString());
  return t;
}

}  // namespace

class HeldRecordTest : public WholeProgramTest {
 protected:
  TVirtualClock clock;
  int records = 0;
  int undrawnChecked = 0;  // columns of a read-back log's page found to be of places not measured alone
  // The recordings, sets and erases of these tests replace their records on purpose.
  std::optional<TUnsavedAnswers> discardUnsaved;

  void TearDown() override {
    discardUnsaved.reset();
    WholeProgramTest::TearDown();
    SetSystemClock(nullptr);
    for (const char *v : {"TRAVUNE_SIM_CH1", "TRAVUNE_SIM_CH2", "TRAVUNE_SIM_LOOPBACK"}) unsetenv(v);
  }
  void StartProgram() {
    clock.SetAutoStep(2000);
    SetSystemClock(&clock);
    AddLanguageFile();
    MakeProgramWindows();
    discardUnsaved.emplace("DiscardRecord");
    auto previous = main->Hardware->OnMeasurementReady;
    main->Hardware->OnMeasurementReady = [this, previous](auto &&...args) {
      ++records;
      if (previous) previous(args...);
    };
  }
  int Pump(int wanted, int maxRounds = 4000) {
    const int before = records;
    for (int i = 0; i < maxRounds && records - before < wanted; ++i) {
      clock.AdvanceMs(20);
      if (main->Hardware->PollTimer && main->Hardware->PollTimer->isActive()) main->Hardware->TimerTick();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return records - before;
  }
  // The scope open on a held record.
  void StartHeldScope() {
    StartProgram();
    Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    ASSERT_TRUE(realScope->isVisible());
    main->Setting->SetAcquisitionMode(amHold);
    Pump(3);
  }
  // The measurement snapshot of a record of length samples after the
  // trigger at rate, the live settings otherwise.
  TSettings &Snapshot(int32_t length, double rate) {
    TSettings &m = *main->MeasurementSetting;
    main->Setting->CopyTo(m);
    m.SetRecordLength(length);
    m.SetPreTrigValue(0);
    m.SetPostSamples(length);
    m.SetSampleFrequency(rate);
    return m;
  }
  // The smallest input range of at least v volts; 0 when there is none.
  double RangeAtLeast(double v) const {
    const TKV520 &hw = *main->Hardware;
    for (int i = 1; i <= hw.nRanges; ++i)
      if (hw.GetSensitivityRange(i) >= v) return double(hw.GetSensitivityRange(i));
    return 0;
  }
  // The program measuring channel 1's 0.5 V DC and the generator's output
  // looped back into channel 2, the voltmeter open. Both channels on a fixed
  // range that holds every level used: a paced log writes a line at each
  // step, none left out while an automatic range steps.
  void StartOnLoopedBackDc() {
    setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
    setenv("TRAVUNE_SIM_CH2", "shape=off", 1);
    setenv("TRAVUNE_SIM_LOOPBACK", "2", 1);
    StartProgram();
    Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
    main->Setting->SetMeasureMode(mCh12);
    const double range = RangeAtLeast(0.6);
    ASSERT_GT(range, 0);
    for (int ch = 1; ch <= 2; ++ch) {
      main->Setting->SetCoupling(ch, 1);
      main->Setting->SetAutoRanging(ch, false);
      main->Setting->SetSensitivity(ch, range);
    }
    ASSERT_GE(Pump(10), 10);
  }
  // One step of a running log: the clock 50 ms on, the meter's timer, a record.
  void LogStepOnce() {
    clock.AdvanceMs(50);
    realVolt->MeasurementTimerTimer();
    Pump(1, 50);
  }
  // Steps a log just started until it has its first line: that waits for a
  // settled record of the log's own. False when none came.
  bool StepUntilFirstLogLine(const std::string &name) {
    for (int i = 0; i < 400; ++i) {
      if (!LogRows(ReadWholeFile(name)).empty()) return true;
      LogStepOnce();
    }
    return false;
  }
  // A log of the voltmeter over `steps` half seconds: 0.5 V on channel 1,
  // the generator's DC stepped from 0.1 to 0.3 V halfway on channel 2. The
  // steps count from the log's first line. Its value rows; measuring is
  // stopped afterwards.
  std::vector<std::vector<double>> LogVoltmeterThenHold(const std::string &name, int steps) {
    TKV520 &hw = *main->Hardware;
    hw.SetGeneratorOutput(true);
    hw.SetGeneratorSignalType(3);  // DC
    auto generatorDc = [&](Extended v) {
      hw.SetGeneratorAmplitude(v);
      hw.SetGeneratorOffset(v);
    };
    generatorDc(0.1L);
    // The log starts once channel 2 reads the generator within its range:
    // the meter's DC level shows within a few records, and a line of a
    // record over range has no value on that channel.
    for (int i = 0; i < 40 && hw.abOverRange[2]; ++i) Pump(1);
    realVolt->ChooseLogFile = [name] { return name; };
    realVolt->Meter.rMeasureTime = 0.5;
    realVolt->SettingsToggle(5);  // a line per step
    realVolt->RunModal = [&](QDialog &) {
      EXPECT_TRUE(StepUntilFirstLogLine(name));
      for (int i = 0; i < steps; ++i) {
        if (i == steps / 2) generatorDc(0.3L);
        LogStepOnce();
      }
      return int(QDialog::Rejected);
    };
    realVolt->SaveAquisitionClick();
    main->Setting->SetAcquisitionMode(amHold);
    Pump(5);
    return LogRows(ReadWholeFile(name));
  }
  // A log just read: its numbers as codes on the ranges the reader chose.
  void TakeLogRecord(TFileRecord &log, const std::vector<std::vector<double>> &rows) {
    const TSettings &m = *main->MeasurementSetting;
    log.length = int32_t(rows.size());
    log.rate = double(m.rSampleFrequency());
    EXPECT_EQ(m.lRecordLength(), log.length);
    for (int ch = 1; ch <= 2; ++ch) {
      log.range[size_t(ch)] = double(m.GetSensitivity(ch));
      log.codes[size_t(ch)].clear();
      for (const auto &row : rows)
        log.codes[size_t(ch)].push_back(uint16_t(std::lround(32767 + row[size_t(ch - 1)] / log.range[size_t(ch)] * 32767)));
    }
  }
  // A recording of the recorder, 512 samples 10 ms apart, held.
  // A recording at 10 ms of `length` samples (on the channels of `mode`, if
  // given), whole, and held.
  void RecordAndHoldOnly(int length, std::optional<TMeasureMode> mode = std::nullopt) {
    TSettings &s = *main->Setting;
    s.HoldNotification();
    if (mode) s.SetMeasureMode(*mode);
    s.SetTransSampleTime(0.01L);
    s.SetRecordLength(length);
    s.ReleaseNotification();
    clock.SetAutoStep(300000);
    realTrans->StartButtonClick();
    ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
    clock.SetAutoStep(2000);
    s.SetAcquisitionMode(amHold);
  }
  void RecordAndHold(TFileRecord &r) {
    ASSERT_NO_FATAL_FAILURE(RecordAndHoldOnly(512, mCh12));
    r.length = 512;
    r.rate = 100;
    for (int ch = 1; ch <= 2; ++ch) {
      r.range[size_t(ch)] = double(main->MeasurementSetting->GetSensitivity(ch));
      r.codes[size_t(ch)].assign(main->Hardware->pSamples[ch], main->Hardware->pSamples[ch] + r.length);
    }
  }
  // A recording of 22 samples a second apart on the channels of `mode`,
  // stopped by the user after its fourth (the recorder open).
  void RecordStoppedAfterFour(TMeasureMode mode) {
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetMeasureMode(mode);
    s.SetTransSampleTime(1);
    s.SetRecordLength(22);
    s.ReleaseNotification();
    auto update = main->Hardware->OnTransientUpdate;
    main->Hardware->OnTransientUpdate = [this, update](QObject *o) {
      if (main->Hardware->lTransientCount >= 4 && main->TransRecording) realTrans->StopButtonClick();
      if (update) update(o);
    };
    clock.SetAutoStep(300000);
    realTrans->StartButtonClick();
    const bool ended = WaitFor([this] { return !main->TransRecording; });
    clock.SetAutoStep(2000);
    main->Hardware->OnTransientUpdate = update;
    QCoreApplication::processEvents();
    ASSERT_TRUE(ended);
  }
  // A voltmeter log as the voltmeter leaves it: its GEG the settings given
  // as a log's, its columns each channel's display mean, a line a second, in
  // units of `word` (none: the display's own) and the gain given.
  void WriteTwoChannelLog(const std::string &base, const TSettings &settings, std::array<double, 2> gains, const char *word,
                          const std::array<std::vector<double>, 2> &columns) {
    TSettings geg;
    settings.CopyTo(geg);
    geg.dtActiveDevice = dtVolt;
    geg.VoltLogStartMoment = 46000;
    geg.VoltLogStopMoment = 46000 + 5.0 / 86400;
    ASSERT_TRUE(geg.SaveToFile(base + ".GEG"));
    ASSERT_TRUE(main->ReferenceSetting->SaveToFile(base + ".REF"));
    std::ofstream g(base + ".GEG", std::ios::app | std::ios::binary);
    for (int ch = 1; ch <= 2; ++ch) {
      g << "[Voltmeter display 1," << ch << "]\r\nMeasurement=Mean\r\nUnits gain=" << gains[size_t(ch - 1)] << "\r\n";
      if (*word) g << "Units of measure=" << word << "\r\n";
    }
    for (const char *d : {"2,1", "2,2", "3,1", "3,2"}) g << "[Voltmeter display " << d << "]\r\nShow display=False\r\n";
    std::ofstream f(base + ".DAT", std::ios::binary);
    f << "Date          Time          Display 1,1 Display 1,2 \t\r\n";
    char line[128];
    for (std::size_t i = 0; i < columns[0].size(); ++i) {
      std::snprintf(line, sizeof line, "15-12-2026    12:00:%02zu      %s %s \r\n", i, CFixed(columns[0][i], 4, -11).c_str(),
                    CFixed(columns[1][i], 4, -11).c_str());
      f << line;
    }
  }
  // The log above of five lines in one unit and gain on both channels.
  void WriteTwoChannelLog(const std::string &base, double gain, const char *word) {
    std::array<std::vector<double>, 2> columns;
    for (int i = 0; i < 5; ++i) {
      columns[0].push_back(0.1 * (i + 1) * gain);
      columns[1].push_back(-0.05 * i * gain);
    }
    WriteTwoChannelLog(base, *main->Setting, {gain, gain}, word, columns);
  }
  // A data set read into the scope, held there.
  void OpenSetInScope(const std::string &name) {
    main->ChooseFile = [&name](auto &&...) { return name; };
    main->OpenDataFile(1, mCh12, rmNone);
    main->ChooseFile = nullptr;
    ASSERT_TRUE(main->DataFileLoaded);
  }
  // Measuring stopped, channel 1 alone on a fixed range, DC coupled, at a
  // DC level and in units of a gain and offset, shown unzoomed.
  void HoldChannelOne(double range, double level, double gain, double offset) {
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetAcquisitionMode(amHold);
    s.SetMeasureMode(mCh1);
    s.SetAutoRanging(1, false);
    s.SetCoupling(1, 1);
    s.SetSensitivity(1, range);
    s.SetDCLevel(1, level);
    s.SetUnitsGain(1, gain);
    s.SetUnitsOffset(1, offset);
    s.SetGain(1, 1);
    s.SetOffset(1, 0);
    s.SetInvert(1, itInvertOff);
    s.ReleaseNotification();
  }
  // The whole record on screen, undimmed, the cursors on.
  void ShowWholeRecordWithCursors() {
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetScopeCursorType(ctLargeCursors);
    s.SetTransCursorType(ctLargeCursors);
    s.SetSpectrumCursorType(ctLargeCursors);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    for (int ch = 1; ch <= 2; ++ch) {
      s.SetGain(ch, 1);
      s.SetOffset(ch, 0);
      s.SetInvert(ch, itInvertOff);
    }
    s.ReleaseNotification();
  }
  // A data set as the program saves one: channel 1 a square of 200 samples a
  // period, 30 % high, at `high` (a quarter) and minus an eighth of its range;
  // channel 2 a ramp across the record over half its range; taken at `rate`
  // on `range`, the trigger where `kind` and `value` put it.
  TFileRecord WriteSet(const char *file, bool ascii, int32_t length, double rate, std::array<double, 3> range,
                       TPreTrigKind kind, Extended value, double high = 0.25) {
    TKV520 &hw = *main->Hardware;
    TFileRecord f;
    f.name = progDir.filePath(file).toStdString();
    f.length = length;
    f.rate = rate;
    f.range = range;
    auto code = [](double part) { return uint16_t(std::lround(32767 + part * 32767)); };
    for (int ch = 1; ch <= 2; ++ch) f.codes[size_t(ch)].resize(size_t(length));
    for (int32_t i = 0; i < length; ++i) {
      f.codes[1][size_t(i)] = hw.pSamples[1][i] = code(i % 200 < 60 ? high : -0.125);
      f.codes[2][size_t(i)] = hw.pSamples[2][i] = code(-0.25 + 0.5 * i / (length - 1));
    }
    // A whole record, whatever the last one the box read was.
    for (int ch = 1; ch <= 2; ++ch) hw.FirstRead[ch] = 0;
    TSettings &m = *main->MeasurementSetting;
    main->Setting->CopyTo(m);
    m.SetMeasureMode(mCh12);
    m.SetRecordLength(length);
    m.SetSampleFrequency(rate);
    m.SetTransSampleTime(1 / rate);
    m.SetPreTrigKind(kind);
    m.SetPreTrigValue(value);
    m.dtActiveDevice = dtScope;
    for (int ch = 1; ch <= 2; ++ch) {
      m.SetSensitivity(ch, range[size_t(ch)]);
      m.SetDCLevel(ch, 0);
    }
    f.pre = m.lPreSamples();
    TApplicationSettings &app = *main->asApplicationSetting;
    const TFileType own = app.ftDataFileType();
    app.SetDataFileType(ascii ? ftASCII : ftBinary);
    EXPECT_TRUE(main->DataFiles->WriteDataFile(1, f.name));
    app.SetDataFileType(own);
    return f;
  }
  // The two windows that draw records in time: name, file kind, button.
  struct TTimeWindow {
    const char *Name;
    int Kind;
    QToolButton *Button;
    void (TMainWindow::*Click)();
  };
  std::array<TTimeWindow, 2> TimeWindows() const {
    return {{{"the scope", 1, main->ScopeButton, &TMainWindow::ScopeButtonClick},
             {"the recorder", 3, main->TransButton, &TMainWindow::TransButtonClick}}};
  }
  // Activation as the window system gives it.
  static void Activate(QWidget *w) {
    w->activateWindow();
    QCoreApplication::processEvents();
  }
  // A recording not saved that a press would close is let go when asked:
  // what the windows then show is what these tests are about.
  void Press(QToolButton *button, bool down, void (TMainWindow::*click)()) {
    QTimer::singleShot(0, button, [] {
      if (QWidget *box = QApplication::activeModalWidget())
        if (auto *discard = box->findChild<QPushButton *>("DiscardRecord")) discard->click();
    });
    button->setChecked(down);
    (main.get()->*click)();
    QCoreApplication::processEvents();
  }
  // The window of a kind of set (1 scope, 3 recorder, else the spectrum) alone
  // shown, pressed down on the bar; the voltmeter a log's settings file opened
  // up, as it measures beside the scope at a rate of its own.
  void ShowOnlyWindowOf(int kind) {
    QToolButton *buttons[] = {main->ScopeButton, main->TransButton, main->SpectrumButton};
    void (TMainWindow::*clicks[])() = {&TMainWindow::ScopeButtonClick, &TMainWindow::TransButtonClick,
                                      &TMainWindow::SpectrumButtonClick};
    const int own = kind == 1 ? 0 : kind == 3 ? 1 : 2;
    Press(main->VoltButton, false, &TMainWindow::VoltButtonClick);
    for (int i = 0; i < 3; ++i)
      if (i != own) Press(buttons[i], false, clicks[i]);
    Press(buttons[own], true, clicks[own]);
  }
  // The scope held on a 10 kHz sine of 0.1 to 0.7 V: never the 0 V of a
  // place a short record left unread.
  void StartHeldOnAFloatingSine() {
    setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=10000,ampl=0.3,offset=0.4,noise=0", 1);
    ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  }
  // Channel 1 alone at 0.8 V DC coupled, 1 MS/s, n samples with pre % of
  // them before a free-running trigger: the box takes the trigger as soon as
  // its memory holds the post-trigger part, long before it holds the
  // pre-trigger part, so the record is short. Left held for more changes.
  void HoldShortRecordSettings(int32_t n, int pre) {
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetReferenceMode(rmNone);
    s.SetAutoRanging(1, false);
    s.SetSensitivity(1, 0.8L);
    s.SetCoupling(1, 1);
    s.SetSampleFrequency(1e6);
    s.SetRecordLength(n);
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(pre);
    s.SetTriggerSource(tsNoTrig);
    s.SetTrigTimeOut(0);
  }
  // The changes held so far released with continuous acquisition, two records
  // taken, then held: the records taken.
  int TakeTwoAndHold() {
    TSettings &s = *main->Setting;
    s.SetAcquisitionMode(amContinuous);
    s.ReleaseNotification();
    const int taken = Pump(2);
    s.SetAcquisitionMode(amHold);
    QCoreApplication::processEvents();
    return taken;
  }
  // The spectrum analyser opened by its button and made the active window.
  void OpenSpectrum() {
    Press(main->SpectrumButton, true, &TMainWindow::SpectrumButtonClick);
    Activate(realSpectrum.get());
  }
  // The spectrum window shows the spectra of a record's codes taken at its
  // rate: its lines, their spacing, its panel, its line values and its
  // cursor readouts equal those an engine of the test's own makes from the
  // codes alone.
  void ExpectSpectrumOf(const TFileRecord &f) {
    TSpectrum &w = *realSpectrum;
    const TFFTEngine &e = w.Engine();
    int32_t points = 1;
    while (2 * points <= f.length) points *= 2;
    EXPECT_EQ(e.FFTLength, points);
    EXPECT_EQ(e.FFTLineCount, points / 2);
    EXPECT_DOUBLE_EQ(double(w.LineSpacing()), f.rate / points);
    int32_t exponent = 0;
    EXPECT_EQ(w.Readout->GetReadoutText(0).toStdString(), FormatWithSIPrefix(f.rate, 2, exponent) + "S/sec");
    EXPECT_EQ(w.Readout->GetReadoutText(1).toStdString(),
              (points < 32 ? std::string("<16") : std::to_string(points / 2)) + " components");
    if (points < 32) return;
    TSettings calc;
    TFFTEngine oracle(calc, calc);
    calc.SetMeasureMode(mCh12);
    calc.SetWindowtype(main->Setting->wtWindowtype());
    calc.SetRecordLength(f.length);
    calc.SetPostSamples(f.length);
    calc.SetSampleFrequency(f.rate);
    std::array<std::vector<uint16_t>, 3> codes = f.codes;
    for (int ch = 1; ch <= 2; ++ch) {
      calc.SetSensitivity(ch, f.range[size_t(ch)]);
      codes[size_t(ch)].resize(132001, EmptySampleCode);
      oracle.Sources.Samples[ch] = codes[size_t(ch)].data();
    }
    oracle.Sources.lMaxRecordLength = main->Hardware->lMaxRecordLength;
    oracle.Sources.nAdcResolution = main->Hardware->nAdcResolution;
    oracle.RecalcFFTLength();
    oracle.RecomputeSpectra(3);
    for (int ch = 1; ch <= 2; ++ch)
      for (int32_t i = 0; i < points / 2; ++i)
        if (e.SpectrumLinear[ch][size_t(i)] != oracle.SpectrumLinear[ch][size_t(i)]) {
          ADD_FAILURE() << "channel " << ch << " line " << i << ": " << e.SpectrumLinear[ch][size_t(i)] << " shown, "
                        << oracle.SpectrumLinear[ch][size_t(i)] << " from the codes";
          break;
        }
    // The values window as the last change left it: the left cursor's line
    // at its frequency, channel 1's level there (tracking) in the file's volts.
    TSpectrumValuesWindow &v = *w.SpectrumValuesWindow();
    ASSERT_TRUE(v.isVisible());
    const int32_t line = v.LeftCursorLine;
    ASSERT_GE(line, 0);
    ASSERT_LT(line, points / 2);
    std::string value, unit;
    FrequencyText(line * f.rate / points, "u", value, unit);
    QStringList row;
    for (int k = 0; k < v.StringGrid->columnCount(); ++k)
      if (const QTableWidgetItem *cell = v.StringGrid->item(0, k)) row << cell->text();
    EXPECT_TRUE(row.contains(QString::fromStdString(value))) << row.join(" | ").toStdString() << " for " << value << " " << unit;
    const double level = v.LogAxis ? TFFTEngine::DBDisplayToDBV(oracle.SpectrumDB[1][size_t(line)], f.range[1])
                                   : f.range[1] * oracle.SpectrumLinear[1][size_t(line)] / 65535;
    EXPECT_NEAR(double(v.LeftCursorValue), level, 1e-9 * std::max(1.0, std::fabs(level)));
  }
  // The window of kind 1, 3 or 4 reads a set of its own (of one channel);
  // then the voltmeter is shown, to measure both channels, nothing measured yet.
  void ReadOwnSetThenVoltmeter(int kind, int n) {
    QToolButton *button = kind == 1 ? main->ScopeButton : kind == 3 ? main->TransButton : main->SpectrumButton;
    void (TMainWindow::*click)() = kind == 1   ? &TMainWindow::ScopeButtonClick
                                   : kind == 3 ? &TMainWindow::TransButtonClick
                                               : &TMainWindow::SpectrumButtonClick;
    Press(main->VoltButton, false, &TMainWindow::VoltButtonClick);
    Press(button, true, click);
    WriteSet("read.dat", false, 1024, 1e5, {0, 2, 2}, ptSamples, 0);
    const std::string own = progDir.filePath(QString("read%1.DAT").arg(n)).toStdString();
    main->MeasurementSetting->SetMeasureMode(mCh1);
    ASSERT_TRUE(main->DataFiles->WriteDataFile(kind, own));
    main->ChooseFile = [own](auto &&...) { return own; };
    main->OpenDataFile(uint8_t(kind), mCh1, rmNone);
    ASSERT_TRUE(main->DataFileLoaded);
    Press(button, false, click);
    Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
    main->Setting->SetMeasureMode(mCh12);
  }
  // A voltmeter log as its files hold it, opened by the scope: it opens,
  // and each whole line's values read back within a code step, a paced
  // log's at the step its companions' notes of lines left out give; the
  // steps left out and the values logged as no number are marked as not
  // measured.
  void ExpectLogReadsBackAsLogged(const std::string &log) {
    std::vector<std::vector<double>> rows;
    std::vector<std::vector<bool>> numbers;  // per line, whether each value is a number
    {
      const std::string text = ReadWholeFile(log);
      bool header = true;
      for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (header && line.find('\t') != std::string::npos) continue;
        header = false;
        if (line.empty()) continue;
        rows.push_back(LogRows("\t\n" + line)[0]);
        std::istringstream words(line.size() > 28 ? line.substr(28) : std::string());
        numbers.emplace_back();
        for (std::string word; words >> word;) {
          double v = 0;
          numbers.back().push_back(CWholeNumber(word, v));
        }
      }
    }
    ASSERT_FALSE(rows.empty());
    const TIniFile geg(log.substr(0, log.size() - 3) + "GEG");
    ASSERT_NE(geg.ReadString("Common", "Active device", "").find("Voltmeter"), std::string::npos);
    std::vector<int> steps(rows.size());
    for (std::size_t j = 0; j < rows.size(); ++j) steps[j] = int(j);
    if (geg.ReadFloat("Voltmeter", "Time", 0) >= 0.5L) {
      std::istringstream notes(geg.ReadString("Voltmeter log", "Lines left out", ""));
      for (std::string pair; notes >> pair;) {
        int k = 0, left = 0;
        ASSERT_EQ(std::sscanf(pair.c_str(), "%d:%d", &k, &left), 2) << pair;
        for (std::size_t j = size_t(k); j < rows.size(); ++j) steps[j] += left;
      }
    }
    // Read into the scope, then the set it saves read again: each logged line
    // at its own step, a step the log left out (a pause) not measured, as a
    // logged "no value" line is.
    const std::string again = log.substr(0, log.size() - 4) + "-again.DAT";
    for (const std::string &name : {log, again}) {
      SCOPED_TRACE(name);
      std::vector<std::string> errors;
      main->Hosts->FileHost->OnError = [&](const std::string &m) { errors.push_back(m); };
      main->Hosts->FileHost->OnMessage = [](const std::string &) {};  // a log of no pace says it assumes one
      main->DataFileLoaded = false;
      main->ChooseFile = [name](auto &&...) { return name; };
      main->OpenDataFile(1, mCh12, rmNone);
      main->Hosts->FileHost->OnError = main->Hosts->FileHost->OnMessage = nullptr;
      ASSERT_TRUE(main->DataFileLoaded) << (errors.empty() ? "" : errors[0]);
      const TSettings &m = *main->MeasurementSetting;
      ASSERT_EQ(m.mMeasureMode(), mCh12);
      ASSERT_EQ(m.lRecordLength(), steps.back() + 1);
      for (int ch = 1; ch <= 2; ++ch) {
        const double step = double(m.GetSensitivity(ch) * m.GetUnitsGain(ch)) / 32767;
        std::size_t line = 0;
        for (int32_t i = 0; i < m.lRecordLength(); ++i) {
          while (line + 1 < steps.size() && steps[line + 1] <= i) ++line;
          const double v = (main->Hardware->pSamples[ch][i] - 32767.0) * step + double(m.GetUnitsOffset(ch)) +
                           double(m.GetDCLevel(ch) * m.GetUnitsGain(ch));
          const bool measured = steps[line] == i && numbers[line].size() >= size_t(ch) && numbers[line][size_t(ch - 1)];
          const std::vector<uint8_t> &marks = main->Hardware->NotMeasured[size_t(ch)];
          ASSERT_EQ(size_t(i) < marks.size() && marks[size_t(i)] != 0, !measured) << "channel " << ch << " sample " << i;
          if (measured) ASSERT_NEAR(v, rows[line][size_t(ch - 1)], std::fabs(step)) << "channel " << ch << " sample " << i;
        }
        // The page, one place a column over the stretch the scope shows
        // (column i holds place offset + i - 1, and may hold a neighbour):
        // what was not measured is not drawn there either.
        const THardcopyView view = hardcopy->BuildView(1);
        const int32_t shown = int32_t(std::lround(double(m.lRecordLength()) / double(view.Setting->rHorGain())));
        const int32_t offset = view.Setting->lHorOffset();
        THardcopyLayout l;
        l.GraphWidth = shown + 2;
        l.GraphHeight = 4000;
        THardcopyColumns page;
        PrepareTraceColumns(l, view, ch, page);
        const std::vector<uint8_t> &marks = main->Hardware->NotMeasured[size_t(ch)];
        auto marked = [&](int32_t k) { return k >= 0 && size_t(k) < marks.size() && marks[size_t(k)] != 0; };
        for (int32_t i = 1; i <= shown && offset + i - 1 < m.lRecordLength(); ++i) {
          const int32_t k = offset + i - 1;
          if (!marked(k)) EXPECT_TRUE(page.Drawn(i)) << "channel " << ch << " place " << k;
          if (marked(k - 1) && marked(k) && marked(k + 1)) {
            EXPECT_FALSE(page.Drawn(i)) << "channel " << ch << " place " << k;
            ++undrawnChecked;
          }
        }
      }
      if (name == log) ASSERT_TRUE(main->DataFiles->WriteDataFile(1, again));
    }
  }
};

TEST_F(HeldRecordTest, AFileIsDrawnAndMeasuredWithItsOwnLengthRateAndRangesWhateverWindowIsActivated) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  TFileRecord log;
  log.name = progDir.filePath("held.dat").toStdString();
  const auto rows = LogVoltmeterThenHold(log.name, 42);
  ASSERT_GE(rows.size(), 8u);

  // A scope data set of 2000 samples at 1 MS/s on a 2 V range.
  const double range = RangeAtLeast(1);
  TFileRecord set = WriteSet("set.dat", false, 2000, 1e6, {0, range, range}, ptPercentage, 0);

  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  ASSERT_TRUE(realScope->isVisible());
  TVoltmeterValuesWindow &values = *realScope->ValuesLink()->Window();
  TFileRecord *file = nullptr;
  std::array<double, 3> shownOffset{};  // channel offsets on the record's ranges

  struct TStep {
    const char *name;
    std::function<void()> act;
  } steps[] = {
      {"right after the open", [] {}},
      {"voltmeter activated", [&] { Activate(realVolt.get()); }},
      {"spectrum analyser opened and activated",
       [&] {
         Press(main->SpectrumButton, true, &TMainWindow::SpectrumButtonClick);
         Activate(realSpectrum.get());
       }},
      {"scope activated", [&] { Activate(realScope.get()); }},
      {"voltmeter off and on",
       [&] {
         Press(main->VoltButton, false, &TMainWindow::VoltButtonClick);
         Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
         realVolt->PresetAcquisition();
       }},
      {"the next record's length, rate and range chosen",
       [&] {
         s.HoldNotification();
         s.SetRecordLength(4096);
         s.SetSampleFrequency(hw.rMaxSampleFreq);
         s.SetSensitivity(1, hw.GetSensitivityRange(hw.nRanges));
         s.ReleaseNotification();
       }},
      {"channel 1's axis dragged a quarter of the screen",
       [&] {
         TVerticalAxis *a = realScope->Display->VerticalAxes[1];
         shownOffset[1] = file->range[1] / 4;
         a->SetOffset(shownOffset[1]);
         a->DoChange();
       }},
      {"the spectrum analyser closed, the scope activated",
       [&] {
         Press(main->SpectrumButton, false, &TMainWindow::SpectrumButtonClick);
         Activate(realScope.get());
       }},
  };

  // A recording of the recorder, 512 samples 10 ms apart, held.
  TFileRecord recording;
  recording.name = "a recording";
  for (TFileRecord *f : {&log, &set, &recording}) {
    file = f;
    shownOffset = {};
    SCOPED_TRACE(file->name);
    if (file == &recording) {
      Press(main->TransButton, true, &TMainWindow::TransButtonClick);
      ASSERT_TRUE(realTrans->isVisible());
      ASSERT_NO_FATAL_FAILURE(RecordAndHold(recording));
      Press(main->TransButton, false, &TMainWindow::TransButtonClick);
      if (!realScope->isVisible()) Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
      Activate(realScope.get());
    } else {
      main->ChooseFile = [&](auto &&...) { return file->name; };
      main->OpenDataFile(1, mCh12, rmNone);
      ASSERT_TRUE(main->DataFileLoaded);
    }
    ASSERT_EQ(s.amAcquisitionMode(), amHold);
    if (file == &log) {
      ASSERT_NO_FATAL_FAILURE(TakeLogRecord(log, rows));
    }
    // The values window measures between the cursors.
    ShowWholeRecordWithCursors();
    values.SetChannel(1);
    values.ChannelOptions[1].Measure[8] = true;  // frequency
    realSpectrum->SpectrumValuesWindow()->SetChannel(1);
    TSpectrumValuesChannel &readouts = realSpectrum->SpectrumValuesWindow()->State.Channels[1];
    readouts = TSpectrumValuesChannel{};  // the frequency and level rows, name, value and unit
    readouts.AutoTracking = true;
    realScope->UpdateDisplay();
    TVoltSampleCursors &cursors = *realScope->Display->Cursors;
    cursors.SetCursorSampleNrs(file->length / 4, 3 * file->length / 4);
    realScope->StoreCursorValues();
    const auto horizontalLabels = LabelTexts(realScope->Display->HorizontalAxis->Labels);
    for (const TStep &step : steps) {
      SCOPED_TRACE(step.name);
      step.act();
      QCoreApplication::processEvents();
      ASSERT_EQ(Pump(1, 20), 0);  // held: no record replaces the file's
      realScope->UpdateDisplay();  // a redraw, as a resize or an exposure makes
      IScopePlot &plot = *realScope->Host().Plot();
      TScopeTraceMapper expected;
      ASSERT_TRUE(expected.Prepare({plot.Width(), plot.Height(), file->length, 1, 0, hw.lMaxRecordLength,
                                    main->asApplicationSetting->itScopeInterpolation()}));
      EXPECT_EQ(realScope->DisplayUpdater().Mapper().Columns(), expected.Columns());
      for (int ch = 1; ch <= 2; ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        std::vector<int32_t> points(size_t(2 * expected.Columns()));
        std::vector<uint16_t> samples = file->codes[size_t(ch)];
        // A column past the record (the last ones reach it) holds its last sample.
        samples.resize(TScopeTraceMapper::kBufferLast + 1, samples.back());
        expected.MapTrace(samples.data(), TScopeTraceMapper::ChannelScale(plot.Height(), 1, false, shownOffset[size_t(ch)],
                                                                         file->range[size_t(ch)]),
                          false, points.data());
        const std::vector<int32_t> drawn(plot.Points(ch), plot.Points(ch) + points.size());
        EXPECT_EQ(drawn, points);
        EXPECT_EQ(double(realScope->Display->VerticalAxes[size_t(ch)]->rSensitivity()), file->range[size_t(ch)]);
      }
      EXPECT_EQ(LabelTexts(realScope->Display->HorizontalAxis->Labels), horizontalLabels);

      // The values window between the cursors, channel 1.
      ASSERT_TRUE(values.isVisible());
      realScope->UpdateCursorValues();
      ASSERT_GE(values.LeftSampleNr, 0);
      ASSERT_LT(values.RightSampleNr, file->length);
      ASSERT_LT(values.LeftSampleNr, values.RightSampleNr);
      const auto &c1 = file->codes[1];
      const auto [lo, hi] = std::minmax_element(c1.begin() + values.LeftSampleNr, c1.begin() + values.RightSampleNr + 1);
      auto volts = [&](uint16_t code) { return (code - 32767.0) / 32767 * file->range[1]; };
      EXPECT_NEAR(double(values.Statistics[1].rMax), volts(*hi), file->range[1] / 32767);
      EXPECT_NEAR(double(values.Statistics[1].rMin), volts(*lo), file->range[1] / 32767);
      EXPECT_EQ(double(values.SampleFrequency), file->rate);
      if (file == &set) {
        EXPECT_NEAR(double(values.Statistics[1].rFrequency), set.rate / 200, 1);
      }
      if (realSpectrum->isVisible()) ExpectSpectrumOf(*file);
    }
    // Measuring again goes on with a live record.
    s.SetAcquisitionMode(amContinuous);
    ASSERT_GE(Pump(3), 3);
    Press(main->SpectrumButton, false, &TMainWindow::SpectrumButtonClick);
  }
}

// The recorder holds a recording read from a file likewise while the next
// recording's length, measure speed and range are chosen.
TEST_F(HeldRecordTest, TheRecorderDrawsAFileWithItsOwnLengthSpeedAndRangesWhileTheNextIsChosen) {
  StartProgram();
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  s.SetAcquisitionMode(amHold);
  // 2000 samples 10 ms apart: a ramp on channel 1, a square on channel 2.
  const std::string name = progDir.filePath("rec.dat").toStdString();
  constexpr int32_t n = 2000;
  for (int32_t i = 0; i < n; ++i) {
    hw.pSamples[1][i] = uint16_t(10000 + i * 20);
    hw.pSamples[2][i] = i % 400 < 100 ? 50000 : 20000;
  }
  TSettings &m = *main->MeasurementSetting;
  s.CopyTo(m);
  m.SetMeasureMode(mCh12);
  m.SetRecordLength(n);
  m.SetPreTrigValue(0);
  m.SetPostSamples(n);
  m.SetTransSampleTime(0.01L);
  m.SetSampleFrequency(100);
  m.dtActiveDevice = dtTrans;
  const Extended range = hw.GetSensitivityRange(2);
  for (int ch = 1; ch <= 2; ++ch) m.SetSensitivity(ch, range);
  ASSERT_TRUE(main->DataFiles->WriteDataFile(3, name));

  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  ASSERT_TRUE(realTrans->isVisible());
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(3, mCh12, rmNone);
  s.SetTransCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  realTrans->DrawChannels();
  TGraphDisplay &plot = *realTrans->Display->GraphDisplay;
  const std::array<std::vector<int32_t>, 3> drawn = {{{}, plot.TracePoints.at(1), plot.TracePoints.at(2)}};
  const auto labels = LabelTexts(realTrans->Display->HorizontalAxis->Labels);
  ASSERT_EQ(labels.back(), "20.00s");  // the file's 2000 samples 10 ms apart
  TVoltmeterValuesWindow &values = *static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window();
  ASSERT_TRUE(values.isVisible());
  // The record's figures with its own range's digits, whatever range is live.
  const auto scale = AxisTexts(*realTrans->Display->VerticalAxes[1]);
  realTrans->UpdateCursorValues();
  const auto readouts = GridTexts(*values.StringGrid);

  const struct {
    const char *name;
    std::function<void()> act;
  } steps[] = {
      {"record length", [&] { s.SetRecordLength(8000); }},
      {"measure speed", [&] { s.SetTransSampleTime(0.5L); }},
      {"range", [&] { s.SetSensitivity(1, hw.GetSensitivityRange(hw.nRanges)); }},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QCoreApplication::processEvents();
    realTrans->DrawChannels();
    for (int ch = 1; ch <= 2; ++ch) EXPECT_EQ(plot.TracePoints.at(size_t(ch)), drawn[size_t(ch)]) << ch;
    EXPECT_EQ(LabelTexts(realTrans->Display->HorizontalAxis->Labels), labels);
    EXPECT_EQ(realTrans->Display->VerticalAxes[1]->rSensitivity(), range);
    EXPECT_EQ(AxisTexts(*realTrans->Display->VerticalAxes[1]), scale);
    realTrans->UpdateCursorValues();
    EXPECT_EQ(double(values.SampleFrequency), 100);
    EXPECT_EQ(GridTexts(*values.StringGrid), readouts);
  }
}

// A scope record held on the screen keeps its axis labels and cursor
// readouts, digit for digit, when the live range changes to one with other
// figures (0.277 became 0.28).
TEST_F(HeldRecordTest, AHeldScopeRecordKeepsItsRangesFiguresWhenTheLiveRangeChanges) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.3,noise=0", 1);
  StartProgram();
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  ASSERT_TRUE(realScope->isVisible());
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, RangeAtLeast(0.5));
  s.SetScopeCursorType(ctLargeCursors);
  Pump(3);
  s.SetAcquisitionMode(amHold);
  Pump(2);
  const int heldFigures = hw.GetNrSignificantFigures(1);
  TVoltmeterValuesWindow &values = *static_cast<TScopeValuesLink *>(realScope->ValuesWindow())->Window();
  ASSERT_TRUE(values.isVisible());
  realScope->UpdateCursorValues();
  const auto scale = AxisTexts(*realScope->Display->VerticalAxes[1]);
  const auto readouts = GridTexts(*values.StringGrid);
  s.SetSensitivity(1, hw.GetSensitivityRange(hw.nRanges));
  QCoreApplication::processEvents();
  ASSERT_NE(hw.GetNrSignificantFigures(1), heldFigures) << "the live range has other figures";
  realScope->UpdateCursorValues();
  EXPECT_EQ(AxisTexts(*realScope->Display->VerticalAxes[1]), scale);
  EXPECT_EQ(GridTexts(*values.StringGrid), readouts);
}

// A held record of another length or range than the live settings prints,
// exports and saves the stretch and levels the screen shows: the view set
// in the live settings' units, carried over to the record in proportion.
TEST_F(HeldRecordTest, APrintOutAndASaveOfAHeldRecordShowTheStretchOnScreen) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  // 2000 samples at 1 MS/s on the 2 V range: a ramp of 20 codes a sample on
  // channel 1, so each stroke of the page tells the samples it shows.
  constexpr int32_t n = 2000;
  const auto code = [](int32_t i) { return 10000 + 20 * i; };
  const double range = RangeAtLeast(1);
  for (int32_t i = 0; i <= n; ++i) {
    hw.pSamples[1][i] = uint16_t(code(i));
    hw.pSamples[2][i] = 32767;
  }
  TSettings &m = *main->MeasurementSetting;
  s.CopyTo(m);
  m.SetMeasureMode(mCh12);
  m.SetRecordLength(n);
  m.SetPreTrigValue(0);
  m.SetPostSamples(n);
  m.SetSampleFrequency(1e6);
  m.dtActiveDevice = dtScope;
  for (int ch = 1; ch <= 2; ++ch) m.SetSensitivity(ch, range);
  const std::string name = progDir.filePath("ramp.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, name));
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  ASSERT_TRUE(main->DataFileLoaded);

  const struct {
    const char *name;
    int32_t length;     // the next record's
    double rangeFactor;  // the next record's range over the record's
    double shift;        // channel 1's offset, in its range
  } cases[] = {
      {"the next record longer", 4096, 1, 0},
      {"the next record shorter", 1000, 1, 0},
      {"the next range larger, the trace a quarter up", n, 4, 0.25},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A quarter of the record on screen from its first quarter on, in the
    // live settings' units.
    s.HoldNotification();
    s.SetRecordLength(c.length);
    s.SetPostSamples(c.length);
    s.SetSensitivity(1, range * c.rangeFactor);
    s.SetOffset(1, c.shift * range * c.rangeFactor);
    s.SetGain(1, 1);
    s.SetHorGain(4);
    s.SetHorOffset(c.length / 4);
    s.ReleaseNotification();
    QCoreApplication::processEvents();
    ASSERT_EQ(Pump(1, 20), 0);
    realScope->UpdateDisplay();
    // The screen: samples 500 to 1000, channel 1 a quarter of its half height up.
    IScopePlot &plot = *realScope->Host().Plot();
    TScopeTraceMapper screen;
    ASSERT_TRUE(screen.Prepare({plot.Width(), plot.Height(), n, 4, n / 4, hw.lMaxRecordLength,
                                main->asApplicationSetting->itScopeInterpolation()}));
    std::vector<int32_t> points(size_t(2 * screen.Columns()));
    screen.MapTrace(hw.pSamples[1], TScopeTraceMapper::ChannelScale(plot.Height(), 1, false, c.shift * range, range), false,
                    points.data());
    EXPECT_EQ(std::vector<int32_t>(plot.Points(1), plot.Points(1) + points.size()), points);
    // The page (and an image): one pixel a code, 5 samples a column over 100
    // columns, so column 1 begins at sample 500 and column 100 ends at 1000.
    THardcopyLayout l;
    l.GraphWidth = 102;
    l.GraphHeight = 65536;
    THardcopyColumns page;
    PrepareTraceColumns(l, hardcopy->BuildView(1), 1, page);
    const int32_t up = int32_t(std::lround(c.shift * 65536 / 2));
    EXPECT_EQ(page.Lo(1), 32767 - code(500) - up);
    EXPECT_EQ(page.Hi(100), 32767 - code(1000) - up);
    // The set saved from it holds that view on the record's own length and range.
    const std::string saved = progDir.filePath("view.dat").toStdString();
    main->ChooseFile = [&](auto &&...) { return saved; };
    main->SaveDataFile(1);
    TSettings geg;
    ASSERT_TRUE(geg.LoadFromFile(progDir.filePath("view.GEG").toStdString(), 15));
    EXPECT_EQ(geg.lRecordLength(), n);
    EXPECT_EQ(geg.lHorOffset(), n / 4);
    EXPECT_DOUBLE_EQ(double(geg.rHorGain()), 4);
    EXPECT_DOUBLE_EQ(double(geg.GetSensitivity(1)), range);
    EXPECT_NEAR(double(geg.GetOffset(1)), c.shift * range, 1e-9);
    main->ChooseFile = [&](auto &&...) { return name; };
  }
}

// A reference is drawn sample for sample on the columns of the record shown,
// as the channels are, on its own ranges; past its own samples it is the
// zero line, whatever the buffer held there before. Copied from a held
// record, it takes that record's length, rate and ranges.
TEST_F(HeldRecordTest, AReferenceKeepsItsOwnSamplesLengthAndRangesWhateverRecordIsShown) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  // A set of 2000 samples at 1 MS/s, channel 1 on 2 V; reference 1 a ramp
  // on 8 V.
  constexpr int32_t n = 2000;
  const double range = RangeAtLeast(1), refRange = RangeAtLeast(5);
  ASSERT_GT(refRange, range);
  std::vector<uint16_t> ramp(TScopeTraceMapper::kBufferLast + 1, ZeroSampleCode);
  for (int32_t i = 0; i < n; ++i) {
    ramp[size_t(i)] = uint16_t(20000 + 10 * i);
    main->RefData[1][i] = ramp[size_t(i)];
    hw.pSamples[1][i] = 32767;
  }
  TSettings &m = *main->MeasurementSetting;
  s.CopyTo(m);
  m.SetMeasureMode(mCh1);
  m.SetReferenceMode(rmRef1);
  m.SetRecordLength(n);
  m.SetPreTrigValue(0);
  m.SetPostSamples(n);
  m.SetSampleFrequency(1e6);
  m.SetSensitivity(1, range);
  m.CopyTo(*main->ReferenceSetting);
  main->ReferenceSetting->SetSensitivity(1, refRange);
  main->RefFrames[1] = TRecordFrame::Of(m);
  const std::string name = progDir.filePath("ref.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, name));
  // What an earlier, longer reference left in the buffer.
  std::fill_n(main->RefData[1], SampleBufferLength, uint16_t(1000));
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh1, rmRef1);
  ASSERT_TRUE(main->DataFileLoaded);
  EXPECT_EQ(main->ReferenceSetting->lRecordLength(), n);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, range);

  const struct {
    const char *name;
    int32_t length;
    double rate;
  } cases[] = {
      {"the record shown longer", 4096, 1e6},
      {"the record shown shorter", 1000, 1e6},
      {"the record shown at another rate", n, 2.5e6},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    s.HoldNotification();
    s.SetRecordLength(c.length);
    s.SetPostSamples(c.length / 2);
    s.SetSampleFrequency(c.rate);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    ASSERT_GE(TakeTwoAndHold(), 2);
    ASSERT_EQ(main->MeasurementSetting->lRecordLength(), c.length);
    ASSERT_EQ(main->MeasurementSetting->rSampleFrequency() == 1e6, c.rate == 1e6);
    realScope->UpdateDisplay();
    IScopePlot &plot = *realScope->Host().Plot();
    // The reference in the time of its own record (1 MS/s, trigger at its
    // first sample) on the axis of the record shown (trigger half way).
    TScopeTraceMapper expected;
    const TRecordFrame own = main->RefFrames[1];
    ASSERT_EQ(own, (TRecordFrame{n, 0, 1e6L, own.TransSampleTime}));
    const Extended stretch = own.SampleFrequency / c.rate;
    ASSERT_TRUE(expected.Prepare({plot.Width(), plot.Height(), c.length, 1, 0, hw.lMaxRecordLength,
                                  main->asApplicationSetting->itScopeInterpolation(), stretch,
                                  own.PreSamples - c.length / 2 * stretch}));
    std::vector<int32_t> points(size_t(2 * expected.Columns()));
    // Following the channel, a code stands where the channel's axis shows
    // its volts: its range over the channel's in pixels per code, the zero
    // line on the centre line. Past its own last sample it holds that one.
    const double follow = s.bScaleReferences() ? refRange / range : 1;
    const TTraceScale rows{(plot.Height() - 2) / 65536.0L * follow, 32767};
    std::vector<uint16_t> held = ramp;
    std::fill(held.begin() + n, held.end(), ramp[size_t(n - 1)]);
    expected.MapTrace(held.data(), rows, false, points.data());
    EXPECT_EQ(std::vector<int32_t>(plot.Points(5), plot.Points(5) + points.size()), points);
  }

  // Copied from the held record after the next record's length and range
  // were chosen: the reference's settings are the record's.
  const int32_t held = main->MeasurementSetting->lRecordLength();
  const Extended heldRate = main->MeasurementSetting->rSampleFrequency();
  s.HoldNotification();
  s.SetRecordLength(8192);
  s.SetSensitivity(1, refRange);
  s.ReleaseNotification();
  main->StoreReferences(1);
  s.SetAcquisitionMode(amHold);
  const TSettings &r = *main->ReferenceSetting;
  EXPECT_EQ(r.lRecordLength(), held);
  EXPECT_EQ(r.rSampleFrequency(), heldRate);
  EXPECT_EQ(double(r.GetSensitivity(1)), range);
  EXPECT_EQ(main->RefData[1][held - 1], hw.pSamples[1][held - 1]);
  EXPECT_EQ(std::count(main->RefData[1] + held, main->RefData[1] + hw.lMaxRecordLength + 1, ZeroSampleCode),
            hw.lMaxRecordLength + 1 - held);
}

// A record triggered before the memory held its pre-trigger part is short.
// A reference taken from it, and a data set saved of it, hold the part it
// measured, its trigger at the same sample: read back, sample by sample,
// that part and nothing before it.
TEST_F(HeldRecordTest, AShortRecordsReferenceAndSaveHoldWhatItMeasured) {
  // 0.1 to 0.7 V: never the 0 V of a place left unread.
  ASSERT_NO_FATAL_FAILURE(StartHeldOnAFloatingSine());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  constexpr int32_t n = 1000, pre = 900;
  HoldShortRecordSettings(n, 90);
  ASSERT_GE(TakeTwoAndHold(), 2);
  ASSERT_EQ(main->MeasurementSetting->lPreSamples(), pre);
  const int32_t first = hw.FirstRead[1];
  ASSERT_GT(first, 0) << "a short record";
  ASSERT_LE(first, pre);
  const std::vector<uint16_t> held(hw.pSamples[1] + first, hw.pSamples[1] + n);
  const auto unmeasured = [](const uint16_t *b, int32_t count) {
    int low = 0;
    for (int32_t i = 0; i < count; ++i) low += b[i] < 32768 + 0.05 / 0.8 * 32768;
    return low;
  };
  ASSERT_EQ(unmeasured(held.data(), n - first), 0);

  main->StoreReferences(1);
  s.SetAcquisitionMode(amHold);
  QCoreApplication::processEvents();
  EXPECT_EQ(main->RefFrames[1].RecordLength, n - first);
  EXPECT_EQ(main->RefFrames[1].PreSamples, pre - first);
  EXPECT_TRUE(std::equal(held.begin(), held.end(), main->RefData[1]));
  EXPECT_EQ(unmeasured(main->RefData[1], n - first), 0);

  const std::string name = progDir.filePath("short.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, name));
  std::fill_n(hw.pSamples[1], n, uint16_t(1));
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh1, rmNone);
  ASSERT_TRUE(main->DataFileLoaded);
  const TSettings &m = *main->MeasurementSetting;
  EXPECT_EQ(m.lRecordLength(), n - first);
  EXPECT_EQ(m.lPreSamples(), pre - first);
  EXPECT_EQ(hw.FirstRead[1], 0);
  int differ = 0;
  for (int32_t i = 0; i < n - first; ++i) differ += hw.pSamples[1][i] != held[size_t(i)];
  EXPECT_EQ(differ, 0);
}

// A short record (90 % pre-trigger, free running: the trigger comes before
// the memory holds the pre-trigger part) of 0.1 to 0.7 V, never the 0 V of a
// place left unread, is printed, exported and measured over the places it
// read alone.
TEST_F(HeldRecordTest, AShortRecordIsPrintedExportedAndMeasuredOverItsMeasuredPlacesOnly) {
  ASSERT_NO_FATAL_FAILURE(StartHeldOnAFloatingSine());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  TApplicationSettings &app = *main->asApplicationSetting;
  app.SetColorHardcopy(true);
  constexpr int32_t n = 1000;
  constexpr double range = 0.8;
  s.HoldNotification();
  s.SetMeasureMode(mCh1);
  s.SetReferenceMode(rmNone);
  s.SetMathMode(mmNone);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, range);
  s.SetCoupling(1, 1);
  s.SetSampleFrequency(1e6);
  s.SetRecordLength(n);
  s.SetPreTrigKind(ptPercentage);
  s.SetPreTrigValue(90);
  s.SetTriggerSource(tsNoTrig);
  s.SetTrigTimeOut(0);
  s.SetScopeCursorType(ctLargeCursors);
  s.SetHorGain(1);
  s.SetHorOffset(0);
  ASSERT_GE(TakeTwoAndHold(), 2);
  const int32_t first = hw.FirstRead[1];
  ASSERT_GT(first, n / 10) << "a short record";
  ASSERT_LT(first, n - n / 10);
  ASSERT_EQ(main->HeldRecordSetting().lRecordLength(), n);
  ASSERT_EQ(main->HeldRecordSetting().lHorOffset(), 0);
  ASSERT_DOUBLE_EQ(double(main->HeldRecordSetting().rHorGain()), 1);
  // What stands below 0.05 V is no measured value of this record.
  const double lowest = 0.05 / range;  // of the half height

  // The page taken now holds the record whatever the box reads next.
  const THardcopySnapshot snapshot(hardcopy->BuildView(1));
  std::fill_n(hw.pSamples[1], n, uint16_t(32768));
  hw.FirstRead[1] = 0;

  // The page: one sample a column, one pixel a code.
  {
    THardcopyLayout l;
    l.GraphWidth = n + 2;
    l.GraphHeight = 65536;
    THardcopyColumns page;
    PrepareTraceColumns(l, snapshot.View(), 1, page);
    int blank = 0, low = 0;
    for (int i = 1; i <= n; ++i) {
      if (!page.Drawn(i)) {
        ++blank;
        EXPECT_LT(i, first + 2) << "column " << i << " is of a measured place";
        continue;
      }
      low += std::max(page.Lo(i), page.Hi(i)) > -lowest * 32768;
    }
    EXPECT_NEAR(blank, first, 1) << "the columns of the places never read are blank";
    EXPECT_EQ(low, 0) << "columns drawn at a level never measured";
  }
  // The export image, drawn as the page is, at every size: the trace's
  // pixels stand at the levels measured, over the part of the width read.
  for (int size = 1; size <= 3; ++size) {
    SCOPED_TRACE(size);
    QImage image(kHardcopyImageWidth[size], kHardcopyImageHeight[size], QImage::Format_RGB32);
    image.fill(Qt::white);
    const THardcopyLayout il = DrawHardcopyOnImage(image, snapshot.View(), size);
    const QRgb colour = ToQColor(snapshot.View().TraceColors[1]).rgb();
    const int centre = il.GraphTop + il.GraphHeight / 2;
    const int lowRow = centre - int(lowest * il.GraphHeight / 2);
    const int readFrom = il.GraphLeft + int(double(first) / n * il.GraphWidth);
    int traced = 0, low = 0, early = 0;
    for (int y = il.GraphTop + 1; y < il.GraphTop + il.GraphHeight; ++y)
      for (int x = il.GraphLeft + 1; x < il.GraphLeft + il.GraphWidth; ++x) {
        if (image.pixel(x, y) != colour) continue;
        ++traced;
        low += y > lowRow;
        early += x < readFrom - 2;
      }
    EXPECT_GT(traced, il.GraphWidth / 4) << "the trace is drawn";
    EXPECT_EQ(low, 0) << "pixels at a level never measured";
    EXPECT_EQ(early, 0) << "pixels over the places never read";
  }

  // The cursor values: a span over the whole record measures what the span
  // over its measured places measures.
  TVoltmeterValuesWindow &values = *realScope->ValuesLink()->Window();
  ASSERT_TRUE(values.isVisible());
  std::array<TVoltChannelValues, 2> spans{};
  const int32_t starts[2] = {1, first};
  // The record held again in the buffer the window reads.
  for (int32_t i = 0; i < n; ++i) hw.pSamples[1][i] = snapshot.View().Samples[1][i];
  hw.FirstRead[1] = first;
  for (int k = 0; k < 2; ++k) {
    values.LeftSampleNr = starts[k];
    values.RightSampleNr = n - 1;
    values.UpdateValues();
    spans[size_t(k)] = values.Statistics[1];
  }
  EXPECT_GT(double(spans[1].rMin), 0.05);
  EXPECT_DOUBLE_EQ(double(spans[0].rMin), double(spans[1].rMin));
  EXPECT_DOUBLE_EQ(double(spans[0].rMax), double(spans[1].rMax));
  EXPECT_DOUBLE_EQ(double(spans[0].rMean), double(spans[1].rMean));
  EXPECT_DOUBLE_EQ(double(spans[0].rRms), double(spans[1].rRms));
}

// A reference copied from a short record (90 % pre-trigger, free running)
// holds the part the record measured, in a frame of its own: it is drawn
// from where its first place's time stands on the record shown, on the
// screen, the page and the export image, and over all its places after;
// not its first level held back to the record's start. Over the record it
// was taken from, and over one at half its rate.
TEST_F(HeldRecordTest, AShortRecordsReferenceIsDrawnOverItsMeasuredPlacesOnScreenPageAndImage) {
  ASSERT_NO_FATAL_FAILURE(StartHeldOnAFloatingSine());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  TApplicationSettings &app = *main->asApplicationSetting;
  app.SetColorHardcopy(true);
  ASSERT_NE(app.GetChannelColor(1), app.GetReferenceColor(5));
  constexpr int32_t n = 1000, pre = 900;
  HoldShortRecordSettings(n, 90);
  s.SetMathMode(mmNone);
  s.SetScopeCursorType(ctNoCursors);
  s.SetHorGain(1);
  s.SetHorOffset(0);
  ASSERT_GE(TakeTwoAndHold(), 2);
  ASSERT_EQ(main->MeasurementSetting->lPreSamples(), pre);
  const int32_t first = hw.FirstRead[1];
  ASSERT_GT(first, n / 10) << "a short record";
  ASSERT_LT(first, n - n / 10);
  main->StoreReferences(1);
  s.SetAcquisitionMode(amHold);
  s.SetReferenceMode(rmRef1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(s.TraceActive[5]);

  // Reference 1 drawn from record place `from` on: columns (or image
  // columns) standing more than two columns before it hold nothing, those
  // more than two after it a stroke.
  const auto expectDrawnFrom = [&](double from) {
    const auto count = [&](int columns, auto &&drawn, const char *where) {
      int early = 0, missing = 0;
      for (int c = 1; c <= columns; ++c) {
        const double place = (c - 0.5) * n / columns, margin = 2.0 * n / columns;
        early += place < from - margin && drawn(c);
        missing += place > from + margin && !drawn(c);
      }
      EXPECT_EQ(early, 0) << "columns before the reference's first place drawn " << where;
      EXPECT_EQ(missing, 0) << "columns after it left undrawn " << where;
    };
    realScope->UpdateDisplay();
    const int32_t *screen = realScope->Host().Plot()->Points(5);
    count(realScope->DisplayUpdater().Mapper().Columns(), [&](int c) { return screen[2 * c - 2] != kNoStrokeLow; },
          "on the screen");
    const THardcopyView v = hardcopy->BuildView(1);
    THardcopyLayout l;
    l.GraphWidth = 702;
    l.GraphHeight = 1800;
    THardcopyColumns page;
    PrepareTraceColumns(l, v, 5, page);
    count(l.GraphWidth - 2, [&](int c) { return page.Drawn(c); }, "on the page");
    QImage image(kHardcopyImageWidth[3], kHardcopyImageHeight[3], QImage::Format_RGB32);
    image.fill(Qt::white);
    const THardcopyLayout il = DrawHardcopyOnImage(image, v, 3);
    const QRgb colour = ToQColor(v.TraceColors[5]).rgb();
    count(il.GraphWidth - 2, [&](int c) {
      for (int y = il.GraphTop + 1; y < il.GraphTop + il.GraphHeight; ++y)
        if (image.pixel(il.GraphLeft + c, y) == colour) return true;
      return false;
    }, "in the image");
  };
  {
    SCOPED_TRACE("over the record it was taken from");
    expectDrawnFrom(first);
  }
  // The trigger at the same place: the reference's first place stands at
  // record place pre - (pre - first) / 2.
  s.SetSampleFrequency(5e5);
  ASSERT_GE(TakeTwoAndHold(), 2);
  ASSERT_EQ(main->MeasurementSetting->rSampleFrequency(), 5e5L);
  ASSERT_EQ(main->MeasurementSetting->lPreSamples(), pre);
  {
    SCOPED_TRACE("over a record at half its rate");
    expectDrawnFrom(pre - (pre - first) / 2.0);
  }
}

// A recording made after a short record was held (too short for a
// spectrum) is the spectrum analyser's record when it is shown again: its
// own 128 lines at its own rate, not the short record's nothing. The short
// record itself is shown on its own frequency axis.
TEST_F(HeldRecordTest, ASpectrumFollowsARecordingWhateverWasHeldBefore) {
  StartProgram();
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  OpenSpectrum();
  s.SetMeasureMode(mCh12);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GE(Pump(3), 3);
  s.SetAcquisitionMode(amHold);
  // A set of 20 samples at 2 S/s read into the spectrum analyser.
  TFileRecord set;
  set.length = 20;
  set.rate = 2;
  for (int32_t i = 0; i < set.length; ++i) {
    hw.pSamples[1][i] = uint16_t(32767 + (i % 4) * 1000);
    hw.pSamples[2][i] = 32767;
  }
  Snapshot(set.length, set.rate);
  const std::string name = progDir.filePath("short.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(4, name));
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(4, mCh12, rmNone);
  QCoreApplication::processEvents();
  set.rate = double(main->MeasurementSetting->rSampleFrequency());  // as the set's time base gives it
  ExpectSpectrumOf(set);
  EXPECT_NEAR(double(realSpectrum->Display->GraphDisplay->rHiFreq()), set.rate / 2, 1e-9);

  // A recording of 256 samples 10 ms apart.
  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  s.HoldNotification();
  s.SetMeasureMode(mCh12);
  s.SetTransSampleTime(0.01L);
  s.SetRecordLength(256);
  s.ReleaseNotification();
  clock.SetAutoStep(300000);
  realTrans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  clock.SetAutoStep(2000);
  TFileRecord recording;
  recording.length = 256;
  recording.rate = 100;
  for (int ch = 1; ch <= 2; ++ch) {
    recording.range[size_t(ch)] = double(main->MeasurementSetting->GetSensitivity(ch));
    recording.codes[size_t(ch)].assign(hw.pSamples[ch], hw.pSamples[ch] + recording.length);
  }
  Press(main->TransButton, false, &TMainWindow::TransButtonClick);
  OpenSpectrum();
  TSpectrumValuesChannel &readouts = realSpectrum->SpectrumValuesWindow()->State.Channels[1];
  readouts = TSpectrumValuesChannel{};
  readouts.AutoTracking = true;
  realSpectrum->UpdateCursorValues();
  ExpectSpectrumOf(recording);
}

// A held spectrum is shown and printed on the ranges of its record, whatever
// range the next record will take: the vertical axis is the record's, and
// the page draws the trace where the screen does.
TEST_F(HeldRecordTest, AHeldSpectrumIsShownAndPrintedOnItsRecordsRanges) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  OpenSpectrum();
  const double recorded = RangeAtLeast(0.6), next = RangeAtLeast(3 * recorded);
  ASSERT_GT(next, recorded);
  s.SetMeasureMode(mCh1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, recorded);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(4096);
  ASSERT_GE(Pump(3), 3);
  s.SetAcquisitionMode(amHold);
  s.SetSensitivity(1, next);
  QCoreApplication::processEvents();
  EXPECT_EQ(double(realSpectrum->Display->VerticalAxes[1]->rSensitivity()), recorded);
  // The trace's height over its floor, as a share of the plot's, on the
  // screen and on the page.
  const TGraphDisplay &plot = *realSpectrum->Display->GraphDisplay;
  const auto share = [](const int32_t *ends, size_t columns, int height) {
    const auto [top, floor] = std::minmax_element(ends, ends + 2 * columns);
    return double(*floor - *top) / (height - 2);
  };
  const double screen = share(plot.TracePoints[1].data(), size_t(plot.Width() - 3), plot.Height());
  THardcopyLayout l;
  l.GraphWidth = plot.Width();
  l.GraphHeight = 20000;
  THardcopyColumns page;
  PrepareSpectrumColumns(l, hardcopy->BuildView(4), 1, page);
  const double printed = share(page.Ends.data() + 2, size_t(l.GraphWidth - 1), l.GraphHeight);
  EXPECT_GT(screen, 0.1);
  EXPECT_NEAR(printed, screen, 2.0 / plot.Height());
}

namespace {

// A trace's points, two a column: the share of the columns, from the first,
// up to the last one whose stroke is not a single row (past a reference's
// samples it is the zero line), and the rows its strokes span as a share of
// the height.
struct TTraceSpan {
  double Time = 0, Height = 0;
};
TTraceSpan SpanOf(const int32_t *ends, int columns, int height) {
  TTraceSpan s;
  int last = -1;
  for (int i = 0; i < columns; ++i)
    if (ends[2 * i] != ends[2 * i + 1]) last = i;
  s.Time = double(last + 1) / columns;
  const auto [lo, hi] = std::minmax_element(ends, ends + 2 * std::max(last + 1, 1));
  s.Height = double(*hi - *lo) / height;
  return s;
}

// The highest point of a spectrum trace: its column (from 0) and its row
// as a share of the height.
struct TTraceTop {
  int Column = 0;
  double Row = 0;
};
TTraceTop TopOf(const int32_t *ends, int columns, int height) {
  const auto top = std::min_element(ends, ends + 2 * columns);
  return {int(top - ends) / 2, double(*top) / height};
}

}  // namespace

// Channels 1 and 2 copied to the references at 50 kS/s x 4096 (channel 2 a
// 700 Hz sine of 0.25 V on its 0.4 V range, in dB), then channel 1 alone at
// 25 kS/s with the recorder's pace doubled and channel 2 switched to another
// range in volts: reference 2, still shown, is its own record in every output
// that shows it. The table lists it at the frequency and level of its own
// samples and frame (in volts, the form channel 2's axis shows now); the
// spectrum screen, page and image put its peak at that
// frequency and at one height; the scope's and the recorder's screens, pages,
// previews and images draw its samples over its own 81.92 ms (20 us a sample)
// and 40.96 s of the record's time, at one height. (The cursors, their values
// windows and the distortion figures read channels only.)
TEST_F(HeldRecordTest, EveryOutputOfAReferenceKeptAcrossAPartialCopyIsItsOwn) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=0.25", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  OpenSpectrum();
  const double range = RangeAtLeast(0.3), later = RangeAtLeast(3 * range);
  ASSERT_GT(later, range);
  const auto record = [&](TMeasureMode mode, double rate, Extended pace) {
    s.HoldNotification();
    s.SetMeasureMode(mode);
    s.SetSampleFrequency(rate);
    s.SetRecordLength(4096);
    s.SetPreTrigValue(0);
    s.SetPostSamples(4096);
    s.SetTransSampleTime(pace);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    ASSERT_GE(TakeTwoAndHold(), 2);
    ASSERT_EQ(double(main->MeasurementSetting->rSampleFrequency()), rate);
  };
  for (int ch = 1; ch <= 2; ++ch) s.SetAutoRanging(ch, false);
  s.SetSensitivity(1, RangeAtLeast(0.6));
  s.SetSensitivity(2, range);
  s.SetAxisType(2, atLog);
  ASSERT_NO_FATAL_FAILURE(record(mCh12, 50000, 0.01L));
  realSpectrum->CopyToRefButtonClick();
  const std::vector<uint16_t> own(main->RefData[2], main->RefData[2] + 4096);
  s.SetSensitivity(2, later);
  s.SetAxisType(2, atLin);
  ASSERT_NO_FATAL_FAILURE(record(mCh1, 25000, 0.02L));
  realSpectrum->CopyToRefButtonClick();
  s.SetReferenceMode(rmRef12);
  QCoreApplication::processEvents();

  // Reference 2's peak from its own samples, length, rate and range.
  TSettings calc;
  TFFTEngine oracle(calc, calc);
  calc.SetWindowtype(s.wtWindowtype());
  calc.SetRecordLength(4096);
  calc.SetPostSamples(4096);
  calc.SetSampleFrequency(50000);
  std::vector<uint16_t> codes = own;
  codes.resize(132001, EmptySampleCode);
  oracle.Sources.Samples[1] = codes.data();
  oracle.Sources.lMaxRecordLength = main->Hardware->lMaxRecordLength;
  oracle.Sources.nAdcResolution = main->Hardware->nAdcResolution;
  oracle.Sources.bRealisticLogRange = realSpectrum->Engine().Sources.bRealisticLogRange;
  oracle.RecalcFFTLength();
  oracle.RecomputeSpectra(1);
  const auto &lines = oracle.SpectrumLinear[1];
  const int32_t j = int32_t(std::max_element(lines.begin() + 1, lines.begin() + oracle.FFTLineCount) - lines.begin());
  const double frequency = j * 50000.0 / oracle.FFTLength;
  const double level = TFFTEngine::DBDisplayToDBV(oracle.SpectrumDB[1][size_t(j)], range);
  ASSERT_NEAR(frequency, 700, 15);

  // The print-outs: a page, the preview's page (kept when it opened) and an
  // image three times the screen's size.
  const struct {
    const char *Name;
    int Scale;
    bool Preview;
  } outputs[] = {{"the page", 1, false}, {"the preview", 1, true}, {"an image three times the screen", 3, false}};

  // The spectrum analyser: the table, the screen, the page and an image.
  const double spacing = double(realSpectrum->LineSpacing());
  ASSERT_NEAR(spacing, 25000.0 / 4096, 1e-9);
  {
    SCOPED_TRACE("the saved table");
    const std::string name = progDir.filePath("refs.DAT").toStdString();
    main->ChooseFile = [&](auto &&...) { return name; };
    main->SaveDataFile(4);
    const TTableColumn ref = TableColumnOf(ReadWholeFile(progDir.filePath("refs.FFT").toStdString()), "Ref2");
    ASSERT_FALSE(ref.Value.empty());
    EXPECT_NEAR(ref.Frequency[ref.Peak()], frequency, spacing / 2 + 1e-6);
    // In volts, as channel 2's axis now shows it, on its own range.
    EXPECT_NEAR(ref.Value[ref.Peak()], lines[size_t(j)] * range / 65535, 1e-6);
    EXPECT_NEAR(20 * std::log10(ref.Value[ref.Peak()]), level, 0.01);
  }
  const TGraphDisplay &spectrumPlot = *realSpectrum->Display->GraphDisplay;
  const int lineCount = realSpectrum->Engine().FFTLineCount;
  for (const TSpectrumAxisType axis : {atLinear, atLogarithmic}) {
    SCOPED_TRACE(axis == atLinear ? "on the linear frequency axis" : "on the logarithmic frequency axis");
    s.SetSpectrumHorAxisType(axis);
    QCoreApplication::processEvents();
    realSpectrum->DrawSpectrum();
    // Whether the entries from..to of a trace (lines on the linear axis,
    // positions x standing for L^((x + 1) / L) lines on the logarithmic one)
    // reach the reference's frequency, a line either side allowed.
    const auto reaches = [&](double from, double to) {
      const auto at = [&](double x) {
        return axis == atLinear ? x * spacing : std::exp(std::log(double(lineCount)) * (x + 1) / lineCount) * spacing;
      };
      return at(from) - 2 * spacing <= frequency && frequency <= at(to) + 2 * spacing;
    };
    // Screen column c (from 0, the plot's column c + 2) shows the entries
    // from (c + 1) L / (W - 2) to (c + 2) L / (W - 2).
    const TTraceTop screen = TopOf(spectrumPlot.TracePoints[6].data(), spectrumPlot.Width() - 3, spectrumPlot.Height());
    const double perScreenColumn = double(lineCount) / (spectrumPlot.Width() - 2);
    EXPECT_TRUE(reaches((screen.Column + 1) * perScreenColumn, (screen.Column + 2) * perScreenColumn))
        << "on the screen, column " << screen.Column;
    for (const auto &o : outputs) {
      SCOPED_TRACE(o.Name);
      const THardcopySnapshot kept(hardcopy->BuildView(4));
      THardcopyLayout l;
      l.GraphWidth = o.Scale * spectrumPlot.Width();
      l.GraphHeight = o.Scale * spectrumPlot.Height();
      THardcopyColumns page;
      PrepareSpectrumColumns(l, o.Preview ? kept.View() : hardcopy->BuildView(4), 6, page);
      // Page column i (from 0, column i + 1) from i L / (W - 1) on.
      const TTraceTop top = TopOf(page.Ends.data() + 2, l.GraphWidth - 1, l.GraphHeight);
      const double perColumn = double(lineCount) / (l.GraphWidth - 1);
      EXPECT_TRUE(reaches(top.Column * perColumn, (top.Column + 1) * perColumn)) << "column " << top.Column;
      EXPECT_NEAR(top.Row, screen.Row, 2.0 / spectrumPlot.Height());
    }
  }
  s.SetSpectrumHorAxisType(atLinear);

  // The scope and the recorder: reference 2 over its own time.
  const auto windows = TimeWindows();
  s.SetTransShowReferences(true);
  for (const auto &w : windows) {
    SCOPED_TRACE(w.Name);
    Press(w.Button, true, w.Click);
    // The whole record on screen.
    s.HoldNotification();
    s.SetReferenceMode(rmRef12);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.SetAcquisitionMode(amHold);
    s.ReleaseNotification();
    QCoreApplication::processEvents();
    TGraphDisplay *plot = nullptr;
    double span = 0;  // the record's time
    if (w.Kind == 1) {
      realScope->UpdateDisplay();
      plot = realScope->Display->GraphDisplay;
      const TSettings &shown = *realScope->ShownSetting();
      span = shown.lRecordLength() / double(shown.rSampleFrequency());
    } else {
      realTrans->DrawChannels();
      plot = realTrans->Display->GraphDisplay;
      const TSettings &shown = *realTrans->ShownSetting();
      span = shown.lRecordLength() * double(shown.rTransSampleTime());
    }
    const double ownTime = w.Kind == 1 ? 4096 / 50000.0 : 4096 * 0.01;
    ASSERT_LT(ownTime / span, 0.9);
    ASSERT_TRUE(plot->TraceShown[6]);
    const int columns = plot->Width() - 3;
    const TTraceSpan drawn = SpanOf(plot->TracePoints[6].data(), columns, plot->Height());
    EXPECT_NEAR(drawn.Time, ownTime / span, 3.0 / columns) << "on the screen";
    EXPECT_GT(drawn.Height, 0.05) << "on the screen";
    for (const auto &o : outputs) {
      SCOPED_TRACE(o.Name);
      const THardcopySnapshot kept(hardcopy->BuildView(w.Kind));
      const THardcopyView v = o.Preview ? kept.View() : hardcopy->BuildView(w.Kind);
      const double pageSpan = w.Kind == 1 ? v.Measurement->lRecordLength() / double(v.Measurement->rSampleFrequency())
                                          : v.Measurement->lRecordLength() * double(v.Measurement->rTransSampleTime());
      THardcopyLayout l;
      l.GraphWidth = o.Scale * plot->Width();
      l.GraphHeight = o.Scale * plot->Height();
      THardcopyColumns page;
      PrepareTraceColumns(l, v, 6, page);
      const TTraceSpan printed = SpanOf(page.Ends.data() + 2, l.GraphWidth - 1, l.GraphHeight);
      EXPECT_NEAR(printed.Time, ownTime / pageSpan, 3.0 / l.GraphWidth);
      EXPECT_NEAR(printed.Height, drawn.Height, 2.0 / plot->Height());
    }
    Press(w.Button, false, w.Click);
  }
}

// Every output of a held record is that record's, in each window that shows
// it: data sets (binary and ASCII, on ranges the box offers and on ranges it
// does not, the trigger inside the record), a voltmeter log and a recording,
// shown in the scope and the recorder while the next record's length, rate
// and range are chosen, stepped with the window's keys, the window is
// resized and other windows are activated. The strokes, the axis labels, the
// cursor values window as shown, the print-out's and image's header and
// trace, a set saved again, the voltmeter's readings and the spectrum
// page's header all equal what the file itself holds.
TEST_F(HeldRecordTest, EveryOutputOfAHeldRecordIsTheRecordsOwnInEveryWindow) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  TFileRecord log;
  log.name = progDir.filePath("every.dat").toStdString();
  const auto rows = LogVoltmeterThenHold(log.name, 24);
  ASSERT_GE(rows.size(), 8u);
  const double box = RangeAtLeast(1);
  std::vector<TFileRecord> files = {
      WriteSet("box.dat", false, 2000, 1e5, {0, box, box}, ptSamples, 500),
      WriteSet("other.dat", false, 1000, 1e6, {0, 0.05, 0.02}, ptTime, 0.0001L),
      WriteSet("boxascii.dat", true, 1500, 2.5e5, {0, box, RangeAtLeast(0.1)}, ptPercentage, 0),
      WriteSet("otherascii.dat", true, 1000, 1e6, {0, 0.05, 0.02}, ptPercentage, 25),
  };
  files.push_back(log);
  TFileRecord recording;
  recording.name = "a recording";
  files.push_back(recording);

  TVoltmeterValuesWindow &scopeValues = *realScope->ValuesLink()->Window();
  TVoltmeterValuesWindow &transValues = *static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window();
  const std::string again = progDir.filePath("again.dat").toStdString();
  for (TFileRecord &file : files) {
    SCOPED_TRACE(file.name);
    for (int kind : {3, 1}) {
      SCOPED_TRACE(kind == 1 ? "scope" : "recorder");
      QWidget *form = kind == 1 ? static_cast<QWidget *>(realScope.get()) : realTrans.get();
      TVoltmeterValuesWindow &values = kind == 1 ? scopeValues : transValues;
      Press(main->TransButton, kind == 3, &TMainWindow::TransButtonClick);
      Press(main->ScopeButton, kind == 1, &TMainWindow::ScopeButtonClick);
      ASSERT_TRUE(form->isVisible());
      if (file.name != recording.name) {
        main->ChooseFile = [&](auto &&...) { return file.name; };
        main->OpenDataFile(uint8_t(kind), mCh12, rmNone);
        ASSERT_TRUE(main->DataFileLoaded);
      } else if (kind == 3) {
        ASSERT_NO_FATAL_FAILURE(RecordAndHold(file));  // then shown in the scope as it is
      }
      ASSERT_EQ(s.amAcquisitionMode(), amHold);
      if (file.name == log.name) {
        ASSERT_NO_FATAL_FAILURE(TakeLogRecord(file, rows));
      }
      // The cursors on the record's second and third quarters.
      ShowWholeRecordWithCursors();
      values.SetChannel(1);
      TCompleteDisplay &display = kind == 1 ? *realScope->Display : *realTrans->Display;
      if (kind == 1) realScope->UpdateDisplay();
      else realTrans->DrawChannels();
      display.Cursors->SetCursorSampleNrs(file.length / 4, 3 * file.length / 4);
      if (kind == 1) realScope->StoreCursorValues();
      else realTrans->StoreCursorValues();

      const struct {
        const char *name;
        std::function<void()> act;
      } steps[] = {
          {"as opened", [] {}},
          {"the next record's length, rate and range chosen",
           [&] {
             s.HoldNotification();
             s.SetRecordLength(4096);
             s.SetSampleFrequency(hw.rMaxSampleFreq);
             s.SetTransSampleTime(0.5L);
             s.SetSensitivity(1, hw.GetSensitivityRange(hw.nRanges));
             s.ReleaseNotification();
           }},
          {"the next record's rate (scope), length and range stepped with the window's keys",
           [&] {
             for (uint16_t key : {VK_F3, VK_F12, VK_F6}) {
               if (kind == 1) realScope->FormKeyDown(key, 0);
               else if (key != VK_F3) realTrans->FormKeyDown(key, 0);
             }
           }},
          {"the window resized", [&] { form->resize(790, form->height()); }},
          {"the voltmeter and the spectrum analyser opened and activated, then the window",
           [&] {
             Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
             Activate(realVolt.get());
             Press(main->SpectrumButton, true, &TMainWindow::SpectrumButtonClick);
             Activate(realSpectrum.get());
             Activate(form);
             EXPECT_TRUE(realVolt->isVisible() && realSpectrum->isVisible());
           }},
      };
      for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QCoreApplication::processEvents();
        ASSERT_EQ(Pump(1, 20), 0);  // held: no record replaces the file's
        TSettings truth;
        s.CopyTo(truth);
        truth.SetRecordLength(file.length);
        truth.SetSampleFrequency(file.rate);
        truth.SetTransSampleTime(1 / file.rate);
        truth.SetPostSamples(file.length - file.pre);
        for (int ch = 1; ch <= 2; ++ch) truth.SetSensitivity(ch, file.range[size_t(ch)]);

        // The cursor values as the window shows them, then as a fresh computation gives them.
        EXPECT_EQ(double(values.SampleFrequency), file.rate);
        const std::string shown = GridTexts(values).join(" | ").toStdString();
        if (kind == 1) realScope->UpdateCursorValues();
        else realTrans->UpdateCursorValues();
        EXPECT_EQ(GridTexts(values).join(" | ").toStdString(), shown);
        const auto &c1 = file.codes[1];
        const auto [lo, hi] = std::minmax_element(c1.begin() + values.LeftSampleNr, c1.begin() + values.RightSampleNr + 1);
        auto volts = [&](int ch, uint16_t code) { return (code - 32767.0) / 32767 * file.range[size_t(ch)]; };
        EXPECT_NEAR(double(values.Statistics[1].rMax), volts(1, *hi), file.range[1] / 32767);
        EXPECT_NEAR(double(values.Statistics[1].rMin), volts(1, *lo), file.range[1] / 32767);

        // The screen: strokes, ranges and the time axis's ends.
        if (kind == 1) {
          realScope->UpdateDisplay();
          IScopePlot &plot = *realScope->Host().Plot();
          TScopeTraceMapper expected;
          ASSERT_TRUE(expected.Prepare({plot.Width(), plot.Height(), file.length, 1, 0, hw.lMaxRecordLength,
                                        main->asApplicationSetting->itScopeInterpolation()}));
          for (int ch = 1; ch <= 2; ++ch) {
            std::vector<int32_t> points(size_t(2 * expected.Columns()));
            std::vector<uint16_t> samples = file.codes[size_t(ch)];
            // A column past the record holds its last sample.
            samples.resize(TScopeTraceMapper::kBufferLast + 1, samples.back());
            expected.MapTrace(samples.data(), TScopeTraceMapper::ChannelScale(plot.Height(), 1, false, 0, file.range[size_t(ch)]),
                              false, points.data());
            EXPECT_EQ(std::vector<int32_t>(plot.Points(ch), plot.Points(ch) + points.size()), points) << ch;
          }
        } else {
          realTrans->DrawChannels();
          TGraphDisplay &plot = *display.GraphDisplay;
          TFakePlot expected(plot.width(), plot.height());
          TTransDrawer drawer;
          TTransDrawInput in;
          in.RecordLength = file.length;
          in.HorGain = realTrans->ShownSetting()->rHorGain();  // the view, not the record
          in.HorOffset = realTrans->ShownSetting()->lHorOffset();
          in.Interpolation = main->asApplicationSetting->itTransInterpolation();
          std::array<std::vector<uint16_t>, 3> samples;
          for (int ch = 1; ch <= 2; ++ch) {
            drawer.Traces[size_t(ch)] = TransTraceConstants(plot.height() - 2, 1, false, 0, file.range[size_t(ch)]);
            samples[size_t(ch)] = file.codes[size_t(ch)];
            samples[size_t(ch)].insert(samples[size_t(ch)].end(), hw.pSamples[ch] + file.length, hw.pSamples[ch] + SampleBufferLength);
            in.Buffers[size_t(ch)] = samples[size_t(ch)].data();
            in.Shown[size_t(ch)] = true;
          }
          drawer.DrawChannels(expected, in);
          for (int ch = 1; ch <= 2; ++ch) {
            const size_t n = size_t(2 * (plot.width() - 1));  // columns 1..W-1
            EXPECT_EQ(std::vector<int32_t>(plot.TracePoints.at(size_t(ch)).begin(), plot.TracePoints.at(size_t(ch)).begin() + n),
                      std::vector<int32_t>(expected.Points(ch), expected.Points(ch) + n))
                << ch;
          }
        }
        for (int ch = 1; ch <= 2; ++ch)
          EXPECT_EQ(double(display.VerticalAxes[size_t(ch)]->rSensitivity()), file.range[size_t(ch)]) << ch;
        const auto labels = LabelTexts(display.HorizontalAxis->Labels);
        auto at = [](double t) { return ctl::DisplayText(ctl::FormatWithSIPrefix(t, 2)).toStdString() + "s"; };
        EXPECT_EQ(labels.front(), at(-file.pre / file.rate));
        EXPECT_EQ(labels.back(), at((file.length - file.pre) / file.rate));

        // The print-out and the image: their header names the record, and
        // their trace is the page of the record's own settings.
        const THardcopyView page = hardcopy->BuildView(kind);
        int32_t exponent = 0;
        auto si = [&](double v) { return ctl::DisplayText(FormatWithSIPrefix(v, 2, exponent)).toStdString(); };
        const std::string rate = kind == 1 ? "Sampling frequency " + si(file.rate) + "S/sec" : "Sampling speed " + si(1 / file.rate) + "sec";
        EXPECT_EQ(page.Texts.FirstReadout.toStdString(), rate);
        EXPECT_EQ(page.Texts.RecordLength.toStdString(), "Record length " + std::to_string(file.length) + " samples");
        THardcopyView own = page;
        own.Setting = &truth;
        std::array<std::vector<uint16_t>, 3> buffers;
        for (int ch = 1; ch <= 2; ++ch) {
          buffers[size_t(ch)] = file.codes[size_t(ch)];
          buffers[size_t(ch)].insert(buffers[size_t(ch)].end(), hw.pSamples[ch] + file.length,
                                     hw.pSamples[ch] + TScopeTraceMapper::kBufferLast + 1);
          own.Samples[size_t(ch)] = buffers[size_t(ch)].data();
        }
        THardcopyLayout l;
        l.GraphWidth = 202;
        l.GraphHeight = 1000;
        for (int ch = 1; ch <= 2; ++ch) {
          THardcopyColumns printed, wanted;
          PrepareTraceColumns(l, page, ch, printed);
          PrepareTraceColumns(l, own, ch, wanted);
          EXPECT_EQ(printed.Ends, wanted.Ends) << ch;
        }

        // The set saved again holds the record's samples with its own settings.
        QString title;
        main->ChooseFile = [&](const QString &caption, auto &&...) {
          title = caption;
          return again;
        };
        main->SaveDataFile(uint8_t(kind));
        EXPECT_TRUE(title == "Write waveform to disk: ASCII" || title == "Write waveform to disk: Binary")
            << title.toStdString();
        TSettings geg;
        ASSERT_TRUE(geg.LoadFromFile(progDir.filePath("again.GEG").toStdString(), 15));
        EXPECT_EQ(geg.lRecordLength(), file.length);
        EXPECT_EQ(geg.lPostSamples(), file.length - file.pre);
        EXPECT_EQ(double(geg.rSampleFrequency()), file.rate);
        for (int ch = 1; ch <= 2; ++ch) EXPECT_EQ(double(geg.GetSensitivity(ch)), file.range[size_t(ch)]) << ch;
        TDatReadRequest req;
        req.lFileRecordLength = req.lRecordLength = geg.lRecordLength();
        for (int ch = 1; ch <= 2; ++ch)
          req.Scaling.Signals[size_t(ch)] = {geg.GetSensitivity(ch), geg.GetUnitsGain(ch), geg.GetUnitsOffset(ch)};
        const TDatStaging saved = geg.ftDataFileType == ftBinary ? ParseBinaryDat(ReadWholeFile(again), req)
                                                                 : ParseAsciiDat(ReadWholeFile(again), req, DefaultFileTexts());
        for (int ch = 1; ch <= 2; ++ch) EXPECT_EQ(saved.Channels[size_t(ch - 1)], file.codes[size_t(ch)]) << ch;

        // The voltmeter measures the record on its ranges.
        for (int ch = 1; ch <= 2 && realVolt->isVisible(); ++ch) {
          const auto &c = file.codes[size_t(ch)];
          const auto [min, max] = std::minmax_element(c.begin() + file.pre, c.end());
          EXPECT_NEAR(double(realVolt->Meter.ChannelValues[ch].rMax), volts(ch, *max), file.range[size_t(ch)] / 1000) << ch;
          EXPECT_NEAR(double(realVolt->Meter.ChannelValues[ch].rMin), volts(ch, *min), file.range[size_t(ch)] / 1000) << ch;
        }
        // The spectrum page names the record's rate.
        if (realSpectrum->isVisible()) {
          EXPECT_EQ(hardcopy->BuildView(4).Texts.FirstReadout.toStdString(), "Sampling frequency " + si(file.rate) + "S/sec");
        }
      }
      main->ChooseFile = nullptr;
      Press(main->SpectrumButton, false, &TMainWindow::SpectrumButtonClick);
      form->resize(892, form->height());
    }
  }
}

// A pre-trigger part chosen in its dialog is the one the next record
// carries, whether the scope measures or is stopped when it is chosen: the
// scope's return from its dialog restores nothing over it, and the trigger
// position bar only shows it, at whatever width.
TEST_F(HeldRecordTest, APreTriggerChosenInItsDialogIsTheNextRecordsRunningOrStopped) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  TMenuContext &ctx = main->Hosts->Menus->Context();
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) {
    if (auto *d = qobject_cast<TPreTrigPosDlg *>(m)) {
      Activate(d);  // the scope left for its dialog
      d->rbSamples->click();
      d->SamplesEdit->SetValue(250);
      d->OKBtn->click();
    }
  };
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "measuring" : "stopped");
    s.HoldNotification();
    s.SetAcquisitionMode(running ? amContinuous : amHold);
    s.SetRecordLength(1000);
    s.SetSampleFrequency(1e6);
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(50);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.ReleaseNotification();
    Pump(2);
    main->FillMenuContents();
    int user = 1;  // "User defined ...": the first entry after the values
    while (main->PreTrigContents[size_t(user)].Value != 0) ++user;
    answer.last = nullptr;
    Activate(realScope.get());
    MenuClick(ctx, ctx.Menus.Scope.MainMenu.At({6, 2, user}));
    Activate(realScope.get());  // back from the dialog
    // The window laid out anew, as after the dialog and at any resize.
    for (int width : {790, 811, 892}) {
      realScope->resize(width, realScope->height());
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(s.ptPreTrigKind(), ptSamples);
    EXPECT_EQ(s.rPreTrigValue(), 250);
    EXPECT_EQ(s.lPostSamples(), 750);
    if (!running) s.SetAcquisitionMode(amContinuous);
    ASSERT_GE(Pump(2), 2);
    s.SetAcquisitionMode(amHold);
    QCoreApplication::processEvents();
    const TSettings &m = *main->MeasurementSetting;
    EXPECT_EQ(m.ptPreTrigKind(), ptSamples);
    EXPECT_EQ(m.rPreTrigValue(), 250);
    EXPECT_EQ(m.lPostSamples(), 750);
    EXPECT_EQ(main->Hardware->lPostSamples(), 750);
    realScope->UpdateDisplay();
    EXPECT_EQ(LabelTexts(realScope->Display->HorizontalAxis->Labels).front(), "-250.00\u00b5s");
  }
}

namespace {

// The lines of a GEG's "Horizontal" section that place the trigger.
std::string PreTriggerKeys(const std::string &geg) {
  std::istringstream in(geg);
  std::string keys;
  for (std::string line; std::getline(in, line);)
    for (const char *k : {"RecordLength=", "PostSamples=", "SampleFrequency=", "PreTrigKind=", "PreTrigValue="})
      if (line.rfind(k, 0) == 0) keys += line + "\n";
  return keys;
}

// The index and time columns of an ASCII DAT's sample lines.
std::vector<std::string> TimeColumn(const std::string &dat) {
  std::istringstream in(dat);
  std::vector<std::string> column;
  bool samples = false;
  for (std::string line; std::getline(in, line);) {
    if (!samples) {
      samples = line.rfind("[", 0) == 0;
      continue;
    }
    const size_t second = line.find(',', line.find(',') + 1);
    column.push_back(line.substr(0, second));
  }
  return column;
}

}  // namespace

// The pre-trigger point is one truth: after length and rate keys, at any
// window width, the live settings, the trigger bar, the dialog's amounts,
// the record taken, its saved set and that set opened again from any state
// and saved again all give the same kind, value and split.
TEST_F(HeldRecordTest, ThePreTriggerPointIsOneAcrossKeysSavesAndOpenings) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  ASSERT_TRUE(realScope->isVisible());
  TSettings &s = *main->Setting;
  const TSettings &m = *main->MeasurementSetting;
  TTriggerPosBar &bar = *realScope->TriggerPosBar1;
  TApplicationSettings &app = *main->asApplicationSetting;
  app.SetDataFileType(ftASCII);
  const std::string first = progDir.filePath("pre1.dat").toStdString();
  const std::string again = progDir.filePath("pre2.dat").toStdString();
  auto gegOf = [](const std::string &dat) { return dat.substr(0, dat.size() - 3) + "GEG"; };
  auto set = [&](int32_t length, Extended rate, TPreTrigKind kind, Extended value) {
    s.HoldNotification();
    s.SetAcquisitionMode(amContinuous);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.SetRecordLength(length);
    s.SetSampleFrequency(rate);
    s.SetPreTrigKind(kind);
    s.SetPreTrigValue(value);
    s.ReleaseNotification();
    QCoreApplication::processEvents();
  };
  auto at = [](double t) { return ctl::DisplayText(ctl::FormatWithSIPrefix(t, 2)).toStdString() + "s"; };
  // The record shown: its axis from its own split, and the live settings'
  // bar and dialog at one with them.
  auto expectOne = [&](const TSettings &r) {
    realScope->UpdateDisplay();
    const auto labels = LabelTexts(realScope->Display->HorizontalAxis->Labels);
    EXPECT_EQ(labels.front(), at(-double(r.lPreSamples()) / double(r.rSampleFrequency())));
    EXPECT_EQ(labels.back(), at(double(r.lPostSamples()) / double(r.rSampleFrequency())));
    EXPECT_EQ(s.lPreSamples(), PreTrigSamplesOf(s.ptPreTrigKind(), s.rPreTrigValue(), s.lRecordLength(), s.rSampleFrequency()));
    EXPECT_EQ(bar.ptPreTrigKind(), s.ptPreTrigKind());
    EXPECT_EQ(bar.rPreTrigValue(), s.rPreTrigValue());
    EXPECT_EQ(bar.PostSamples, s.lPostSamples());
    TPreTrigAmounts shown;
    ASSERT_TRUE(ConvertPreTrigger(s.ptPreTrigKind(), s.rPreTrigValue(), s.lRecordLength(), s.rSampleFrequency(), shown));
    EXPECT_EQ(shown.PreSamples, s.lPreSamples());
  };

  const struct {
    TPreTrigKind kind;
    Extended value;
  } kinds[] = {{ptSamples, 500}, {ptPercentage, 25}, {ptTime, 0.001L}};
  const std::vector<std::vector<uint16_t>> keySets = {
      {VK_F11}, {VK_F12}, {VK_F3}, {VK_F4, VK_F4, VK_F4, VK_F4}, {VK_F3, VK_F3, VK_F4, VK_F6, VK_F11}, {VK_F12, VK_F3}};
  int row = 0;
  for (const auto &k : kinds)
    for (const auto &keys : keySets) {
      const int width = ++row % 2 ? 790 : 892;
      SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << ", row " << row << ", width " << width);
      set(2000, 1e5L, k.kind, k.value);
      realScope->resize(width, realScope->height());
      for (uint16_t key : keys) realScope->FormKeyDown(key, 0);
      QCoreApplication::processEvents();
      ASSERT_EQ(s.ptPreTrigKind(), k.kind);
      // The kind's own amount is kept where the record holds it.
      const Extended exact = k.kind == ptTime ? k.value * s.rSampleFrequency() : k.kind == ptPercentage ? k.value / 100 * s.lRecordLength() : k.value;
      if (exact <= s.lRecordLength()) EXPECT_EQ(s.rPreTrigValue(), k.value);
      else EXPECT_EQ(s.lPreSamples(), s.lRecordLength());

      ASSERT_GE(Pump(2), 2);
      s.SetAcquisitionMode(amHold);
      QCoreApplication::processEvents();
      EXPECT_EQ(m.lPreSamples(), s.lPreSamples());
      EXPECT_EQ(m.rPreTrigValue(), s.rPreTrigValue());
      ASSERT_NO_FATAL_FAILURE(expectOne(m));
      // A record the box returned short (its trigger came before the memory
      // held the pre-trigger part) is saved as the part it measured: the
      // split moves by the places not read, the post-trigger part stays.
      const TKV520 &hw = *main->Hardware;
      const int32_t cut = hw.FirstRead[1];
      ASSERT_LE(cut, m.lPreSamples());
      const int32_t pre = m.lPreSamples() - cut;
      main->ChooseFile = [&](auto &&...) { return first; };
      main->SaveDataFile(1);
      const std::string keys1 = PreTriggerKeys(ReadWholeFile(gegOf(first)));
      const std::vector<std::string> column1 = TimeColumn(ReadWholeFile(first));
      TSettings geg;
      ASSERT_TRUE(geg.LoadFromFile(gegOf(first), 15));
      EXPECT_EQ(geg.lPreSamples(), pre) << keys1;
      EXPECT_EQ(geg.lPostSamples(), m.lPostSamples()) << keys1;
      ASSERT_EQ(column1.size(), size_t(m.lRecordLength() - cut));
      EXPECT_EQ(column1.front().substr(0, column1.front().find(',')), std::to_string(-pre));

      // Opened after two different states, then saved again.
      const struct {
        int32_t length;
        Extended rate;
        TPreTrigKind kind;
        Extended value;
      } before[] = {{1000, 1e6L, ptPercentage, 10}, {4096, 5e4L, ptTime, 0.0005L}};
      for (const auto &b : before) {
        SCOPED_TRACE(testing::Message() << "opened after " << b.length << " samples at " << double(b.rate));
        set(b.length, b.rate, b.kind, b.value);
        ASSERT_GE(Pump(1), 1);
        main->ChooseFile = [&](auto &&...) { return first; };
        main->OpenDataFile(1, mCh12, rmNone);
        ASSERT_TRUE(main->DataFileLoaded);
        EXPECT_EQ(main->HeldRecordSetting().lPreSamples(), pre);
        ASSERT_NO_FATAL_FAILURE(expectOne(main->HeldRecordSetting()));
        main->ChooseFile = [&](auto &&...) { return again; };
        main->SaveDataFile(1);
        EXPECT_EQ(PreTriggerKeys(ReadWholeFile(gegOf(again))), keys1);
        EXPECT_EQ(TimeColumn(ReadWholeFile(again)), column1);
      }
      main->ChooseFile = nullptr;
    }
}

// The recorder sets its own pre-trigger kind: coming back, the scope's
// pre-trigger point returns whole, its kind with its value, and so do the
// next record's split and time axis.
TEST_F(HeldRecordTest, ThePreTriggerPointComesBackWholeFromTheRecorder) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  ASSERT_TRUE(realScope->isVisible());
  Activate(realScope.get());
  TSettings &s = *main->Setting;
  auto axisOfNextRecord = [&] {
    s.SetAcquisitionMode(amContinuous);
    EXPECT_GE(Pump(2), 2);
    s.SetAcquisitionMode(amHold);
    QCoreApplication::processEvents();
    realScope->UpdateDisplay();
    return LabelTexts(realScope->Display->HorizontalAxis->Labels);
  };
  const struct {
    TPreTrigKind kind;
    Extended value;
  } kinds[] = {{ptTime, 0.001L}, {ptPercentage, 25}, {ptSamples, 300}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.kind));
    s.HoldNotification();
    s.SetRecordLength(2000);
    s.SetSampleFrequency(1e5L);
    s.SetPreTrigKind(k.kind);
    s.SetPreTrigValue(k.value);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.ReleaseNotification();
    const int32_t pre = s.lPreSamples();
    const auto axis = axisOfNextRecord();

    Press(main->TransButton, true, &TMainWindow::TransButtonClick);
    ASSERT_TRUE(realTrans->isVisible());
    Activate(realTrans.get());
    ASSERT_EQ(s.ptPreTrigKind(), ptPercentage);  // the recorder's own
    Press(main->TransButton, false, &TMainWindow::TransButtonClick);
    ASSERT_TRUE(realScope->isVisible());
    Activate(realScope.get());

    EXPECT_EQ(int(s.ptPreTrigKind()), int(k.kind));
    EXPECT_EQ(s.rPreTrigValue(), k.value);
    EXPECT_EQ(s.lPreSamples(), pre);
    EXPECT_EQ(s.lPostSamples(), 2000 - pre);
    EXPECT_EQ(axisOfNextRecord(), axis);
  }
}

// The recorder takes a record from its Start, whatever brought its settings:
// its button, a settings file of another pre-trigger sent with the window
// closed or open or read from its File menu, a data set of such a record read
// into it, a key or a menu. Each leaves the pre-trigger at 0 % with the whole
// record after it, and the next recording's first row is stamped at or
// after its Start; the scope gets back its own pre-trigger or the file's.
TEST_F(HeldRecordTest, ARecordingIsStampedFromItsStartWhateverBroughtTheRecordersSettings) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  TSettings &s = *main->Setting;
  TMenuContext &ctx = main->Hosts->Menus->Context();
  // A settings file and a data set of half a record before the trigger; the
  // scope's own point is a quarter.
  constexpr int32_t kFileLength = 300;
  const TFileRecord set = WriteSet("half.dat", false, 400, 1e4, {0, 2, 2}, ptPercentage, 50);
  ASSERT_EQ(set.pre, 200);
  s.HoldNotification();
  s.SetRecordLength(kFileLength);
  s.SetPreTrigKind(ptPercentage);
  s.SetPreTrigValue(50);
  s.SetTransSampleTime(0.01L);
  s.ReleaseNotification();
  s.dtActiveDevice = dtTrans;
  const std::string file = progDir.filePath("half.SET").toStdString();
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(file));
  auto openScope = [&] {
    if (!main->ScopeButton->isChecked()) Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    Activate(realScope.get());
    s.HoldNotification();
    s.SetRecordLength(1000);
    s.SetPreTrigKind(ptPercentage);
    s.SetPreTrigValue(25);
    s.ReleaseNotification();
  };
  auto openRecorder = [&] { Press(main->TransButton, true, &TMainWindow::TransButtonClick); };
  auto send = [&] {
    ASSERT_EQ(main->HandleOutsideMessage({ocOpenFile, file}), "OK");
    ASSERT_TRUE(WaitFor([&] { return s.lRecordLength() == kFileLength; }));
  };
  auto fileMenu = [&](int item, const std::string &name) {
    main->ChooseFile = [name](auto &&...) { return name; };
    MenuClick(ctx, ctx.Menus.MainMenu(mwTrans).At({0, item}));
    main->ChooseFile = nullptr;
    QCoreApplication::processEvents();
  };
  const struct {
    const char *path;
    std::function<void()> act;
    double scopeAfter;  // the scope's pre-trigger once the recorder closes
  } paths[] = {
      {"its button", openRecorder, 25},
      {"a settings file sent, the recorder closed", send, 50},
      {"a settings file sent, the recorder open", [&] { openRecorder(), send(); }, 50},
      {"a settings file from its File menu", [&] { openRecorder(), fileMenu(1, file); }, 50},
      {"a data set read from its File menu", [&] { openRecorder(), fileMenu(6, set.name); }, 50},
      {"a key", [&] { openRecorder(), realTrans->FormKeyDown(VK_F11, 0); }, 25},
      {"a menu", [&] { openRecorder(), MenuClick(ctx, ctx.Menus.MainMenu(mwTrans).At({6, 1, 2})); }, 25},
  };
  for (const auto &p : paths) {
    SCOPED_TRACE(p.path);
    openScope();
    p.act();
    ASSERT_TRUE(realTrans->isVisible());
    EXPECT_EQ(double(s.rPreTrigValue()), 0);
    EXPECT_EQ(s.lPreSamples(), 0);
    EXPECT_EQ(s.lPostSamples(), s.lRecordLength());

    s.HoldNotification();
    s.SetMeasureMode(mCh12);
    s.SetTransSampleTime(0.01L);
    s.SetRecordLength(64);
    s.ReleaseNotification();
    const TDateTime before = Now();
    clock.SetAutoStep(300000);
    realTrans->StartButtonClick();
    ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
    clock.SetAutoStep(2000);
    const TSettings &m = *main->MeasurementSetting;
    ASSERT_TRUE(realTrans->HoldsRecord());
    EXPECT_GE(realTrans->StartTime, before);
    EXPECT_EQ(m.MeasureMoment, realTrans->StartTime);
    EXPECT_EQ(m.lPreSamples(), 0);
    const TDateTime firstRow = m.MeasureMoment - m.lPreSamples() * m.rTransSampleTime() / 86400;
    EXPECT_GE(firstRow, realTrans->StartTime) << (realTrans->StartTime - firstRow) * 86400 << " s early";

    Press(main->TransButton, false, &TMainWindow::TransButtonClick);
    if (!main->ScopeButton->isChecked()) Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    Activate(realScope.get());
    EXPECT_EQ(double(s.rPreTrigValue()), p.scopeAfter);
  }
}

// Cursors first chosen on a held record sit on that record's screen, at a
// fifth and four fifths of it and at half its range up and down, whatever
// length and range the next record was given meanwhile.
TEST_F(HeldRecordTest, DefaultCursorsOnAHeldRecordComeFromItsLengthAndRanges) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  const TFileRecord f = WriteSet("cursors.dat", false, 2000, 1e5, {0, 0.05, 0.05}, ptPercentage, 0);
  main->ChooseFile = [&](auto &&...) { return f.name; };
  main->OpenDataFile(1, mCh12, rmNone);
  main->ChooseFile = nullptr;
  ASSERT_TRUE(main->DataFileLoaded);
  s.HoldNotification();
  s.SetHorGain(1);
  s.SetHorOffset(0);
  s.SetRecordLength(1000);
  s.SetSensitivity(1, hw.GetSensitivityRange(hw.nRanges));
  s.SetSensitivity(2, hw.GetSensitivityRange(hw.nRanges));
  s.ReleaseNotification();
  QCoreApplication::processEvents();
  ASSERT_EQ(s.ctScopeCursorType(), ctNoCursors);
  TMenuContext &ctx = main->Hosts->Menus->Context();
  MenuClick(ctx, ctx.Menus.Scope.MainMenu.At({8, 2}));  // "Large cursors"
  QCoreApplication::processEvents();
  const TVoltSampleCursors &c = *realScope->Display->Cursors;
  EXPECT_EQ(c.LeftCursorSampleNr(), 400);
  EXPECT_EQ(c.RightCursorSampleNr(), 1600);
  EXPECT_EQ(double(c.LeftCursorVoltValue()), 0.025);
  EXPECT_EQ(double(c.RightCursorVoltValue()), -0.025);
}

// Cursors stored for a longer record than the held one on screen (as a
// settings file gives them) stand at its end and are kept as stored, not
// replaced by the default places nor clamped when the scope stores them.
TEST_F(HeldRecordTest, CursorsStoredForALongerRecordThanTheHeldOneAreKept) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  const int32_t held = 1000;
  const TFileRecord f = WriteSet("held.dat", false, held, 1e5, {0, 0.05, 0.05}, ptPercentage, 0);
  main->ChooseFile = [&](auto &&...) { return f.name; };
  main->OpenDataFile(1, mCh12, rmNone);
  main->ChooseFile = nullptr;
  ASSERT_TRUE(main->DataFileLoaded);
  s.SetRecordLength(2 * held);
  QCoreApplication::processEvents();
  ASSERT_EQ(realScope->ShownSetting()->lRecordLength(), held);
  // Volts the 0.05 V plot shows (values it does not show give way to ones it does).
  const TCursorSetting stored{held + held / 2, held + 4 * held / 5, 0.02L, -0.02L};
  for (int c = 1; c <= 2; ++c) s.CursorBlocks[cbScope][c] = stored;
  s.SetScopeCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  const TVoltSampleCursors &cur = *realScope->Display->Cursors;
  EXPECT_EQ(cur.LeftCursorSampleNr(), held - 2);
  EXPECT_EQ(cur.RightCursorSampleNr(), held - 1);
  realScope->StoreCursorValues();
  for (int c = 1; c <= 2; ++c) EXPECT_EQ(s.CursorBlocks[cbScope][c], stored) << c;
}

// The spectrum of a held set says it clips, hint and lamp, when its own
// samples reach the ends of the codes, and not when only the box's last
// record did.
TEST_F(HeldRecordTest, AHeldSpectrumClipsByItsOwnSamples) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TKV520 &hw = *main->Hardware;
  Press(main->SpectrumButton, true, &TMainWindow::SpectrumButtonClick);
  ASSERT_TRUE(realSpectrum->isVisible());
  const double box = RangeAtLeast(1);
  for (const bool clips : {true, false}) {
    SCOPED_TRACE(clips ? "a set that clips" : "a set that does not");
    const TFileRecord f = WriteSet(clips ? "clips.dat" : "clean.dat", false, 4096, 1e5, {0, box, box}, ptPercentage, 0,
                                   clips ? 1.0 : 0.25);
    main->ChooseFile = [&](auto &&...) { return f.name; };
    main->OpenDataFile(1, mCh12, rmNone);
    main->ChooseFile = nullptr;
    ASSERT_TRUE(main->DataFileLoaded);
    hw.ClipFlags[1] = !clips;  // the box's last record did the other
    hw.ClipFlags[2] = false;
    realSpectrum->NewMeasurement();
    QCoreApplication::processEvents();
    EXPECT_EQ(realSpectrum->Readout->Triggered(), clips);
    EXPECT_EQ(realSpectrum->HintBar->text().contains("Ch1 clipped"), clips) << realSpectrum->HintBar->text().toStdString();
  }
}

// A settings file opened before the scope was first shown opens it on the
// file's view and pre-trigger point, as it does once the scope was shown.
TEST_F(HeldRecordTest, ASettingsFileOpensTheScopeOnItsOwnAxisAtItsFirstShowing) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_FALSE(realScope->isVisible());
  const std::string name = progDir.filePath("samples.set").toStdString();
  std::ofstream(name) << "[Common]\nActive device=Oscilloscope\n[Horizontal]\nGain=1\nOffset=0\nRecordLength=2000\n"
                         "PostSamples=1500\nSampleFrequency=100000\nPreTrigKind=Samples\nPreTrigValue=500\n";
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(main->DataFiles->LoadSettingsFile(name));
    Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    ASSERT_TRUE(realScope->isVisible());
    const TSettings &s = *main->Setting;
    EXPECT_EQ(s.rHorGain(), 1);
    EXPECT_EQ(s.lHorOffset(), 0);
    EXPECT_EQ(s.ptPreTrigKind(), ptSamples);
    EXPECT_EQ(s.lPreSamples(), 500);
  }
}

// Voltmeter logs taken at DC levels beyond the smallest range their values
// need, on small and large ranges, in volts and in units, read back in the
// scope and the recorder, saved, opened again and saved again: every value
// comes back as logged each time, and the saved set is the window's own.
TEST_F(HeldRecordTest, ALogAtADcLevelReadsBackSavedAndReopenedAsLogged) {
  StartProgram();
  TSettings &s = *main->Setting;
  s.SetAcquisitionMode(amHold);
  struct TChannelCase {
    double level, range, gain;
  };
  const struct {
    TChannelCase ch[2];
  } logs[] = {
      {{{1, 0.8, 1}, {-1.6, 0.8, 2}}},
      {{{-2, 0.2, 2}, {1, 8, 1}}},
      {{{-1.6, 2, 1}, {-2, 0.4, 2}}},
  };
  const double parts[] = {0.375, -0.5, 0.125, 0.45, -0.05};
  std::vector<std::string> told;
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [&](const std::string &m) { told.push_back(m); };
  int n = 0;
  for (const auto &log : logs)
    for (int kind : {1, 3}) {
      SCOPED_TRACE("log " + std::to_string(&log - logs) + " kind " + std::to_string(kind));
      const std::string base = progDir.filePath(QString("dc%1").arg(++n)).toStdString();
      // The log's settings as the voltmeter leaves them, then its lines.
      std::array<std::vector<double>, 3> logged;
      s.HoldNotification();
      s.SetMeasureMode(mCh12);
      for (int ch = 1; ch <= 2; ++ch) {
        const TChannelCase &c = log.ch[ch - 1];
        s.SetSensitivity(ch, c.range);
        s.SetDCLevel(ch, c.level);
        for (double p : parts) logged[size_t(ch)].push_back(c.gain * (c.level + p * c.range));
      }
      s.ReleaseNotification();
      TSettings geg;
      s.CopyTo(geg);
      for (int ch = 1; ch <= 2; ++ch) {
        geg.SetSensitivity(ch, log.ch[ch - 1].range);
        geg.SetDCLevel(ch, log.ch[ch - 1].level);
      }
      ASSERT_NO_FATAL_FAILURE(WriteTwoChannelLog(base, geg, {log.ch[0].gain, log.ch[1].gain}, "", {logged[1], logged[2]}));
      if (kind == 1) Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
      else Press(main->TransButton, true, &TMainWindow::TransButtonClick);
      // The record on screen: its samples with its own range, units and level.
      auto expectLogged = [&](const char *what) {
        const TSettings &m = *main->MeasurementSetting;
        ASSERT_EQ(m.lRecordLength(), int32_t(std::size(parts))) << what;
        for (int ch = 1; ch <= 2; ++ch) {
          const double step = double(m.GetSensitivity(ch) * m.GetUnitsGain(ch)) / 32767;
          double worst = 0;
          for (std::size_t i = 0; i < std::size(parts); ++i) {
            const double v = (main->Hardware->pSamples[ch][i] - 32767.0) * step + double(m.GetUnitsOffset(ch)) +
                             double(m.GetDCLevel(ch) * m.GetUnitsGain(ch));
            worst = std::max(worst, std::fabs(v - logged[size_t(ch)][i]));
          }
          EXPECT_LE(worst, std::fabs(step)) << what << " channel " << ch << " on " << double(m.GetSensitivity(ch))
                                            << " V at a level of " << double(m.GetDCLevel(ch)) << " V";
          RecordProperty(std::string(what) + " " + std::to_string(n) + " ch" + std::to_string(ch), std::to_string(worst));
        }
      };
      auto open = [&](const std::string &name) {
        main->ChooseFile = [name](auto &&...) { return name; };
        main->OpenDataFile(uint8_t(kind), mCh12, rmNone);
        QCoreApplication::processEvents();
      };
      open(base + ".DAT");
      expectLogged("read");
      EXPECT_EQ(told, std::vector<std::string>{});
      for (const char *again : {"a", "b"}) {
        const std::string saved = base + again + ".DAT";
        ASSERT_TRUE(main->DataFiles->WriteDataFile(kind, saved));
        EXPECT_NE(ReadWholeFile(base + again + ".GEG").find(kind == 1 ? "Active device=Oscilloscope" : "Active device=Transient recorder"),
                  std::string::npos);
        for (std::size_t ch = 1; ch <= 2; ++ch) std::fill_n(main->Hardware->pSamples[ch], std::size(parts), 0);
        open(saved);
        EXPECT_EQ(told, std::vector<std::string>{}) << again;
        told.clear();
        expectLogged(again);
      }
    }
}

// The scope's cursor readout names the units of the record it shows from the
// moment a log is read into it, not those of the record before.
TEST_F(HeldRecordTest, TheScopesReadoutNamesTheUnitsOfTheLogJustRead) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  realVolt->MenuChannel = 1;
  realVolt->MenuDisplay = 1;
  realVolt->UnitsChange(1);  // Ampere
  ShowWholeRecordWithCursors();  // kept with the log: its scope has cursors on
  const std::string name = progDir.filePath("amps.DAT").toStdString();
  ASSERT_GE(LogVoltmeterThenHold(name, 4).size(), 2u);
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  QCoreApplication::processEvents();
  TVoltmeterValuesWindow &values = *realScope->ValuesLink()->Window();
  ASSERT_TRUE(values.isVisible());
  ASSERT_EQ(values.Units[1][vmMean], "V");
  OpenSetInScope(name);
  QCoreApplication::processEvents();
  ASSERT_EQ(main->MeasurementSetting->GetUnits(1), "A");
  ASSERT_TRUE(values.isVisible());
  EXPECT_EQ(values.Units[1][vmMean], "A");
}

// A voltmeter log read back carries each column's unit, the one its display
// showed while logging (a frequency shown in kHz logged in hertz, a crest
// factor without one): on the
// recorder's unit label, in its cursor readout and in a set saved from it;
// the volt column beside it as before.
TEST_F(HeldRecordTest, ALogsColumnsReadBackInTheUnitsTheirDisplaysShowed) {
  setenv("TRAVUNE_SIM_CH1", "shape=square,freq=2000,ampl=0.5,duty=0.25,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=dc,offset=0.3,noise=0", 1);
  StartProgram();
  Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
  main->Setting->SetMeasureMode(mCh12);
  ASSERT_GE(Pump(10), 10);
  const struct {
    uint8_t kind;
    const char *unit;
  } kinds[] = {{vmFrequency, "Hz"}, {vmDutyCycle, "%"}, {vmDbm, "dBm"}, {vmPower, "W"}, {vmCrest, ""}, {vmTrueRms, "V"}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.unit);
    Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
    realVolt->MenuChannel = 1;
    realVolt->MenuDisplay = 1;
    realVolt->MeasurementChange(k.kind);
    const std::string name = progDir.filePath(QString("kind%1.DAT").arg(k.kind)).toStdString();
    if (!realVolt->Meter.bMeanValues) realVolt->SettingsToggle(5);  // the log's toggle makes it a line a step
    ASSERT_GE(LogVoltmeterThenHold(name, 4).size(), 2u);
    if (k.kind == vmFrequency)  // shown in kHz at the end, logged in hertz
      EXPECT_NE(ReadWholeFile(progDir.filePath("kind8.GEG").toStdString()).find("Units of measure string=kHz"), std::string::npos);
    Press(main->TransButton, true, &TMainWindow::TransButtonClick);
    main->ChooseFile = [name](auto &&...) { return name; };
    main->OpenDataFile(3, mCh12, rmNone);
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->DataFileLoaded);
    const char *units[3] = {nullptr, k.unit, "V"};
    TVoltmeterValuesWindow &values = *static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window();
    values.FillCaptions();
    for (int c = 1; c <= 2; ++c) {
      EXPECT_EQ(main->MeasurementSetting->GetUnits(c), units[c]) << c;
      EXPECT_EQ(realTrans->UnitLabels[c]->text(), QString(" Ch%1\n %2 ").arg(c).arg(units[c]));
      EXPECT_EQ(values.Units[size_t(c)][vmMean], units[c]) << c;
    }
    const std::string saved = progDir.filePath(QString("set%1.DAT").arg(k.kind)).toStdString();
    ASSERT_TRUE(main->DataFiles->WriteDataFile(3, saved));
    TSettings geg;
    ASSERT_TRUE(geg.LoadFromFile(progDir.filePath(QString("set%1.GEG").arg(k.kind)).toStdString(), 15));
    EXPECT_EQ(geg.GetUnits(1), k.unit);
    EXPECT_EQ(geg.GetUnits(2), "V");
    Press(main->TransButton, false, &TMainWindow::TransButtonClick);
    main->ChooseFile = nullptr;
  }
}

// A read that shows a message (a voltmeter log of no known pace) leaves the
// recorder's axes on the new record, as every read does.
TEST_F(HeldRecordTest, TheRecordersAxesShowTheRecordReadWhateverMessageWasShown) {
  StartProgram();
  TSettings &s = *main->Setting;
  s.SetAcquisitionMode(amHold);
  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  // The recorder on a long record of its own first.
  TKV520 &hw = *main->Hardware;
  const std::string rec = progDir.filePath("long.dat").toStdString();
  Snapshot(4000, 10).SetTransSampleTime(0.1L);
  main->MeasurementSetting->dtActiveDevice = dtTrans;
  for (int ch = 1; ch <= 2; ++ch) main->MeasurementSetting->SetSensitivity(ch, hw.GetSensitivityRange(hw.nRanges));
  ASSERT_TRUE(main->DataFiles->WriteDataFile(3, rec));
  std::vector<std::string> told;
  main->Hosts->FileHost->OnMessage = [&](const std::string &m) {
    told.push_back(m);
    QCoreApplication::processEvents();  // as a message box's own loop does
  };
  auto open = [&](const std::string &name) {
    main->ChooseFile = [name](auto &&...) { return name; };
    main->OpenDataFile(3, mCh12, rmNone);
    QCoreApplication::processEvents();
  };
  open(rec);
  // A log of 6 lines whose moments tell no pace: 0.05 s each is assumed.
  const std::string base = progDir.filePath("nopace").toStdString();
  TSettings geg;
  s.CopyTo(geg);
  geg.dtActiveDevice = dtVolt;
  geg.SetMeasureMode(mCh1);
  geg.VoltLogStartMoment = geg.VoltLogStopMoment = 46000;
  ASSERT_TRUE(geg.SaveToFile(base + ".GEG"));
  ASSERT_TRUE(main->ReferenceSetting->SaveToFile(base + ".REF"));
  {
    std::ofstream f(base + ".DAT", std::ios::binary);
    f << "Date          Time          Display 1,1 \t\r\n";
    for (int i = 0; i < 6; ++i) f << "x             y             0." << i + 1 << "         \r\n";
  }
  const auto before = LabelTexts(realTrans->Display->HorizontalAxis->Labels);
  open(base + ".DAT");
  ASSERT_EQ(told.size(), 1u);
  const auto horizontal = LabelTexts(realTrans->Display->HorizontalAxis->Labels);
  const auto vertical = AxisTexts(*realTrans->Display->VerticalAxes[1]);
  EXPECT_NE(horizontal, before);
  EXPECT_EQ(realTrans->Display->VerticalAxes[1]->rSensitivity(), main->MeasurementSetting->GetSensitivity(1));
  // What the axes show when set up from the record afresh.
  realTrans->UpdateFromSettings();
  EXPECT_EQ(LabelTexts(realTrans->Display->HorizontalAxis->Labels), horizontal);
  EXPECT_EQ(AxisTexts(*realTrans->Display->VerticalAxes[1]), vertical);
}

// While a recording runs its menus are locked, and so is every popup of the
// recorder: a right click on the plot, an axis, a label or a button shows
// nothing and changes nothing.
TEST_F(HeldRecordTest, NoPopupOfTheRecorderActsDuringARecording) {
  StartProgram();
  TSettings &s = *main->Setting;
  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  s.HoldNotification();
  s.SetMeasureMode(mCh12);
  s.SetTransSampleTime(1);
  s.SetRecordLength(1000);
  s.SetTransCursorType(ctLargeCursors);
  s.ReleaseNotification();
  realTrans->StartButtonClick();
  ASSERT_TRUE(main->TransRecording);
  TCompleteDisplay &d = *realTrans->Display;
  std::vector<QWidget *> controls = {realTrans.get(), d.GraphDisplay, d.Cursors, d.HorizontalAxis,
                                     realTrans->CommentButton, realTrans->ZoomButton};
  for (int c = 1; c <= 2; ++c)
    for (QWidget *w : std::initializer_list<QWidget *>{d.VerticalAxes[size_t(c)], realTrans->UnitLabels[size_t(c)],
                                                       realTrans->FullViewBtns[size_t(c)]})
      controls.push_back(w);
  for (QWidget *w : realTrans->Readout->findChildren<QWidget *>()) controls.push_back(w);
  for (QWidget *w : controls) {
    SCOPED_TRACE(w->metaObject()->className() + (" " + w->objectName().toStdString()));
    const QPoint at(w->width() / 2, w->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &menu);  // no event loop: the recording stays where it is
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QWidget *p = QApplication::activePopupWidget()) p->close();
  }
  EXPECT_TRUE(main->TransRecording);
  realTrans->StopButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_EQ(s.ctTransCursorType(), ctLargeCursors);
}

// A window that holds no record writes no set, through its button and its
// File menu's write entry alike, and says so: the spectrum analyser and the
// scope before their first record, the recorder after its opening erase and
// after Erase (whose cleared buffers the other windows read too). Once a
// record is held, measured or recorded, the same paths write it.
TEST_F(HeldRecordTest, AWindowHoldingNoRecordWritesNoSetAndSaysSo) {
  StartProgram();
  TMenuContext &ctx = main->Hosts->Menus->Context();
  std::vector<QString> told;
  main->ShowError = [&](const QString &t) { told.push_back(t); };
  const QString dat = progDir.filePath("set.DAT");
  main->ChooseFile = [&](auto &&...) { return dat.toStdString(); };
  main->asApplicationSetting->SetDataFileType(ftBinary);
  TFileRecord recording;
  struct TStep {
    std::string what;
    std::function<void()> act;
    bool held;
  };
  struct TWindow {
    std::string name;
    QToolButton *opener;
    void (TMainWindow::*open)();
    TMenuWindow menu;
    std::function<void()> button;
    std::vector<TStep> steps;
  };
  auto measure = [&] {
    main->Setting->SetAcquisitionMode(amContinuous);  // the recording left the scope held
    ASSERT_GE(Pump(1), 1);
  };
  const std::vector<TWindow> windows = {
      {"spectrum", main->SpectrumButton, &TMainWindow::SpectrumButtonClick, mwSpectrum,
       [&] { realSpectrum->SaveWavButtonClick(); }, {{"opened", [] {}, false}, {"measured", measure, true}}},
      {"recorder", main->TransButton, &TMainWindow::TransButtonClick, mwTrans, [&] { realTrans->SaveWavButtonClick(); },
       {{"opened", [] {}, false},
        {"recorded", [&] { RecordAndHold(recording); }, true},
        {"erased", [&] { realTrans->EraseButtonClick(); }, false}}},
      {"scope after the recorder's erase", main->ScopeButton, &TMainWindow::ScopeButtonClick, mwScope,
       [&] { realScope->SaveWavButtonClick(); }, {{"opened", [] {}, false}, {"measured", measure, true}}},
  };
  const QString refused = LangText::OwnQ(&TOwnStrings::NoRecordToWrite);
  ASSERT_FALSE(refused.isEmpty());
  ASSERT_FALSE(main->MeasurementReceived);
  for (const TWindow &w : windows) {
    Press(w.opener, true, w.open);
    const std::vector<std::pair<std::string, std::function<void()>>> paths = {
        {"button", w.button}, {"File menu", [&] { MenuClick(ctx, ctx.Menus.MainMenu(w.menu).At({0, 5})); }}};
    for (const TStep &step : w.steps) {
      step.act();
      for (const auto &[path, save] : paths) {
        SCOPED_TRACE(w.name + ", " + step.what + ", " + path);
        for (const QString &f : QDir(progDir.path()).entryList({"set.*"})) QFile::remove(progDir.filePath(f));
        told.clear();
        save();
        QCoreApplication::processEvents();
        EXPECT_EQ(QFile::exists(dat), step.held);
        EXPECT_EQ(told, step.held ? std::vector<QString>() : std::vector<QString>{refused});
      }
    }
  }
}

namespace {

// The files of a set as bytes, by extension; none for a missing file.
std::map<std::string, std::string> SetFiles(const std::string &dat) {
  std::map<std::string, std::string> files;
  const std::string base = dat.substr(0, dat.size() - 3);
  for (const char *ext : {"DAT", "GEG", "REF", "FFT"})
    if (QFile::exists(QString::fromStdString(base + ext))) files[ext] = ReadWholeFile(base + ext);
  return files;
}

// A paced voltmeter log of every column kind, a line a second with a pause
// of five after the twelfth line (noted as the logger notes it): a
// frequency, dBm, a duty cycle and volts on displays 1,1 1,2 2,1 and 2,2.
void WritePausedLog(const std::string &base, const TSettings &live, const TSettings &refs) {
  TSettings geg;
  live.CopyTo(geg);
  geg.dtActiveDevice = dtVolt;
  geg.SetMeasureMode(mCh12);
  const int start = (11 * 60 + 5) * 60 + 47;
  geg.VoltLogStartMoment = EncodeDate(2026, 12, 15) + EncodeTime(11, 5, 47, 0);
  geg.VoltLogStopMoment = geg.VoltLogStartMoment + 27.0 / 86400;
  ASSERT_TRUE(geg.SaveToFile(base + ".GEG"));
  ASSERT_TRUE(refs.SaveToFile(base + ".REF"));
  {
    TIniFile ini(base + ".GEG");
    ini.WriteString("Voltmeter", "Time", "1");
    ini.WriteString("Voltmeter log", "Lines left out", "12:5");
    const char *measures[4] = {"Frequency", "dBm", "Duty cycle", "Mean"};
    for (int k = 0; k < 6; ++k) {
      const std::string section = "Voltmeter display " + std::to_string(k / 2 + 1) + "," + std::to_string(k % 2 + 1);
      if (k < 4) ini.WriteString(section, "Measurement", measures[k]);
      else ini.WriteString(section, "Show display", "False");
    }
    ini.UpdateFile();
  }
  std::ofstream f(base + ".DAT", std::ios::binary);
  f << "Date          Time          Display 1,1 Display 1,2 Display 2,1 Display 2,2 \t\r\n";
  for (int k = 0; k < 22; ++k) {
    const int t = start + k + (k >= 12 ? 5 : 0);
    char line[160];
    std::snprintf(line, sizeof line, "15-12-2026    %d:%02d:%02d      %s %s %s %s \r\n", t / 3600, t / 60 % 60, t % 60,
                  CFixed(1000 + 0.25 * k, 2, -11).c_str(), CFixed(-12.5 + 0.5 * k, 2, -11).c_str(), CFixed(50 - 0.25 * k, 2, -11).c_str(),
                  CFixed(0.125 * (k % 5), 4, -11).c_str());
    f << line;
  }
}

}  // namespace

// A set saved, opened again and saved again is the same set, file for file,
// in every window: references longer and shorter than the record shown or
// not, a recording stopped early beside a longer reference and saved
// automatically, logs of every column kind with a pause read back into the
// scope and the recorder. A set with a longer reference opens with no
// reference shown in the reading window too.
TEST_F(HeldRecordTest, ASetSavedFromItsOpeningIsTheSameSet) {
  StartProgram();
  TSettings &s = *main->Setting;
  TApplicationSettings &app = *main->asApplicationSetting;
  std::vector<std::string> told;
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [&](const std::string &m) { told.push_back(m); };
  main->ShowError = [&](const QString &t) { told.push_back(t.toStdString()); };
  auto take = [&](int32_t length) {
    s.HoldNotification();
    s.SetMeasureMode(mCh12);
    s.SetRecordLength(length);
    s.SetPostSamples(length / 2);
    s.SetSampleFrequency(1e6);
    ASSERT_GE(TakeTwoAndHold(), 2);
  };
  // Through the window's File menu, as the user saves and opens.
  TMenuContext &menus = main->Hosts->Menus->Context();
  auto fileItem = [&](int kind, int item) {
    MenuClick(menus, menus.Menus.MainMenu(kind == 1 ? mwScope : kind == 3 ? mwTrans : mwSpectrum).At({0, item}));
    QCoreApplication::processEvents();
  };
  auto chooseType = [&](int kind, TFileType type) {
    MenuClick(menus,
              menus.Menus.MainMenu(kind == 1 ? mwScope : kind == 3 ? mwTrans : mwSpectrum).At({0, 3, type == ftBinary ? 0 : 1}));
    ASSERT_EQ(app.ftDataFileType(), type);
  };
  auto save = [&](int kind, const std::string &name, TFileType type) {
    chooseType(kind, type);
    main->ChooseFile = [name](auto &&...) { return name; };
    fileItem(kind, 5);
  };
  auto open = [&](int kind, const std::string &name) {
    main->ChooseFile = [name](auto &&...) { return name; };
    fileItem(kind, 6);
  };
  const std::string log = progDir.filePath("units").toStdString();
  ASSERT_NO_FATAL_FAILURE(WritePausedLog(log, s, *main->ReferenceSetting));
  const QString autoDir = progDir.filePath("auto");

  const struct {
    const char *name;
    int kind;
    TFileType type;
    std::function<void(const std::string &)> make;  // the set, saved under the name given
  } cases[] = {
      {"a scope record", 1, ftBinary,
       [&](const std::string &a) {
         Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
         s.SetReferenceMode(rmNone);
         take(1000);
         save(1, a, ftBinary);
       }},
      {"a scope record beside a longer reference", 1, ftASCII,
       [&](const std::string &a) {
         take(4096);
         main->StoreReferences(1);
         take(1000);
         s.SetReferenceMode(rmRef12);
         save(1, a, ftASCII);
       }},
      {"a spectrum beside a shorter reference", 4, ftBinary,
       [&](const std::string &a) {
         Press(main->ScopeButton, false, &TMainWindow::ScopeButtonClick);
         OpenSpectrum();
         s.SetReferenceMode(rmNone);
         take(1024);
         main->StoreReferences(4);
         take(4096);
         s.SetReferenceMode(rmRef1);
         save(4, a, ftBinary);
       }},
      {"a recording stopped early beside a longer reference, saved automatically", 3, ftASCII,
       [&](const std::string &a) {
         Press(main->SpectrumButton, false, &TMainWindow::SpectrumButtonClick);
         Press(main->TransButton, true, &TMainWindow::TransButtonClick);
         s.SetReferenceMode(rmNone);
         TFileRecord first;
         ASSERT_NO_FATAL_FAILURE(RecordAndHold(first));
         main->StoreReferences(3);
         s.SetReferenceMode(rmRef12);
         s.SetRecordLength(20000);
         chooseType(3, ftASCII);
         QDir().mkpath(autoDir);
         // Stop once a hundred samples are in: the dialog's Stop saves them.
         auto previous = main->Hardware->OnTransientUpdate;
         bool stopped = false;
         main->Hardware->OnTransientUpdate = [&](auto &&...args) {
           if (previous) previous(args...);
           auto *d = qobject_cast<TAutoDiskDlg *>(QApplication::activeModalWidget());
           if (!stopped && d && main->Hardware->lTransientCount >= 100) {
             stopped = true;
             d->CancelBtn->click();
           }
         };
         clock.SetAutoStep(300000);
         bool started = false;
         TStepper step("automatic saving of a recording", [&] {
           auto *d = qobject_cast<TAutoDiskDlg *>(QApplication::activeModalWidget());
           if (d && !started) {
             started = true;
             d->Controller().SetDirectory(autoDir.toStdString());
             d->Controller().SetPrefixText("REC_");
             Later(d->OKBtn);
           }
           return stopped && !d;
         }, std::chrono::seconds(60));
         main->Hosts->AutoDisk->Open(realTrans.get(), true);
         // The recording ends at the driver's next pass, and is saved then.
         ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
         QCoreApplication::processEvents();
         clock.SetAutoStep(2000);
         main->Hardware->OnTransientUpdate = previous;
         const QStringList saved = QDir(autoDir).entryList({"REC_*.DAT"});
         ASSERT_EQ(saved.size(), 1);
         QFile::copy(autoDir + "/" + saved[0], QString::fromStdString(a));
         for (const char *ext : {"GEG", "REF"})
           QFile::copy(autoDir + "/" + saved[0].chopped(3) + ext,
                       QString::fromStdString(a.substr(0, a.size() - 3) + ext));
         EXPECT_LT(TIniFile(a.substr(0, a.size() - 3) + "GEG").ReadInteger("Horizontal", "RecordLength", 0), 20000);
       }},
      {"a paused log of every column kind read into the recorder", 3, ftBinary,
       [&](const std::string &a) {
         open(3, log + ".DAT");
         // 22 lines over 27 seconds: the pause's five steps hold the line before it.
         EXPECT_EQ(main->MeasurementSetting->lRecordLength(), 27);
         save(3, a, ftBinary);
       }},
      {"the log read into the scope", 1, ftASCII,
       [&](const std::string &a) {
         Press(main->TransButton, false, &TMainWindow::TransButtonClick);
         Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
         open(1, log + ".DAT");
         save(1, a, ftASCII);
       }},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    const std::string a = progDir.filePath(QString("a%1.DAT").arg(n)).toStdString(),
                      b = progDir.filePath(QString("b%1.DAT").arg(n)).toStdString();
    ASSERT_NO_FATAL_FAILURE(c.make(a));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(a)));
    EXPECT_EQ(told, std::vector<std::string>{});
    open(c.kind, a);
    ASSERT_TRUE(main->DataFileLoaded);
    save(c.kind, b, c.type);
    EXPECT_EQ(told, std::vector<std::string>{});
    told.clear();
    const auto was = SetFiles(a), is = SetFiles(b);
    ASSERT_EQ(was.size(), c.kind == 4 ? 4u : 3u);
    for (const auto &[ext, bytes] : was) EXPECT_TRUE(is.contains(ext) && is.at(ext) == bytes) << ext << " differs";
  }
  // The set beside a longer reference, opened by a scope that shows no
  // reference and reads the signals it shows.
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  app.SetReadCurrentSignals(true);
  s.SetReferenceMode(rmNone);
  main->DataFileLoaded = false;
  open(1, progDir.filePath("a2.DAT").toStdString());
  EXPECT_TRUE(main->DataFileLoaded);
  EXPECT_EQ(told, std::vector<std::string>{});
  EXPECT_EQ(main->MeasurementSetting->lRecordLength(), 1000);
}

// The next record after a log was read carries its own comment lines and
// units, those of the settings the log was taken with, not the log's column
// labels and scaling (a frequency column's units per volt grown to hold it):
// in its settings (which its page prints) and in its set. A line the user
// typed over a label stays the user's.
TEST_F(HeldRecordTest, TheRecordAfterALogWasReadCarriesItsOwnLines) {
  StartProgram();
  TSettings &s = *main->Setting;
  const struct {
    const char *name;
    int kind;
    TCursorBlock block;
  } windows[] = {{"a recording", 3, cbTrans}, {"a scope record", 1, cbScope}};
  int n = 0;
  for (const auto &w : windows) {
    SCOPED_TRACE(w.name);
    const std::string log = progDir.filePath(QString("labels%1").arg(++n)).toStdString();
    auto line = [&](int l) -> std::string & { return s.Comments[TSettings::CommentIndex(w.block, l)]; };
    line(1) = "bench 4";
    line(2) = "probe x10";
    line(3).clear();
    ASSERT_NO_FATAL_FAILURE(WritePausedLog(log, s, *main->ReferenceSetting));
    line(1) = "typed before the log was read";
    const Extended ownGain = s.GetUnitsGain(1), ownOffset = s.GetUnitsOffset(2);
    Press(main->TransButton, w.kind == 3, &TMainWindow::TransButtonClick);
    Press(main->ScopeButton, w.kind == 1, &TMainWindow::ScopeButtonClick);
    main->ChooseFile = [log](auto &&...) { return log + ".DAT"; };
    main->OpenDataFile(uint8_t(w.kind), mCh12, rmRef12);
    ASSERT_TRUE(main->DataFileLoaded);
    const TSettings &m = *main->MeasurementSetting;
    const std::string labels = m.Comments[TSettings::CommentIndex(w.block, 2)];
    ASSERT_EQ(labels.rfind("Ch1: ", 0), 0u) << labels;
    ASSERT_NE(m.Comments[TSettings::CommentIndex(w.block, 3)].find("Ref1: "), std::string::npos);
    // Channel 1 a frequency of some 1000 Hz, channel 2 dBm (its offset a relative value of 0).
    ASSERT_GT(m.GetUnitsGain(1), 10 * ownGain);
    line(3) = "the user's own";  // typed over the references' labels
    TFileRecord next;
    if (w.kind == 3) {
      ASSERT_NO_FATAL_FAILURE(RecordAndHold(next));
    } else {
      s.SetAcquisitionMode(amContinuous);
      ASSERT_GE(Pump(1), 1);
      s.SetAcquisitionMode(amHold);
    }
    for (const TSettings *t : {static_cast<const TSettings *>(&s), &m}) {
      EXPECT_EQ(t->GetUnitsGain(1), ownGain);
      EXPECT_EQ(t->GetUnitsOffset(2), ownOffset);
      EXPECT_EQ(t->Comments[TSettings::CommentIndex(w.block, 1)], "bench 4");
      EXPECT_EQ(t->Comments[TSettings::CommentIndex(w.block, 2)], "probe x10");
      EXPECT_EQ(t->Comments[TSettings::CommentIndex(w.block, 3)], "the user's own");
    }
    const std::string set = progDir.filePath(QString("after%1.DAT").arg(n)).toStdString();
    ASSERT_TRUE(main->DataFiles->WriteDataFile(w.kind, set));
    EXPECT_EQ(ReadWholeFile(set.substr(0, set.size() - 3) + "GEG").find(labels), std::string::npos);
  }
}

// A voltmeter log started right after a window read a set (before the
// voltmeter measured anything), paused by another program for some steps:
// the companions it writes at once name the voltmeter and its channels, and
// again once the pause ended with the lines it left out, so the log cut
// short then (a kill) opens again and reads back its lines as logged, each
// at its own step.
TEST_F(HeldRecordTest, ALogCutShortAfterAWindowReadASetOpensAgain) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  const struct {
    const char *name;
    int kind;
  } windows[] = {{"scope", 1}, {"recorder", 3}, {"spectrum analyser", 4}};
  int n = 0;
  for (const auto &w : windows) {
    SCOPED_TRACE(w.name);
    ASSERT_NO_FATAL_FAILURE(ReadOwnSetThenVoltmeter(w.kind, ++n));
    const std::string name = progDir.filePath(QString("cut%1.DAT").arg(n)).toStdString();
    const QString killed = progDir.filePath(QString("killed%1").arg(n));
    QDir().mkpath(killed);
    realVolt->ChooseLogFile = [name] { return name; };
    realVolt->Meter.rMeasureTime = 0.5;
    if (realVolt->Meter.bMeanValues) realVolt->SettingsToggle(5);  // a line per step
    // Channel 2 the generator's DC, a new level each step, so each line has its own.
    TKV520 &hw = *main->Hardware;
    hw.SetGeneratorOutput(true);
    hw.SetGeneratorSignalType(3);
    realVolt->RunModal = [&](QDialog &) {
      EXPECT_TRUE(StepUntilFirstLogLine(name));
      for (int i = 0; i < 16; ++i) {
        hw.SetGeneratorAmplitude(0.05L + 0.02L * i);
        hw.SetGeneratorOffset(0.05L + 0.02L * i);
        if (i == 4) main->HardwarePause();
        if (i == 8) main->HardwareResume();
        clock.AdvanceMs(50);
        realVolt->MeasurementTimerTimer();
        Pump(1, 50);
        // The files as a kill here leaves them.
        if (i == 12)
          for (const char *ext : {"DAT", "GEG", "REF"})
            QFile::copy(QString::fromStdString(name.substr(0, name.size() - 3)) + ext, killed + "/cut." + ext);
      }
      return int(QDialog::Rejected);
    };
    realVolt->SaveAquisitionClick();
    main->Setting->SetAcquisitionMode(amHold);
    Pump(5);
    const std::string copy = (killed + "/cut.DAT").toStdString();
    EXPECT_NE(TIniFile(copy.substr(0, copy.size() - 3) + "GEG").ReadString("Voltmeter log", "Lines left out", ""), "");
    Press(main->VoltButton, false, &TMainWindow::VoltButtonClick);
    Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    undrawnChecked = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectLogReadsBackAsLogged(copy));
    EXPECT_GT(undrawnChecked, 0) << "the pause left no place unmeasured on the page";
    Press(main->ScopeButton, false, &TMainWindow::ScopeButtonClick);
  }
}

namespace {

// The kinds of voltmeter log the kill test takes: paced a line a step, paced
// with mean values (a line every fourth step), paced and paused by another
// program for some steps, and continuous (a line when a value moves).
struct TLogKind {
  const char *name;
  Extended measureTime;
  bool meanValues, paused;
};
constexpr TLogKind kLogKinds[] = {{"paced", 0.5L, false, false},
                                  {"paced with mean values", 2, true, false},
                                  {"paced and paused", 0.5L, false, true},
                                  {"continuous", 0.1L, false, false}};
constexpr int kLogWindows[] = {1, 3, 4};

uint64_t LogKillNumber(const char *name, uint64_t fallback) {
  const char *v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

}  // namespace

// Voltmeter logs of each kind started after each window read a set, killed
// (SIGKILL) at random moments: each opens again and reads back as logged.
// The test runs its own executable again as the program that logs
// (TRAVUNE_LOG_KILL_DRIVER tells it what to do), and counts its steps.
//   TRAVUNE_LOG_KILLS=120 TRAVUNE_KILL_SEED=<n> tests/test_app --gtest_filter='HeldRecordTest.AVoltmeterLog*'
TEST_F(HeldRecordTest, AVoltmeterLogKilledAtAnyMomentOpensAndReadsBackAsLogged) {
  if (const char *driver = std::getenv("TRAVUNE_LOG_KILL_DRIVER")) {
    // The driver: "<log>|<window>|<kind>|<fd>"; a character down fd after each step.
    char log[1024] = {};
    int window = 1, kind = 0, fd = -1;
    ASSERT_EQ(std::sscanf(driver, "%1023[^|]|%d|%d|%d", log, &window, &kind, &fd), 4) << driver;
    const TLogKind &k = kLogKinds[kind];
    ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
    ASSERT_NO_FATAL_FAILURE(ReadOwnSetThenVoltmeter(window, 1));
    TKV520 &hw = *main->Hardware;
    hw.SetGeneratorOutput(true);
    hw.SetGeneratorSignalType(3);
    const std::string name = log;
    realVolt->ChooseLogFile = [name] { return name; };
    realVolt->Meter.rMeasureTime = k.measureTime;
    if (realVolt->Meter.bMeanValues != k.meanValues) realVolt->SettingsToggle(5);
    realVolt->RunModal = [&](QDialog &) {
      // The steps killed after count from the log's first line.
      if (!StepUntilFirstLogLine(name)) ::_exit(6);
      for (int i = 0; i < 5000; ++i) {
        // A new level every other step: a continuous log writes a line for it.
        hw.SetGeneratorAmplitude(0.05L + 0.02L * (i / 2 % 20));
        hw.SetGeneratorOffset(0.05L + 0.02L * (i / 2 % 20));
        if (k.paused && i % 40 == 6) main->HardwarePause();
        if (k.paused && i % 40 == 14) main->HardwareResume();
        clock.AdvanceMs(50);
        realVolt->MeasurementTimerTimer();
        Pump(1, 50);
        if (::write(fd, "S", 1) != 1) ::_exit(4);
      }
      ::_exit(3);  // never killed: the parent is gone
      return 0;
    };
    realVolt->SaveAquisitionClick();
    ::_exit(5);
  }

  const uint64_t kills = LogKillNumber("TRAVUNE_LOG_KILLS", std::size(kLogKinds) * std::size(kLogWindows));
  const uint64_t seed = LogKillNumber("TRAVUNE_KILL_SEED", std::random_device{}());
  std::cout << "log kill test: " << kills << " kills, TRAVUNE_KILL_SEED=" << seed << "\n";
  std::mt19937_64 rng(seed);
  StartProgram();
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  std::map<std::string, int> opened;
  for (uint64_t n = 0; n < kills; ++n) {
    const int window = kLogWindows[n % std::size(kLogWindows)];
    const int kind = int(n / std::size(kLogWindows) % std::size(kLogKinds));
    SCOPED_TRACE("kill " + std::to_string(n) + ": a " + kLogKinds[kind].name + " log after window " + std::to_string(window));
    const std::string log = progDir.filePath(QString("killed%1.dat").arg(n)).toStdString();
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const std::string job = log + "|" + std::to_string(window) + "|" + std::to_string(kind) + "|" + std::to_string(fds[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::fcntl(fds[1], F_SETFD, 0);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::setenv("TRAVUNE_LOG_KILL_DRIVER", job.c_str(), 1);
      const char *const argv[] = {"test_app", "--gtest_filter=HeldRecordTest.AVoltmeterLogKilledAtAnyMomentOpensAndReadsBackAsLogged",
                                  nullptr};
      ::execv("/proc/self/exe", const_cast<char *const *>(argv));
      ::_exit(127);
    }
    ::close(fds[1]);
    ASSERT_GT(pid, 0);
    // Killed after a number of steps, anywhere in the step: early in the
    // log, around a pause and its end, or well into it.
    const int steps = std::uniform_int_distribution<int>(1, 60)(rng);
    // The steps are read as they come, until that many came or the driver
    // ended (its pipe closes): no limit of the test's, so a busy machine only
    // makes it slower; a driver that hangs meets its CPU budget or ctest's limit.
    int seen = 0;
    while (seen < steps) {
      char c = 0;
      const ssize_t n = ::read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1) break;
      ++seen;
    }
    if (seen == steps) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    ASSERT_EQ(seen, steps) << "the driver ended by itself after " << seen << " steps: "
                           << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                   : "exit code " + std::to_string(WEXITSTATUS(status)));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_NO_FATAL_FAILURE(ExpectLogReadsBackAsLogged(log));
    ++opened[kLogKinds[kind].name];
  }
  for (const auto &[kind, count] : opened) std::cout << kind << ": " << count << " killed logs opened\n";
}

// A reference in dB stands at its own level whatever range the live channel
// is on: with references scaled, the level its peak reads on the channel's
// axis is the one its own samples give, on the screen and on the page; not
// scaled, it stands at one height on every range.
TEST_F(HeldRecordTest, AReferenceInDBStandsAtItsOwnLevelOnEveryLiveRange) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,noise=0", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  OpenSpectrum();
  TKV520 &hw = *main->Hardware;
  const double own = RangeAtLeast(0.6);
  ASSERT_GT(own, 0);
  s.HoldNotification();
  s.SetMeasureMode(mCh1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, own);
  s.SetAxisType(1, atLog);
  s.SetSampleFrequency(50000);
  s.SetRecordLength(4096);
  s.SetPreTrigValue(0);
  s.SetPostSamples(4096);
  ASSERT_GE(TakeTwoAndHold(), 2);
  realSpectrum->CopyToRefButtonClick();
  // Its peak from its own samples.
  TSettings calc;
  TFFTEngine oracle(calc, calc);
  calc.SetWindowtype(s.wtWindowtype());
  calc.SetRecordLength(4096);
  calc.SetPostSamples(4096);
  calc.SetSampleFrequency(double(main->ReferenceSetting->rSampleFrequency()));
  std::vector<uint16_t> codes(main->RefData[1], main->RefData[1] + 4096);
  codes.resize(132001, EmptySampleCode);
  oracle.Sources.Samples[1] = codes.data();
  oracle.Sources.lMaxRecordLength = hw.lMaxRecordLength;
  oracle.Sources.nAdcResolution = hw.nAdcResolution;
  oracle.Sources.bRealisticLogRange = realSpectrum->Engine().Sources.bRealisticLogRange;
  oracle.RecalcFFTLength();
  oracle.RecomputeSpectra(1);
  const auto &lines = oracle.SpectrumLinear[1];
  const int32_t j = int32_t(std::max_element(lines.begin() + 1, lines.begin() + oracle.FFTLineCount) - lines.begin());
  const double level = TFFTEngine::DBDisplayToDBV(oracle.SpectrumDB[1][size_t(j)], own);
  ASSERT_NEAR(level, 20 * std::log10(0.5), 1.5);

  const TGraphDisplay &plot = *realSpectrum->Display->GraphDisplay;
  const TVerticalAxis &axis = *realSpectrum->Display->VerticalAxes[1];
  for (const bool scaled : {true, false}) {
    SCOPED_TRACE(scaled ? "references scaled" : "references not scaled");
    s.SetScaleReferences(scaled);
    double firstRow = -1;
    for (int i = 1; i <= hw.nRanges; ++i) {
      const double range = double(hw.GetSensitivityRange(i));
      SCOPED_TRACE("the live channel on " + std::to_string(range) + " V");
      s.HoldNotification();
      s.SetReferenceMode(rmNone);
      s.SetSensitivity(1, range);
      ASSERT_GE(TakeTwoAndHold(), 2);
      s.SetReferenceMode(rmRef1);
      QCoreApplication::processEvents();
      realSpectrum->DrawSpectrum();
      ASSERT_TRUE(plot.TraceShown[5]);
      const int H = plot.Height();
      const TTraceTop screen = TopOf(plot.TracePoints[5].data(), plot.Width() - 3, H);
      // The axis: label i i divisions of H/8 above the middle, where the
      // plot's strokes count their rows from.
      const double value0 = double(axis.LabelValue(0)), step = double(axis.LabelValue(1) - axis.LabelValue(0));
      const double read = value0 - screen.Row * H / (H / 8.0) * step;
      const double pixel = std::fabs(step) * 8 / H;
      if (scaled)
        EXPECT_NEAR(read, level, 2 * pixel) << "on the screen";
      else if (firstRow < 0)
        firstRow = screen.Row;
      else
        EXPECT_NEAR(screen.Row, firstRow, 1.5 / H) << "on the screen";
      // Below the plot (a range far above the level) the page holds it at its edge.
      if (std::fabs(screen.Row) >= 0.5) continue;
      THardcopyLayout l;
      l.GraphWidth = plot.Width();
      l.GraphHeight = H;
      THardcopyColumns page;
      PrepareSpectrumColumns(l, hardcopy->BuildView(4), 5, page);
      const TTraceTop printed = TopOf(page.Ends.data() + 2, l.GraphWidth - 1, l.GraphHeight);
      EXPECT_NEAR(printed.Row, screen.Row, 2.0 / H) << "on the page";
    }
  }
}

namespace {
// The value a time-trace stroke stands at on its channel's axis: the middle
// of its strokes over the columns, read through the axis's label values
// (label i i divisions of H/8 above the middle, where strokes count from).
double ValueOnAxis(const int32_t *ends, int columns, int height, const TVerticalAxis &axis) {
  std::vector<int32_t> rows(ends, ends + 2 * columns);
  std::nth_element(rows.begin(), rows.begin() + columns, rows.end());
  const double step = double(axis.LabelValue(1) - axis.LabelValue(0));
  return double(axis.LabelValue(0)) - rows[size_t(columns)] / (height / 8.0) * step;
}
double ValueOnAxis(const TGraphDisplay &plot, int trace, const TVerticalAxis &axis) {
  return ValueOnAxis(plot.TracePoints[size_t(trace)].data(), plot.Width() - 3, plot.Height(), axis);
}
// A voltmeter log of channel 1 only, a line a second, as its files hold it:
// the live settings with the display's units gain, and the lines.
void WriteChannelOneLog(const std::string &base, const TSettings &live, const TSettings &refs, double unitsGain,
                        const std::vector<double> &values) {
  TSettings geg;
  live.CopyTo(geg);
  geg.dtActiveDevice = dtVolt;
  geg.VoltLogStartMoment = 46000;
  geg.VoltLogStopMoment = 46000 + double(values.size()) / 86400;
  ASSERT_TRUE(geg.SaveToFile(base + ".GEG"));
  ASSERT_TRUE(refs.SaveToFile(base + ".REF"));
  std::ofstream g(base + ".GEG", std::ios::app | std::ios::binary);
  g << "[Voltmeter display 1,1]\r\nMeasurement=Mean\r\nUnits gain=" << unitsGain << "\r\n";
  for (const char *d : {"1,2", "2,1", "2,2", "3,1", "3,2"}) g << "[Voltmeter display " << d << "]\r\nShow display=False\r\n";
  std::ofstream f(base + ".DAT", std::ios::binary);
  f << "Date          Time          Display 1,1 \t\r\n";
  char line[128];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(line, sizeof line, "15-12-2026    12:%02zu:%02zu      %s \r\n", i / 60, i % 60, CFixed(values[i], 4, -11).c_str());
    f << line;
  }
}
}  // namespace

// A channel's values with a units gain and a DC level: a log taken at each
// pair and read back into the scope and the recorder, and the live scope
// measuring a known DC through the same settings, stand on the channel's
// axis at the value logged or measured (volts with the level, times the
// units gain).
TEST_F(HeldRecordTest, AChannelStandsAtItsValueOnItsAxisWhateverItsUnitsGainAndDcLevel) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  ASSERT_TRUE(hw.bHasDCLevel);
  // A range that holds 0.5 V about every level.
  const double range = RangeAtLeast(2.2);
  ASSERT_GT(range, 0);
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [](const std::string &) {};
  int n = 0;
  for (const double gain : {1.0, 2.0, -0.5})
    for (const double level : {0.0, 1.0, -1.6}) {
      SCOPED_TRACE("units gain " + std::to_string(gain) + ", DC level " + std::to_string(level) + " V");
      HoldChannelOne(range, level, gain, 0);
      // A log of a constant a third of the range above the level.
      const double logged = gain * (level + range / 3);
      const std::string base = progDir.filePath(QString("ug%1").arg(++n)).toStdString();
      ASSERT_NO_FATAL_FAILURE(WriteChannelOneLog(base, s, *main->ReferenceSetting, gain, std::vector<double>(5, logged)));
      for (const int kind : {1, 3}) {
        SCOPED_TRACE(kind == 1 ? "the log in the scope" : "the log in the recorder");
        if (kind == 1) Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
        else Press(main->TransButton, true, &TMainWindow::TransButtonClick);
        main->ChooseFile = [base](auto &&...) { return base + ".DAT"; };
        main->OpenDataFile(uint8_t(kind), mCh1, rmNone);
        QCoreApplication::processEvents();
        TCompleteDisplay *d = nullptr;
        if (kind == 1) {
          realScope->UpdateDisplay();
          d = realScope->Display;
        } else {
          realTrans->DrawChannels();
          d = realTrans->Display;
        }
        const TVerticalAxis &axis = *d->VerticalAxes[1];
        const double pixel = std::fabs(double(axis.LabelValue(1) - axis.LabelValue(0))) * 8 / d->GraphDisplay->Height();
        EXPECT_NEAR(ValueOnAxis(*d->GraphDisplay, 1, axis), logged, 1.5 * pixel) << "on the screen";
        // The page, on the axis as printed (its labels are the screen's).
        THardcopyLayout l;
        l.GraphWidth = d->GraphDisplay->Width();
        l.GraphHeight = d->GraphDisplay->Height();
        THardcopyColumns page;
        PrepareTraceColumns(l, hardcopy->BuildView(kind), 1, page);
        EXPECT_NEAR(ValueOnAxis(page.Ends.data() + 2, l.GraphWidth - 1, l.GraphHeight, axis), logged, 1.5 * pixel)
            << "on the page";
        if (kind == 1) Press(main->ScopeButton, false, &TMainWindow::ScopeButtonClick);
        else Press(main->TransButton, false, &TMainWindow::TransButtonClick);
      }
      // The live scope: 0.5 V in.
      {
        SCOPED_TRACE("live in the scope");
        Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
        s.HoldNotification();
        s.SetMeasureMode(mCh1);
        s.SetSensitivity(1, range);
        s.SetDCLevel(1, level);
        s.SetUnitsGain(1, gain);
        s.SetUnitsOffset(1, 0);
        s.SetRecordLength(1000);
        s.SetSampleFrequency(100000);
        ASSERT_GE(TakeTwoAndHold(), 2);
        realScope->UpdateDisplay();
        const TVerticalAxis &axis = *realScope->Display->VerticalAxes[1];
        const double pixel = std::fabs(double(axis.LabelValue(1) - axis.LabelValue(0))) * 8 / realScope->Display->GraphDisplay->Height();
        EXPECT_NEAR(ValueOnAxis(*realScope->Display->GraphDisplay, 1, axis), gain * 0.5, 1.5 * pixel + 0.02 * std::fabs(gain));
        Press(main->ScopeButton, false, &TMainWindow::ScopeButtonClick);
      }
    }
}


// A held record keeps the units it was taken in (gain, offset and text of a
// channel) while other units are chosen for the next record: in the scope
// and in the recorder, its trace stands at its own value on an axis labelled
// in its units, the cursor readouts stay, and the page and a set saved
// again carry its units. The values are worked out here from the input.
TEST_F(HeldRecordTest, AHeldRecordIsShownPrintedAndSavedInItsOwnUnitsWhateverUnitsAreChosenNext) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  ASSERT_TRUE(main->Hardware->bHasDCLevel);
  const double range = RangeAtLeast(2.2), level = 1, input = 0.5;
  ASSERT_GT(range, 0);
  const double gain = 2, offset = 0.3;
  const std::string units = "mA";
  // The record's units: the level at the axis's middle, a division a
  // quarter of the range, the input where the trace stands.
  const double middle = offset + gain * level, division = gain * range / 4, value = offset + gain * input;
  const std::string saved = progDir.filePath("units.dat").toStdString();
  for (const int kind : {1, 3}) {
    SCOPED_TRACE(kind == 1 ? "scope" : "recorder");
    Press(main->TransButton, kind == 3, &TMainWindow::TransButtonClick);
    Press(main->ScopeButton, kind == 1, &TMainWindow::ScopeButtonClick);
    HoldChannelOne(range, level, gain, offset);
    s.SetUnits(1, units);
    ShowWholeRecordWithCursors();
    TCompleteDisplay *d = nullptr;
    QLabel *label = nullptr;
    TVoltmeterValuesWindow *values = nullptr;
    auto redraw = [&] {
      QCoreApplication::processEvents();
      if (kind == 1) realScope->UpdateDisplay();
      else realTrans->DrawChannels();
      if (kind == 1) realScope->UpdateCursorValues();
      else realTrans->UpdateCursorValues();
    };
    if (kind == 1) {
      s.HoldNotification();
      s.SetRecordLength(1000);
      s.SetSampleFrequency(100000);
      ASSERT_GE(TakeTwoAndHold(), 2);
      d = realScope->Display;
      label = realScope->UnitLabels[1];
      values = realScope->ValuesLink()->Window();
    } else {
      s.HoldNotification();
      s.SetTransSampleTime(0.01L);
      s.SetRecordLength(64);
      s.ReleaseNotification();
      clock.SetAutoStep(300000);
      realTrans->StartButtonClick();
      ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
      clock.SetAutoStep(2000);
      d = realTrans->Display;
      label = realTrans->UnitLabels[1];
      values = static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window();
    }
    ASSERT_TRUE(values->isVisible());
    values->SetChannel(1);
    redraw();
    const std::string readouts = GridTexts(*values).join(" | ").toStdString();

    const struct {
      const char *name;
      std::function<void()> act;
    } steps[] = {
        {"as taken", [] {}},
        {"units gain", [&] { s.SetUnitsGain(1, -0.5L); }},
        {"units offset", [&] { s.SetUnitsOffset(1, 7); }},
        {"units text", [&] { s.SetUnits(1, "V"); }},
    };
    for (const auto &step : steps) {
      SCOPED_TRACE(step.name);
      step.act();
      redraw();
      const TVerticalAxis &axis = *d->VerticalAxes[1];
      EXPECT_NEAR(double(axis.LabelValue(0)), middle, 1e-9);
      EXPECT_NEAR(double(axis.LabelValue(4)), middle + 4 * division, 1e-9);
      const double pixel = division * 8 / d->GraphDisplay->Height();
      EXPECT_NEAR(ValueOnAxis(*d->GraphDisplay, 1, axis), value, 1.5 * pixel + 0.02 * gain) << "on the screen";
      EXPECT_TRUE(label->text().contains(QString::fromStdString(units))) << label->text().toStdString();
      EXPECT_EQ(GridTexts(*values).join(" | ").toStdString(), readouts);
      // The page, on the axis as printed.
      THardcopyLayout l;
      l.GraphWidth = d->GraphDisplay->Width();
      l.GraphHeight = d->GraphDisplay->Height();
      THardcopyColumns page;
      const THardcopyView view = hardcopy->BuildView(kind);
      PrepareTraceColumns(l, view, 1, page);
      EXPECT_NEAR(ValueOnAxis(page.Ends.data() + 2, l.GraphWidth - 1, l.GraphHeight, axis), value, 1.5 * pixel + 0.02 * gain)
          << "on the page";
      EXPECT_EQ(view.Units[1].toStdString(), units);
      // A set saved from the menu.
      main->ChooseFile = [&](auto &&...) { return saved; };
      main->SaveDataFile(uint8_t(kind));
      main->ChooseFile = nullptr;
      TSettings geg;
      ASSERT_TRUE(geg.LoadFromFile(progDir.filePath("units.GEG").toStdString(), 15));
      EXPECT_EQ(double(geg.GetUnitsGain(1)), gain);
      EXPECT_EQ(double(geg.GetUnitsOffset(1)), offset);
      EXPECT_EQ(geg.GetUnits(1), units);
    }
    // The next record is taken in the units chosen.
    s.SetUnitsGain(1, gain);
    s.SetUnitsOffset(1, offset);
    s.SetUnits(1, units);
  }
}

// A voltmeter log read back into the recorder, then the scope opened over it
// by its button (its first showing zooms the live time base) and sized by the
// window system, with the voltmeter open or not and records taken before the
// read or not: the scope draws every logged line at its own moment and value
// on its axes (the log's units gain and DC level, its pace and length), on
// the plot as it is now.
TEST_F(HeldRecordTest, TheScopeOpenedOverALogReadByTheRecorderDrawsItAsLogged) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  const double range = RangeAtLeast(0.8);
  ASSERT_GT(range, 0);
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [](const std::string &) {};
  // Channel 1 at a DC level of 1 V on its fixed range; the voltmeter's
  // display of it multiplies by 2, so its log's values are 2 x the volts.
  const double level = 1, gain = 2;
  HoldChannelOne(range, level, 1, 0);
  constexpr int kLines = 29;
  std::vector<double> logged;
  for (int i = 0; i < kLines; ++i) logged.push_back(gain * level + 1.5 * std::sin(0.35 * i));
  const std::string base = progDir.filePath("held29").toStdString();
  ASSERT_NO_FATAL_FAILURE(WriteChannelOneLog(base, s, *main->ReferenceSetting, gain, logged));
  struct TOrder {
    const char *name;
    bool voltmeter, records;
  };
  for (const TOrder order : {TOrder{"the voltmeter closed", false, false}, TOrder{"the voltmeter open", true, false},
                             TOrder{"the voltmeter open, measuring", true, true}}) {
    SCOPED_TRACE(order.name);
    // The scope unopened so far, as after a start.
    if (realScope->isVisible()) Press(main->ScopeButton, false, &TMainWindow::ScopeButtonClick);
    main->ScopeFirstShow = true;
    TSettings &live = *main->Setting;
    live.HoldNotification();
    live.SetMeasureMode(mCh1);
    live.SetAutoRanging(1, false);
    live.SetSensitivity(1, range);
    live.SetDCLevel(1, level);
    live.SetUnitsGain(1, 1);
    live.ReleaseNotification();
    if (order.voltmeter) Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
    if (order.records) {
      live.SetAcquisitionMode(amContinuous);
      ASSERT_GE(Pump(2, 400), 2);
    }
    Press(main->TransButton, true, &TMainWindow::TransButtonClick);
    main->ChooseFile = [base](auto &&...) { return base + ".DAT"; };
    main->OpenDataFile(3, mCh1, rmNone);
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->DataFileLoaded);
    ASSERT_EQ(main->MeasurementSetting->lRecordLength(), kLines);
    Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    ASSERT_TRUE(realScope->isVisible());
    // The window system places the window at its own size once it is shown.
    realScope->resize(realScope->width() + 300, realScope->height() + 200);
    QCoreApplication::processEvents();
    TCompleteDisplay &d = *realScope->Display;
    const TVerticalAxis &axis = *d.VerticalAxes[1];
    const int height = d.GraphDisplay->Height(), columns = d.GraphDisplay->Width() - 3;
    const std::vector<int32_t> &ends = d.GraphDisplay->TracePoints[1];
    ASSERT_GE(ends.size(), size_t(2 * columns));
    const double step = double(axis.LabelValue(1) - axis.LabelValue(0)), pixel = std::fabs(step) * 8 / height;
    auto valueOf = [&](int32_t row) { return double(axis.LabelValue(0)) - row / (height / 8.0) * step; };
    // The time axis as labelled: its first and last label, in seconds.
    const auto times = LabelTexts(d.HorizontalAxis->Labels);
    ASSERT_EQ(times.size(), 11u);
    const double t0 = CNumber(times[0]), t10 = CNumber(times[10]);
    ASSERT_GT(t10, t0) << times[0] << " " << times[10];
    int checked = 0;
    std::string wrong;
    for (int i = 0; i < kLines; ++i) {
      const double t = i;  // a line a second, the first at 0 s
      if (t < t0 || t > t10) continue;
      // The ten divisions span the plot less its two edge pixels.
      const int c = int(std::lround((t - t0) / (t10 - t0) * (columns + 1)));
      double lo = 1e300, hi = -1e300;
      for (int k = std::max(0, c - 1); k <= std::min(columns - 1, c + 1); ++k)
        for (int e : {0, 1}) {
          const double v = valueOf(ends[size_t(2 * k + e)]);
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      ++checked;
      const double v = logged[size_t(i)];
      if (v < std::min(lo, hi) - 1.5 * pixel || v > std::max(lo, hi) + 1.5 * pixel)
        wrong += " line " + std::to_string(i) + " logged " + std::to_string(v) + " drawn " + std::to_string(lo) + ".." +
                 std::to_string(hi) + ";";
    }
    EXPECT_GE(checked, 5) << times[0] << " .. " << times[10];
    EXPECT_EQ(wrong, "") << "axis " << times[0] << " .. " << times[10] << ", " << double(axis.LabelValue(-4)) << " .. "
                         << double(axis.LabelValue(4));
    EXPECT_EQ(realScope->Readout->GetReadoutText(1).toStdString().substr(0, 2), "29");
    Press(main->TransButton, false, &TMainWindow::TransButtonClick);
    if (order.voltmeter) Press(main->VoltButton, false, &TMainWindow::VoltButtonClick);
  }
}
// Units read from a settings file with control bytes in them are shown with
// those bytes escaped, in the scope's, the recorder's and the spectrum's
// channel labels and on the page, never raw.
TEST_F(HeldRecordTest, ControlBytesInAChannelsUnitsAreShownEscaped) {
  StartProgram();
  TSettings &s = *main->Setting;
  const std::string base = progDir.filePath("esc").toStdString();
  TSettings file;
  s.CopyTo(file);
  file.SetUnits(1, "\x1b[31m");
  ASSERT_TRUE(file.SaveToFile(base + ".SET"));
  s.LoadFromFile(base + ".SET", 15);
  ASSERT_EQ(s.GetUnits(1), "\x1b[31m");
  const auto clean = [](const QString &t) {
    for (const QChar c : t)
      if (c.category() == QChar::Other_Control && c != QLatin1Char('\n')) return false;
    return t.contains("\\x1B[31m");
  };
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  QCoreApplication::processEvents();
  EXPECT_TRUE(clean(realScope->UnitLabels[1]->text())) << realScope->UnitLabels[1]->text().toStdString();
  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  QCoreApplication::processEvents();
  EXPECT_TRUE(clean(realTrans->UnitLabels[1]->text())) << realTrans->UnitLabels[1]->text().toStdString();
  OpenSpectrum();
  QCoreApplication::processEvents();
  EXPECT_TRUE(clean(realSpectrum->UnitLabels[1]->text())) << realSpectrum->UnitLabels[1]->text().toStdString();
  Pump(2);
  for (const int kind : {1, 3}) EXPECT_TRUE(clean(hardcopy->BuildView(kind).Units[1])) << kind;
}

// The readout bar names the record on screen, as its page does: a set of
// 2000 samples at 100 kS/s held in the scope and read into the recorder
// while the next record is set to 500 samples at 50 kS/s (22 in the
// recorder, 0.5 s apart).
TEST_F(HeldRecordTest, TheReadoutBarNamesTheRecordOnScreen) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  const double range = RangeAtLeast(1);
  s.MeasureMoment = 45000.25;  // the set's moment
  const TFileRecord set = WriteSet("readout.dat", false, 2000, 1e5, {0, range, range}, ptSamples, 0);
  s.MeasureMoment = 0;
  int32_t exponent = 0;
  const std::string rate = FormatWithSIPrefix(1e5, 2, exponent);
  const auto windows = TimeWindows();
  for (const auto &w : windows) {
    SCOPED_TRACE(w.Name);
    Press(w.Button, true, w.Click);
    // The recorder's date and time fields as an earlier recording left them.
    const TDateTime earlier = 40000.5;
    if (w.Kind == 3) realTrans->SetStartTime(earlier);
    main->ChooseFile = [&](auto &&...) { return set.name; };
    if (w.Kind == 1) main->OpenDataFile(uint8_t(w.Kind), mCh12, rmNone);
    else realTrans->ReadWavButtonClick();
    QCoreApplication::processEvents();
    if (w.Kind == 3) {
      const TDateTime read = main->MeasurementSetting->MeasureMoment;
      ASSERT_EQ(read, 45000.25);
      EXPECT_EQ(realTrans->Readout->GetReadoutText(4).toStdString(), FormatDateTime("dd/mm/yyyy", read));
      EXPECT_EQ(realTrans->Readout->GetReadoutText(5).toStdString(), FormatDateTime("hh:nn:ss", read));
    }
    s.HoldNotification();
    s.SetRecordLength(w.Kind == 1 ? 500 : 22);
    s.SetSampleFrequency(50000);
    s.SetTransSampleTime(0.5L);
    s.ReleaseNotification();
    QCoreApplication::processEvents();
    TScopeReadoutBar *bar = w.Kind == 1 ? realScope->Readout : realTrans->Readout;
    if (w.Kind == 1) realScope->UpdateDisplay();
    else realTrans->DrawChannels();
    EXPECT_EQ(bar->GetReadoutText(1).toStdString().substr(0, 5), "2000 ");
    if (w.Kind == 1) EXPECT_EQ(bar->GetReadoutText(0).toStdString().substr(0, rate.size()), rate);
    else EXPECT_EQ(bar->GetReadoutText(0).toStdString().substr(0, 4), "10.0");
    for (const int field : {0, 1}) {
      const std::string page = w.Kind == 1 ? realScope->HardcopyReadout(field) : realTrans->HardcopyReadout(field);
      EXPECT_EQ(page, bar->GetReadoutText(field).toStdString()) << field;
    }
    Press(w.Button, false, w.Click);
  }
}

// The trigger-position bar over a held record stands where that record's
// trigger is, on its own length, whatever the next record is set to: a set
// of 2000 samples at 100 kS/s with 500 before its trigger (in each kind)
// while the next record is set to 500 samples at 50 kS/s. Moved there by the
// user, the slider stays where it was put, also through a redraw and a new
// layout, and gives the next record its trigger at the same share of it; its
// buttons add up step by step. The record then taken stands under it.
TEST_F(HeldRecordTest, TheTriggerBarStandsOverTheRecordOnScreen) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  const TSettings &m = *main->MeasurementSetting;
  TTriggerPosBar &bar = *realScope->TriggerPosBar1;
  const double range = RangeAtLeast(1);
  // The slider's place as a share of its track, and a pixel of it.
  auto span = [&] { return bar.TrackLength() - bar.Slider()->width(); };
  auto share = [&] { return double(bar.Slider()->x() - bar.TrackStart()) / span(); };
  auto redrawn = [&] {
    QCoreApplication::processEvents();
    realScope->UpdateDisplay();
  };
  const struct {
    TPreTrigKind kind;
    Extended value;
  } kinds[] = {{ptSamples, 500}, {ptPercentage, 25}, {ptTime, 0.005L}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.kind));
    const TFileRecord set = WriteSet("trigger.dat", false, 2000, 1e5, {0, range, range}, k.kind, k.value);
    ASSERT_EQ(set.pre, 500);
    ASSERT_NO_FATAL_FAILURE(OpenSetInScope(set.name));
    s.HoldNotification();
    s.SetRecordLength(500);
    s.SetSampleFrequency(50000);
    s.ReleaseNotification();
    redrawn();
    EXPECT_NEAR(share(), 0.25, 1.0 / span());
    EXPECT_EQ(bar.PostSamples, 1500);

    // Dragged to about three fifths of the record.
    bar.SliderPressed();
    bar.SliderMoved(int(0.6 * span()) - (bar.Slider()->x() - bar.TrackStart()));
    bar.SliderReleased();
    redrawn();
    const double put = share();
    EXPECT_NEAR(put, 0.6, 0.06);
    EXPECT_NEAR(double(s.lPreSamples()), put * 500, 1);
    for (int width : {790, 892}) {
      realScope->resize(width, realScope->height());
      redrawn();
      EXPECT_NEAR(share(), put, 1.0 / span()) << width;
    }
    // Two steps right, in percent of the record.
    bar.RightButton()->OnClick();
    redrawn();
    const Extended first = s.rPreTrigValue();
    EXPECT_EQ(s.ptPreTrigKind(), ptPercentage);
    bar.RightButton()->OnClick();
    redrawn();
    EXPECT_EQ(s.rPreTrigValue(), first + bar.FineStep());
    EXPECT_NEAR(share(), double(s.rPreTrigValue()) / 100, 1.0 / span());

    // The next record, taken with that split, stands under the slider.
    const int x = bar.Slider()->x();
    s.SetAcquisitionMode(amContinuous);
    ASSERT_GE(Pump(2), 2);
    s.SetAcquisitionMode(amHold);
    redrawn();
    EXPECT_EQ(m.lRecordLength(), 500);
    EXPECT_EQ(m.lPreSamples(), s.lPreSamples());
    EXPECT_EQ(bar.PostSamples, m.lPostSamples());
    EXPECT_EQ(bar.Slider()->x(), x);
  }
}

// A recording of 22 samples a second apart stopped after its fourth: the
// readout bar names the four samples held, as the page does.
TEST_F(HeldRecordTest, TheRecordersReadoutNamesARecordingStoppedEarly) {
  StartProgram();
  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  ASSERT_NO_FATAL_FAILURE(RecordStoppedAfterFour(mCh1));
  const int32_t taken = realTrans->ShownSetting()->lRecordLength();
  ASSERT_GE(taken, 4);
  ASSERT_LT(taken, 22);
  EXPECT_EQ(realTrans->Readout->GetReadoutText(1).toStdString().substr(0, std::to_string(taken).size() + 1),
            std::to_string(taken) + " ");
  EXPECT_EQ(realTrans->HardcopyReadout(1), realTrans->Readout->GetReadoutText(1).toStdString());
}

// The voltmeter opened alone over a record another window holds measures
// that record when it can, with the record's own split; a record too short
// for it (the recorder's four samples, a scope record triggered at its end,
// a set read with its trigger there) it does not show as its own
// acquisition's: it measures a record of its own, as a one shot in hold
// does (1000 samples after the trigger at its own rate), then stands still
// again. Every display shows what the samples of the record measured give,
// and no warning of too few samples stands over its own acquisition.
TEST_F(HeldRecordTest, TheVoltmeterOpenedOverAnotherWindowsHeldRecordMeasuresARecordLongEnough) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=dc,offset=-0.3,noise=0", 1);
  StartProgram();
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  for (int ch = 1; ch <= 2; ++ch) s.SetCoupling(ch, 1);  // DC
  const double range = RangeAtLeast(1);
  const TFileRecord set = WriteSet("held.dat", false, 2000, 1e5, {0, range, range}, ptSamples, 1997);
  auto scopeRecord = [&](int32_t length, TPreTrigKind kind, Extended pre) {
    s.HoldNotification();
    s.SetRecordLength(length);
    s.SetSampleFrequency(1e6);
    s.SetPreTrigKind(kind);
    s.SetPreTrigValue(pre);
    EXPECT_GE(TakeTwoAndHold(), 2);
  };
  const struct {
    const char *name;
    QToolButton *button;
    void (TMainWindow::*click)();
    std::function<void()> hold;
    bool ownRecord;  // the held one too short for the meter
  } cases[] = {
      {"the recorder's four samples", main->TransButton, &TMainWindow::TransButtonClick,
       [&] { ASSERT_NO_FATAL_FAILURE(RecordStoppedAfterFour(mCh12)); }, true},
      {"the scope's record triggered 3 samples before its end", main->ScopeButton, &TMainWindow::ScopeButtonClick,
       [&] { scopeRecord(1000, ptSamples, 997); }, true},
      {"the scope's record", main->ScopeButton, &TMainWindow::ScopeButtonClick,
       [&] { scopeRecord(4096, ptPercentage, 50); }, false},
      {"the spectrum analyser's record", main->SpectrumButton, &TMainWindow::SpectrumButtonClick,
       [&] {
         s.HoldNotification();
         EXPECT_GE(TakeTwoAndHold(), 2);
       },
       false},
      {"a set read into the scope, its trigger 3 samples before its end", main->ScopeButton,
       &TMainWindow::ScopeButtonClick,
       [&] { ASSERT_NO_FATAL_FAILURE(OpenSetInScope(set.name)); }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    s.SetMeasureMode(mCh12);
    Press(c.button, true, c.click);
    ASSERT_NO_FATAL_FAILURE(c.hold());
    s.SetAcquisitionMode(amHold);
    Press(c.button, false, c.click);
    TSettings held;
    main->MeasurementSetting->CopyTo(held);
    ASSERT_EQ(held.lPostSamples() < 5, c.ownRecord);
    const int before = records;
    Press(main->VoltButton, true, &TMainWindow::VoltButtonClick);
    Activate(realVolt.get());
    EXPECT_FALSE(realVolt->NumberOfSamplesToSmallPanel->isVisible());
    // A series taken (a rate the automatic range moves to starts it anew),
    // it holds: no record for a while.
    for (int i = 0; i < 100 && !(s.amAcquisitionMode() == amHold && Pump(1, 50) == 0); ++i) Pump(1);
    ASSERT_EQ(s.amAcquisitionMode(), amHold);
    EXPECT_EQ(records > before, c.ownRecord);

    const TSettings &m = *main->MeasurementSetting;
    if (c.ownRecord) {
      EXPECT_EQ(m.lRecordLength(), 1000);
      EXPECT_EQ(m.lPostSamples(), 1000);
      EXPECT_EQ(double(m.rSampleFrequency()), double(s.rSampleFrequency()));
    } else {
      EXPECT_EQ(m.lRecordLength(), held.lRecordLength());
      EXPECT_EQ(m.lPostSamples(), held.lPostSamples());
      EXPECT_EQ(double(m.rSampleFrequency()), double(held.rSampleFrequency()));
    }
    EXPECT_FALSE(realVolt->NumberOfSamplesToSmallPanel->isVisible());
    for (int ch = 1; ch <= 2; ++ch) {
      // True RMS, peak-peak and mean of the volts after the record's trigger.
      const double sens = double(m.GetSensitivity(ch));
      double sum = 0, squares = 0, lo = 1e9, hi = -1e9;
      for (int32_t i = m.lRecordLength() - m.lPostSamples(); i < m.lRecordLength(); ++i) {
        const double v = (hw.pSamples[ch][i] - 32767.0) / 32767 * sens;
        sum += v;
        squares += v * v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      const double n = m.lPostSamples();
      const std::array<double, 3> wanted = {std::sqrt(squares / n), hi - lo, sum / n};
      EXPECT_NEAR(wanted[2], ch == 1 ? 0.5 : -0.3, 0.05) << ch;  // the box's DC inputs, on an 8-bit converter
      for (int d = 1; d <= 3; ++d) {
        const TVoltDisplay &shown = *realVolt->DisplayControls[ch][d].Display;
        const QString digits = shown.Digits->Shown().simplified().remove(' ');
        EXPECT_TRUE(shown.DigitText().isEmpty()) << ch << "," << d << ": " << shown.DigitText().toStdString();
        const int decimals = shown.Digits->NumberOfDigitsAfterSeparator();
        EXPECT_NEAR(digits.toDouble(), wanted[size_t(d - 1)], 0.5 * std::pow(10.0, -decimals) + 2 * sens / 32767)
            << ch << "," << d << ": " << digits.toStdString();
      }
    }
    Press(main->VoltButton, false, &TMainWindow::VoltButtonClick);
  }
}

// A window's caption names a set only while it shows that set's record: a
// live measurement in the scope, a recording in the recorder (which the
// scope then shows) and the recorder's Erase each leave no set named. A
// name with a control character is shown escaped.
TEST_F(HeldRecordTest, ACaptionNamesASetOnlyWhileItsRecordIsShown) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  const double range = RangeAtLeast(1);
  const TFileRecord set = WriteSet("cap\x01tion.dat", false, 1000, 1e5, {0, range, range}, ptSamples, 0);
  const auto open = [&](int kind) {
    main->ChooseFile = [&](auto &&...) { return set.name; };
    main->OpenDataFile(uint8_t(kind), mCh12, rmNone);
    QCoreApplication::processEvents();
  };
  const auto namesSet = [](const QWidget &w) { return w.windowTitle().contains("cap\\x01tion"); };
  const auto raw = [](const QWidget &w) { return w.windowTitle().contains(QChar(1)); };
  // The scope: the set, then a live measurement.
  open(1);
  EXPECT_TRUE(namesSet(*realScope)) << realScope->windowTitle().toStdString();
  EXPECT_FALSE(raw(*realScope));
  s.SetAcquisitionMode(amContinuous);
  ASSERT_GE(Pump(2), 2);
  s.SetAcquisitionMode(amHold);
  QCoreApplication::processEvents();
  EXPECT_FALSE(realScope->windowTitle().contains('(')) << realScope->windowTitle().toStdString();
  // The set in the scope again, then a recording in the recorder.
  open(1);
  ASSERT_TRUE(namesSet(*realScope));
  Press(main->TransButton, true, &TMainWindow::TransButtonClick);
  open(3);
  EXPECT_TRUE(namesSet(*realTrans)) << realTrans->windowTitle().toStdString();
  s.HoldNotification();
  s.SetTransSampleTime(0.01L);
  s.SetRecordLength(16);
  s.ReleaseNotification();
  clock.SetAutoStep(300000);
  realTrans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  clock.SetAutoStep(2000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(realTrans->windowTitle().contains('(')) << realTrans->windowTitle().toStdString();
  EXPECT_FALSE(realScope->windowTitle().contains('(')) << realScope->windowTitle().toStdString();
  // The set in the recorder, then Erase.
  open(3);
  ASSERT_TRUE(namesSet(*realTrans));
  realTrans->EraseButtonClick();
  QCoreApplication::processEvents();
  EXPECT_FALSE(realTrans->windowTitle().contains('(')) << realTrans->windowTitle().toStdString();
}

// A spectrum line's level is one figure in every output, whatever the form
// and units it is shown in and whatever record is on screen: a sine of 0.25 V
// on a line of its own (1000.98 Hz at 50 kS/s over 4096 samples) on the
// 0.4 V range, and reference 1 copied from it on a range five times that,
// shown (scaled) on channel 1's axis. For each state (the record just taken,
// held while the next is set to another rate and to every range in turn, a
// set saved and read back), each vertical form and units the record is taken
// in (V at units gain 1, 2 and -0.5 and at a units offset, dBV at units gain
// 1 and -0.5, dBmV; other units chosen since) and each frequency axis
// (linear, logarithmic, octave bands): the peak read on the screen through
// the axis labels, the page's peak, the cursor readout at the peak line and
// the saved table's peak value equal the level computed here from the
// samples (a DFT at the line), in the record's units on the axis (the table
// in V or dBV); the saved set holds the samples and those units.
TEST_F(HeldRecordTest, ASpectrumLineReadsOneLevelInEveryFormOnScreenPageReadoutAndTable) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000.9765625,ampl=0.25,noise=0", 1);
  StartProgram();
  TSettings &s = *main->Setting;
  OpenSpectrum();
  TKV520 &hw = *main->Hardware;
  constexpr int N = 4096;
  const double range = RangeAtLeast(0.3), refRange = RangeAtLeast(4 * range);
  ASSERT_GT(refRange, range);
  const auto take = [&](double sensitivity, double rate) {
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetAutoRanging(1, false);
    s.SetSensitivity(1, sensitivity);
    s.SetSampleFrequency(rate);
    s.SetRecordLength(N);
    s.SetPreTrigValue(0);
    s.SetPostSamples(N);
    s.SetWindowtype(wtRectangle);
    s.SetSpectrumCursorType(ctLargeCursors);
    s.SetScaleReferences(true);
    return TakeTwoAndHold();
  };
  ASSERT_GE(take(refRange, 50000), 2);
  realSpectrum->CopyToRefButtonClick();
  // The largest amplitude of a line near the sine's, volts peak, from codes
  // on a range.
  const auto amplitude = [](const uint16_t *codes, double sensitivity) {
    double best = 0;
    for (int j = 78; j <= 86; ++j) {
      std::complex<double> x = 0;
      for (int n = 0; n < N; ++n) x += (codes[n] - 32767.0) / 32767 * sensitivity * std::polar(1.0, -2 * M_PI * j * n / N);
      best = std::max(best, 2 * std::abs(x) / N);
    }
    return best;
  };
  const double refLevel = amplitude(main->RefData[1], double(main->ReferenceSetting->GetSensitivity(1)));
  ASSERT_NEAR(refLevel, 0.25, 0.01);

  const struct {
    const char *name;
    TAxisType vertical;
    double gain, offset;
  } forms[] = {{"V", atLin, 1, 0},      {"V, units gain 2", atLin, 2, 0}, {"V, units gain -0.5", atLin, -0.5, 0},
               {"V, units offset 1", atLin, 1, 1}, {"dBV", atLog, 1, 0},   {"dBV, units gain -0.5", atLog, -0.5, 0},
               {"dBmV", atLog, 1, 60}};
  const std::string saved = progDir.filePath("line.DAT").toStdString(), set = progDir.filePath("set.DAT").toStdString();
  const struct {
    const char *name;
    std::function<void()> reach;
    bool everyLiveRange;
  } states[] = {
      {"the record just taken",
       [&] {
         ASSERT_GE(take(range, 50000), 2);
         s.SetReferenceMode(rmRef1);
       },
       false},
      {"held while the next record is set to another rate and to every range",
       [&] { s.SetSampleFrequency(25000); }, true},
      {"a set saved and read back",
       [&] {
         s.HoldNotification();
         s.SetSpectrumHorAxisType(atLinear);
         s.ReleaseNotification();
         main->ChooseFile = [&](auto &&...) { return set; };
         main->SaveDataFile(4);
         ASSERT_GE(take(refRange, 25000), 2);
         main->ChooseFile = [&](auto &&...) { return set; };
         main->OpenDataFile(4, mCh1, rmNone);
         ASSERT_TRUE(main->DataFileLoaded);
         s.SetReferenceMode(rmRef1);
       },
       false},
  };
  const TGraphDisplay &plot = *realSpectrum->Display->GraphDisplay;
  const TVerticalAxis &axis = *realSpectrum->Display->VerticalAxes[1];
  TSpectrumValuesWindow &values = *realSpectrum->SpectrumValuesWindow();
  int liveRange = 0;
  // Each form's units are those the record is taken, saved and read in;
  // units chosen afterwards name the next record and change nothing shown.
  for (const auto &f : forms) {
    SCOPED_TRACE(f.name);
    s.HoldNotification();
    s.SetSpectrumUnitsGain(1, f.gain);
    s.SetSpectrumUnitsOffset(1, f.offset);
    s.ReleaseNotification();
    for (const auto &state : states) {
      SCOPED_TRACE(state.name);
      ASSERT_NO_FATAL_FAILURE(state.reach());
      const TSettings &m = *main->MeasurementSetting;
      ASSERT_EQ(double(m.GetSensitivity(1)), range);
      const double level = amplitude(hw.pSamples[1], range);
      ASSERT_NEAR(level, 0.25, 0.01);
      for (const TSpectrumAxisType frequencies : {atLinear, atLogarithmic, atOctaves}) {
        SCOPED_TRACE(testing::Message() << "frequency axis " << int(frequencies));
        s.HoldNotification();
        s.SetAxisType(1, f.vertical);
        s.SetSpectrumUnitsGain(1, 3 - f.gain);
        s.SetSpectrumUnitsOffset(1, f.offset + 7);
        s.SetSpectrumHorAxisType(frequencies);
        if (state.everyLiveRange) s.SetSensitivity(1, hw.GetSensitivityRange(1 + liveRange++ % hw.nRanges));
        s.ReleaseNotification();
        QCoreApplication::processEvents();
        realSpectrum->DrawSpectrum();
        const bool db = f.vertical == atLog;
        // A level as the table lists it, and in the axis's units.
        const auto listed = [&](double volts) { return db ? 20 * std::log10(volts) : volts; };
        const auto inUnits = [&](double volts) {
          return db ? 20 * std::log10(volts) + 20 * std::log10(std::fabs(f.gain)) + f.offset : f.offset + f.gain * volts;
        };
        const int H = plot.Height();
        const double step = double(axis.LabelValue(1) - axis.LabelValue(0)), pixel = std::fabs(step) * 8 / H;
        const auto onAxis = [&](double row) { return double(axis.LabelValue(0)) - row * 8 * step; };
        THardcopyLayout l;
        l.GraphWidth = plot.Width();
        l.GraphHeight = H;
        for (const int k : {1, 5}) {
          SCOPED_TRACE(k == 1 ? "channel 1" : "reference 1");
          const double wanted = k == 1 ? level : refLevel;
          const TTraceTop screen = TopOf(plot.TracePoints[size_t(k)].data(), plot.Width() - 3, H);
          EXPECT_NEAR(onAxis(screen.Row), inUnits(wanted), 1.5 * pixel) << "on the screen";
          THardcopyColumns page;
          PrepareSpectrumColumns(l, hardcopy->BuildView(4), k, page);
          const TTraceTop printed = TopOf(page.Ends.data() + 2, l.GraphWidth - 1, l.GraphHeight);
          EXPECT_NEAR(onAxis(printed.Row), inUnits(wanted), 1.5 * pixel) << "on the page";
        }
        main->ChooseFile = [&](auto &&...) { return saved; };
        main->SaveDataFile(4);
        const std::string table = ReadWholeFile(progDir.filePath("line.FFT").toStdString());
        const double resolution = db ? 0.002 : 2 * range / 65535;
        const TTableColumn channel = TableColumnOf(table, "Ch1"), reference = TableColumnOf(table, "Ref1");
        ASSERT_FALSE(channel.Value.empty());
        ASSERT_FALSE(reference.Value.empty());
        EXPECT_NEAR(channel.Value[channel.Peak()], listed(level), resolution) << "in the table";
        EXPECT_NEAR(reference.Value[reference.Peak()], listed(refLevel), db ? resolution : 2 * refRange / 65535)
            << "in the table";
        // The cursor readout at the peak line.
        values.SetChannel(1);
        TSpectrumValuesChannel &rows = values.State.Channels[1];
        rows.Rows.fill(false);
        rows.Rows[vrVoltLeft] = true;
        rows.ShowName = rows.ShowValue = rows.ShowUnit = true;
        rows.AutoTracking = true;
        values.LeftCursorLine = int32_t(channel.Peak());
        values.RightCursorLine = int32_t(channel.Peak()) + 1;
        values.UpdateValues();
        const auto cells = GridTexts(*values.StringGrid);
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_NEAR(CNumber(cells[1]), inUnits(level), 0.0005 + (db ? resolution : std::fabs(f.gain) * resolution))
            << "in the cursor readout, " << cells[1] << " " << cells[2];
      }
      // The set holds the record's samples, and the units it was shown in.
      TSettings geg;
      ASSERT_TRUE(geg.LoadFromFile(progDir.filePath("line.GEG").toStdString(), 15));
      EXPECT_EQ(double(geg.GetSpectrumUnitsGain(1)), f.gain);
      EXPECT_EQ(double(geg.GetSpectrumUnitsOffset(1)), f.offset);
      TDatReadRequest req;
      req.lFileRecordLength = req.lRecordLength = geg.lRecordLength();
      req.Scaling.Signals[1] = {geg.GetSensitivity(1), geg.GetUnitsGain(1), geg.GetUnitsOffset(1)};
      const TDatStaging read = geg.ftDataFileType == ftBinary ? ParseBinaryDat(ReadWholeFile(saved), req)
                                                              : ParseAsciiDat(ReadWholeFile(saved), req, DefaultFileTexts());
      EXPECT_EQ(read.Channels[0], std::vector<uint16_t>(hw.pSamples[1], hw.pSamples[1] + N));
      main->ChooseFile = nullptr;
    }
  }
  EXPECT_GE(liveRange, hw.nRanges);  // every range had its turn
}

namespace {

// A view of channel 1: display offset (a share of the range) and gain, and
// the units and invert the axis labels with.
struct TZoomView {
  const char *name;
  double offsetOfRange, gain;
  double unitsGain = 1, unitsOffset = 0;
  bool invert = false;
  // The box's rows, shares of the height: inside the range and the windows'
  // limits (a gain of 4, an offset of a range beyond the plot).
  double boxTop = 0.2, boxBottom = 0.75;
};

// Drags a zoom box on d from row y1 to row y2.
void DragZoomBox(TCompleteDisplay &d, int y1, int y2) {
  QWidget *box = d.ZoomBox;
  const QPointF from(box->width() / 4, y1), to(3 * box->width() / 4, y2);
  QMouseEvent press(QEvent::MouseButtonPress, from, box->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box, &release);
  QCoreApplication::processEvents();
}

}  // namespace

// In every window with a zoom box and every vertical view, a box dragged
// between two rows gives the view whose plot spans the values the axis showed
// at those rows: its ends, worked out from the new gain and offset alone,
// and its end labels.
TEST_F(HeldRecordTest, AZoomBoxFramesTheValuesItsRowsShowedInEveryView) {
  StartProgram();
  TSettings &s = *main->Setting;
  const TZoomView traceViews[] = {{"standard", 0, 1},         {"upper half", 0.5, 0.5}, {"lower half", -0.5, 0.5, 1, 0, false, 0.55, 0.9},
                                  {"user", 0.3, 1.6},         {"user, units", 0.3, 1.6, 2, 1},
                                  {"user, inverted", 0.3, 1.6, 2, 0.2, true}};
  const TZoomView spectrumViews[] = {{"standard", 0, 1}, {"full", 0, 2}, {"upper", 1, 1}, {"user", 0.2, 1.3},
                                     {"user, units", 0.2, 1.3, 2, 0.5}};
  // The values the axis shows at a plot row: its labels stand every eighth
  // of the height, division 0 in the middle.
  auto axisAt = [](const TCompleteDisplay &d, int y) {
    const TVerticalAxis &a = *d.VerticalAxes[1];
    const double step = double(a.LabelValue(1) - a.LabelValue(0));
    return double(a.LabelValue(0)) + (4 - 8.0 * y / d.ZoomBox->height()) * step;
  };
  // The values at the view's box rows, then the box dragged between them.
  auto dragBox = [&](TCompleteDisplay &d, const TZoomView &v) {
    QCoreApplication::processEvents();
    const int H = d.ZoomBox->height(), y1 = int(v.boxTop * H), y2 = int(v.boxBottom * H);
    const std::pair<double, double> before{axisAt(d, y1), axisAt(d, y2)};
    DragZoomBox(d, y1, y2);
    return before;
  };
  auto expectFramed = [&](const std::string &what, TCompleteDisplay &d, std::pair<double, double> ends,
                          double before1, double before2) {
    const double lo = std::min(before1, before2), hi = std::max(before1, before2), tol = 1e-6 * (hi - lo);
    EXPECT_NEAR(std::min(ends.first, ends.second), lo, tol) << what;
    EXPECT_NEAR(std::max(ends.first, ends.second), hi, tol) << what;
    const TVerticalAxis &a = *d.VerticalAxes[1];
    const double top = double(a.LabelValue(4)), bottom = double(a.LabelValue(-4));
    EXPECT_NEAR(std::min(top, bottom), lo, tol) << what << " (labels)";
    EXPECT_NEAR(std::max(top, bottom), hi, tol) << what << " (labels)";
  };
  struct TTraceWindow {
    const char *name;
    QToolButton *button;
    void (TMainWindow::*click)();
    TCompleteDisplay *display;
  };
  for (const TTraceWindow &w : {TTraceWindow{"scope", main->ScopeButton, &TMainWindow::ScopeButtonClick, realScope->Display},
                                TTraceWindow{"recorder", main->TransButton, &TMainWindow::TransButtonClick, realTrans->Display}}) {
    Press(w.button, true, w.click);
    TCompleteDisplay &d = *w.display;
    for (const TZoomView &v : traceViews) {
      const double S = double(s.GetSensitivity(1));
      s.SetUnitsGain(1, v.unitsGain);
      s.SetUnitsOffset(1, v.unitsOffset);
      s.SetInvert(1, v.invert ? itInvertOn : itInvertOff);
      s.SetOffset(1, v.offsetOfRange * S);
      s.SetGain(1, v.gain);
      const auto [before1, before2] = dragBox(d, v);
      // Divisions +-4 of a trace: units offset + units gain x (+-range - offset) / gain, inverted by the sign.
      const double G = double(s.GetGain(1)) * (v.invert ? -1 : 1), O = double(s.GetOffset(1));
      const std::pair<double, double> ends{v.unitsOffset + v.unitsGain * (S - O) / G,
                                           v.unitsOffset + v.unitsGain * (-S - O) / G};
      expectFramed(std::string(w.name) + " " + v.name, d, ends, before1, before2);
    }
    s.SetUnitsGain(1, 1);
    s.SetUnitsOffset(1, 0);
    s.SetInvert(1, itInvertOff);
    Press(w.button, false, w.click);
  }
  OpenSpectrum();
  TCompleteDisplay &d = *realSpectrum->Display;
  for (TAxisType axis : {atLin, atLog}) {
    s.SetAxisType(1, axis);
    for (const TZoomView &v : spectrumViews) {
      const double S = double(s.GetSensitivity(1));
      s.SetSpectrumUnitsGain(1, v.unitsGain);
      s.SetSpectrumUnitsOffset(1, v.unitsOffset);
      s.SetSpectrumOffset(1, v.offsetOfRange * S);
      s.SetSpectrumGain(1, v.gain);
      const auto [before1, before2] = dragBox(d, v);
      const double G = double(s.GetSpectrumGain(1)), O = double(s.GetSpectrumOffset(1));
      std::pair<double, double> ends;
      if (axis == atLin) {
        // Levels -offset/gain .. (2 x range - offset)/gain volts.
        ends = {v.unitsOffset + v.unitsGain * -O / G, v.unitsOffset + v.unitsGain * (2 * S - O) / G};
      } else {
        // 80/gain dB; at gain 1 and offset 0 the range's own dB +-40, the
        // labels on whole 5 dB; an offset of a range moves 40/gain dB.
        const double own = 20 * std::log10(S), labels = 5 * std::nearbyint(own / 5);
        const double bottom = labels + 20 * std::log10(v.unitsGain) + v.unitsOffset - 40 - 40 * O / (S * G);
        ends = {bottom, bottom + 80 / G};
      }
      expectFramed(std::string("spectrum ") + (axis == atLin ? "V " : "dB ") + v.name, d, ends, before1, before2);
    }
  }
}

// What a settings file or data set places stays placed. A file holds large
// cursors of every trace window, channel 1's of the scope at samples 600 and
// 999 of 1000 and the recorder's volt cursors at +-4 V on a range of 0.4 V,
// where its plot does not show them. Opened by the File menu, from outside,
// by the start-up's opener or as a data set's settings, then each window shown
// in turn on 100 samples with Cursor, Large cursors chosen there, a settings
// file saved then holds every cursor key as the file opened held it.
TEST_F(HeldRecordTest, CursorsASettingsFileOrDataSetPlacedStayPlacedWhateverWindowIsShown) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  TSettings &s = *main->Setting;
  TMenuContext &ctx = main->Hosts->Menus->Context();
  const struct {
    const char *name;
    TMenuWindow menu;
    TCursorBlock block;
    QToolButton *button;
    void (TMainWindow::*click)();
    int cursorMenu;
  } windows[] = {
      {"the scope", mwScope, cbScope, main->ScopeButton, &TMainWindow::ScopeButtonClick, 8},
      {"the recorder", mwTrans, cbTrans, main->TransButton, &TMainWindow::TransButtonClick, 8},
      {"the spectrum analyser", mwSpectrum, cbSpectrum, main->SpectrumButton, &TMainWindow::SpectrumButtonClick, 7},
  };
  auto closeAll = [&] {
    for (const auto &w : windows)
      if (w.button->isChecked()) Press(w.button, false, w.click);
  };
  // The file: every window's cursors placed apart from any default.
  closeAll();
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  s.SetMeasureMode(mCh12);
  s.SetAcquisitionMode(amHold);
  s.SetSampleFrequency(1e6);
  s.SetRecordLength(1000);
  s.SetSensitivity(1, RangeAtLeast(0.4));
  s.SetScopeCursorType(ctLargeCursors);
  s.SetTransCursorType(ctLargeCursors);
  s.SetSpectrumCursorType(ctLargeCursors);
  for (int ch = 1; ch <= 2; ++ch) {
    s.CursorBlocks[cbScope][ch] = {600, 999, 0.3L, -0.1L};
    s.CursorBlocks[cbTrans][ch] = {300, 700, 4.0L, -4.0L};
    s.CursorBlocks[cbSpectrum][ch] = {40, 90, 0.5L, 0.05L};
  }
  const std::string file = progDir.filePath("placed.SET").toStdString();
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(file));
  // The same cursors in a data set's settings.
  const std::string set = WriteSet("placed.dat", false, 1000, 1e6, {0, RangeAtLeast(0.4), 2}, ptPercentage, 0).name;
  const std::string setSettings = set.substr(0, set.size() - 3) + "GEG";
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(setSettings)));
  closeAll();
  auto cursorKeys = [](const std::string &name) {
    const TIniFile ini(name);
    std::map<std::string, std::string> keys;
    for (const char *section : {"Oscilloscope", "Transient Recorder", "Spectrum Analyzer"})
      for (const std::string &key : ini.ReadSection(section))
        if (key.find("Cursor") != std::string::npos) keys[std::string(section) + "/" + key] = ini.ReadString(section, key, "");
    return keys;
  };
  ASSERT_EQ(cursorKeys(file).size(), 3u * 17u);
  auto waitQueued = [&] {
    bool done = false;
    main->QueueOutsideAction([&done] { done = true; });
    ASSERT_TRUE(WaitFor([&] { return done; }));
  };
  const struct {
    const char *name;
    std::string opened;  // the file whose keys come back
    std::function<void()> open;
  } paths[] = {
      {"the File menu", file,
       [&] {
         Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
         main->ChooseFile = [&](auto &&...) { return file; };
         MenuClick(ctx, ctx.Menus.MainMenu(mwScope).At({0, 1}));
         main->ChooseFile = nullptr;
       }},
      {"a message from outside", file,
       [&] {
         EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, file}), "OK");
         waitQueued();
       }},
      {"the start-up's opener", file, [&] { main->DataFiles->OpenParameterFile(file); }},
      {"a data set", setSettings,
       [&] {
         Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
         main->ChooseFile = [&](auto &&...) { return set; };
         MenuClick(ctx, ctx.Menus.MainMenu(mwScope).At({0, 6}));
         main->ChooseFile = nullptr;
       }},
  };
  for (const auto &p : paths)
    for (const auto &w : windows) {
      SCOPED_TRACE(std::string(p.name) + ", then " + w.name);
      // A program that has placed no cursor yet.
      closeAll();
      for (const auto &each : windows) {
        for (int ch = 1; ch <= 4; ++ch) s.CursorBlocks[each.block][ch] = {};
        TraceWindowOf(ctx, each.menu)->CursorsUnplaced = true;
        s.CursorsPlacedByFile[each.block] = false;
      }
      s.SetScopeCursorType(ctNoCursors);
      s.SetTransCursorType(ctNoCursors);
      s.SetSpectrumCursorType(ctNoCursors);
      p.open();
      QCoreApplication::processEvents();
      closeAll();
      Press(w.button, true, w.click);
      if (w.menu != mwSpectrum) s.SetRecordLength(100);
      QCoreApplication::processEvents();
      MenuClick(ctx, ctx.Menus.MainMenu(w.menu).At({w.cursorMenu, 2}));
      QCoreApplication::processEvents();
      closeAll();
      const std::string after = progDir.filePath("after.SET").toStdString();
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(after));
      const auto opened = cursorKeys(p.opened), saved = cursorKeys(after);
      for (const auto &[key, value] : opened) EXPECT_EQ(saved.count(key) ? saved.at(key) : "(none)", value) << key;
    }
}

// A hidden window stores nothing into the user's choices. Each trace window
// gets its cursors, its readout's channel and its readout's font chosen
// (channel 2, cursors at 200 and 800, another face), then stays hidden while
// another window holds a 10-sample set of these settings read twice, writes a set and a
// settings file, measures with the hidden window's cursors on and runs in
// Japanese for a while. Its cursors are where they were chosen, and the
// settings file written and one read in Japanese over channel 1 alone and
// written again keep the readout's channel and font as chosen.
TEST_F(HeldRecordTest, AHiddenWindowKeepsTheUsersCursorsReadoutChannelAndFontWhateverWritesTheFiles) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi081.dll", progDir.filePath("lexi081.dll")));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  TSettings &s = *main->Setting;
  TMenuContext &ctx = main->Hosts->Menus->Context();
  const std::string face = "DejaVu Serif";
  ASSERT_TRUE(QFontDatabase::families().contains(QString::fromStdString(face)));
  TVoltmeterValuesWindow &scopeValues = *static_cast<TScopeValuesLink *>(realScope->ValuesWindow())->Window();
  TVoltmeterValuesWindow &transValues = *static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window();
  TSpectrumValuesWindow &spectrumValues = *realSpectrum->SpectrumValuesWindow();
  struct TWindow {
    const char *name;
    TCursorBlock block;
    const char *sections;  // the readout's sections begin so
    QToolButton *button;
    void (TMainWindow::*click)();
    std::function<void(TCursor2Type)> cursors;
    std::function<void(int)> readoutChannel;  // as the user clicks it
    std::function<void()> chooseFace;         // channel 2's
    std::function<QString()> faceShown;       // channel 2's rows are shown in
    int otherKind;                         // the window that works meanwhile
  };
  const TWindow windows[] = {
      {"scope", cbScope, "SCOPE CURSOR READOUT ", main->ScopeButton, &TMainWindow::ScopeButtonClick,
       [&](TCursor2Type t) { s.SetScopeCursorType(t); },
       [&](int ch) { scopeValues.MeasureChButtonClick(ch); }, [&] { scopeValues.ChannelOptions[2].Font.Name = face; },
       [&] { return scopeValues.ChannelQFont(2).family(); },
       3},
      {"recorder", cbTrans, "TRANS CURSOR READOUT ", main->TransButton, &TMainWindow::TransButtonClick,
       [&](TCursor2Type t) { s.SetTransCursorType(t); },
       [&](int ch) { transValues.MeasureChButtonClick(ch); }, [&] { transValues.ChannelOptions[2].Font.Name = face; },
       [&] { return transValues.ChannelQFont(2).family(); },
       1},
      {"spectrum", cbSpectrum, "SPECTRUM CURSOR READOUT ", main->SpectrumButton, &TMainWindow::SpectrumButtonClick,
       [&](TCursor2Type t) { s.SetSpectrumCursorType(t); },
       [&](int ch) { spectrumValues.ChannelButtons[size_t(ch)]->click(); },
       [&] { spectrumValues.State.Channels[2].FontName = face; },
       [&] { return spectrumValues.ChannelFont(2).family(); },
       1},
  };
  // The readout's channel and channel 2's face as a settings file holds them.
  auto readout = [](const std::string &file, const char *sections) {
    const TIniFile ini(file);
    return ini.ReadString(sections + std::string("Common"), "Active channel", "") + " " +
           ini.ReadString(sections + std::string("Channel 2"), "Font name", "");
  };
  auto places = [&](TCursorBlock b) {
    std::vector<int32_t> p;
    for (int ch = 1; ch <= 2; ++ch) p.insert(p.end(), {s.CursorBlocks[b][ch].LeftSampleNr, s.CursorBlocks[b][ch].RightSampleNr});
    return p;
  };
  auto close = [&](QToolButton *b, void (TMainWindow::*click)()) {
    if (b->isChecked()) Press(b, false, click);
  };
  for (const TWindow &w : windows) {
    SCOPED_TRACE(w.name);
    close(main->TransButton, &TMainWindow::TransButtonClick);
    for (const TWindow &o : windows) close(o.button, o.click);
    Press(w.button, true, w.click);
    s.SetMeasureMode(mCh12);
    s.SetAcquisitionMode(amHold);
    s.SetRecordLength(1000);
    for (int ch = 1; ch <= 2; ++ch) s.CursorBlocks[w.block][ch] = {200, 800, 0.1L, -0.1L};
    w.cursors(ctLargeCursors);
    QCoreApplication::processEvents();
    w.readoutChannel(2);
    w.chooseFace();
    const std::vector<int32_t> chosen = places(w.block);
    ASSERT_EQ(chosen, (std::vector<int32_t>{200, 800, 200, 800}));
    const std::string chosenFile = progDir.filePath("chosen.SET").toStdString();
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(chosenFile));
    ASSERT_EQ(readout(chosenFile, w.sections), "2 " + face);
    // A set of 10 samples, its settings those chosen.
    const std::string ten = WriteSet("ten.dat", false, 10, 1e4, {0, 2, 2}, ptPercentage, 0).name;

    // Hidden: the other window works.
    close(w.button, w.click);
    if (w.otherKind == 3) {
      Press(main->TransButton, true, &TMainWindow::TransButtonClick);
    } else {
      Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
      Activate(realScope.get());
    }
    const TMenuWindow other = w.otherKind == 3 ? mwTrans : mwScope;
    auto fileItem = [&](int item, const std::string &name) {
      main->ChooseFile = [name](auto &&...) { return name; };
      MenuClick(ctx, ctx.Menus.MainMenu(other).At({0, item}));
      main->ChooseFile = nullptr;
      QCoreApplication::processEvents();
    };
    fileItem(6, ten);
    fileItem(6, ten);
    fileItem(5, progDir.filePath("saved.dat").toStdString());
    fileItem(0, progDir.filePath("menu.SET").toStdString());
    w.cursors(ctLargeCursors);
    if (w.otherKind == 3) {
      s.SetTransSampleTime(0.01L);
      s.SetRecordLength(16);
      clock.SetAutoStep(300000);
      realTrans->StartButtonClick();
      ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
      clock.SetAutoStep(2000);
    } else {
      s.SetAcquisitionMode(amContinuous);
      EXPECT_GE(Pump(2), 2);
      s.SetAcquisitionMode(amHold);
    }
    // Its script missing, the face chosen gives way to the language's own.
    ASSERT_TRUE(main->ChangeLanguage(lJapanese));
    EXPECT_EQ(w.faceShown().toStdString(), GetLanguageFontName(lJapanese));
    ASSERT_TRUE(main->ChangeLanguage(lEnglish));
    EXPECT_EQ(w.faceShown().toStdString(), face);
    EXPECT_EQ(places(w.block), chosen);
    const std::string after = progDir.filePath("after.SET").toStdString();
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(after));
    EXPECT_EQ(readout(after, w.sections), "2 " + face);
    EXPECT_EQ(readout(progDir.filePath("menu.SET").toStdString(), w.sections), "2 " + face);

    // The file read in Japanese, over channel 1 alone read out, gives back
    // what it holds.
    ASSERT_TRUE(main->ChangeLanguage(lJapanese));
    s.SetMeasureMode(mCh1);
    w.readoutChannel(1);
    ASSERT_TRUE(main->DataFiles->LoadSettingsFile(chosenFile));
    const std::string again = progDir.filePath("again.SET").toStdString();
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(again));
    EXPECT_EQ(readout(again, w.sections), "2 " + face);
    ASSERT_TRUE(main->ChangeLanguage(lEnglish));
  }
}
// A reference is drawn, printed and exported as a channel is: through the
// channel scale, with its own record's range, DC level and units. Records
// of channel 1 read from sets at gains, offsets and DC levels are copied to
// the references, then another record with other live settings is read.
// A reference that keeps its stored view stands pixel for pixel where its
// record stood; one that follows its channel stands pixel for pixel where
// the new record holding the same values stands (the second set holds the
// first's values exactly: each code moved by a whole number of codes on a
// range and units gain of the same or twice the span). On the screen's
// strokes, the page's columns and the export image's pixels.
TEST_F(HeldRecordTest, AReferenceStandsWhereItsOwnRecordsValuesStandOnScreenPageAndImage) {
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TKV520 &hw = *main->Hardware;
  TSettings &s = *main->Setting;
  TApplicationSettings &app = *main->asApplicationSetting;
  app.SetColorHardcopy(true);
  ASSERT_NE(app.GetChannelColor(1), app.GetReferenceColor(5));
  s.SetScopeCursorType(ctNoCursors);
  constexpr int32_t n = 2000;
  struct TUnits {
    double range, level, gain, offset;
  };
  struct TView {
    double gain, offsetOfRange;
    bool inverted;
  };
  // A record's codes at `units`; the second holds the same values when
  // code' = 32767 + m (code - 32767) + q and range' x gain' x m = range x
  // gain, its offset taking up the rest.
  struct TCase {
    const char *name;
    bool follow;
    TUnits first;
    TView firstView;
    double range, level, gain;  // the second record's
    int m, q;
    TView secondView;
  };
  const double k = 32767;
  const TCase cases[] = {
      {"kept view, the live level set to 0 and other units", false, {2, 1, 2, 0.3}, {1.5, 0.2, false}, 2, 0, 1, 1, 0,
       {1, 0, false}},
      {"kept view, inverted, the live range and view changed", false, {4, 2, -3, -5}, {2, -0.25, true}, 8, 0, 1, 1, 0,
       {0.5, 0.1, false}},
      {"following, the level of 16384 codes set to 0", true, {2, 16384 * 2 / k, 2, 0.3}, {1, 0, false}, 2, 0, 2, 1, 16384,
       {1, 0.0137, false}},
      {"following, another range, level, units and view", true, {2, 0, 1, 0}, {1, 0, false}, 4, 0.5, 0.5, 1, -2000,
       {2, 0.2371, true}},
      {"following, a negative units gain on four times the range", true, {2, 1, -3, -5}, {1, 0.1, false}, 8, 2, -0.75, 1,
       500, {1.5, -0.1931, false}},
      {"following, twice the span a code", true, {2, 0, 1, 0}, {1, 0, false}, 0.8, 0.2, 1.25, 2, 700, {1, 0.0613, true}},
  };
  // (The views the following references are drawn on put no value on a
  // half pixel, where rows worked out from other units in floating point
  // could round the other way.)
  std::vector<int> wave(n);
  for (int32_t i = 0; i < n; ++i)
    wave[size_t(i)] = int(std::lround(9000 * std::sin(2 * M_PI * i / 250) + 3000 * std::sin(2 * M_PI * i / 37)));

  // A set of channel 1 holding `codes` in `units`, read into the scope.
  const auto open = [&](const char *file, const std::vector<uint16_t> &codes, const TUnits &u) {
    for (int32_t i = 0; i < n; ++i) hw.pSamples[1][i] = codes[size_t(i)];
    TSettings &m = *main->MeasurementSetting;
    s.CopyTo(m);
    m.SetMeasureMode(mCh1);
    m.SetRecordLength(n);
    m.SetPreTrigValue(0);
    m.SetPostSamples(n);
    m.SetSampleFrequency(1e6);
    m.dtActiveDevice = dtScope;
    for (int ch = 1; ch <= 2; ++ch) {
      m.SetAutoRanging(ch, false);
      m.SetSensitivity(ch, u.range);
      m.SetDCLevel(ch, u.level);
      m.SetUnitsGain(ch, u.gain);
      m.SetUnitsOffset(ch, u.offset);
    }
    const std::string name = progDir.filePath(file).toStdString();
    const TFileType own = app.ftDataFileType();
    app.SetDataFileType(ftBinary);
    ASSERT_TRUE(main->DataFiles->WriteDataFile(1, name));
    app.SetDataFileType(own);
    main->ChooseFile = [&name](auto &&...) { return name; };
    main->OpenDataFile(1, mCh1, rmNone);
    main->ChooseFile = nullptr;
    ASSERT_TRUE(main->DataFileLoaded);
    ASSERT_EQ(s.mMeasureMode(), mCh1);
    ASSERT_NEAR(double(main->MeasurementSetting->GetDCLevel(1)), u.level, 1e-12);
  };
  const auto view = [&](const TView &v, bool follow) {
    s.HoldNotification();
    s.SetScaleReferences(follow);
    s.SetAcquisitionMode(amHold);
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.SetGain(1, v.gain);
    s.SetOffset(1, v.offsetOfRange * double(main->MeasurementSetting->GetSensitivity(1)));
    s.SetInvert(1, v.inverted ? itInvertOn : itInvertOff);
    s.ReleaseNotification();
    QCoreApplication::processEvents();
  };
  // The outputs of trace t: the screen's strokes, a page's columns and the
  // pixels of the export image in the trace's colour inside the graticule.
  struct TOutputs {
    std::vector<int32_t> screen, page;
    std::vector<bool> image;
  };
  const auto outputs = [&](int t) {
    TOutputs o;
    realScope->UpdateDisplay();
    IScopePlot &plot = *realScope->Host().Plot();
    const int columns = realScope->DisplayUpdater().Mapper().Columns();
    o.screen.assign(plot.Points(t), plot.Points(t) + 2 * columns);
    const THardcopyView v = hardcopy->BuildView(1);
    THardcopyLayout l;
    l.GraphWidth = 2600;
    l.GraphHeight = 1800;
    THardcopyColumns page;
    PrepareTraceColumns(l, v, t, page);
    o.page = page.Ends;
    // As the export draws its largest image.
    QImage image(kHardcopyImageWidth[3], kHardcopyImageHeight[3], QImage::Format_RGB32);
    image.fill(Qt::white);
    const THardcopyLayout il = DrawHardcopyOnImage(image, v, 3);
    const QRgb colour = ToQColor(v.TraceColors[size_t(t)]).rgb();
    for (int y = il.GraphTop + 1; y < il.GraphTop + il.GraphHeight; ++y)
      for (int x = il.GraphLeft + 1; x < il.GraphLeft + il.GraphWidth; ++x) o.image.push_back(image.pixel(x, y) == colour);
    EXPECT_GT(std::count(o.image.begin(), o.image.end(), true), il.GraphWidth / 2) << "trace " << t << " is drawn";
    return o;
  };
  // Where two outputs part first, and how many entries differ.
  const auto apart = [](const auto &a, const auto &b) {
    std::size_t first = a.size(), count = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i] && count++ == 0) first = i;
    return testing::Message() << count << " of " << a.size() << " differ, the first at " << first;
  };
  const auto expectSame = [&](const TOutputs &reference, const TOutputs &original) {
    EXPECT_TRUE(reference.screen == original.screen) << "on the screen: " << apart(reference.screen, original.screen);
    EXPECT_TRUE(reference.page == original.page) << "on the page: " << apart(reference.page, original.page);
    EXPECT_TRUE(reference.image == original.image) << "in the image: " << apart(reference.image, original.image);
  };

  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    s.SetReferenceMode(rmNone);
    s.SetScaleReferences(c.follow);
    std::vector<uint16_t> first(n), second(n);
    for (int32_t i = 0; i < n; ++i) {
      first[size_t(i)] = uint16_t(32767 + wave[size_t(i)]);
      second[size_t(i)] = uint16_t(32767 + c.m * wave[size_t(i)] + c.q);
    }
    ASSERT_NO_FATAL_FAILURE(open("first.dat", first, c.first));
    view(c.firstView, c.follow);
    const TOutputs original = outputs(1);
    main->StoreReferences(1);
    s.SetReferenceMode(rmNone);
    // The same values in the second record's range, level and units.
    const TUnits u = c.first;
    const TUnits next{c.range, c.level, c.gain,
                      u.offset + u.gain * u.level - c.gain * c.level - c.gain * c.range * c.q / k};
    if (c.follow) ASSERT_NEAR(next.range * next.gain * c.m, u.range * u.gain, 1e-12);
    ASSERT_NO_FATAL_FAILURE(open("second.dat", second, next));
    view(c.secondView, c.follow);
    const TOutputs shownNow = outputs(1);
    s.SetReferenceMode(rmRef1);
    QCoreApplication::processEvents();
    expectSame(outputs(5), c.follow ? shownNow : original);
  }
}

// A reference that follows its channel moves with the axis of each new
// record: copied from a live 1 V at a DC level of 1 V, it stands on the
// live trace of the same input once the level is 0, on the screen as on
// the page, however many records came since the level changed.
TEST_F(HeldRecordTest, AFollowingReferenceMovesWithTheAxisOfEachNewRecord) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=1,noise=0", 1);
  ASSERT_NO_FATAL_FAILURE(StartHeldScope());
  TSettings &s = *main->Setting;
  s.HoldNotification();
  s.SetMeasureMode(mCh1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 2);
  s.SetCoupling(1, 1);
  s.SetDCLevel(1, 1);
  s.SetUnitsGain(1, 2);
  s.SetUnitsOffset(1, 0.3L);
  s.SetScaleReferences(true);
  s.SetSampleFrequency(200000);
  s.SetRecordLength(1000);
  ASSERT_GE(TakeTwoAndHold(), 2);
  main->StoreReferences(1);
  // The level chosen while the record is held, then records taken.
  s.SetAcquisitionMode(amHold);
  QCoreApplication::processEvents();
  s.SetDCLevel(1, 0);
  QCoreApplication::processEvents();
  s.SetAcquisitionMode(amContinuous);
  ASSERT_GE(Pump(3), 3);
  ASSERT_EQ(double(main->MeasurementSetting->GetDCLevel(1)), 0);
  ASSERT_EQ(double(main->ReferenceSetting->GetDCLevel(1)), 1);
  // The extremes of each trace's strokes: the same input, a pixel apart at
  // most (the box's own level error).
  const auto extremes = [](const int32_t *ends, std::size_t n) {
    const auto [lo, hi] = std::minmax_element(ends, ends + n);
    return std::pair{*lo, *hi};
  };
  IScopePlot &plot = *realScope->Host().Plot();
  const std::size_t n = std::size_t(2 * realScope->DisplayUpdater().Mapper().Columns());
  const auto live = extremes(plot.Points(1), n), ref = extremes(plot.Points(5), n);
  EXPECT_NEAR(ref.first, live.first, 1) << "on the screen";
  EXPECT_NEAR(ref.second, live.second, 1) << "on the screen";
  THardcopyLayout l;
  l.GraphWidth = 1000;
  l.GraphHeight = 700;
  THardcopyColumns a, b;
  PrepareTraceColumns(l, hardcopy->BuildView(1), 1, a);
  PrepareTraceColumns(l, hardcopy->BuildView(1), 5, b);
  const auto pageLive = extremes(a.Ends.data() + 2, a.Ends.size() - 2), pageRef = extremes(b.Ends.data() + 2, b.Ends.size() - 2);
  EXPECT_NEAR(pageRef.first, pageLive.first, 3) << "on the page";
  EXPECT_NEAR(pageRef.second, pageLive.second, 3) << "on the page";
}

// A settings file is applied whole on every path into the windows: sent
// after a voltmeter log was read into the scope, after a data set, or after
// another settings file, naming each window, every key it holds takes
// effect, and a settings file saved at once holds what it was given (the
// hidden windows' cursors, a channel's units offset too).
TEST_F(HeldRecordTest, ASettingsFileIsAppliedWholeWhateverWasReadBefore) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  TSettings &s = *main->Setting;
  auto save = [&](const std::string &leaf) {
    const std::string name = progDir.filePath(QString::fromStdString(leaf)).toStdString();
    EXPECT_TRUE(main->Hosts->Files->SaveSettingsFile(name));
    return name;
  };
  // The other settings file: the log's units and no cursors.
  s.HoldNotification();
  s.SetUnitsGain(1, 1);
  s.SetUnitsOffset(1, 0.3L);
  s.SetScopeCursorType(ctNoCursors);
  s.SetTransCursorType(ctNoCursors);
  s.SetSpectrumCursorType(ctNoCursors);
  s.ReleaseNotification();
  const std::string other = save("other.SET");
  const std::string logName = progDir.filePath("units.DAT").toStdString();
  LogVoltmeterThenHold(logName, 6);
  // The file sent: its own units and cursors, naming each window in turn;
  // the scope's is kept beside the log under its name, as a bench's files are.
  struct Target {
    TDeviceType device;
    std::string name;
  };
  std::vector<Target> targets;
  for (TDeviceType d : {dtScope, dtVolt, dtTrans, dtSpectrum}) {
    s.HoldNotification();
    s.SetUnitsGain(1, 2);
    s.SetUnitsOffset(1, 0);
    s.SetUnitsOffset(2, -0.125L);
    s.SetScopeCursorType(ctLargeCursors);
    s.SetTransCursorType(ctLargeCursors);
    s.SetSpectrumCursorType(ctLargeCursors);
    s.ReleaseNotification();
    s.dtActiveDevice = d;
    targets.push_back({d, save(d == dtScope ? "units.SET" : "target" + std::to_string(int(d)) + ".SET")});
  }
  auto send = [&](const std::string &name) {
    ASSERT_EQ(main->HandleOutsideMessage({ocOpenFile, name}), "OK");
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  };
  const struct {
    const char *name;
    std::function<void()> before;
  } paths[] = {
      {"a voltmeter log read into the scope", [&] {
         // The scope's button is greyed while the recorder a file opened is
         // shown: the user closes the recorder first.
         if (main->TransButton->isChecked()) Press(main->TransButton, false, &TMainWindow::TransButtonClick);
         if (!main->ScopeButton->isChecked()) Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
         ASSERT_TRUE(realScope->isVisible() && !realTrans->isVisible());
         OpenSetInScope(logName);
       }},
      {"another settings file", [&] { send(other); }},
  };
  for (const auto &path : paths) {
    for (const Target &t : targets) {
      const std::string where = std::string(path.name) + ", then a file naming window " + std::to_string(int(t.device));
      path.before();
      send(t.name);
      EXPECT_EQ(s.GetUnitsOffset(1), 0) << where;
      EXPECT_EQ(s.GetUnitsGain(1), 2) << where;
      EXPECT_EQ(s.GetUnitsOffset(2), -0.125L) << where;
      const std::string again = save("again.SET");
      const TIniFile given(t.name), saved(again);
      for (const std::string &section : given.ReadSections())
        for (const std::string &key : given.ReadSection(section)) {
          // Set by rules of their own: the moments of the record and of the
          // log held, the voltmeter's frequency range by the window opened,
          // and the view of the recorder or spectrum the file opens.
          if (key == "Date" || key == "Time" || key == "LogStartMoment" || key == "LogStopMoment") continue;
          if (section == "Voltmeter" && key == "Frequency range") continue;
          if ((t.device == dtTrans && (section == "Horizontal" || section == "Transient Recorder")) ||
              (t.device == dtSpectrum && (section == "Horizontal" || section == "Spectrum Analyzer")))
            if (key != "CursorType") continue;
          EXPECT_EQ(saved.ReadString(section, key, "(missing)"), given.ReadString(section, key, ""))
              << where << ": [" << section << "] " << key;
        }
    }
  }
}

namespace {

// Marks of places not measured belong to the samples they came with: every
// path that replaces a held record's samples or a reference's replaces its
// marks too (a record measured, a data set opened with or without its
// references, or over reference buffers it holds nothing for, references
// taken), and a path that leaves a buffer alone leaves its marks. The marks
// stand as a held log's would.
TEST_F(HeldRecordTest, EveryPathThatReplacesARecordOrAReferenceReplacesItsMarks) {
  StartHeldScope();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  TApplicationSettings &app = *main->asApplicationSetting;
  constexpr int32_t n = 1000;
  s.SetMeasureMode(mCh12);
  s.SetRecordLength(n);
  s.SetPostSamples(n);
  ASSERT_GE(TakeTwoAndHold(), 2);
  // Two sets of the record: one with both references, one without any.
  const std::string plain = progDir.filePath("plain.dat").toStdString(),
                    withRefs = progDir.filePath("refs.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, plain));
  s.SetReferenceMode(rmRef12);
  main->StoreReferences(1);
  main->MeasurementSetting->SetReferenceMode(rmRef12);
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, withRefs));
  // And one whose GEG gives reference 2 no sample (a file from elsewhere).
  const std::string emptyRef = progDir.filePath("empty.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, emptyRef));
  {
    const std::string geg = emptyRef.substr(0, emptyRef.size() - 3) + "GEG";
    TIniFile ini(geg);
    ini.WriteInteger("Reference 2", "RecordLength", 0);
    ini.UpdateFile();
  }
  const auto marked = [](int at) {
    std::vector<uint8_t> m(size_t(n), 0);
    m[size_t(at)] = 1;
    return m;
  };
  const auto open = [&](const std::string &name, bool current, TReferenceMode refs) {
    app.SetReadCurrentSignals(current);
    main->ChooseFile = [name](auto &&...) { return name; };
    main->OpenDataFile(1, mCh12, refs);
    main->ChooseFile = nullptr;
    app.SetReadCurrentSignals(false);
    ASSERT_TRUE(main->DataFileLoaded);
  };
  const struct {
    const char *path;
    std::function<void()> act;
    bool record, references;  // replaced
  } paths[] = {
      {"a record measured", [&] { ASSERT_GE(TakeTwoAndHold(), 2); }, true, false},
      {"a set opened without its references", [&] { open(withRefs, true, rmNone); }, true, false},
      {"a set opened with its references", [&] { open(withRefs, true, rmRef12); }, true, true},
      {"a set opened with its own signals", [&] { open(withRefs, false, rmNone); }, true, true},
      {"a set without references opened with references shown", [&] { open(plain, true, rmRef12); }, true, true},
      {"a set with an empty reference 2", [&] { open(emptyRef, false, rmNone); }, true, true},
      {"references taken", [&] { main->StoreReferences(1); }, false, true},
  };
  for (const auto &p : paths) {
    SCOPED_TRACE(p.path);
    s.SetReferenceMode(rmRef12);
    for (int c = 1; c <= 2; ++c) {
      hw.NotMeasured[c] = marked(10 * c);
      main->RefNotMeasured[size_t(c)] = marked(10 * c + 1);
    }
    ASSERT_NO_FATAL_FAILURE(p.act());
    QCoreApplication::processEvents();
    for (int c = 1; c <= 2; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(hw.NotMeasured[c], p.record ? std::vector<uint8_t>{} : marked(10 * c));
      // References taken carry the record's marks with its samples.
      const std::vector<uint8_t> refs =
          !p.references ? marked(10 * c + 1) : p.record ? std::vector<uint8_t>{} : marked(10 * c);
      EXPECT_EQ(main->RefNotMeasured[size_t(c)], refs);
    }
  }
}

}  // namespace

namespace {

// A channel's units as one text: unit, units gain, units offset, inversion.
std::string UnitsText(const TChannelScaling &c) {
  // A zero is one whatever its sign.
  return c.Units + " x" + CFixed(double(c.UnitsGain) + 0.0, 4) + " +" + CFixed(double(c.UnitsOffset) + 0.0, 4) +
         (c.Invert == itInvertOn ? " inverted" : "");
}

}  // namespace

// A set read back is shown in its own units; the next record, measured live
// again, is in the units the set's settings name (for a voltmeter log, whose
// columns have units of their own, those it was taken with, the user's):
// each channel's unit text, units gain, units offset and inversion whole,
// whichever way the set was read (a window's File menu or O button, a file
// from outside, a second start, a settings file naming it), in whichever
// window and units it was taken in. On screen, in the settings file saved
// then and in the set written then; each window's cursors and the scope's
// acquisition there as the set's settings give them.
TEST_F(HeldRecordTest, AChannelsUnitsComeBackWholeAfterASetWasShown) {
  StartProgram();
  TSettings &s = *main->Setting;
  const TChannelScaling own[3] = {{}, {0, 10, 0.25L, "A", itInvertOff}, {0, 2, -0.5L, "W", itInvertOn}};
  const TChannelScaling setOwn[3] = {{}, {0, 1000, 0, "mA", itInvertOn}, {0, 1, 0.125L, "V", itInvertOff}};
  // The user's units, the cursors of every window placed and, in the scope,
  // its acquisition, or another set of each.
  auto scale = [&](const TChannelScaling (&units)[3], int32_t left, int32_t right, int32_t length, Extended rate) {
    s.HoldNotification();
    s.SetAcquisitionMode(amHold);
    s.SetMeasureMode(mCh12);
    if (main->ScopeButton->isChecked()) {
      s.SetRecordLength(length);
      s.SetPostSamples(length / 4);
      s.SetSampleFrequency(rate);
    }
    for (int c = 1; c <= 2; ++c) SetChannelScaling(s, c, units[c]);
    s.SetScopeCursorType(ctLargeCursors);
    s.SetTransCursorType(ctLargeCursors);
    s.SetSpectrumCursorType(ctLargeCursors);
    for (int c = 1; c <= 2; ++c)
      for (TCursorBlock b : {cbScope, cbTrans, cbSpectrum}) s.CursorBlocks[b][c] = {left, right, 0.1L, -0.1L};
    s.ReleaseNotification();
  };
  const struct {
    const char *name, *word, *unit;  // a log's display units
    double gain;                     // 0: a set of a window's record
    int kind;                        // that window
  } sets[] = {{"a log in volts", "Volt", "V", 1, 0},
              {"a log in amperes", "Ampere", "A", 10, 0},
              {"a scope set", "", "", 0, 1},
              {"a recorder set", "", "", 0, 3},
              {"a spectrum set", "", "", 0, 4}};
  enum THow { hMenu, hButton, hSend, hSecondStart, hSettingsFile };
  const struct {
    const char *name;
    int kind;  // the window it reads into; 0: the one the set names
    THow how;
  } paths[] = {{"the scope's File menu", 1, hMenu},
               {"the scope's O button", 1, hButton},
               {"the recorder's File menu", 3, hMenu},
               {"the recorder's O button", 3, hButton},
               {"the spectrum's File menu", 4, hMenu},
               {"the spectrum's O button", 4, hButton},
               {"a file from outside", 1, hSend},
               {"a second start with the file", 1, hSecondStart},
               {"a settings file naming the set", 0, hSettingsFile}};
  auto open = [&](int kind) { ShowOnlyWindowOf(kind); };
  // Measuring in the window, held: a recording in the recorder.
  auto measure = [&](int kind) {
    if (kind == 3) {
      TFileRecord next;
      ASSERT_NO_FATAL_FAILURE(RecordAndHold(next));
    } else {
      ASSERT_GE(TakeTwoAndHold(), 2);
    }
  };
  int n = 0;
  for (const auto &set : sets)
    for (const auto &path : paths) {
      SCOPED_TRACE(std::string(set.name) + " read through " + path.name);
      const bool log = set.gain != 0;
      // The window the set is shown in.
      const int kind = path.kind ? path.kind : log ? 1 : set.kind;
      const std::string base = progDir.filePath(QString("units%1").arg(++n)).toStdString();
      if (log) {
        open(kind);
        // The log as the voltmeter leaves it: its settings the user's, its
        // columns the mean of each channel in the display's units.
        scale(own, 30, 270, 1000, 1e6L);
        ASSERT_NO_FATAL_FAILURE(WriteTwoChannelLog(base, set.gain, set.word));
      } else {
        // A record of the set's window in the set's units, then the user's
        // chosen in the window it is read into.
        open(set.kind);
        scale(setOwn, 40, 260, 2000, 2e5L);
        ASSERT_NO_FATAL_FAILURE(measure(set.kind));
        ASSERT_TRUE(main->DataFiles->WriteDataFile(set.kind, base + ".DAT"));
        open(kind);
        scale(own, 30, 270, 1000, 1e6L);
      }
      switch (path.how) {
        case hSend:
        case hSecondStart:
          // A second start hands its file over as lines.
          ASSERT_EQ(main->HandleOutsideMessage({path.how == hSend ? ocOpenFile : ocOpenLines, base + ".DAT"}), "OK");
          for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
          break;
        case hSettingsFile: {
          // The single-window instrument reads the set beside the settings
          // file into the window the file names.
          QFile::copy(QString::fromStdString(base + ".GEG"), QString::fromStdString(base + ".SET"));
          const int variant = main->Hardware->nProductVariant;
          main->Hardware->nProductVariant = 1;
          main->DataFiles->OpenParameterFile(base + ".SET");
          main->Hardware->nProductVariant = variant;
          QCoreApplication::processEvents();
          break;
        }
        case hMenu:
        case hButton:
          main->ChooseFile = [&base](auto &&...) { return base + ".DAT"; };
          if (path.how == hMenu) main->OpenDataFile(uint8_t(kind), mCh12, rmNone);
          else if (kind == 1) realScope->ReadWavButton->click();
          else if (kind == 3) realTrans->ReadWavButton->click();
          else realSpectrum->ReadWavButton->click();
          main->ChooseFile = nullptr;
          QCoreApplication::processEvents();
          break;
      }
      // A log named by a settings file is the voltmeter's to show: only its
      // settings are read.
      const bool shown = !(log && path.how == hSettingsFile);
      if (shown) {
        ASSERT_TRUE(main->DataFileLoaded);
        for (int c = 1; c <= 2; ++c)
          EXPECT_EQ(UnitsText(ChannelScalingOf(*main->MeasurementSetting, c)),
                    log ? UnitsText({0, set.gain, 0, set.unit, own[c].Invert}) : UnitsText(setOwn[c]))
              << "shown, channel " << c;
      }
      // Live again.
      open(kind);
      ASSERT_NO_FATAL_FAILURE(measure(kind));
      const std::string settings = base + "after.SET", written = base + "next.DAT";
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
      ASSERT_TRUE(main->DataFiles->WriteDataFile(kind, written));
      TSettings savedSettings, savedSet;
      ASSERT_TRUE(savedSettings.LoadFromFile(settings, 15));
      ASSERT_TRUE(savedSet.LoadFromFile(base + "next.GEG", 15));
      const struct {
        const char *name;
        const TSettings &settings;
      } outputs[] = {{"live", s}, {"the record", *main->MeasurementSetting}, {"the settings file", savedSettings},
                     {"the set", savedSet}};
      for (const auto &o : outputs)
        for (int c = 1; c <= 2; ++c)
          EXPECT_EQ(UnitsText(ChannelScalingOf(o.settings, c)), UnitsText(log ? own[c] : setOwn[c]))
              << o.name << ", channel " << c;
      // Every group's keys in the settings file saved are those of the set's
      // settings: the units, each window's cursors and, in the scope (the
      // recorder's recording was given its own), the acquisition.
      const TIniFile given(base + ".GEG"), saved(settings);
      std::vector<std::pair<std::string, std::string>> keys;
      for (const char *ch : {"Ch1", "Ch2"})
        for (const char *key : {"Units", "UnitsGain", "UnitsOffset", "Invert"}) keys.emplace_back(ch, key);
      for (const char *cursors : {"Oscilloscope", "Transient Recorder", "Spectrum Analyzer"})
        for (const char *key : {"CursorType", "LeftCursorSampleNrCh1", "RightCursorSampleNrCh1",
                                "LeftCursorSampleNrCh2", "RightCursorSampleNrCh2"})
          keys.emplace_back(cursors, key);
      if (kind == 1)
        for (const char *key : {"RecordLength", "PostSamples", "SampleFrequency", "PreTrigKind", "PreTrigValue"})
          keys.emplace_back("Horizontal", key);
      for (const auto &[section, key] : keys)
        EXPECT_EQ(saved.ReadString(section, key, "(none)"), given.ReadString(section, key, "(none)"))
            << "[" << section << "] " << key;
    }
}

// The readout names the unit of the record its numbers are of: a unit
// chosen while the scope runs shows beside the first number of a record
// taken in it, as the axis does.
TEST_F(HeldRecordTest, TheReadoutsUnitFollowsTheRecordItsNumbersAreOf) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  ShowWholeRecordWithCursors();
  Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
  TSettings &s = *main->Setting;
  s.SetAcquisitionMode(amContinuous);
  ASSERT_GE(Pump(2), 2);
  TVoltmeterValuesWindow &values = *realScope->ValuesLink()->Window();
  ASSERT_TRUE(values.isVisible());
  s.SetUnitsGain(1, 10);
  ASSERT_GE(Pump(2), 2);
  for (const char *unit : {"A", "W", "V"}) {
    SCOPED_TRACE(unit);
    s.SetUnits(1, unit);
    ASSERT_GE(Pump(1), 1);
    ASSERT_EQ(main->MeasurementSetting->GetUnits(1), unit);
    EXPECT_EQ(values.Units[1][0], unit);
    EXPECT_EQ(values.Units[1][vmMean], unit);
    const std::vector<std::string> cells = GridTexts(*values.StringGrid);
    EXPECT_NE(std::find(cells.begin(), cells.end(), unit), cells.end());
  }
}

// Cursors a settings file placed stay at their samples in the scope and the
// recorder across records of other lengths: a record too short for them
// shows them at its end, one that holds them again shows them where they
// were, and a settings file saved meanwhile holds them as placed. A pair
// given in the wrong order is that pair, the earlier sample left.
TEST_F(HeldRecordTest, CursorsAFilePlacedStayAtTheirSamplesAcrossRecordsOfOtherLengths) {
  StartProgram();
  TSettings &s = *main->Setting;
  const struct {
    const char *name;
    TCursorBlock block;
    const char *section;
    int32_t left, right;  // as the file gives them
  } cases[] = {
      {"the recorder", cbTrans, "Transient Recorder", 30, 270},
      {"the scope", cbScope, "Oscilloscope", 30, 270},
      {"the recorder, a pair in the wrong order", cbTrans, "Transient Recorder", 250, 10},
      {"the scope, a pair in the wrong order", cbScope, "Oscilloscope", 250, 10},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const bool trans = c.block == cbTrans;
    Press(main->TransButton, false, &TMainWindow::TransButtonClick);
    Press(main->ScopeButton, false, &TMainWindow::ScopeButtonClick);
    s.HoldNotification();
    s.SetAcquisitionMode(amHold);
    s.SetMeasureMode(mCh12);
    s.SetRecordLength(300);
    s.SetScopeCursorType(ctLargeCursors);
    s.SetTransCursorType(ctLargeCursors);
    s.ReleaseNotification();
    const std::string file = progDir.filePath(QString("cursors%1.SET").arg(++n)).toStdString();
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(file));
    {
      TIniFile ini(file);
      for (int ch = 1; ch <= 2; ++ch) {
        ini.WriteInteger(c.section, "LeftCursorSampleNrCh" + std::to_string(ch), c.left);
        ini.WriteInteger(c.section, "RightCursorSampleNrCh" + std::to_string(ch), c.right);
        ini.WriteString(c.section, "LeftCursorVoltValueCh" + std::to_string(ch), "0.1");
        ini.WriteString(c.section, "RightCursorVoltValueCh" + std::to_string(ch), "-0.1");
      }
      ini.UpdateFile();
    }
    main->DataFiles->OpenParameterFile(file);
    QCoreApplication::processEvents();
    if (trans) Press(main->TransButton, true, &TMainWindow::TransButtonClick);
    else Press(main->ScopeButton, true, &TMainWindow::ScopeButtonClick);
    const TVoltSampleCursors &cur = trans ? *realTrans->Display->Cursors : *realScope->Display->Cursors;
    const int32_t left = std::min(c.left, c.right), right = std::max(c.left, c.right);
    for (const int32_t length : {50, 300, 50, 300}) {
      SCOPED_TRACE("a record of " + std::to_string(length));
      if (trans) {
        ASSERT_NO_FATAL_FAILURE(RecordAndHoldOnly(length));
      } else {
        s.SetRecordLength(length);
        ASSERT_GE(TakeTwoAndHold(), 2);
      }
      QCoreApplication::processEvents();
      ASSERT_EQ(main->MeasurementSetting->lRecordLength(), length);
      const TCursorSamples shown = CursorSamplesWithin(left, right, length);
      EXPECT_EQ(cur.LeftCursorSampleNr(), shown.Left);
      EXPECT_EQ(cur.RightCursorSampleNr(), shown.Right);
      const std::string saved = progDir.filePath("saved.SET").toStdString();
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(saved));
      const TIniFile ini(saved);
      for (int ch = 1; ch <= 2; ++ch) {
        EXPECT_EQ(ini.ReadString(c.section, "LeftCursorSampleNrCh" + std::to_string(ch), ""), std::to_string(left)) << ch;
        EXPECT_EQ(ini.ReadString(c.section, "RightCursorSampleNrCh" + std::to_string(ch), ""), std::to_string(right)) << ch;
      }
    }
  }
}

namespace {

// The eight value columns of a DAT file, Ch1..Ch4 and Ref1..Ref4, as texts:
// a binary file's words in hex, an ASCII file's fields as written.
std::array<std::vector<std::string>, 8> DatColumns(const std::string &dat) {
  std::array<std::vector<std::string>, 8> columns;
  const std::string text = ReadWholeFile(dat);
  if (text.size() >= 12 && uint8_t(text[1]) == 0xAA) {
    for (std::size_t at = 12; at + 16 <= text.size(); at += 16)
      for (std::size_t k = 0; k < 8; ++k) {
        const unsigned w = uint8_t(text[at + 2 * k]) | unsigned(uint8_t(text[at + 2 * k + 1])) << 8;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", w);
        columns[k].push_back(hex);
      }
    return columns;
  }
  std::istringstream lines(text);
  bool samples = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!samples) {
      samples = line.rfind("[", 0) == 0;
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
    for (std::size_t k = 0; k < 8 && k + 2 < fields.size(); ++k) columns[k].push_back(fields[k + 2]);
  }
  return columns;
}

}  // namespace

// A set holds only what its record measured and shows: a channel the
// record did not measure and a reference it does not show are written as
// ones the instrument does not have, whatever their buffers hold from a log
// or a set shown before or a reference stored earlier. Every window's set,
// binary and ASCII.
TEST_F(HeldRecordTest, ASetHoldsOnlyTheColumnsItsRecordMeasured) {
  StartProgram();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  ASSERT_EQ(hw.nChannels, 2);
  TApplicationSettings &app = *main->asApplicationSetting;
  const TFileType ownForm = app.ftDataFileType();
  auto open = [&](int kind) { ShowOnlyWindowOf(kind); };
  // A record of the window on the channels measured, held: a recording in
  // the recorder.
  auto measure = [&](int kind) {
    if (kind == 3) {
      ASSERT_NO_FATAL_FAILURE(RecordAndHoldOnly(300));
    } else {
      ASSERT_GE(TakeTwoAndHold(), 2);
    }
  };
  const struct {
    const char *name;
    int kind;
  } windows[] = {{"the scope", 1}, {"the recorder", 3}, {"the spectrum analyser", 4}};
  const char *shownBefore[] = {"a two-channel log", "a two-channel set"};
  const TMeasureMode modes[] = {mCh1, mCh2, mCh12};
  int n = 0;
  for (const auto &w : windows)
    for (const char *before : shownBefore)
      for (const TMeasureMode mode : modes) {
        SCOPED_TRACE(std::string(w.name) + " after " + before + ", measuring " + (mode == mCh1 ? "Ch1" : mode == mCh2 ? "Ch2" : "Ch12"));
        const std::string base = progDir.filePath(QString("measured%1").arg(++n)).toStdString();
        open(w.kind);
        s.HoldNotification();
        s.SetAcquisitionMode(amHold);
        s.SetMeasureMode(mCh12);
        s.SetReferenceMode(rmNone);
        s.ReleaseNotification();
        if (std::string(before) == "a two-channel log") {
          ASSERT_NO_FATAL_FAILURE(WriteTwoChannelLog(base, 1, "Volt"));
        } else {
          ASSERT_NO_FATAL_FAILURE(measure(w.kind));
          ASSERT_TRUE(main->DataFiles->WriteDataFile(w.kind, base + ".DAT"));
        }
        main->ChooseFile = [&base](auto &&...) { return base + ".DAT"; };
        main->OpenDataFile(uint8_t(w.kind), mCh12, rmNone);
        main->ChooseFile = nullptr;
        QCoreApplication::processEvents();
        ASSERT_TRUE(main->DataFileLoaded);
        // References stored once, not shown now.
        for (int r = 1; r <= 2; ++r) std::fill_n(main->RefData[size_t(r)], SampleBufferLength, uint16_t(0x9000 + r));
        // Live again on the channels of `mode` alone.
        open(w.kind);
        s.HoldNotification();
        s.SetMeasureMode(mode);
        s.SetReferenceMode(rmNone);
        s.ReleaseNotification();
        ASSERT_NO_FATAL_FAILURE(measure(w.kind));
        ASSERT_EQ(main->MeasurementSetting->mMeasureMode(), mode);
        const int32_t length = main->MeasurementSetting->lRecordLength();
        for (const TFileType form : {ftBinary, ftASCII}) {
          SCOPED_TRACE(form == ftBinary ? "binary" : "ASCII");
          const std::string dat = base + (form == ftBinary ? "bin.DAT" : "asc.DAT");
          app.SetDataFileType(form);
          const bool written = main->DataFiles->WriteDataFile(w.kind, dat);
          app.SetDataFileType(ownForm);
          ASSERT_TRUE(written);
          const std::array<std::vector<std::string>, 8> columns = DatColumns(dat);
          const std::string absent = form == ftBinary ? "7FFF" : "0.0";
          for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k < 4 ? "Ch" + std::to_string(k + 1) : "Ref" + std::to_string(k - 3));
            ASSERT_FALSE(columns[size_t(k)].empty());
            EXPECT_LE(columns[size_t(k)].size(), size_t(length));
            const bool measured = k < 2 && (unsigned(mode) >> k & 1u);
            const auto absentRows = std::count(columns[size_t(k)].begin(), columns[size_t(k)].end(), absent);
            if (measured && form == ftASCII) EXPECT_EQ(absentRows, 0);
            if (!measured) EXPECT_EQ(size_t(absentRows), columns[size_t(k)].size());
          }
          // The record's own samples where it measured.
          if (form == ftBinary)
            for (int c = 1; c <= 2; ++c)
              if (unsigned(mode) >> (c - 1) & 1u) {
                const std::vector<std::string> &col = columns[size_t(c - 1)];
                const std::size_t cut = size_t(length) - col.size();
                char hex[8];
                std::snprintf(hex, sizeof hex, "%04X", unsigned(hw.pSamples[c][cut]));
                EXPECT_EQ(col.front(), hex) << "Ch" << c;
              }
          const TIniFile geg(dat.substr(0, dat.size() - 4) + ".GEG");
          for (const char *key : {"Ch1", "Ch2", "Ch3", "Ch4", "Ref1", "Ref2", "Ref3", "Ref4"}) {
            const std::string k = key;
            const bool measured = (k == "Ch1" && (unsigned(mode) & 1u)) || (k == "Ch2" && (unsigned(mode) & 2u));
            if (!measured) EXPECT_EQ(geg.ReadString("Not measured", key, ""), "") << key;
          }
        }
      }
}

// A settings file that arrives while the voltmeter's log has its Stop box up
// waits for the log's end, and is then applied whole: the scope it names
// opens on the file's acquisition, for its next record; the record still
// held (the log's last) is shown under its own length and rate.
TEST_F(HeldRecordTest, ASettingsFileArrivingDuringALogWaitsForItsEndAndIsAppliedWhole) {
  ASSERT_NO_FATAL_FAILURE(StartOnLoopedBackDc());
  TSettings &s = *main->Setting;
  const std::string set = progDir.filePath("scope.SET").toStdString();
  s.dtActiveDevice = dtScope;
  s.SetAcquisitionMode(amHold);
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(set));
  s.SetAcquisitionMode(amContinuous);
  {
    TIniFile ini(set);
    ini.WriteInteger("Horizontal", "RecordLength", 2000);
    ini.WriteInteger("Horizontal", "PostSamples", 1500);
    ini.WriteString("Horizontal", "SampleFrequency", "100000");
    ini.UpdateFile();
  }
  ASSERT_GE(Pump(3), 3);
  const std::string log = progDir.filePath("held.DAT").toStdString();
  realVolt->ChooseLogFile = [log] { return log; };
  realVolt->Meter.rMeasureTime = 0.5;
  realVolt->SettingsToggle(5);  // a line per step
  bool sent = false;
  TStepper step("a settings file during a log", [&] {
    if (!realVolt->LogDialog || QApplication::activeModalWidget() != realVolt->LogDialog) return false;
    if (LogRows(ReadWholeFile(log)).size() < 2) {
      LogStepOnce();
      return false;
    }
    if (!sent) {
      EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, set}), "OK");
      sent = true;
      return false;
    }
    // Held back while the box is up.
    EXPECT_FALSE(realScope->isVisible());
    EXPECT_EQ(s.lRecordLength(), 1000);
    Later(realVolt->LogDialog->CancelButton);
    return true;
  });
  realVolt->SaveAquisitionClick();
  ASSERT_TRUE(sent);
  ASSERT_TRUE(WaitFor([&] { return realScope->isVisible(); }));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(s.lRecordLength(), 2000);
  EXPECT_EQ(double(s.rSampleFrequency()), 1e5);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  EXPECT_FALSE(main->DataFileLoaded);
  // The record still on screen is shown under its own length and rate, never
  // under the file's.
  const TSettings &record = *main->MeasurementSetting;
  ASSERT_TRUE(main->MeasurementReceived);
  ASSERT_NE(record.lRecordLength(), 2000);
  EXPECT_EQ(realScope->Readout->GetReadoutText(1).toStdString().rfind(std::to_string(record.lRecordLength()) + " ", 0), 0u)
      << realScope->Readout->GetReadoutText(1).toStdString();
  EXPECT_EQ(main->HeldRecordSetting().lRecordLength(), record.lRecordLength());
  EXPECT_EQ(double(main->HeldRecordSetting().rSampleFrequency()), double(record.rSampleFrequency()));
}
