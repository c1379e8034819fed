// The voltmeter window inside a started main window, offscreen, on the
// simulated box with a virtual clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <array>
#include <cstring>
#include <sstream>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <chrono>
#include <cstdio>

#include "DeadWriter.h"
#include "FullDisk.h"
#include "QtTestApp.h"
#include "RecordingSound.h"
#include "TestLocale.h"
#include "TestSupport.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "app/MainWindow.h"
#include "app/LangText.h"
#include "app/ProgramPaths.h"
#include "app/StringInputDlg.h"
#include "controls/OwnSpeedButton.h"
#include "controls/VoltDisplay.h"
#include "controls/BitmapProgressBar.h"
#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "platform/SimPort.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/Rtl.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltSettingsDialogs.h"
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include "controls/NumberEdit.h"
#include "controls/ControlHelpers.h"
#include "files/VoltDataFile.h"
#include "texts/TOwnStrings.h"
#include "voltmeter/VoltLog.h"
#include "voltmeter/VoltMeter.h"

class VoltWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir progDir;
  TVirtualClock clock;
  std::unique_ptr<TMainWindow> main;
  std::unique_ptr<TVoltMeter> volt;
  TRecordingSound *sound = nullptr;
  int records = 0;

  void SetUp() override {
    EnsureQApp();
    clock.SetAutoStep(2000);
    SetSystemClock(&clock);
    ProgramPaths::OverrideProgramDir(progDir.path().toStdString());
    ProgramPaths::OverrideConfigDir(progDir.path().toStdString());
    TMainWindow::StartupDelayMs = 5;
    setenv("TRAVUNE_PORT", "sim", 1);
    SetPortBackend(nullptr);
    QFile::copy(QString::fromStdString(BinDirFile("lexi001.dll")), progDir.path() + "/lexi001.dll");
  }
  void TearDown() override {
    volt.reset();
    main.reset();
    ProgramPaths::ClearOverrides();
    SetPortBackend(nullptr);
    SetSystemClock(nullptr);
    for (const char *v :
         {"TRAVUNE_PORT", "TRAVUNE_SIM_CH1", "TRAVUNE_SIM_CH2", "TRAVUNE_SIM_LOOPBACK", "TRAVUNE_SIM_SEED"})
      unsetenv(v);
  }
  static bool WaitFor(const std::function<bool()> &cond, int ms = kWaitMs) { return WaitForCondition(cond, ms); }
  // open: a file given on the command line.
  void Start(const std::string &open = {}) {
    QFile f(progDir.path() + "/Quorel.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[VoltmeterWindow]\r\nStartup=On\r\nLeft=10\r\nTop=10\r\nWidth=600\r\nHeight=400\r\nState=0\r\n");
    f.close();
    main = std::make_unique<TMainWindow>();
    ASSERT_FALSE(main->Terminated);
    auto rec = std::make_unique<TRecordingSound>();
    sound = rec.get();
    volt = std::make_unique<TVoltMeter>(main.get(), std::move(rec));
    main->VoltMeterWindow = volt.get();
    EXPECT_EQ(main->DataFiles->SectionOwners()->VoltMeter, volt.get());  // registered itself
    if (!open.empty()) main->CommandLine = {open};
    main->show();
    ASSERT_TRUE(WaitFor([this] {
      return std::find(main->StartupLog.begin(), main->StartupLog.end(), "started") != main->StartupLog.end() ||
             main->Terminated;
    }));
    ASSERT_TRUE(volt->isVisible());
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
  // Ends this start's meter, program and box, before a table's next row starts anew.
  void StopProgram() {
    volt.reset();
    main.reset();
    SetPortBackend(nullptr);
  }
  const TVoltDisplayView &View(int ch, int d) { return volt->Meter.Views[ch][d]; }
  // The next record with the poll timer at the box's pace: its first
  // interval, a millisecond shorter at each tick down to 5 ms. Only the
  // caller ticks it (its interval set out of reach): a tick of the timer's
  // own on the machine's clock would take records at other moments under load.
  void NextRecordAtPollPace(QTimer &poll, int &pace) {
    const int before = records;
    while (records == before) {
      clock.AdvanceMs(pace);
      if (poll.isActive()) {
        main->Hardware->TimerTick();
        pace = std::max(pace - 1, 5);
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
  }
  // Channels 1 and 2 on the finest fixed range that holds the volts: a paced
  // log writes a line at every step, none left out while a range steps.
  void FixRangesHolding(Extended volts) {
    const TKV520 &hw = *main->Hardware;
    int fits = -1;
    for (int i = 0; i < hw.nRanges; ++i)
      if (hw.GetSensitivityRange(i) >= volts && (fits < 0 || hw.GetSensitivityRange(i) < hw.GetSensitivityRange(fits)))
        fits = i;
    ASSERT_GE(fits, 0);
    for (int ch = 1; ch <= 2; ++ch) {
      main->Setting->SetAutoRanging(ch, false);
      main->Setting->SetSensitivity(ch, hw.GetSensitivityRange(fits));
    }
  }
  // A paced log (0.5 s, a line per step) of channel 2 looped back from the
  // generator's DC: 120 steps of 50 ms, the DC at levels[0], levels[1] from
  // step 40 and levels[2] from step 80, both channels on a fixed range that
  // holds range volts. Started after 20 records; the log is written to name.
  void LogGeneratorDcSteps(const std::string &name, Extended range, std::array<Extended, 3> levels) {
    auto generatorDc = [this](Extended v) {
      main->Hardware->SetGeneratorAmplitude(v);
      main->Hardware->SetGeneratorOffset(v);
    };
    main->Hardware->SetGeneratorOutput(true);
    main->Hardware->SetGeneratorSignalType(3);  // DC
    generatorDc(levels[0]);
    main->Setting->SetMeasureMode(mCh12);
    for (int ch = 1; ch <= 2; ++ch) main->Setting->SetCoupling(ch, 1);
    ASSERT_NO_FATAL_FAILURE(FixRangesHolding(range));
    ASSERT_GE(Pump(20), 20);
    volt->ChooseLogFile = [name] { return name; };
    volt->Meter.rMeasureTime = 0.5;
    volt->SettingsToggle(5);  // mean values off: a line per step
    volt->RunModal = [this, generatorDc, levels](QDialog &) {
      for (int i = 0; i < 120; ++i) {
        if (i == 40) generatorDc(levels[1]);
        if (i == 80) generatorDc(levels[2]);
        clock.AdvanceMs(50);
        volt->MeasurementTimerTimer();
        Pump(1, 50);
      }
      return int(QDialog::Rejected);
    };
    volt->SaveAquisitionClick();
  }
};

TEST_F(VoltWindowTest, SineOnChannelOneReadsRmsPeakPeakAndFrequency) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  volt->MenuChannel = 1;
  volt->MenuDisplay = 3;
  volt->MeasurementChange(vmFrequency);
  ASSERT_GE(Pump(30), 30);
  EXPECT_NEAR(double(View(1, 1).DigitValue), 0.3536, 0.0036);  // RMS within 1 %
  EXPECT_NEAR(double(View(1, 2).DigitValue), 1.0, 0.02);
  EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), 1000, 2);
  // The automatic range settled between 2 and 30 periods per record.
  const double periods = 1000.0 * 1000 / double(main->Setting->rSampleFrequency());
  EXPECT_GE(periods, 2);
  EXPECT_LE(periods, 30);
  // What the readout shows is the view.
  EXPECT_EQ(volt->DisplayControls[1][1].Display->DigitText(), "");
  EXPECT_EQ(volt->DisplayControls[1][3].Display->UnitsCaption(), QString::fromStdString(View(1, 3).UnitsCaption));
}

TEST_F(VoltWindowTest, AcCouplingTakesTheOffsetAwayAndDcShowsIt) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=1,noise=0", 1);
  Start();
  TSettings &s = *main->Setting;
  s.SetAutoRanging(1, true);
  s.SetCoupling(1, 1);  // DC
  ASSERT_GE(Pump(40), 40);
  EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), 1.0, 0.03);
  s.SetCoupling(1, 0);  // AC
  ASSERT_GE(Pump(40), 40);
  EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), 0.0, 0.03);
}

TEST_F(VoltWindowTest, KeysHoldRunAndRanges) {
  Start();
  TSettings &s = *main->Setting;
  s.SetAcquisitionMode(amContinuous);
  volt->FormKeyDown(Qt::Key_S, Qt::NoModifier);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  volt->FormKeyDown(Qt::Key_S, Qt::NoModifier);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, main->Hardware->GetSensitivityRange(3));
  const Extended before = s.GetSensitivity(1);
  EXPECT_TRUE(volt->FormKeyDown(Qt::Key_F6, Qt::NoModifier));
  EXPECT_NE(s.GetSensitivity(1), before);
  EXPECT_FALSE(volt->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_TRUE(volt->isVisible());  // only product variant 1 closes on Escape
}

TEST_F(VoltWindowTest, ChannelMenuChecksFollowTheSettingsAndRangeChoicesApply) {
  Start();
  TSettings &s = *main->Setting;
  TMenuItem &ch1 = volt->MainMenuModel()[2];
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, main->Hardware->GetSensitivityRange(3));
  volt->UpdateVoltMenuChecks(ch1);
  int checked = 0;
  for (int i = 0; i < ch1[0].Count(); ++i) checked += ch1[0][i].Checked;
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(ch1[0][2].Checked);
  // The autoranging item (the last) turns autoranging on.
  volt->InputRangeChoice(1, ch1[0].Count() - 1);
  EXPECT_TRUE(s.GetAutoRanging(1));
  volt->UpdateVoltMenuChecks(ch1);
  EXPECT_TRUE(ch1[0][ch1[0].Count() - 1].Checked);
  // Display submenus mark each display's own choices.
  EXPECT_TRUE(ch1[7][0][0].Checked);  // display 1: True RMS
  EXPECT_TRUE(ch1[8][0][1].Checked);  // display 2: Peak-Peak
  EXPECT_TRUE(ch1[9][3][6].Checked);  // display 3: automatic precision
}

TEST_F(VoltWindowTest, FrequencyRangeSwitchesAreExclusiveAndAFixedRangeSetsItsRate) {
  Start();
  TMenuItem &freq = volt->MainMenuModel().At({7, 3});
  ASSERT_GE(freq.Count(), 3);
  EXPECT_TRUE(freq[freq.Count() - 1].Checked);  // Auto at start
  volt->SampleFrequencyClick(0);
  EXPECT_FALSE(volt->Meter.bAutoFrequencyRange);
  EXPECT_FALSE(volt->Meter.bScopeFrequencyRange);
  EXPECT_EQ(main->Setting->rSampleFrequency(), volt->FrequencyRangeRates[0]);
  EXPECT_TRUE(volt->MainMenuModel().At({7, 4}).Enabled);  // fast measuring offered
  volt->SetFrequencyRangeScope(true);
  EXPECT_TRUE(freq[freq.Count() - 2].Checked);
  EXPECT_FALSE(freq[freq.Count() - 1].Checked);
  volt->SetFrequencyRangeAuto(true);
  EXPECT_FALSE(volt->Meter.bScopeFrequencyRange);
  EXPECT_TRUE(freq[freq.Count() - 1].Checked);
}

TEST_F(VoltWindowTest, SettingsFileCarriesTheDisplaysAndTheFrequencyRange) {
  Start();
  volt->Meter.Displays[2][2].byMeasurement = vmDutyCycle;
  volt->Meter.Displays[1][1].rHysteresis = 9;
  volt->SampleFrequencyClick(1);
  const std::string name = progDir.filePath("v.set").toStdString();
  ASSERT_TRUE(volt->WriteSettings(name));
  volt->Meter.Displays[2][2].byMeasurement = vmMean;
  volt->Meter.Displays[1][1].rHysteresis = 3;
  volt->SetFrequencyRangeAuto(true);
  volt->ReadSettings(name);
  EXPECT_EQ(volt->Meter.Displays[2][2].byMeasurement, vmDutyCycle);
  EXPECT_EQ(volt->Meter.Displays[1][1].rHysteresis, 9);
  EXPECT_FALSE(volt->Meter.bAutoFrequencyRange);
  EXPECT_TRUE(volt->MainMenuModel().At({7, 3, 1}).Checked);
}

namespace {

std::string SlurpFile(const std::string &name) {
  QFile f(QString::fromStdString(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

int CountLines(const std::string &s, bool withTab) {
  int n = 0;
  size_t from = 0;
  while (true) {
    const size_t e = s.find("\r\n", from);
    if (e == std::string::npos) break;
    const bool tab = s.substr(from, e - from).find('\t') != std::string::npos;
    if (tab == withTab) ++n;
    from = e + 2;
  }
  return n;
}

// Writes `good` times, then fails as a full disk does.
class TFailingLog : public TVoltLogFile {
 public:
  explicit TFailingLog(int good) : good_(good) {}
  bool Write(const std::string &text) override { return good_-- > 0 && TVoltLogFile::Write(text); }

 private:
  int good_;
};

}  // namespace

// The first line is the settled record the meter shows when the log starts.
TEST_F(VoltWindowTest, StopAtOnceLeavesHeaderOneLineAndCompanionsWithThisRunsStart) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  ASSERT_TRUE(WaitFor([&] { return Pump(1) == 1 && volt->Meter.bRecordSettled; }));
  const std::string name = progDir.filePath("run.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  main->MeasurementSetting->VoltLogStartMoment = 1;  // a previous run's moment
  const TDateTime before = Now();
  volt->RunModal = [](QDialog &) { return int(QDialog::Rejected); };  // Stop at once
  const Extended timeOut = main->Hardware->rTrigTimeOut();
  volt->SaveAquisitionClick();
  const std::string log = SlurpFile(name);
  EXPECT_GT(CountLines(log, true), 3);
  EXPECT_EQ(CountLines(log, false), 1);
  const std::string geg = progDir.filePath("run.GEG").toStdString();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(geg)));
  EXPECT_TRUE(QFile::exists(progDir.filePath("run.REF")));
  TSettings back;
  back.LoadFromFile(geg, 0);
  EXPECT_GE(back.VoltLogStartMoment, before - 2.0 / 86400);
  EXPECT_NE(SlurpFile(geg).find("[Voltmeter display 1,1]"), std::string::npos);
  EXPECT_EQ(volt->Meter.byLogTarget, 0);
  EXPECT_EQ(main->Hardware->rTrigTimeOut(), timeOut);
}

// The room a log keeps for its companions is a hidden temporary of its own
// beside it, gone when the run ends; one a killed run left goes with the
// next log there. A link where an earlier program kept its reserve
// ("<log>.reserve") leads to a file that stays as it was.
TEST_F(VoltWindowTest, ALogsReserveIsItsOwnTemporaryAndAKilledRunsGoesWithTheNextLog) {
  Start();
  TScratchDir outside;
  const std::string own = "the user's notes\n";
  std::ofstream(outside / "notes.txt") << own;
  const std::string dir = std::filesystem::canonical(progDir.path().toStdString()).string(), name = dir + "/run.dat";
  std::filesystem::create_symlink(outside / "notes.txt", name + ".reserve");
  const std::vector<std::string> killed = DeadWritersTemporaries({name});
  ASSERT_EQ(killed.size(), 1u);
  auto hidden = [&] {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().starts_with('.')) names.push_back(e.path().filename().string());
    return names;
  };
  std::vector<std::string> during;
  volt->ChooseLogFile = [&] { return name; };
  volt->RunModal = [&](QDialog &) {
    during = hidden();
    return int(QDialog::Rejected);
  };
  volt->SaveAquisitionClick();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(during[0].starts_with(".run.dat.~tv" + std::to_string(::getpid()) + "-")) << during[0];
  EXPECT_EQ(hidden(), std::vector<std::string>{});
  EXPECT_EQ(SlurpFile(outside / "notes.txt"), own);
  EXPECT_TRUE(std::filesystem::is_symlink(name + ".reserve"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir + "/run.GEG")));
}

TEST_F(VoltWindowTest, LogThatCannotBeCreatedChangesNothing) {
  Start();
  std::string shown;
  volt->ShowMessage = [&](const std::string &, const std::string &text) { shown = text; };
  volt->ChooseLogFile = [&] { return progDir.filePath("no/such/dir/run.dat").toStdString(); };
  const Extended timeOut = main->Hardware->rTrigTimeOut();
  main->Setting->SetAcquisitionMode(amContinuous);
  volt->SaveAquisitionClick();
  EXPECT_EQ(shown, "Path not found");
  EXPECT_EQ(volt->Meter.byLogTarget, 0);
  EXPECT_EQ(main->Hardware->rTrigTimeOut(), timeOut);
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amContinuous);
  // Names of the companions are refused.
  volt->ChooseLogFile = [&] { return progDir.filePath("run.geg").toStdString(); };
  volt->SaveAquisitionClick();
  EXPECT_FALSE(QFile::exists(progDir.filePath("run.geg")));
}

TEST_F(VoltWindowTest, PacedLogWritesLinesUntilTheDiskIsFullAndKeepsThem) {
  Start();
  const std::string name = progDir.filePath("full.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  volt->MakeLogFile = [] { return std::make_unique<TFailingLog>(4); };  // header and three lines
  volt->Meter.rMeasureTime = 0.5;
  volt->SetFrequencyRangeAuto(false);
  volt->SettingsToggle(5);  // mean values off: a line per step
  int boxes = 0;
  volt->RunModal = [&](QDialog &d) {
    if (&d != static_cast<QDialog *>(volt->LogDialog)) {
      ++boxes;  // the disk-full box
      return int(QDialog::Accepted);
    }
    for (int i = 0; i < 400 && !volt->bLogWriteFailed; ++i) {
      clock.AdvanceMs(50);
      volt->MeasurementTimerTimer();
      Pump(1, 50);
    }
    return int(QDialog::Rejected);
  };
  volt->SaveAquisitionClick();
  EXPECT_TRUE(volt->bLogWriteFailed);
  EXPECT_EQ(boxes, 1);
  const std::string log = SlurpFile(name);
  EXPECT_EQ(CountLines(log, false), 3);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");  // the last line whole
}

TEST_F(VoltWindowTest, SettingsDialogsApplyOnOkAndCancelChangesNothing) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  const auto before = volt->Meter.Displays;
  // Cancel after edits: nothing changes.
  volt->RunModal = [](QDialog &d) {
    if (auto *dd = dynamic_cast<TDisplaySettingsDialog *>(&d)) dd->cbMeasurement->setCurrentIndex(vmPower);
    if (auto *cd = dynamic_cast<TChannelSettingsDialog *>(&d)) cd->Couplings[1] = 0;
    if (auto *sd = dynamic_cast<TSoundSettingsDialog *>(&d)) sd->HighSoundComboBox->setCurrentIndex(4);
    return int(QDialog::Rejected);
  };
  const uint8_t coupling = s.GetCoupling(1);
  volt->ShowDisplaySettings();
  volt->ShowChannelSettings();
  volt->ShowSoundSettings();
  for (int c = 1; c <= 2; ++c)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(volt->Meter.Displays[c][d], before[c][d]);
  EXPECT_EQ(s.GetCoupling(1), coupling);
  EXPECT_EQ(volt->Meter.wHighSound, 0);
  // OK: the edits arrive.
  volt->RunModal = [](QDialog &d) {
    if (auto *dd = dynamic_cast<TDisplaySettingsDialog *>(&d)) {
      dd->cbMeasurement->setCurrentIndex(vmPower);
      dd->OKBtn->click();  // stores the page
      return dd->result();
    }
    if (auto *cd = dynamic_cast<TChannelSettingsDialog *>(&d)) cd->Couplings[1] = uint8_t(1 - cd->Couplings[1]);
    if (auto *sd = dynamic_cast<TSoundSettingsDialog *>(&d)) sd->HighSoundComboBox->setCurrentIndex(4);
    return int(QDialog::Accepted);
  };
  volt->ShowDisplaySettings();
  volt->ShowChannelSettings();
  volt->ShowSoundSettings();
  EXPECT_EQ(volt->Meter.Displays[1][1].byMeasurement, vmPower);
  EXPECT_NE(s.GetCoupling(1), coupling);
  EXPECT_EQ(volt->Meter.wHighSound, 1000);
  EXPECT_EQ(volt->SoundListIndexes[0], 4);
}

TEST_F(VoltWindowTest, HysteresisDialogOkStoresAndCancelKeeps) {
  Start();
  main->Setting->SetMeasureMode(mCh12);
  volt->RunModal = [](QDialog &d) {
    static_cast<THysteresisDialog &>(d).HysteresisEdits[2][3]->SetValue(12.5);
    return int(QDialog::Rejected);
  };
  volt->ShowVoltHysteresisDialog();
  EXPECT_EQ(volt->Meter.Displays[2][3].rHysteresis, 3);
  volt->RunModal = [](QDialog &d) {
    static_cast<THysteresisDialog &>(d).HysteresisEdits[2][3]->SetValue(12.5);
    return int(QDialog::Accepted);
  };
  volt->ShowVoltHysteresisDialog();
  EXPECT_EQ(volt->Meter.Displays[2][3].rHysteresis, 12.5);
}

TEST_F(VoltWindowTest, ALogOpensBackAsAMeasurementWithItsValuesOnChannelOne) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  ASSERT_GE(Pump(20), 20);
  const std::string name = progDir.filePath("back.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  volt->RunModal = [](QDialog &) { return int(QDialog::Rejected); };
  volt->SaveAquisitionClick();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(name)));
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  EXPECT_EQ(main->Setting->lRecordLength(), 1);
  // Column 1 (display 1,1: True RMS of the 0.5 V sine) on channel 1, column 2
  // (its peak-peak) on channel 2.
  auto volts = [&](int ch) {
    return (main->Hardware->pSamples[size_t(ch)][0] - 32767.0) / 32767 * double(main->Setting->GetSensitivity(ch));
  };
  EXPECT_NEAR(volts(1), 0.354, 0.01);
  EXPECT_NEAR(volts(2), 1.0, 0.03);
}

// A log read back is a record like any other: its extremes are those of its
// samples, not those of the live record before it. The voltmeter held on it
// reads a constant column as constant.
TEST_F(VoltWindowTest, ALogReadBackSetsTheRecordsExtremesFromItsSamples) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  ASSERT_GE(Pump(20), 20);
  const std::string name = progDir.filePath("const.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  volt->Meter.rMeasureTime = 0.5;
  volt->SettingsToggle(5);  // mean values off: a line per step
  volt->RunModal = [&](QDialog &) {
    for (int i = 0; i < 40; ++i) {
      clock.AdvanceMs(50);
      volt->MeasurementTimerTimer();
      Pump(1, 50);
    }
    return int(QDialog::Rejected);
  };
  volt->SaveAquisitionClick();
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  const int32_t n = main->Setting->lRecordLength();
  ASSERT_GE(n, 3);
  TKV520 &hw = *main->Hardware;
  for (int ch = 1; ch <= 2; ++ch) {
    SCOPED_TRACE(ch);
    const uint16_t *b = hw.pSamples[size_t(ch)];
    EXPECT_EQ(hw.MaxCode[ch], *std::max_element(b, b + n));
    EXPECT_EQ(hw.MinCode[ch], *std::min_element(b, b + n));
  }
  // Columns: the sine's true RMS (0.354 V) on channel 1, its peak-peak
  // (1.0 V) on channel 2, the same on every line.
  volt->RefreshDisplays();
  EXPECT_NEAR(double(volt->Meter.ChannelValues[1].rPeakPeak), 0, 0.005);
  EXPECT_NEAR(double(volt->Meter.ChannelValues[1].rMin), 0.354, 0.01);
  EXPECT_NEAR(double(volt->Meter.ChannelValues[2].rMin), 1.0, 0.03);
}

TEST_F(VoltWindowTest, AAndDKeysSwitchCouplingAndTheButtonsShowIt) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetCoupling(1, 1);
  s.SetCoupling(2, 1);
  // Key, modifiers (none: channel 1, Shift: channel 2), then the channel's
  // coupling (0 AC, 1 DC) and whether its coupling button is down.
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    int channel;
    uint8_t coupling;
    bool down;
  };
  const Step steps[] = {
      {Qt::Key_A, Qt::NoModifier, 1, 0, true},     {Qt::Key_A, Qt::NoModifier, 1, 0, true},  // A again: stays AC
      {Qt::Key_D, Qt::NoModifier, 1, 1, false},    {Qt::Key_D, Qt::NoModifier, 1, 1, false},
      {Qt::Key_A, Qt::ShiftModifier, 2, 0, true},  {Qt::Key_D, Qt::ShiftModifier, 2, 1, false},
  };
  for (const Step &st : steps) {
    volt->FormKeyDown(st.key, st.mods);
    EXPECT_EQ(s.GetCoupling(st.channel), st.coupling) << "key " << st.key << " channel " << st.channel;
    EXPECT_EQ(volt->CouplingButtons[size_t(st.channel)]->Down(), st.down) << "key " << st.key;
  }
  EXPECT_EQ(s.GetCoupling(1), 1);  // Shift acted on channel 2 only
}

TEST_F(VoltWindowTest, ToolButtonsAreDownForHoldAcAutorangingAndProbe) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetAcquisitionMode(amHold);
  s.SetCoupling(1, 0);
  s.SetAutoRanging(2, true);
  s.SetProbeX10(1, true);
  volt->UpdateVoltmeter(true);
  EXPECT_TRUE(volt->HoldRunBtn->Down());
  EXPECT_TRUE(volt->OneShotBtn->isEnabled());
  EXPECT_TRUE(volt->CouplingButtons[1]->Down());
  EXPECT_TRUE(volt->InputRangeButtons[2]->Down());
  EXPECT_TRUE(volt->ProbeGainButtons[1]->Down());
  // A click on the hold button runs again and lets it up.
  volt->HoldRunBtn->click();
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  EXPECT_FALSE(volt->HoldRunBtn->Down());
  volt->HoldRunBtn->click();
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  EXPECT_TRUE(volt->HoldRunBtn->Down());
  // A click on the coupling button: DC, and up.
  volt->CouplingButtons[1]->click();
  EXPECT_EQ(s.GetCoupling(1), 1);
  EXPECT_FALSE(volt->CouplingButtons[1]->Down());
}

TEST_F(VoltWindowTest, AHeaderThatCannotBeWrittenShowsTheErrorBoxAndLeavesNoFile) {
  Start();
  const std::string name = progDir.filePath("nohead.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  volt->MakeLogFile = [] { return std::make_unique<TFailingLog>(0); };  // the disk is full at once
  bool plainBox = false;
  volt->ShowMessage = [&](const std::string &, const std::string &) { plainBox = true; };
  QString caption, line, ok;
  bool cancelShown = true;
  volt->RunModal = [&](QDialog &d) {
    auto &box = static_cast<TMessageDialog &>(d);
    caption = box.windowTitle();
    line = box.MessageLine1->text();
    ok = box.OKButton->text();
    cancelShown = !box.CancelButton->isHidden();
    return int(QDialog::Accepted);
  };
  main->Setting->SetAcquisitionMode(amContinuous);
  const Extended timeOut = main->Hardware->rTrigTimeOut();
  volt->SaveAquisitionClick();
  EXPECT_FALSE(plainBox);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(line, "Error writing to disk. Disk full?");
  EXPECT_EQ(ok, "Continue");
  EXPECT_FALSE(cancelShown);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(name)));
  EXPECT_FALSE(QFile::exists(progDir.filePath("nohead.GEG")));
  EXPECT_EQ(volt->Meter.byLogTarget, 0);
  EXPECT_EQ(main->Hardware->rTrigTimeOut(), timeOut);
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amContinuous);
}

namespace {

// A hardcopy dialog that confirms at once, with a printer that cannot start a
// job (its output file lies in a folder that does not exist).
class TDeadPrinterHardcopy : public IHardcopy {
 public:
  explicit TDeadPrinterHardcopy(const QString &file) { setup.File = file.toStdString(); }
  QWidget *Form() override { return nullptr; }
  bool Execute() override { return true; }
  TPrintSetup *Setup() override { return &setup; }
  TPrintSetup setup;
};

}  // namespace

TEST_F(VoltWindowTest, PrintButtonAsksForAPrinterAndAPrintThatCannotStartSaysSo) {
  Start();
  // No printer known now: the button stays, the print asks for one (a
  // printer may be added while the program runs).
  TMenuItem &printerItem = volt->MainMenuModel().At({6, 2, 1});
  main->PrinterPresent = false;
  volt->UpdateVoltmeter(true);
  EXPECT_TRUE(volt->PrintAquisitionBtn->isEnabled());
  EXPECT_TRUE(printerItem.Enabled);
  EXPECT_TRUE(volt->SaveAquisitionBtn->isEnabled());

  // The file the page cannot go to, and the system's own words for why (they
  // come in parentheses: set apart once, not twice).
  const struct {
    QString file;
    std::string cause;
  } cases[] = {
      {progDir.filePath("no/such/dir/log.pdf"), ""},
      {progDir.filePath(QString(300, QLatin1Char('x')) + ".pdf"), std::string("(") + std::strerror(ENAMETOOLONG) + ")"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file.right(40).toStdString());
    TDeadPrinterHardcopy dead(c.file);
    IHardcopy *kept = main->Hardcopy;
    main->Hardcopy = &dead;
    std::string shown;
    volt->ShowMessage = [&](const std::string &, const std::string &text) { shown = text; };
    volt->RunModal = [](QDialog &) { return int(QDialog::Accepted); };
    // The title question is the program's own text dialog: confirm it.
    std::unique_ptr<TStringInputDlg> input;
    if (!StringInputDlg) {
      input = std::make_unique<TStringInputDlg>(main.get());
      StringInputDlg = input.get();
    }
    QTimer::singleShot(0, [] {
      if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->accept();
    });
    volt->PrintAquisitionClick();
    main->Hardcopy = kept;
    if (input) StringInputDlg = nullptr;
    EXPECT_EQ(shown.rfind("Printing is not possible", 0), 0u) << shown;
    EXPECT_NE(shown.find(c.cause), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(("), std::string::npos) << shown;
    EXPECT_EQ(volt->Meter.byLogTarget, 0);
    EXPECT_FALSE(volt->PrintJob);
  }
}

TEST_F(VoltWindowTest, ChannelMenusOfTheBarFollowTheMeasureModeAtOnce) {
  Start();
  TSettings &s = *main->Setting;
  const QList<QAction *> top = volt->MenuBar->actions();
  ASSERT_GE(top.size(), 4);
  // Measure mode, then whether the bar's Ch1 and Ch2 menus can open.
  const struct {
    TMeasureMode mode;
    bool ch1, ch2;
  } cases[] = {{mCh12, true, true}, {mCh1, true, false}, {mCh2, false, true}, {mCh12, true, true}};
  for (const auto &c : cases) {
    s.SetMeasureMode(c.mode);  // as the scope or a read log changes it
    EXPECT_EQ(top[2]->isEnabled(), c.ch1) << int(c.mode);
    EXPECT_EQ(top[3]->isEnabled(), c.ch2) << int(c.mode);
  }
}

TEST_F(VoltWindowTest, AfterTheScopeClosesTheFrequencyRangeMenuHasOneCheckMark) {
  Start();
  TMenuItem &freq = volt->MainMenuModel().At({7, 3});
  auto checks = [&] {
    int n = 0;
    for (int i = 0; i < freq.Count(); ++i) n += freq[i].Checked;
    return n;
  };
  main->ScopeButton->setChecked(true);
  main->ScopeButtonClick();
  volt->SampleFrequencyClick(2);  // a fixed range chosen while the scope is open
  EXPECT_EQ(checks(), 1);
  main->ScopeButton->setChecked(false);
  main->ScopeButtonClick();  // the voltmeter takes the instrument back: Auto
  EXPECT_EQ(checks(), 1);
  EXPECT_TRUE(freq[freq.Count() - 1].Checked);
  EXPECT_TRUE(volt->Meter.bAutoFrequencyRange);
}

TEST_F(VoltWindowTest, NoSoundOutputSentenceFitsItsList) {
  Start();
  sound->Speaker = sound->Wave = sound->Midi = false;  // a computer without sound
  bool checked = false;
  volt->RunModal = [&](QDialog &d) {
    auto *sd = dynamic_cast<TSoundSettingsDialog *>(&d);
    if (!sd) return int(QDialog::Rejected);
    QComboBox *out = sd->SoundOutputComboBox;
    EXPECT_EQ(out->count(), 0);
    EXPECT_EQ(out->placeholderText(), "No sound output found on this computer");
    QStyleOptionComboBox opt;
    opt.initFrom(out);
    const QRect field = out->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, out);
    EXPECT_GE(field.width(), out->fontMetrics().horizontalAdvance(out->placeholderText()));
    EXPECT_LE(out->x() + out->width(), sd->width());  // inside the dialog
    checked = true;
    return int(QDialog::Rejected);
  };
  volt->ShowSoundSettings();
  EXPECT_TRUE(checked);
}

TEST_F(VoltWindowTest, MeasuringAfterALogWasReadBackTakesTheLogsSettingsNotItsLineCount) {
  Start();
  // The automatic range's walk ends first (a log at the double rate of one
  // channel reads back at the two channels' top rate).
  ASSERT_GE(Pump(20), 20);
  const std::string name = progDir.filePath("resume.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  volt->RunModal = [](QDialog &) { return int(QDialog::Rejected); };  // one line
  TSettings &s = *main->Setting;
  volt->SaveAquisitionClick();
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  // What the log's settings file holds for the acquisition.
  TSettings geg;
  geg.LoadFromFile(progDir.filePath("resume.GEG").toStdString(), 0);
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  ASSERT_EQ(s.lRecordLength(), 1);  // the log on screen: one line
  ASSERT_EQ(s.amAcquisitionMode(), amHold);
  EXPECT_EQ(main->ScopeStore.RecordLength, geg.lRecordLength());
  EXPECT_EQ(main->ScopeStore.SampleFrequency, geg.rSampleFrequency());
  s.SetAcquisitionMode(amContinuous);  // measuring resumes
  EXPECT_EQ(s.lRecordLength(), geg.lRecordLength());
  EXPECT_EQ(s.lPostSamples(), geg.lPostSamples());
  EXPECT_EQ(s.rSampleFrequency(), geg.rSampleFrequency());
  EXPECT_EQ(main->Hardware->lRecordLength(), geg.lRecordLength());  // pushed to the driver
  EXPECT_GE(Pump(2), 2);
}

namespace {

// A disk with room for `room` bytes of the log: the write that reaches the
// end gets part of its line on, as a real disk filling up does.
class TFillingDisk : public TVoltLogFile {
 public:
  explicit TFillingDisk(long room) : room_(room) {}

 protected:
  long RawWrite(const char *data, std::size_t size) override {
    if (room_ <= 0) {
      errno = ENOSPC;
      return -1;
    }
    const long n = TVoltLogFile::RawWrite(data, std::min<std::size_t>(size, std::size_t(room_)));
    if (n > 0) room_ -= n;
    return n;
  }

 private:
  long room_;
};

}  // namespace

TEST_F(VoltWindowTest, ALogOnADiskThatFillsMidLineEndsWholeAndReadsBack) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  ASSERT_GE(Pump(5), 5);
  const std::string name = progDir.filePath("filling.dat").toStdString();
  volt->ChooseLogFile = [&] { return name; };
  // Room for the header (well under 2000 bytes) and some lines, the last cut.
  volt->MakeLogFile = [] { return std::make_unique<TFillingDisk>(2000); };
  volt->Meter.rMeasureTime = 0.5;
  volt->SettingsToggle(5);  // mean values off: a line per step
  volt->RunModal = [&](QDialog &d) {
    if (&d != static_cast<QDialog *>(volt->LogDialog)) return int(QDialog::Accepted);  // the disk-full box
    for (int i = 0; i < 2000 && !volt->bLogWriteFailed; ++i) {
      clock.AdvanceMs(50);
      volt->MeasurementTimerTimer();
      Pump(1, 50);
    }
    return int(QDialog::Rejected);
  };
  volt->SaveAquisitionClick();
  ASSERT_TRUE(volt->bLogWriteFailed);
  const std::string log = SlurpFile(name);
  ASSERT_LT(log.size(), 2000u);
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  const int lines = CountLines(log, false);
  EXPECT_GE(lines, 2);
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  EXPECT_EQ(main->Setting->lRecordLength(), lines);
  const double last = (main->Hardware->pSamples[1][size_t(lines - 1)] - 32767.0) / 32767 *
                      double(main->Setting->GetSensitivity(1));
  EXPECT_NEAR(last, 0.354, 0.01);  // the RMS of the last whole line
}

// A log started over an earlier log set on a disk that fills: its settings
// companions cannot all be written, and the earlier run's must not stay
// beside it as if they described it.
TEST_F(VoltWindowTest, ALogOverAnEarlierSetOnAFillingDiskIsNeverReadWithTheEarlierRunsCompanions) {
  Start();
  ASSERT_GE(Pump(5), 5);
  const std::string disk = progDir.filePath("disk").toStdString();
  std::filesystem::create_directory(disk);
  TSmallDisk small(disk, 256);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  const std::string name = disk + "/run.dat", geg = disk + "/run.GEG";
  volt->ChooseLogFile = [&] { return name; };
  std::vector<std::string> told;
  main->Hosts->FileHost->OnMessage = [&](const std::string &m) { told.push_back(m); };
  main->Hosts->FileHost->OnError = [&](const std::string &m) { told.push_back(m); };
  std::vector<std::string> boxes;  // the voltmeter's own
  volt->ShowMessage = [&](const std::string &, const std::string &text) { boxes.push_back(text); };
  volt->Meter.rMeasureTime = 0.5;
  volt->SettingsToggle(5);  // mean values off: a line per step
  bool untilFull = false;
  volt->RunModal = [&](QDialog &d) {
    if (&d != static_cast<QDialog *>(volt->LogDialog)) return int(QDialog::Accepted);  // the disk-full box
    for (int i = 0; untilFull && i < 6000 && !volt->bLogWriteFailed; ++i) {
      clock.AdvanceMs(50);
      volt->MeasurementTimerTimer();
      Pump(1, 50);
    }
    return int(QDialog::Rejected);
  };
  for (int kib : {4, 12, 40}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB free");
    untilFull = false;
    volt->SaveAquisitionClick();  // the earlier run: one line ...
    {  // ... from long ago
      TIniFile earlier(geg);
      ASSERT_TRUE(earlier.SectionExists("Voltmeter"));
      earlier.WriteString("Voltmeter", "LogStartMoment", "01-02-2003 04:05:06");
      earlier.UpdateFile();
    }
    untilFull = true;
    const TDateTime started = Now();
    boxes.clear();
    {
      TConstraint c = FillDisk(disk, kib);
      volt->SaveAquisitionClick();
    }
    // A disk without room for the log's end: no log, and the user told.
    if (!volt->bLogWriteFailed) {
      EXPECT_EQ(boxes, std::vector<std::string>{LangText::Own(&TOwnStrings::LogNoRoomForEnd) + name});
      EXPECT_FALSE(std::filesystem::exists(name));
      EXPECT_FALSE(std::filesystem::exists(geg));
      continue;
    }
    const int lines = CountLines(SlurpFile(name), false);
    told.clear();
    main->DataFileLoaded = false;
    main->ChooseFile = [&](auto &&...) { return name; };
    main->OpenDataFile(1, mCh12, rmNone);
    if (std::filesystem::exists(geg)) {
      TSettings back;
      back.LoadFromFile(geg, 0);
      EXPECT_GE(back.VoltLogStartMoment, started - 2.0 / 86400) << "the earlier run's settings beside this log";
    }
    const bool read = main->DataFileLoaded && main->LoadedDataFileName == name;
    if (read) EXPECT_EQ(main->Setting->lRecordLength(), lines);
    else EXPECT_FALSE(told.empty()) << "refused without a word";
  }
}

// The log's settings file carries the check of its log: another run's log
// put in its place is refused with a sentence saying why.
TEST_F(VoltWindowTest, ALogBesideAnotherRunsSettingsIsRefusedAndSaysSo) {
  Start();
  ASSERT_GE(Pump(5), 5);
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  const std::string first = progDir.filePath("first.dat").toStdString(),
                    second = progDir.filePath("second.dat").toStdString();
  std::string name = first;
  volt->ChooseLogFile = [&] { return name; };
  volt->RunModal = [](QDialog &) { return int(QDialog::Rejected); };  // one line each
  volt->SaveAquisitionClick();
  name = second;
  volt->Meter.rMeasureTime = 2;  // a header of its own
  volt->SaveAquisitionClick();
  ASSERT_NE(SlurpFile(first), SlurpFile(second));
  QFile::remove(QString::fromStdString(first));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(second), QString::fromStdString(first)));
  std::vector<std::string> told;
  main->Hosts->FileHost->OnError = [&](const std::string &m) { told.push_back(m); };
  main->DataFileLoaded = false;
  main->ChooseFile = [&](auto &&...) { return first; };
  main->OpenDataFile(1, mCh12, rmNone);
  EXPECT_FALSE(main->DataFileLoaded);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("different saves"), std::string::npos) << told[0];
}

TEST_F(VoltWindowTest, ATwoKilohertzSignalMetAtTheSlowestRateIsReadWithinAFewRecords) {
  // 2 kHz at the slowest rate of the automatic range (500 Hz) is sampled at
  // one phase: a flat line, as after a 0.2 Hz signal turned into 2 kHz.
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=2000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  volt->MenuChannel = 1;
  volt->MenuDisplay = 3;
  volt->MeasurementChange(vmFrequency);
  ASSERT_TRUE(volt->Meter.bAutoFrequencyRange);
  main->Setting->SetSampleFrequency(500);
  int records = 0;
  while (records < 40 && std::fabs(double(volt->Meter.DisplayReadings[1][3].rValue) - 2000) > 2) records += Pump(1, 40000);
  EXPECT_LT(records, 40);
  EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), 2000, 2);
}

// The input-range popup is handed to the range buttons of the other windows:
// opened on one of them it acts on that button's channel, captioned with the
// ranges; the voltmeter's own range buttons still open it on their channel.
TEST_F(VoltWindowTest, RangePopupOpensOnAnotherWindowsRangeButtonForItsChannel) {
  Start();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  QMenu *popup = main->VoltMeterWindow->InputRangePopup();  // as the other windows ask for it
  ASSERT_NE(popup, nullptr);
  auto rightClick = [](QWidget *w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  };
  auto plain = [](const QAction *a) { return a->text().remove('&'); };
  auto checked = [&] {
    std::vector<int> on;
    const QList<QAction *> items = popup->actions();
    for (int i = 0; i < items.size(); ++i)
      if (items[i]->isChecked()) on.push_back(i);
    return on;
  };
  TOwnSpeedButton other;  // a range button of the scope or the spectrum analyser
  other.setProperty(RangeChannelProperty, 2);
  other.SetPopupMenu(popup);
  s.SetAutoRanging(1, true);
  s.SetAutoRanging(2, false);
  s.SetSensitivity(2, hw.GetSensitivityRange(3));
  rightClick(&other);
  ASSERT_TRUE(popup->isVisible());
  QList<QAction *> items = popup->actions();
  ASSERT_EQ(items.size(), hw.nRanges + 1);
  EXPECT_EQ(plain(items.front()), LangText::Decode(main->SensitivityContents[0].Caption).remove('&'));
  EXPECT_EQ(plain(items.back()), "Autoranging");
  EXPECT_EQ(checked(), std::vector<int>{2});
  popup->hide();
  items[5]->trigger();
  EXPECT_FALSE(s.GetAutoRanging(2));
  EXPECT_EQ(s.GetSensitivity(2), hw.GetSensitivityRange(6));
  EXPECT_TRUE(s.GetAutoRanging(1));
  // The voltmeter's own button of channel 1 next: channel 1, not the other
  // window's channel 2.
  rightClick(volt->InputRangeButtons[1]);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(checked(), std::vector<int>{hw.nRanges});
  popup->hide();
  popup->actions()[0]->trigger();
  EXPECT_FALSE(s.GetAutoRanging(1));
  EXPECT_EQ(s.GetSensitivity(1), hw.GetSensitivityRange(1));
  EXPECT_EQ(s.GetSensitivity(2), hw.GetSensitivityRange(6));
}

// With the automatic frequency range and no frequency display, a square
// met at a rate far too high for it (a record of a few microseconds, less
// than a period) is still brought to whole periods: mean and true RMS as
// the signal defines them.
TEST_F(VoltWindowTest, AutomaticRangeWithoutAFrequencyDisplayReadsASquaresTrueMeanAndRms) {
  const double ampl = 0.5, offset = -0.2, duty = 0.3;
  const double high = offset + ampl, low = offset - ampl;
  const double mean = duty * high + (1 - duty) * low;                       // -0.40 V
  const double rms = std::sqrt(duty * high * high + (1 - duty) * low * low);  // 0.608 V
  setenv("TRAVUNE_SIM_CH1", "shape=square,freq=1000,ampl=0.5,offset=-0.2,duty=0.3,noise=0", 1);
  Start();
  ASSERT_TRUE(volt->Meter.bAutoFrequencyRange);
  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      const uint8_t k = volt->Meter.Displays[ch][d].byMeasurement;
      ASSERT_TRUE(k != vmFrequency && k != vmDutyCycle);
    }
  main->Setting->SetSampleFrequency(main->Hardware->rMaxSampleFreq);
  Pump(60);
  const TVoltChannelValues &v = volt->Meter.ChannelValues[1];
  EXPECT_NEAR(double(v.rMean), mean, 0.01);
  EXPECT_NEAR(double(v.rRms), rms, 0.01);
  EXPECT_FALSE(volt->Meter.PeriodLeds[1]);
  const double periods = 1000.0 * 1000 / double(main->Setting->rSampleFrequency());
  EXPECT_GE(periods, 2);
  EXPECT_LE(periods, 30);
}

// The generator looped back into channel 1 turns from a triangle to 2 V DC:
// the automatic range walks down to its slowest rate, tries the fastest once
// (100 MS/s, both converters on channel 1) and walks down again. Every
// reading then is the DC: no record with half its samples from the other
// input.
TEST_F(VoltWindowTest, ALoopedBackDcAfterATriangleReadsItsLevelAtEveryRate) {
  setenv("TRAVUNE_SIM_CH1", "shape=off", 1);
  setenv("TRAVUNE_SIM_LOOPBACK", "1", 1);
  Start();
  TKV520 &hw = *main->Hardware;
  hw.SetGeneratorOutput(true);
  hw.SetGeneratorSignalType(1);  // triangle
  hw.SetGeneratorFrequency(1000);
  hw.SetGeneratorAmplitude(1);
  hw.SetGeneratorOffset(0);
  main->Setting->SetCoupling(1, 1);
  ASSERT_GE(Pump(20), 20);
  hw.SetGeneratorSignalType(3);  // DC, 2 V
  hw.SetGeneratorAmplitude(2);
  hw.SetGeneratorOffset(2);
  // The averaging forgets the triangle; the range looks from the fastest
  // rate again at once.
  bool fastest = false;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Pump(1, 40000), 1);
    fastest = fastest || hw.bDoubleRateActive;
  }
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Pump(1, 40000), 1);
    fastest = fastest || hw.bDoubleRateActive;
    const TVoltChannelValues &v = volt->Meter.ChannelValues[1];
    SCOPED_TRACE(testing::Message() << "record " << i << " at " << double(main->Setting->rSampleFrequency()));
    ASSERT_NEAR(double(v.rMean), 2.0, 0.03);
    ASSERT_NEAR(double(v.rRms), 2.0, 0.03);
    ASSERT_LT(double(v.rPeakPeak), 0.05);
  }
  EXPECT_TRUE(fastest);
}

// A DC level changes nothing the meter reads: the issue's square (1 kHz,
// -0.7 .. 0.3 V, 30 % high) at DC levels -2 .. +2 V reads its frequency,
// duty cycle and every value, and the automatic range settles within one
// step of the rate it finds at level 0.
TEST_F(VoltWindowTest, EveryReadingIsTheSameAtEveryDcLevel) {
  const double ampl = 0.5, offset = -0.2, duty = 0.3;
  const double high = offset + ampl, low = offset - ampl;
  const double mean = duty * high + (1 - duty) * low;
  const double rms = std::sqrt(duty * high * high + (1 - duty) * low * low);
  setenv("TRAVUNE_SIM_CH1", "shape=square,freq=1000,ampl=0.5,offset=-0.2,duty=0.3,noise=0.005", 1);
  Start();
  TSettings &s = *main->Setting;
  volt->MenuChannel = 1;
  volt->MenuDisplay = 3;
  volt->MeasurementChange(vmFrequency);
  s.SetCoupling(1, 1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 4);  // holds the square around every level below
  const std::vector<Extended> &table = volt->Meter.Stats.SampleFrequencies;
  auto index = [&] {
    return int(std::find(table.begin(), table.end(), s.rSampleFrequency()) - table.begin());
  };
  int atZero = -1;
  for (double dc : {0.0, -2.0, -1.0, 1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "DC level " << dc);
    s.SetDCLevel(1, dc);
    ASSERT_GE(Pump(40), 40);
    ASSERT_EQ(main->Hardware->DCLevel[1], dc);
    const TVoltChannelValues &v = volt->Meter.ChannelValues[1];
    EXPECT_NEAR(double(v.rFrequency), 1000, 10);
    EXPECT_NEAR(double(v.rDutyCycle), 30, 1.5);
    EXPECT_NEAR(double(v.rMean), mean, 0.03);
    EXPECT_NEAR(double(v.rRms), rms, 0.03);
    EXPECT_NEAR(double(v.rMax), high, 0.06);
    EXPECT_NEAR(double(v.rMin), low, 0.06);
    EXPECT_NEAR(double(v.rPeakPeak), high - low, 0.08);
    EXPECT_FALSE(volt->Meter.PeriodLeds[1]);
    // The display shows it, not "----------".
    EXPECT_EQ(View(1, 3).DigitText, "");
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), 1000, 10);
    ASSERT_LT(index(), int(table.size()));
    if (atZero < 0) atZero = index();
    EXPECT_LE(std::abs(index() - atZero), 1);
  }
}

namespace {

// The first two value columns of a voltmeter log, read from its text: the
// values start below the word "Display" of the last header line (the lines
// with a TAB) and are separated by blanks or commas.
std::array<std::vector<double>, 2> LogColumns(const std::string &text) {
  std::array<std::vector<double>, 2> cols;
  std::size_t valueColumn = 0, pos = 0;
  bool header = true;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header && line.find('\t') != std::string::npos) {
      valueColumn = std::min(line.find("Display"), line.size());
      continue;
    }
    header = false;
    if (line.empty()) continue;
    std::string rest = line.substr(std::min(valueColumn, line.size()));
    std::replace(rest.begin(), rest.end(), ',', ' ');
    std::istringstream in(rest);
    double a = 0, b = 0;
    in >> a >> b;
    cols[0].push_back(a);
    cols[1].push_back(b);
  }
  return cols;
}

// Mean, true RMS and extremes of a column of numbers.
TVoltChannelValues ValuesOf(const std::vector<double> &x) {
  TVoltChannelValues v;
  double sum = 0, squares = 0;
  for (double a : x) {
    sum += a;
    squares += a * a;
  }
  v.rMean = sum / double(x.size());
  v.rRms = std::sqrt(squares / double(x.size()));
  v.rMax = *std::max_element(x.begin(), x.end());
  v.rMin = *std::min_element(x.begin(), x.end());
  v.rPeakPeak = v.rMax - v.rMin;
  return v;
}

void ExpectValues(const TVoltChannelValues &got, const TVoltChannelValues &want, double tolerance) {
  EXPECT_NEAR(double(got.rMean), double(want.rMean), tolerance);
  EXPECT_NEAR(double(got.rRms), double(want.rRms), tolerance);
  EXPECT_NEAR(double(got.rMax), double(want.rMax), tolerance);
  EXPECT_NEAR(double(got.rMin), double(want.rMin), tolerance);
  EXPECT_NEAR(double(got.rPeakPeak), double(want.rPeakPeak), tolerance);
}

// The ways a held record meets the voltmeter again: right after it was
// opened, after the voltmeter was switched off and on alone (it presets its
// own acquisition), and the same while the scope is open (its stored
// acquisition comes back).
struct THeldStep {
  const char *name;
  bool toggleVoltmeter, scopeDown;
};
constexpr THeldStep HeldSteps[] = {
    {"right after the open", false, false},
    {"voltmeter off and on", true, false},
    {"voltmeter off and on beside the scope", true, true},
};

void MeetAgain(TMainWindow &main, const THeldStep &step) {
  main.ScopeButton->setChecked(step.scopeDown);
  if (step.toggleVoltmeter) {
    main.VoltButton->setChecked(false);
    main.VoltButtonClick();
    main.VoltButton->setChecked(true);
    main.VoltButtonClick();
  }
  main.ScopeButton->setChecked(false);
}

}  // namespace

// A log read back is held as its own lines: a constant column and a column
// that steps up read as the log's numbers give them, whatever acquisition
// the windows take meanwhile for the next live record.
TEST_F(VoltWindowTest, AHeldLogReadsItsOwnLinesAfterOpeningAndSwitching) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=off", 1);
  setenv("TRAVUNE_SIM_LOOPBACK", "2", 1);
  Start();
  const std::string name = progDir.filePath("held.dat").toStdString();
  ASSERT_NO_FATAL_FAILURE(LogGeneratorDcSteps(name, 0.6L, {0.1L, 0.2L, 0.3L}));
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  // Columns: the true RMS of channel 1 and of channel 2.
  const auto columns = LogColumns(SlurpFile(name));
  ASSERT_GE(columns[0].size(), 8u);
  ASSERT_GE(ValuesOf(columns[1]).rPeakPeak, 0.2 - 0.01);
  for (const THeldStep &step : HeldSteps) {
    SCOPED_TRACE(step.name);
    main->ChooseFile = [&](auto &&...) { return name; };
    main->OpenDataFile(1, mCh12, rmNone);
    ASSERT_EQ(main->Setting->amAcquisitionMode(), amHold);
    MeetAgain(*main, step);
    ASSERT_EQ(Pump(1, 20), 0);  // held: no record replaces the file's
    for (int ch = 1; ch <= 2; ++ch) {
      SCOPED_TRACE(ch);
      ExpectValues(volt->Meter.ChannelValues[ch], ValuesOf(columns[size_t(ch - 1)]), 0.002);
    }
    // What the readouts show: channel 1's true RMS, both channels' means.
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][1].rValue), ValuesOf(columns[0]).rRms, 0.002);
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), ValuesOf(columns[0]).rMean, 0.002);
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[2][3].rValue), ValuesOf(columns[1]).rMean, 0.002);
  }
}

// A log whose middle lines measured nothing (the signal overdrove a fixed
// range: the display's dashes) is held with those places not measured: the
// voltmeter's values are those of the logged numbers alone (no minimum of
// 0 V, no mean pulled down), a data set saved from it in ASCII writes the
// dashes where the log did, one saved in binary keeps the places in its
// GEG, and either set opened again reads the same.
TEST_F(VoltWindowTest, AHeldLogsLinesWithoutAValueAreNeitherCountedNorSavedAsValues) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=5,offset=0,noise=0", 1);  // always over the range
  setenv("TRAVUNE_SIM_CH2", "shape=off", 1);
  setenv("TRAVUNE_SIM_LOOPBACK", "2", 1);
  Start();
  TKV520 &hw = *main->Hardware;
  const std::string name = progDir.filePath("over.dat").toStdString();
  // Far over the range from step 40: no value.
  ASSERT_NO_FATAL_FAILURE(LogGeneratorDcSteps(name, 0.15L, {0.1L, 2.0L, 0.12L}));
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  // Columns 1 and 2 (display 1 of channels 1 and 2): numbers and dashes;
  // columns 3 and 4 (display 2), read back as references 1 and 2: dashes.
  const std::string dashes = "----------";
  std::array<std::vector<double>, 2> numbers;
  std::array<std::vector<bool>, 2> measured, refMeasured;
  {
    std::istringstream in(SlurpFile(name));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      if (header && line.find('\t') != std::string::npos) continue;
      header = false;
      std::istringstream words(line);
      std::string date, time, value[4];
      if (!(words >> date >> time >> value[0] >> value[1] >> value[2] >> value[3])) continue;
      for (std::size_t k = 0; k < 2; ++k) {
        measured[k].push_back(value[k] != dashes);
        if (value[k] != dashes) numbers[k].push_back(CNumber(value[k]));
        refMeasured[k].push_back(value[2 + k] != dashes);
      }
    }
  }
  ASSERT_TRUE(numbers[0].empty()) << "channel 1 is never measured";
  ASSERT_GE(numbers[1].size(), 4u);
  ASSERT_GE(measured[1].size() - numbers[1].size(), 2u) << "lines without a value";
  ASSERT_TRUE(measured[1].front() && measured[1].back());
  ASSERT_NE(std::count(refMeasured[1].begin(), refMeasured[1].end(), false), 0) << "reference lines without a value";
  const TVoltChannelValues logged = ValuesOf(numbers[1]);
  const std::size_t n = measured[1].size();

  const std::string saved = progDir.filePath("again.dat").toStdString(),
                    binary = progDir.filePath("binary.dat").toStdString();
  for (const std::string &file : {name, saved, binary}) {
    SCOPED_TRACE(file);
    main->ChooseFile = [&](auto &&...) { return file; };
    main->OpenDataFile(1, mCh12, rmNone);
    ASSERT_TRUE(main->DataFileLoaded);
    ASSERT_EQ(main->Setting->lRecordLength(), int32_t(n));
    ASSERT_EQ(Pump(1, 20), 0);  // held
    for (std::size_t k = 0; k < 2; ++k) {
      std::vector<bool> held(n, true);
      for (std::size_t i = 0; i < hw.NotMeasured[k + 1].size() && i < n; ++i) held[i] = hw.NotMeasured[k + 1][i] == 0;
      EXPECT_EQ(held, measured[k]) << "channel " << k + 1;
      std::vector<bool> refHeld(n, true);
      const std::vector<uint8_t> &refMarks = main->RefNotMeasured[k + 1];
      for (std::size_t i = 0; i < refMarks.size() && i < n; ++i) refHeld[i] = refMarks[i] == 0;
      EXPECT_EQ(refHeld, refMeasured[k]) << "reference " << k + 1;
    }
    volt->RefreshDisplays();
    const TVoltChannelValues &v = volt->Meter.ChannelValues[2];
    EXPECT_NEAR(double(v.rMin), double(logged.rMin), 0.002);
    EXPECT_NEAR(double(v.rMax), double(logged.rMax), 0.002);
    EXPECT_NEAR(double(v.rMean), double(logged.rMean), 0.002);
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[2][1].rValue), double(logged.rRms), 0.002);
    EXPECT_TRUE(volt->Meter.Views[2][1].DigitText.empty()) << volt->Meter.Views[2][1].DigitText;
    // A channel the log never measured shows no value.
    EXPECT_EQ(volt->Meter.Views[1][1].DigitText, dashes);
    if (file != name) continue;
    main->asApplicationSetting->SetDataFileType(ftBinary);
    ASSERT_TRUE(main->DataFiles->WriteDataFile(1, binary));
    main->asApplicationSetting->SetDataFileType(ftASCII);
    ASSERT_TRUE(main->DataFiles->WriteDataFile(1, saved));
    // The ASCII rows: channels 1 and 2 are the third and fourth fields,
    // references 1 and 2 the seventh and eighth.
    std::istringstream in(SlurpFile(saved));
    std::string line;
    std::array<std::vector<bool>, 2> written, refWritten;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == ';' || line[0] == '<' || line[0] == '[') continue;
      std::string field;
      std::istringstream fields(line);
      for (int k = 0; k < 8; ++k) {
        std::getline(fields, field, ',');
        field.erase(0, field.find_first_not_of(' '));
        if (k == 2 || k == 3) written[size_t(k - 2)].push_back(field != dashes);
        if (k == 6 || k == 7) refWritten[size_t(k - 6)].push_back(field != dashes);
      }
    }
    EXPECT_EQ(written, measured);
    EXPECT_EQ(refWritten, refMeasured);
  }
  // The held record stored as references: they are not measured where its
  // channels were not.
  main->Setting->TraceActive[2] = true;
  main->StoreReferences(1);
  std::vector<bool> stored(n, true);
  for (std::size_t i = 0; i < main->RefNotMeasured[2].size() && i < n; ++i) stored[i] = main->RefNotMeasured[2][i] == 0;
  EXPECT_EQ(stored, measured[1]);
}

// A scope data set opened while the voltmeter is open is held likewise with
// its own length and rate: a square of 200 samples a period, 30 % high, on
// channel 1 and one ramp across the record on channel 2.
TEST_F(VoltWindowTest, AHeldDataSetReadsItsOwnRecordAfterOpeningAndSwitching) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  volt->MenuChannel = 1;
  volt->MenuDisplay = 2;
  volt->MeasurementChange(vmFrequency);
  volt->MenuDisplay = 3;
  volt->MeasurementChange(vmDutyCycle);
  ASSERT_GE(Pump(10), 10);
  s.SetAcquisitionMode(amHold);
  Pump(10);
  // The record: 2000 samples at 1 MS/s on the smallest range that holds 0.5 V.
  constexpr int32_t n = 2000;
  constexpr double rate = 1e6;
  TKV520 &hw = *main->Hardware;
  double range = 0;
  for (int i = 1; i <= hw.nRanges && range == 0; ++i)
    if (hw.GetSensitivityRange(i) >= 0.5) range = double(hw.GetSensitivityRange(i));
  std::vector<double> ch1(n), ch2(n);
  auto code = [&](double v) { return uint16_t(std::lround(32767 + v / range * 32767)); };
  for (int32_t i = 0; i < n; ++i) {
    ch1[size_t(i)] = i % 200 < 60 ? 0.5 : -0.25;
    ch2[size_t(i)] = -0.5 + double(i) / (n - 1);
    hw.pSamples[1][i] = code(ch1[size_t(i)]);
    hw.pSamples[2][i] = code(ch2[size_t(i)]);
  }
  TSettings &m = *main->MeasurementSetting;
  s.CopyTo(m);
  m.SetRecordLength(n);
  m.SetPreTrigValue(0);
  m.SetPostSamples(n);
  m.SetSampleFrequency(rate);
  m.dtActiveDevice = dtScope;  // saved from the scope
  for (int ch = 1; ch <= 2; ++ch) {
    m.SetSensitivity(ch, range);
    m.SetDCLevel(ch, 0);
  }
  const std::string name = progDir.filePath("set.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, name));
  // Live records meanwhile: the sine on channel 1, nothing on channel 2.
  s.SetAcquisitionMode(amContinuous);
  ASSERT_GE(Pump(10), 10);
  for (const THeldStep &step : HeldSteps) {
    SCOPED_TRACE(step.name);
    main->ChooseFile = [&](auto &&...) { return name; };
    main->OpenDataFile(1, mCh12, rmNone);
    ASSERT_EQ(s.amAcquisitionMode(), amHold);
    MeetAgain(*main, step);
    ASSERT_EQ(Pump(1, 20), 0);
    const TVoltChannelValues &got1 = volt->Meter.ChannelValues[1];
    ExpectValues(got1, ValuesOf(ch1), 0.001);
    EXPECT_NEAR(double(got1.rFrequency), rate / 200, 1);
    EXPECT_NEAR(double(got1.rDutyCycle), 30, 0.1);
    ExpectValues(volt->Meter.ChannelValues[2], ValuesOf(ch2), 0.001);
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][2].rValue), rate / 200, 1);
    EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), 30, 0.1);
  }
}

namespace {

// The values of a log's data lines as the writer puts them: after the date
// and the time, each padded to 14 characters. A text the readout showed
// ("----------" while the range changes) stands for no value: 0.
std::vector<std::vector<double>> LogValueRows(const std::string &text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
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

}  // namespace

// A log reads back whichever language wrote it and whichever reads it: the
// column heads are in the writer's words and code page, and the values on
// channels 1 and 2 are the numbers written.
TEST_F(VoltWindowTest, ALogReadsBackInAnyOtherLanguage) {
  for (const char *file : {"lexi007.dll", "lexi049.dll", "lexi081.dll", "lexi086.dll"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile(file)), progDir.path() + "/" + file));
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.5,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=off", 1);
  setenv("TRAVUNE_SIM_LOOPBACK", "2", 1);
  Start();
  TKV520 &hw = *main->Hardware;
  auto generatorDc = [&](Extended v) {
    hw.SetGeneratorAmplitude(v);
    hw.SetGeneratorOffset(v);
  };
  hw.SetGeneratorOutput(true);
  hw.SetGeneratorSignalType(3);  // DC
  main->Setting->SetMeasureMode(mCh12);
  for (int ch = 1; ch <= 2; ++ch) main->Setting->SetCoupling(ch, 1);
  ASSERT_NO_FATAL_FAILURE(FixRangesHolding(0.6L));
  volt->Meter.rMeasureTime = 0.5;
  volt->SettingsToggle(5);  // mean values off: a line per step
  const struct {
    TLanguage write, read;
  } cases[] = {{lEnglish, lRussian}, {lRussian, lEnglish}, {lJapanese, lChinese}, {lChinese, lDeutsch},
               {lDeutsch, lJapanese}};
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(int(c.write)) + " read in " + std::to_string(int(c.read)));
    main->ChangeLanguage(c.write);
    generatorDc(0.1L);
    main->Setting->SetAcquisitionMode(amContinuous);  // the previous log is held
    ASSERT_GE(Pump(10), 10);
    const std::string name = progDir.filePath(QString("log%1.dat").arg(++n)).toStdString();
    volt->ChooseLogFile = [&] { return name; };
    volt->RunModal = [&](QDialog &) {
      for (int i = 0; i < 60; ++i) {
        if (i == 30) generatorDc(0.3L);
        clock.AdvanceMs(50);
        volt->MeasurementTimerTimer();
        Pump(1, 50);
      }
      return int(QDialog::Rejected);
    };
    volt->SaveAquisitionClick();
    const auto rows = LogValueRows(SlurpFile(name));
    ASSERT_GE(rows.size(), 4u);
    ASSERT_GE(rows[0].size(), 2u);
    main->ChangeLanguage(c.read);
    main->ChooseFile = [&](auto &&...) { return name; };
    main->OpenDataFile(1, mCh12, rmNone);
    const TSettings &m = *main->MeasurementSetting;
    ASSERT_EQ(m.lRecordLength(), int32_t(rows.size()));
    bool stepped = false;
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (int ch = 1; ch <= 2; ++ch) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ", channel " + std::to_string(ch));
        ASSERT_EQ(m.GetUnitsGain(ch), 1);
        const double range = double(m.GetSensitivity(ch));
        const double got = (hw.pSamples[size_t(ch)][i] - 32767.0) / 32767 * range;
        EXPECT_NEAR(got, rows[i][size_t(ch - 1)], range / 32767);
        stepped = stepped || (ch == 2 && rows[i][1] > 0.25);
      }
    EXPECT_NEAR(rows[0][0], 0.5, 0.01);  // the true RMS of the input, not a date
    EXPECT_TRUE(stepped);
  }
}

// The automatic frequency range takes no alias: squares and sines from 1 Hz
// to 10 MHz on the box (its crystal a few tens of ppm off, so a 2 MHz square
// at 10 kHz shows some tens of hertz) read within 1 %, met at the rate the
// program starts with and again from the slowest rate of the range.
TEST_F(VoltWindowTest, AutomaticRangeReadsEveryFrequencyWithoutAnAlias) {
  for (const char *shape : {"square", "sine"})
    for (double f : {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 2e6, 1e7}) {
      SCOPED_TRACE(testing::Message() << shape << " " << f << " Hz");
      const std::string signal = std::string("shape=") + shape + ",freq=" + CFixed(f, 6) + ",ampl=0.5,noise=0";
      setenv("TRAVUNE_SIM_CH1", signal.c_str(), 1);
      ASSERT_NO_FATAL_FAILURE(Start());
      volt->MenuChannel = 1;
      volt->MenuDisplay = 3;
      volt->MeasurementChange(vmFrequency);
      ASSERT_TRUE(volt->Meter.bAutoFrequencyRange);
      const std::vector<Extended> &table = volt->Meter.Stats.SampleFrequencies;
      for (Extended from : {main->Setting->rSampleFrequency(), table[size_t(volt->Meter.Stats.nAutoFrequencyCount)]}) {
        SCOPED_TRACE(testing::Message() << "from " << double(from) << " Hz");
        main->Setting->SetSampleFrequency(from);
        // What the display shows: nothing while the range searches.
        auto reading = [&] {
          return View(1, 3).DigitText.empty() ? double(volt->Meter.DisplayReadings[1][3].rValue) : std::nan("");
        };
        int n = 0;  // records, the first at the rate set
        do ASSERT_EQ(Pump(1, 40000), 1);
        while (++n < 40 && !(std::fabs(reading() - f) <= 0.01 * f));
        EXPECT_LT(n, 40) << "last read " << reading() << " at " << double(main->Setting->rSampleFrequency());
        for (int k = 0; k < 3; ++k) {  // and keeps it
          ASSERT_EQ(Pump(1, 40000), 1);
          EXPECT_NEAR(reading(), f, 0.01 * f);
        }
      }
      StopProgram();
    }
}

// A settings file with both channels given at start: each display takes its
// own least height before its bar and the row below are placed, so the two
// columns line up and no bar cuts into its display's digits.
TEST_F(VoltWindowTest, BothChannelsFromAStartFileLineUpInTwoColumns) {
  Start();
  main->Setting->SetMeasureMode(mCh12);
  const std::string name = progDir.filePath("both.SET").toStdString();
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(name));
  volt.reset();
  main.reset();
  Start(name);
  ASSERT_EQ(main->Setting->mMeasureMode(), mCh12);
  Pump(2);
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE("display " + std::to_string(d));
    for (int ch = 1; ch <= 2; ++ch) {
      const TVoltDisplayControls &c = volt->DisplayControls[ch][d];
      EXPECT_GE(c.Bar->y(), c.Display->geometry().bottom()) << "channel " << ch;
    }
    const TVoltDisplayControls &a = volt->DisplayControls[1][d], &b = volt->DisplayControls[2][d];
    EXPECT_EQ(a.Display->y(), b.Display->y());
    EXPECT_EQ(a.Display->size(), b.Display->size());
    EXPECT_EQ(a.Bar->y(), b.Bar->y());
  }
}

// A change of calibration starts a new series of averaged readings, as a
// change of rate or range does: no reading mixes the two calibrations.
TEST_F(VoltWindowTest, AveragingStartsAfreshWhenTheCalibrationChanges) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=1,noise=0", 1);
  Start();
  TSettings &s = *main->Setting;
  volt->Meter.bMeanValues = true;
  s.SetCoupling(1, 1);  // DC
  ASSERT_GE(Pump(20), 20);
  const double fresh = double(volt->Meter.DisplayReadings[1][3].rValue);
  ASSERT_NEAR(fresh, 1.0, 0.03);
  // Three readings under the earlier calibration, as far off as it was.
  for (int h = 1; h <= 3; ++h) volt->Meter.Stats.ValueHistory[h][1].rMean = 3;
  volt->Meter.Stats.bRestartHistory = false;
  main->Hardware->RestoreFactoryCalibration();
  ASSERT_GE(Pump(1), 1);
  EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), fresh, 0.03);
}

// A log the disk fills is read back at its own pace: its settings file,
// written at the end all the same, stops at the moment of its last line.
TEST_F(VoltWindowTest, ALogTheDiskFillsStopsAtItsLastLine) {
  Start();
  ASSERT_GE(Pump(5), 5);
  const std::string disk = progDir.filePath("full").toStdString();
  std::filesystem::create_directory(disk);
  TSmallDisk small(disk, 256);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  const std::string name = disk + "/run.dat", geg = disk + "/run.GEG";
  volt->ChooseLogFile = [&] { return name; };
  std::vector<std::string> told;
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [&](const std::string &m) { told.push_back(m); };
  volt->ShowMessage = [&](const std::string &, const std::string &text) { told.push_back(text); };
  volt->Meter.rMeasureTime = 1;
  volt->SettingsToggle(5);  // mean values off: a line per step
  volt->RunModal = [&](QDialog &d) {
    if (&d != static_cast<QDialog *>(volt->LogDialog)) {
      clock.AdvanceMs(60000);  // the disk-full box read long after
      return int(QDialog::Accepted);
    }
    for (int i = 0; i < 20000 && !volt->bLogWriteFailed; ++i) {
      clock.AdvanceMs(100);
      volt->MeasurementTimerTimer();
      Pump(1, 50);
    }
    return int(QDialog::Rejected);
  };
  {
    TConstraint c = FillDisk(disk, 64);
    volt->SaveAquisitionClick();
  }
  ASSERT_TRUE(volt->bLogWriteFailed);
  EXPECT_EQ(told, std::vector<std::string>{});
  const std::string log = SlurpFile(name);
  const int lines = CountLines(log, false);
  ASSERT_GE(lines, 20);
  // The last line's time after the 14 characters of the date, in the
  // pattern the log's lines are written in (its hour has one digit or two).
  const std::size_t last = log.rfind("\r\n", log.size() - 3) + 2;
  const std::string time = log.substr(last + 14, log.find_first_of(" \t,;", last + 14) - (last + 14));
  TSettings back;
  back.LoadFromFile(geg, 0);
  const uint16_t format = main->asApplicationSetting->wDateTimeFormatIndex();
  EXPECT_EQ(time, FormatDateTime(TimeFormats[std::min<int>(format & 0xFF, 3)], back.VoltLogStopMoment));
  main->ChooseFile = [&](auto &&...) { return name; };
  main->OpenDataFile(1, mCh12, rmNone);
  EXPECT_EQ(told, std::vector<std::string>{});  // no pace assumed
  EXPECT_EQ(main->Setting->lRecordLength(), lines);
  EXPECT_NEAR(double(main->Setting->rTransSampleTime()), 1.0, 0.1);
}

namespace {

void MenuState(const TMenuItem &m, const std::string &path, std::vector<std::string> &out) {
  out.push_back(path + " " + m.Caption + (m.Checked ? " c" : "") + (m.Enabled ? "" : " d") + (m.Visible ? "" : " h"));
  for (int i = 0; i < m.Count(); ++i) MenuState(m[i], path + "/" + std::to_string(i), out);
}

// Every text the window shows or holds for showing: captions, hints, menus
// (model and Qt) and the texts the engine writes into the displays.
std::vector<std::string> TextState(TVoltMeter &v) {
  std::vector<std::string> out{v.windowTitle().toStdString(), v.font().family().toStdString()};
  for (QWidget *w : v.findChildren<QWidget *>()) {
    std::string s = w->metaObject()->className();
    if (auto *l = qobject_cast<QLabel *>(w)) s += " " + l->text().toStdString();
    if (auto *b = qobject_cast<QAbstractButton *>(w)) s += " " + b->text().toStdString();
    if (auto *d = qobject_cast<TVoltDisplay *>(w))
      s += " " + (d->MeasurementCaption() + "|" + d->CalculationCaption() + "|" + d->UnitsCaption() + "|" +
                  d->RelMeasCaption()).toStdString();
    out.push_back(s + " [" + w->toolTip().toStdString() + "|" + w->statusTip().toStdString() + "]");
  }
  for (QAction *a : v.findChildren<QAction *>())
    out.push_back(a->text().toStdString() + "|" + a->toolTip().toStdString() + "|" + a->statusTip().toStdString() +
                  (a->isChecked() ? " c" : "") + (a->isEnabled() ? "" : " d") + (a->isVisible() ? "" : " h"));
  MenuState(v.MainMenuModel(), "main", out);
  MenuState(v.DisplaySettingsPopup, "display", out);
  MenuState(v.InputRangeItems, "range", out);
  const TVoltCycleTexts &t = v.Meter.Texts;
  for (const std::string &s : {t.Lo, t.Hi, t.Pass, t.Fail, t.NoValue, t.Hz}) out.push_back(s);
  out.insert(out.end(), t.UnitSymbols.begin(), t.UnitSymbols.end());
  return out;
}

}  // namespace

// Reading a settings file fills only the texts it can change: the window's
// texts then equal those of a full fill, shown or hidden, before and after a
// change of language, which alone fills the language's texts again.
TEST_F(VoltWindowTest, SettingsFilesRefillOnlyTheTextsTheyChange) {
  for (const char *file : {"lexi049.dll", "lexi081.dll"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile(file)), progDir.path() + "/" + file));
  Start();
  TSettings &set = *main->Setting;
  const struct {
    TMeasureMode mode;
    TAcquisitionMode acq;
    int ch, measurement, value, units;
    bool relative, shown, autoRange, probe;
  } cases[] = {{mCh1, amContinuous, 1, vmTrueRms, dvCh1, 0, false, true, true, false},
               {mCh12, amHold, 1, vmFrequency, dvProduct, -1, true, false, false, true},
               {mCh2, amContinuous, 2, vmDbm, dvCh2, 3, true, true, false, false},
               {mCh12, amContinuous, 2, vmPeakPeak, dvCh2MinusCh1, 5, false, false, true, true}};
  std::vector<std::string> files;
  for (const auto &c : cases) {
    set.SetMeasureMode(c.mode);
    set.SetAcquisitionMode(c.acq);
    set.SetAutoRanging(c.ch, c.autoRange);
    set.SetProbeX10(c.ch, c.probe);
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayRec &r = volt->Meter.Displays[c.ch][d];
      r.byMeasurement = static_cast<uint8_t>(c.measurement);
      r.byDisplayMeasureValue = static_cast<uint8_t>(c.value);
      r.nUnitsOfMeasure = c.units;
      r.sUnitsOfMeasure = "u" + std::to_string(files.size());
      r.bRelativeMeasuring = c.relative && d != 2;
      r.bShowDisplay = c.shown || d == 1;
      r.bShowIndicator = !c.shown || d == 3;
    }
    files.push_back(progDir.filePath("v" + QString::number(files.size()) + ".SET").toStdString());
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(files.back()));
  }
  const auto readAll = [&](const char *how) {
    for (const std::string &f : files) {
      SCOPED_TRACE(std::string(how) + " " + f);
      const int fills = volt->LanguageTextFills;
      main->DataFiles->OpenParameterFile(f);
      QCoreApplication::processEvents();
      EXPECT_EQ(volt->LanguageTextFills, fills);
      const std::vector<std::string> read = TextState(*volt);
      volt->FillTexts();
      EXPECT_EQ(read, TextState(*volt));
    }
  };
  for (TLanguage language : {lEnglish, lDeutsch, lJapanese}) {
    SCOPED_TRACE(int(language));
    if (language != lEnglish) {
      const int fills = volt->LanguageTextFills;
      ASSERT_TRUE(main->ChangeLanguage(language));
      EXPECT_GT(volt->LanguageTextFills, fills);
      const std::vector<std::string> changed = TextState(*volt);
      volt->FillTexts();
      EXPECT_EQ(changed, TextState(*volt));
    }
    volt->show();
    readAll("shown");
    volt->hide();
    readAll("hidden");
  }
}

// The automatic frequency range finds a 1 kHz sine on channel 1 again after
// whatever it was looking at before: a flat channel 2, or channel 1 on a
// range too coarse to see it (the rate left at the slowest one, an alias of
// the sine there, counted as confirmed for the channel now measured). Each
// case ends on channel 1 with the sine in range; its figures then follow
// from the signal alone.
TEST_F(VoltWindowTest, AutoFrequencyRangeFindsTheSignalAfterEveryModeAndRangeChange) {
  const double a = 0.1;  // the sine's peak: too small to see on the coarsest range
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.1,offset=0,noise=0", 1);
  Start();
  TSettings &s = *main->Setting;
  const TKV520 &hw = *main->Hardware;
  // The coarsest range, and the finest that holds the sine.
  int coarse = 0, fits = -1;
  for (int i = 0; i < hw.nRanges; ++i) {
    const Extended r = hw.GetSensitivityRange(i);
    if (r > hw.GetSensitivityRange(coarse)) coarse = i;
    if (r >= 1.2 * a && (fits < 0 || r < hw.GetSensitivityRange(fits))) fits = i;
  }
  ASSERT_GE(fits, 0);
  auto range = [&](int ch, int i) {
    s.SetAutoRanging(ch, false);
    s.SetSensitivity(ch, hw.GetSensitivityRange(i));
  };
  auto mode = [&](int pos) { return [&, pos] { volt->MeasureMenuClick(pos); }; };
  auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { return [&, k, m] { volt->FormKeyDown(k, m); }; };
  using Step = std::function<void()>;
  struct Case {
    const char *name;
    std::vector<Step> steps;  // each followed by a few records
  };
  const Step ch1 = mode(0), ch2 = mode(1), both = mode(4);
  const Step ch1Coarse = [&] { range(1, coarse); }, ch1Fits = [&] { range(1, fits); };
  const Case cases[] = {
      {"Ch2 -> Ch1", {ch2, ch1}},
      {"Ch2 -> Ch1 and Ch2", {ch2, both}},
      {"Ch2 -> Ch1 and Ch2, Shift+F6, F8 -> Ch1", {ch2, both, key(Qt::Key_F6, Qt::ShiftModifier), key(Qt::Key_F8), ch1}},
      {"Ch1 and Ch2 -> Ch2 -> Ch1 and Ch2", {both, ch2, both}},
      {"Ch1 coarse -> fitting range", {ch1, ch1Coarse, ch1Fits}},
      {"Ch1 and Ch2, Ch1 coarse -> fitting range", {both, ch1Coarse, ch1Fits}},
      {"Ch1 coarse -> Ch1 and Ch2 -> fitting range", {ch1, ch1Coarse, both, ch1Fits}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    volt->SampleFrequencyClick(volt->MainMenuModel().At({7, 3}).Count() - 1);  // Auto
    range(1, fits);
    range(2, fits);
    for (const Step &step : c.steps) {
      step();
      ASSERT_GE(Pump(40, 40000), 40);  // long enough for a flat or unseen signal to reach the slowest rate
    }
    ASSERT_TRUE(s.TraceActive[1]);
    ASSERT_GE(Pump(30, 40000), 30);
    EXPECT_NEAR(double(volt->Meter.ChannelValues[1].rRms), a / std::sqrt(2.0), 0.01 * a);
    EXPECT_NEAR(double(volt->Meter.ChannelValues[1].rPeakPeak), 2 * a, 0.04 * a);
    EXPECT_NEAR(double(volt->Meter.ChannelValues[1].rMean), 0, 0.02 * a);
    const double periods = 1000.0 * 1000 / double(s.rSampleFrequency());
    EXPECT_GE(periods, 2);
    EXPECT_LE(periods, 30);
  }
}

// Going from one measured channel to two widens the window to twice one
// channel's width as far as the screen has room, and going back gives that
// width back: over modes back and forth the window neither grows step by step
// nor leaves the screen (800 px wide offscreen).
TEST_F(VoltWindowTest, TwoChannelsWidenTheWindowWithinTheScreen) {
  Start();
  const QRect area = ctl::ScreenArea();
  auto width = [&] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return volt->width();
  };
  const int frame = volt->frameGeometry().width() - volt->width();
  const int room = area.width() - frame;
  for (const int start : {300, 380, 640}) {
    SCOPED_TRACE(start);
    volt->MeasureMenuClick(0);
    Pump(2);
    volt->resize(start, volt->height());
    const int one = width();
    ASSERT_EQ(one, start);
    const int two = std::min(2 * one, room);  // the client's width doubled: no frame offscreen
    int back = 0;
    for (const int pos : {4, 0, 4, 1, 4, 0, 4, 1}) {
      SCOPED_TRACE(pos);
      volt->MeasureMenuClick(pos);
      Pump(2);
      if (pos == 4) {
        EXPECT_EQ(width(), two) << "one channel " << one;
      } else {
        // One display's width again: half of two, the same every time.
        if (back == 0) back = width();
        EXPECT_NEAR(back, two / 2, 4);
        EXPECT_EQ(width(), back);
      }
      EXPECT_GE(volt->frameGeometry().left(), area.left());
      EXPECT_LE(volt->frameGeometry().right(), area.right());
      EXPECT_LE(volt->minimumWidth(), room);
    }
  }
}

namespace {

// The values of a log's data lines (after the date and time columns), and
// which of them were measured (not the log's "no value").
std::vector<std::array<Extended, 4>> LogValues(const std::string &log,
                                               std::vector<std::array<bool, 4>> *measured = nullptr) {
  std::vector<std::array<Extended, 4>> rows;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find('\t') != std::string::npos || line.size() < 28) continue;
    std::array<bool, 4> m{};
    rows.push_back(ParseVoltLogValues(std::string_view(line).substr(28), &m));
    if (measured) measured->push_back(m);
  }
  return rows;
}

}  // namespace

// Every line of a log holds values measured for it on a settled range: none
// from a record taken while the automatic input or frequency range steps,
// whether the log starts at once after the voltmeter opens, at once after the
// user changed a range, or the signal's amplitude jumps while it runs. A 1 kHz
// sine with 10 mV of noise reads its true RMS within 1 % (0.3536 V at 0.5 V,
// 1.414 V at 2 V peak) and a mean near zero on every line, whether the lines
// follow the display's changes or a pace of 0.5 s; after the jump the log
// goes on with the new value.
TEST_F(VoltWindowTest, EveryLogLineIsASettledReadingOfTheLogsOwnRecords) {
  const double before = 0.5 / std::sqrt(2.0), after = 2.0 / std::sqrt(2.0);
  enum TWhen { AtOpening, AfterInputRange, AfterFrequencyRange, AmplitudeJumps };
  const struct {
    const char *what;
    TWhen when;
  } situations[] = {
      {"at once after opening", AtOpening},
      {"at once after the coarsest input range, then Auto", AfterInputRange},
      {"at once after the slowest frequency range, then Auto", AfterFrequencyRange},
      {"the amplitude jumps from 0.5 V to 2 V after three lines", AmplitudeJumps},
  };
  int run = 0;
  for (const auto &situation : situations)
    for (const Extended pace : {Extended(0), Extended(0.5L)}) {
      SCOPED_TRACE(testing::Message() << situation.what << ", pace " << double(pace) << " s");
      setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0.01", 1);
      ASSERT_NO_FATAL_FAILURE(Start());
      TSimInstrument &box = *dynamic_cast<TSimPort &>(PortBackend()).Instrument();
      const std::string name = progDir.filePath(QString("run%1.dat").arg(++run)).toStdString();
      volt->ChooseLogFile = [&] { return name; };
      volt->Meter.rMeasureTime = pace;
      if (situation.when == AfterInputRange) {
        ASSERT_GE(Pump(20, 40000), 20);
        const int choices = volt->MainMenuModel().At({2, 0}).Count();
        int coarsest = 0;
        for (int i = 0; i < choices - 1; ++i)
          if (main->Hardware->GetSensitivityRange(i + 1) > main->Hardware->GetSensitivityRange(coarsest + 1))
            coarsest = i;
        volt->InputRangeChoice(1, coarsest);
        ASSERT_GE(Pump(3, 40000), 3);
        volt->InputRangeChoice(1, choices - 1);  // Auto
      } else if (situation.when == AfterFrequencyRange) {
        ASSERT_GE(Pump(20, 40000), 20);
        volt->SampleFrequencyClick(0);
        ASSERT_GE(Pump(3, 40000), 3);
        volt->SampleFrequencyClick(volt->MainMenuModel().At({7, 3}).Count() - 1);
      }
      std::size_t jumpedAt = 0;  // lines logged before the jump
      const std::size_t wanted = situation.when == AmplitudeJumps ? 3 : pace > 0 ? 6 : 2;
      volt->RunModal = [&](QDialog &d) {
        if (&d != static_cast<QDialog *>(volt->LogDialog)) return int(QDialog::Accepted);
        auto lines = [&] { return LogValues(SlurpFile(name)).size(); };
        for (int i = 0; i < 400 && lines() < wanted; ++i) {
          clock.AdvanceMs(100);
          volt->MeasurementTimerTimer();
          Pump(1, 50);
        }
        if (situation.when == AmplitudeJumps) {
          jumpedAt = lines();
          TSimSignal louder = box.Config().Signals[0];
          louder.Amplitude = 2;
          box.SetSignal(0, louder);
          for (int i = 0; i < 600 && lines() < jumpedAt + (pace > 0 ? 6 : 2); ++i) {
            clock.AdvanceMs(100);
            volt->MeasurementTimerTimer();
            Pump(1, 50);
          }
        }
        return int(QDialog::Rejected);
      };
      volt->SaveAquisitionClick();
      std::vector<std::array<bool, 4>> measured;
      const auto rows = LogValues(SlurpFile(name), &measured);
      ASSERT_GE(rows.size(), wanted);
      bool leading = pace > 0;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // A paced log's first line comes within its first pace, and each
        // after it at its own pace, with no value where none was measured
        // for it yet; from the first measured line on, every line is.
        leading = leading && !measured[i][0];
        if (leading) continue;
        EXPECT_TRUE(measured[i][0]) << "line " << i;
        const double rms = double(rows[i][0]);
        const bool old = std::fabs(rms - before) <= 0.01 * before, louder = std::fabs(rms - after) <= 0.01 * after;
        if (situation.when != AmplitudeJumps || i < jumpedAt)
          EXPECT_TRUE(old) << "line " << i << ": " << rms;
        else
          EXPECT_TRUE(old || louder) << "line " << i << ": " << rms;
        EXPECT_NEAR(double(rows[i][2]), 0, 0.01 * (old ? 0.5 : 2)) << "line " << i;
      }
      if (situation.when == AmplitudeJumps) {
        ASSERT_GE(rows.size(), jumpedAt + 2);
        EXPECT_NEAR(double(rows.back()[0]), after, 0.01 * after);
      }
      StopProgram();
      if (HasFailure()) return;
    }
}

// A log on a disk without room for its end does not start: it says so, and
// leaves neither a log nor its companions behind. With the room, it runs.
TEST_F(VoltWindowTest, ALogWithoutRoomForItsEndDoesNotStartAndSaysSo) {
  Start();
  const std::string disk = progDir.filePath("small").toStdString();
  std::filesystem::create_directory(disk);
  TSmallDisk small(disk, 256);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  const std::string name = disk + "/run.dat";
  volt->ChooseLogFile = [&] { return name; };
  std::vector<std::string> told;
  // Files a program killed while the box is up would leave behind.
  std::vector<std::string> leftWhileTold;
  volt->ShowMessage = [&](const std::string &, const std::string &text) {
    told.push_back(text);
    for (const auto &e : std::filesystem::directory_iterator(disk))
      if (e.path().filename().string().rfind("run.", 0) == 0) leftWhileTold.push_back(e.path().filename().string());
  };
  int stopBoxes = 0;
  volt->RunModal = [&](QDialog &d) {
    if (&d == static_cast<QDialog *>(volt->LogDialog)) ++stopBoxes;
    return int(QDialog::Rejected);
  };
  {
    TConstraint c = FillDisk(disk, 24);
    volt->SaveAquisitionClick();
  }
  EXPECT_EQ(stopBoxes, 0);
  EXPECT_EQ(told, std::vector<std::string>{LangText::Own(&TOwnStrings::LogNoRoomForEnd) + name});
  EXPECT_EQ(leftWhileTold, std::vector<std::string>{});
  for (const char *left : {"run.dat", "run.GEG", "run.REF"})
    EXPECT_FALSE(std::filesystem::exists(disk + "/" + left)) << left;
  EXPECT_EQ(volt->Meter.byLogTarget, 0);
  told.clear();
  volt->SaveAquisitionClick();
  EXPECT_EQ(stopBoxes, 1);
  EXPECT_EQ(told, std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::exists(disk + "/run.GEG"));
}

// The "dd-mm-yyyy hh:nn:ss" of a settings file's moment as a number that
// orders moments, and its time of day alone.
long long MomentOrder(const std::string &m) {
  int d = 0, mo = 0, y = 0, h = 0, mi = 0, sec = 0;
  if (std::sscanf(m.c_str(), "%d-%d-%d %d:%d:%d", &d, &mo, &y, &h, &mi, &sec) != 6) return -1;
  return ((((y * 100LL + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + sec;
}

// A log whose disk fills while it runs ends at its last whole line and keeps
// true times: its GEG says it started at its first line and stopped at its
// last (a log that could write no line stopped where it started, not at its
// header before that), and the user is told. Lines on change and paced; the
// disk filling after three lines and before the first. Where a case lets a
// second pass, the moments differ in the file's whole seconds.
TEST_F(VoltWindowTest, ALogWhoseDiskFillsKeepsTrueTimesAndSaysSo) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0.01", 1);
  Start();
  const std::string disk = progDir.filePath("small").toStdString();
  std::filesystem::create_directory(disk);
  TSmallDisk small(disk, 256);
  if (!small.Error().empty()) GTEST_SKIP() << small.Error();
  const struct {
    Extended pace;
    std::size_t linesBefore;  // lines written before the disk fills
    bool pause;               // a second passes before the disk fills
  } cases[] = {{0, 3, false}, {0.5L, 3, true}, {0.5L, 0, true}};
  int run = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "pace " << double(c.pace) << " s, " << c.linesBefore << " lines");
    const std::string stem = disk + "/run" + std::to_string(++run), name = stem + ".dat";
    volt->ChooseLogFile = [&] { return name; };
    volt->Meter.rMeasureTime = c.pace;
    // Lines on change come on any change: a steady signal gives them too.
    for (int d = 1; d <= 3; ++d) volt->Meter.Displays[1][d].rHysteresis = 0.001L;
    ASSERT_GE(Pump(20, 40000), 20);
    // The automatic frequency range just chosen again: the first line waits
    // for its search to settle.
    if (c.linesBefore == 0) volt->SampleFrequencyClick(volt->MainMenuModel().At({7, 3}).Count() - 1);
    int boxes = 0;
    TConstraint full;
    auto lines = [&] { return LogValues(SlurpFile(name)).size(); };
    volt->RunModal = [&](QDialog &d) {
      if (&d != static_cast<QDialog *>(volt->LogDialog)) {
        ++boxes;
        return int(QDialog::Accepted);
      }
      for (int i = 0; i < 400 && lines() < c.linesBefore; ++i) {
        clock.AdvanceMs(100);
        volt->MeasurementTimerTimer();
        Pump(1, 50);
      }
      if (c.pause) std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // not a limit: the clock's seconds move on
      // A full disk still takes what fits in the log's last page; a log to
      // fail at its first line meets a file-size limit below its header,
      // lifted again for its end.
      full = c.linesBefore == 0 ? LimitFileSize(disk, 1) : FillDisk(disk, 0);
      for (int i = 0; i < 400 && !volt->bLogWriteFailed; ++i) {
        clock.AdvanceMs(100);
        volt->MeasurementTimerTimer();
        Pump(1, 50);
      }
      if (c.linesBefore == 0) full.reset();
      return int(QDialog::Rejected);
    };
    volt->SaveAquisitionClick();
    EXPECT_TRUE(volt->bLogWriteFailed);
    EXPECT_GE(boxes, 1) << "the full disk is told";
    const std::string log = SlurpFile(name);
    if (c.linesBefore == 0) EXPECT_EQ(LogValues(log).size(), 0u);
    else EXPECT_GE(LogValues(log).size(), c.linesBefore);
    const TIniFile geg(stem + ".GEG");
    const std::string start = geg.ReadString("Voltmeter", "LogStartMoment", ""),
                      stop = geg.ReadString("Voltmeter", "LogStopMoment", "");
    ASSERT_GT(MomentOrder(start), 0) << start;
    ASSERT_GT(MomentOrder(stop), 0) << stop;
    if (c.linesBefore == 0) {
      EXPECT_EQ(stop, start);
    } else {
      EXPECT_GE(MomentOrder(stop), MomentOrder(start));
      if (c.pause) EXPECT_GT(MomentOrder(stop), MomentOrder(start)) << "a second passed after the first line";
      // It stopped at its last line: that line's time of day, in the
      // pattern the log's lines are written in ("0:14:36" after midnight).
      const std::size_t last = log.rfind('\n', log.size() - 2);
      ASSERT_NE(last, std::string::npos);
      const uint16_t format = main->asApplicationSetting->wDateTimeFormatIndex();
      const std::string stopTime = FormatDateTime(TimeFormats[std::min<int>(format & 0xFF, 3)], SettingsTextToDateTime(stop));
      EXPECT_NE(log.find(stopTime, last), std::string::npos) << stopTime << " in " << log.substr(last);
    }
    full.reset();
    for (const char *ext : {".dat", ".GEG", ".REF"}) std::filesystem::remove(stem + ext);
    if (HasFailure()) return;
  }
}

// A log's line n stands for its start + n paces: on a machine whose timer
// comes round late now and then (2.3 s instead of 0.1 s), the stamps of a
// 1 s log still run one second apart, none repeated or skipped, from the
// start moment its companions name. A 0.2 s log writes a line on each
// change, at most one a step, stamped at the step it was measured in on
// the log's clock: never more than five to a second, and its last stamp as
// far from its start as the log ran.
TEST_F(VoltWindowTest, ALogsLinesAreStampedAtTheirStepsUnderLoad) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0.01", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  const struct {
    Extended pace;
    std::size_t wanted;
  } rows[] = {{1, 12}, {0.2L, 40}};
  int run = 0;
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << "pace " << double(row.pace) << " s");
    const std::string stem = progDir.filePath("paced").toStdString() + std::to_string(++run), name = stem + ".dat";
    volt->ChooseLogFile = [&] { return name; };
    volt->Meter.rMeasureTime = row.pace;
    // Any change is a line's.
    for (int d = 1; d <= 3; ++d) volt->Meter.Displays[1][d].rHysteresis = 0.001L;
    ASSERT_GE(Pump(20, 40000), 20);
    int64_t ran = 0;  // ms on the log's clock
    volt->RunModal = [&](QDialog &d) {
      if (&d != static_cast<QDialog *>(volt->LogDialog)) return int(QDialog::Accepted);
      const int64_t from = clock.NowMs();
      for (int i = 0; i < 4000 && LogValues(SlurpFile(name)).size() < row.wanted; ++i) {
        clock.AdvanceMs(i % 7 == 6 ? 2300 : 100);
        volt->MeasurementTimerTimer();
        Pump(1, 50);
      }
      ran = clock.NowMs() - from;
      return int(QDialog::Rejected);
    };
    volt->SaveAquisitionClick();
    const std::string log = SlurpFile(name);
    ASSERT_GE(LogValues(log).size(), row.wanted);
    ASSERT_EQ(main->asApplicationSetting->wDateTimeFormatIndex() & 0xFF, 0) << "h:mm:ss";
    std::vector<int> seconds;  // from the log's start, of each data line's time column
    const std::string start = TIniFile(stem + ".GEG").ReadString("Voltmeter", "LogStartMoment", "");
    const long long order = MomentOrder(start);
    ASSERT_GT(order, 0) << start;
    const int startSecond = int(order / 10000 % 100) * 3600 + int(order / 100 % 100) * 60 + int(order % 100);
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.find('\t') != std::string::npos || line.size() < 28) continue;
      int h = 0, m = 0, sec = 0;
      ASSERT_EQ(std::sscanf(line.substr(14, 14).c_str(), "%d:%d:%d", &h, &m, &sec), 3) << line;
      seconds.push_back(((h * 60 + m) * 60 + sec - startSecond + 86400) % 86400);
    }
    if (row.pace >= 0.5L) {
      for (std::size_t n = 0; n < seconds.size(); ++n)
        EXPECT_EQ(seconds[n], int(n) * int(row.pace)) << "line " << n;
    } else {
      const int perSecond = int(std::lround(1 / double(row.pace)));
      for (std::size_t n = 0; n < seconds.size(); ++n) {
        if (n > 0) EXPECT_GE(seconds[n], seconds[n - 1]) << "line " << n;
        EXPECT_LE(std::count(seconds.begin(), seconds.end(), seconds[n]), perSecond) << "second " << seconds[n];
        if (HasFailure()) break;
      }
      // The last line came in the loop's last round, at most 2.3 s before it ended.
      EXPECT_NEAR(seconds.back(), ran / 1000.0, 3.5) << "ran " << ran << " ms";
    }
    if (HasFailure()) return;
  }
}

// A paced log's first line comes within its first pace of the user's start,
// timed on the log's clock: at once when the displays show a settled
// reading, and at the end of the pace when the meter was just opened from a
// settings file (Ch1+Ch2, channel 2 on the 80 V range) and no record has
// settled yet: each display then written as the log's "no value" unless
// measured for it (never a value not measured). Channel 2's value comes on
// a later line.
TEST_F(VoltWindowTest, APacedLogsFirstLineComesWithinItsFirstPace) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=dc,offset=0.3,noise=0", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  for (const bool stepping : {true, false}) {
    SCOPED_TRACE(stepping ? "just opened from a settings file" : "both settled");
    if (!stepping) ASSERT_GE(Pump(40, 40000), 40);
    if (stepping) {
      s.SetSensitivity(1, 0.4L);
      s.SetSensitivity(2, 80);
      for (int ch = 1; ch <= 2; ++ch) s.SetAutoRanging(ch, true);
      s.dtActiveDevice = dtVolt;
      const std::string settings = progDir.filePath("both.SET").toStdString();
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
      main->VoltButton->setChecked(false);
      main->VoltButtonClick();
      main->DataFiles->OpenParameterFile(settings);
      ASSERT_TRUE(volt->isVisible());
    }
    const std::string name = progDir.filePath(stepping ? "stepping.dat" : "settled.dat").toStdString();
    volt->ChooseLogFile = [&] { return name; };
    volt->Meter.rMeasureTime = 1;
    std::vector<std::array<bool, 4>> measured;
    std::vector<std::array<Extended, 4>> rows;
    int64_t firstAfter = -1;  // ms from the start to the first line
    volt->RunModal = [&](QDialog &d) {
      if (&d != static_cast<QDialog *>(volt->LogDialog)) return int(QDialog::Accepted);
      const int64_t from = clock.NowMs();
      for (int i = 0; i < 400 && rows.size() < 8; ++i) {
        measured.clear();
        rows = LogValues(SlurpFile(name), &measured);
        if (firstAfter < 0 && !rows.empty()) firstAfter = clock.NowMs() - from;
        clock.AdvanceMs(50);
        volt->MeasurementTimerTimer();
        if (main->Hardware->PollTimer->isActive()) main->Hardware->TimerTick();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
      }
      return int(QDialog::Rejected);
    };
    volt->SaveAquisitionClick();
    ASSERT_GE(firstAfter, 0) << "no line";
    EXPECT_LE(firstAfter, stepping ? 1050 : 0);
    ASSERT_FALSE(rows.empty());
    // The columns: channel 1's display 1, channel 2's, then display 2 of each.
    if (!stepping) EXPECT_TRUE(measured[0][0] && measured[0][1]);
    bool both = false;
    for (std::size_t n = 0; n < rows.size(); ++n) {
      for (int ch = 0; ch < 2; ++ch)
        if (measured[n][std::size_t(ch)])
          EXPECT_NEAR(double(rows[n][std::size_t(ch)]), 0.3, 0.01) << "line " << n << ", channel " << ch + 1;
      both = both || (measured[n][0] && measured[n][1]);
    }
    EXPECT_TRUE(both) << "both channels read on a line";
    if (HasFailure()) return;
  }
}

// While the automatic input range steps after the signal's amplitude jumps
// (a clipped record, or one too small for its range), the display shows no
// value rather than a wrong one: every record shows the true RMS of the
// signal before or after the jump within 1 %, or no value, and the new value
// comes.
TEST_F(VoltWindowTest, TheDisplayShowsNoValueWhileTheInputRangeSteps) {
  const struct {
    double from, to;  // volts peak
  } jumps[] = {{0.5, 2}, {2, 0.05}};
  for (const auto &jump : jumps) {
    SCOPED_TRACE(testing::Message() << jump.from << " V to " << jump.to << " V");
    const std::string signal = "shape=sine,freq=1000,ampl=" + CFixed(jump.from, 6) + ",offset=0,noise=0";
    setenv("TRAVUNE_SIM_CH1", signal.c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    volt->SettingsToggle(5);  // mean values off: each record's own value
    ASSERT_GE(Pump(40, 40000), 40);
    ASSERT_TRUE(View(1, 1).DigitText.empty());
    ASSERT_NEAR(double(View(1, 1).DigitValue), jump.from / std::sqrt(2.0), 0.01 * jump.from / std::sqrt(2.0));
    TSimInstrument &box = *dynamic_cast<TSimPort &>(PortBackend()).Instrument();
    TSimSignal changed = box.Config().Signals[0];
    changed.Amplitude = jump.to;
    box.SetSignal(0, changed);
    int hidden = 0, shownNew = 0;
    for (int n = 0; n < 40 && shownNew < 3; ++n) {
      ASSERT_EQ(Pump(1, 40000), 1);
      if (!View(1, 1).DigitText.empty()) {
        EXPECT_EQ(View(1, 1).DigitText, volt->Meter.Texts.NoValue) << "record " << n;
        ++hidden;
        continue;
      }
      const double rms = double(View(1, 1).DigitValue);
      const double before = jump.from / std::sqrt(2.0), after = jump.to / std::sqrt(2.0);
      // The display's own resolution: its decimals.
      const double step = std::pow(10.0, -View(1, 1).Decimals);
      const bool old = std::fabs(rms - before) <= 0.01 * before + step / 2;
      const bool louder = std::fabs(rms - after) <= 0.01 * after + step / 2;
      EXPECT_TRUE(old || louder) << "record " << n << ": " << rms;
      if (louder) ++shownNew;
    }
    EXPECT_GE(hidden, 1) << "the range stepped";
    EXPECT_EQ(shownNew, 3);
    StopProgram();
    if (HasFailure()) return;
  }
}

// A settings file for the voltmeter opened over a record another window
// holds (a scope data set read in) leaves no reading of that record on the
// meter: its first value is of a record it measured itself.
TEST_F(VoltWindowTest, AfterASettingsFileTheFirstReadingIsOfTheMetersOwnRecord) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  Start();
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  TSettings &s = *main->Setting;
  ASSERT_GE(Pump(20), 20);
  const std::string settings = progDir.filePath("volt.SET").toStdString();
  s.dtActiveDevice = dtVolt;
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
  // A scope record of 0.2 V DC, saved and read back: held.
  s.SetAcquisitionMode(amHold);
  Pump(10);
  TKV520 &hw = *main->Hardware;
  constexpr int32_t n = 1000;
  TSettings &m = *main->MeasurementSetting;
  s.CopyTo(m);
  m.SetRecordLength(n);
  m.SetPreTrigValue(0);
  m.SetPostSamples(n);
  m.dtActiveDevice = dtScope;
  for (int32_t i = 0; i < n; ++i) hw.pSamples[1][i] = uint16_t(32767 + std::lround(0.2 / double(m.GetSensitivity(1)) * 32767));
  const std::string set = progDir.filePath("scope.dat").toStdString();
  ASSERT_TRUE(main->DataFiles->WriteDataFile(1, set));
  main->ChooseFile = [&](auto &&...) { return set; };
  main->OpenDataFile(1, mCh1, rmNone);
  ASSERT_EQ(s.amAcquisitionMode(), amHold);
  ASSERT_EQ(Pump(1, 20), 0);
  ASSERT_NEAR(double(volt->Meter.DisplayReadings[1][1].rValue), 0.2, 0.01);  // the set's
  main->DataFiles->OpenParameterFile(settings);
  EXPECT_EQ(View(1, 1).DigitText, volt->Meter.Texts.NoValue);
  ASSERT_EQ(Pump(1), 1);
  EXPECT_TRUE(View(1, 1).DigitText.empty());
  EXPECT_NEAR(double(View(1, 1).DigitValue), 0.3536, 0.0036);
}

// Every value the meter shows, and every record it takes as settled, reads
// the signal, never an alias: sines, squares and pulses on and near the rate
// table's steps and at their whole sub-multiples (where a rate sees the same
// phase in every sample), and a DC level, with and without noise, from a
// fresh start. No record is shown while the automatic range then leaves its
// rate. The readings are the signal's own within 1 %: the RMS of the wave
// and the noise, its mean, its frequency; a DC level shows once the search
// has seen it flat from the fastest rate down over a tenth of a second.
TEST_F(VoltWindowTest, EverySettledRecordReadsTheSignalAtAnyFrequencyAndNoise) {
  constexpr double ampl = 0.5;
  const struct {
    const char *shape;
    double rmsPerAmpl, meanPerAmpl;  // without noise; the pulse is high half of each period
    bool periodic;
  } shapes[] = {{"sine", 1 / std::sqrt(2.0), 0, true},
                {"square", 1, 0, true},
                {"pulse", 1 / std::sqrt(2.0), 0.5, true},
                {"dc", 1, 1, false}};
  // 1 kHz, 2.5 kHz, 25 kHz, 250 kHz and 1 MHz are rates of the table; 125 Hz,
  // 500 Hz, 833.3 Hz and 12.5 kHz are whole parts of one.
  const std::vector<double> frequencies = {125, 500, 1000.0 / 1.2, 1000, 1001, 2490, 2500, 12500, 25000, 25100, 250000, 1e6};
  // 0.2 V is noise of over half the sine's RMS, 0.3 V nearly all of it: their
  // crossings of the count's band hide the periods at every rate.
  const double noises[] = {0, 0.01, 0.02, 0.2, 0.3};
  const std::vector<double> heavyNoiseFrequencies = {125, 1000, 2500, 12500, 250000};
  for (const auto &shape : shapes)
    for (double f : shape.periodic ? frequencies : std::vector<double>{0})
      for (double noise : noises)
        for (bool frequencyDisplay : {false, true}) {
          if (frequencyDisplay && (noise > 0.01 || !shape.periodic)) continue;
          if (std::string(shape.shape) == "pulse" && noise > 0.01) continue;
          const bool heavy = noise > 0.1;
          if (heavy && !std::ranges::count(heavyNoiseFrequencies, f)) continue;
          SCOPED_TRACE(testing::Message() << shape.shape << " " << f << " Hz, noise " << noise
                                          << (frequencyDisplay ? ", frequency shown" : ""));
          const std::string signal = std::string("shape=") + shape.shape + ",freq=" + CFixed(f, 6) +
                                     ",ampl=0.5,offset=" + (shape.periodic ? "0" : "0.5") +
                                     ",noise=" + CFixed(noise, 6);
          setenv("TRAVUNE_SIM_CH1", signal.c_str(), 1);
          ASSERT_NO_FATAL_FAILURE(Start());
          // Records only at the virtual clock's ticks (Pump): the poll timer
          // firing on the machine's clock as well would move them under load.
          main->Hardware->PollTimer->setInterval(1 << 30);
          if (frequencyDisplay) {
            volt->MenuChannel = 1;
            volt->MenuDisplay = 2;
            volt->MeasurementChange(vmFrequency);
          }
          const double rms = std::sqrt(std::pow(ampl * shape.rmsPerAmpl, 2) + noise * noise);
          const double mean = ampl * shape.meanPerAmpl;
          // Heavy noise leaves the RMS and mean of a record's whole periods
          // (some 750 samples) a spread of their own, 1.7 % and 7 mV: the
          // first record after the range settles is shown alone, later ones
          // in the meter's four-record means. The tolerances are about five
          // of those deviations; an alias is off by tens of percent.
          const double rmsTolerance = heavy ? 0.08 : 0.01, meanTolerance = heavy ? 0.08 : 0.01;
          // A DC level shows after one walk down the table from the fastest
          // rate and four records: the slowest rate, flat at every rate
          // above, sees no fast signal in one phase.
          // Under heavy noise a record now and then counts no periods and the
          // range looks again: twenty values must show, each of them right.
          const int wanted = heavy ? 20 : 4;
          const int limit = (shape.periodic ? 60 : volt->Meter.Stats.nAutoFrequencyCount + 7) + 3 * wanted;
          int shownInARow = 0, n = 0;
          for (; n < limit && shownInARow < wanted; ++n) {
            const double asked = double(main->Setting->rSampleFrequency());
            ASSERT_EQ(Pump(1, 40000), 1);
            const double next = double(main->Setting->rSampleFrequency());
            const bool shown = View(1, 1).DigitText.empty();
            EXPECT_EQ(View(1, 3).DigitText.empty(), shown) << "record " << n;
            if (!shown) EXPECT_EQ(View(1, 1).DigitText, volt->Meter.Texts.NoValue) << "record " << n;
            if (!shown && !volt->Meter.bRecordSettled) {
              if (!heavy) shownInARow = 0;
              continue;
            }
            ++shownInARow;
            const std::string at = "record " + std::to_string(n) + " at " + std::to_string(asked) + " Hz";
            // A flat record the walk from the fastest rate reached is the
            // input's level wherever the walk goes on to.
            if (shape.periodic) EXPECT_EQ(next, asked) << at << ": shown while the rate searches";
            const auto &r = volt->Meter.DisplayReadings[1];
            EXPECT_NEAR(double(r[1].rValue), rms, rmsTolerance * rms) << at;
            EXPECT_NEAR(double(r[3].rValue), mean, meanTolerance * ampl) << at;
            // What the display shows, to its own resolution.
            const double step = std::pow(10.0, -View(1, 1).Decimals);
            EXPECT_NEAR(double(View(1, 1).DigitValue), rms, rmsTolerance * rms + step / 2) << at;
            if (frequencyDisplay)
              EXPECT_NEAR(double(r[2].rValue), f, 0.01 * f) << at;
            if (HasFailure()) break;
          }
          EXPECT_EQ(shownInARow, wanted) << "within " << n << " records";
          StopProgram();
          if (HasFailure()) return;
        }
}

// The meter measures on while the user is in the main window: coming back to
// it keeps the rate its automatic range found meanwhile, and the value stays
// on the display at every record.
TEST_F(VoltWindowTest, ComingBackToTheMeterKeepsTheRateItsRangeFoundMeanwhile) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  auto activate = [&](QWidget *w) {
    QApplication::setActiveWindow(w);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_EQ(QApplication::activeWindow(), w);
  };
  ASSERT_NO_FATAL_FAILURE(activate(volt.get()));
  main->Setting->SetSampleFrequency(main->Hardware->rMaxSampleFreq);  // the search starts
  ASSERT_NO_FATAL_FAILURE(activate(main.get()));
  ASSERT_GE(Pump(20, 40000), 20);
  ASSERT_EQ(QApplication::activeWindow(), main.get());
  const Extended found = main->Setting->rSampleFrequency();
  ASSERT_LT(found, main->Hardware->rMaxSampleFreq);
  ASSERT_TRUE(View(1, 1).DigitText.empty());
  ASSERT_NO_FATAL_FAILURE(activate(volt.get()));
  EXPECT_EQ(double(main->Setting->rSampleFrequency()), double(found));
  const double rms = 0.5 / std::sqrt(2.0);
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(Pump(1, 40000), 1);
    EXPECT_TRUE(View(1, 1).DigitText.empty()) << "record " << n;
    EXPECT_NEAR(double(View(1, 1).DigitValue), rms, 0.01 * rms + std::pow(10.0, -View(1, 1).Decimals) / 2)
        << "record " << n;
  }
}

// Before its first record the meter has measured nothing: no display shows a
// number, on the window's displays as in its views.
TEST_F(VoltWindowTest, BeforeItsFirstRecordTheMeterShowsNoValue) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(records, 0);
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(View(1, d).DigitText, volt->Meter.Texts.NoValue) << "display " << d;
    EXPECT_EQ(volt->DisplayControls[1][d].Display->DigitText(), QString::fromStdString(volt->Meter.Texts.NoValue))
        << "display " << d;
  }
}

// The frequency the meter shows is the signal's or none: sines, squares,
// pulses (20 % high) and triangles of 0.5 V with noise up to 60 % of that
// read within 0.5 % (noise up to 10 %), 1 % (20 %) and 3 % (60 %) on every
// record that shows one, from a fresh start; a DC level with or without
// noise, and noise alone, show no frequency on any record. A crossing
// count over the few periods the range settles on misses by a sample or
// two of the first and last period, which such noise moves by tens.
// Round frequencies, which slower rates of the table see in one phase at
// every sample, are among them, and every record that shows values shows
// the signal's True RMS, mean and peak-peak, under several noise seeds:
// a level read at such a rate is off by up to the signal's amplitude.
TEST_F(VoltWindowTest, TheFrequencyShownIsTheSignalsWithinItsNoiseOrNone) {
  constexpr double ampl = 0.5;
  struct Row {
    std::string signal;
    double frequency;  // 0: none
    double noise;
    double rms, mean, peakPeak;  // of the signal without its noise
    int seed;
  };
  std::vector<Row> rows;
  const struct {
    const char *name;
    double duty, rmsPerAmpl, meanPerAmpl, peakPeakPerAmpl;
  } shapes[] = {{"sine", 0.5, 1 / std::sqrt(2.0), 0, 2},
                {"square", 0.5, 1, 0, 2},
                {"pulse", 0.2, std::sqrt(0.2), 0.2, 1},
                {"triangle", 0.5, 1 / std::sqrt(3.0), 0, 2}};
  for (const auto &shape : shapes)
    for (double f : {50.0, 125.0, 1000.0, 10000.0, 12500.0, 50000.0, 100000.0, 1e6})
      for (double noise : {0.0, 0.05, 0.1, 0.3})
        for (int seed : noise >= 0.3 ? std::vector<int>{1, 2, 3} : std::vector<int>{1})
          rows.push_back({std::string("shape=") + shape.name + ",duty=" + CFixed(shape.duty, 6) + ",freq=" +
                              CFixed(f, 6) + ",ampl=0.5,offset=0,noise=" + CFixed(noise, 6),
                          f, noise, ampl * shape.rmsPerAmpl, ampl * shape.meanPerAmpl, ampl * shape.peakPeakPerAmpl,
                          seed});
  rows.push_back({"shape=dc,offset=0.3,noise=0.01", 0, 0.01, 0.3, 0.3, 0, 1});
  rows.push_back({"shape=dc,offset=0,noise=0.01", 0, 0.01, 0, 0, 0, 1});
  rows.push_back({"shape=dc,offset=0.3,noise=0", 0, 0, 0.3, 0.3, 0, 1});
  rows.push_back({"shape=noise,ampl=0.1,offset=0", 0, 0.1, 0, 0, 0, 1});
  for (const Row &row : rows) {
    SCOPED_TRACE(row.signal + ", seed " + std::to_string(row.seed));
    setenv("TRAVUNE_SIM_CH1", row.signal.c_str(), 1);
    setenv("TRAVUNE_SIM_SEED", std::to_string(row.seed).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    volt->MenuChannel = 1;
    volt->MenuDisplay = 2;
    volt->MeasurementChange(vmFrequency);
    for (const auto &[display, kind] : {std::pair{1, vmTrueRms}, std::pair{3, vmMean}}) {
      ASSERT_EQ(volt->Meter.Displays[1][display].byMeasurement, kind);
    }
    // Only the pump ticks the poll: a tick of the timer's own on the
    // machine's clock would take records at other moments under load.
    main->Hardware->PollTimer->setInterval(1 << 30);
    const double tolerance = row.noise <= 0.1 * ampl ? 0.005 : row.noise <= 0.2 * ampl ? 0.01 : 0.03;
    // The values of some 750 samples of whole periods: the noise leaves
    // their mean a deviation of noise / 27 and their RMS one of about
    // noise / 30, which the tolerances hold four times and more; the
    // extremes of so many samples lie within four deviations of the noise
    // beyond the signal's.
    const double rms = std::hypot(row.rms, row.noise);
    const double rmsTolerance = 0.01 * rms + 0.15 * row.noise, meanTolerance = 0.005 * ampl + 0.15 * row.noise;
    const double quantum = 0.01;
    // Without a signal the walk goes down to the slowest rate and stays.
    const int wanted = row.frequency > 0 ? 10 : 25;
    int shown = 0, n = 0;
    for (; n < 100 && (row.frequency > 0 ? shown : n) < wanted; ++n) {
      ASSERT_EQ(Pump(1, 40000), 1);
      const std::string at = "record " + std::to_string(n) + " at " +
                             CFixed(double(main->Setting->rSampleFrequency()), 6) + " S/s";
      // The values shown, and the peak-peak beside them (no display shows it).
      if (View(1, 1).DigitText.empty()) {
        const double peakPeak = double(volt->Meter.ChannelValues[1].rPeakPeak);
        EXPECT_TRUE(View(1, 3).DigitText.empty()) << at;
        EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][1].rValue), rms, rmsTolerance) << at;
        EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][3].rValue), row.mean, meanTolerance) << at;
        EXPECT_GE(peakPeak, 0.95 * row.peakPeak - quantum) << at;
        EXPECT_LE(peakPeak, 1.01 * row.peakPeak + 8 * row.noise + quantum) << at;
      }
      if (row.frequency == 0) {
        EXPECT_EQ(View(1, 2).DigitText, volt->Meter.Texts.NoValue) << at;
        continue;
      }
      if (!View(1, 2).DigitText.empty()) continue;
      ++shown;
      EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][2].rValue), row.frequency, tolerance * row.frequency) << at;
      if (HasFailure()) break;
    }
    // A wave whose swing about its mean is well under the noise (a pulse a
    // fifth of each period high under 0.3 V) may hide its periods from every
    // rate: it shows no frequency then, and no values.
    const bool hidden = std::sqrt(row.rms * row.rms - row.mean * row.mean) < 0.75 * row.noise;
    if (row.frequency > 0 && !hidden) EXPECT_EQ(shown, wanted) << "within " << n << " records";
    StopProgram();
    if (HasFailure()) return;
  }
}

// The bench's run: both channels a 1 kHz sine of 0.5 V under 0.3 V of
// noise, the meter opened from a settings file in Ch1+Ch2 with the
// automatic frequency range, a log at 1 s. Under each noise seed every
// logged True RMS is the signal's (0.464 V) and every mean 0 within what a
// record's noise leaves, every frequency 1 kHz within 1 %, or the log's "no
// value": a rate the round frequency divides would read a moving level.
TEST_F(VoltWindowTest, ATwoChannelLogOfANoisyRoundFrequencyHoldsTrueValuesOnly) {
  const char *signal = "shape=sine,freq=1000,ampl=0.5,offset=0,noise=0.3";
  const double rms = std::hypot(0.5 / std::sqrt(2.0), 0.3);
  // The noise of one record's some 750 samples, as in the table above: a
  // level read at a rate the frequency divides is off by tenths.
  const double rmsTolerance = 0.01 * rms + 0.15 * 0.3, meanTolerance = 0.005 * 0.5 + 0.15 * 0.3;
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    setenv("TRAVUNE_SIM_CH1", signal, 1);
    setenv("TRAVUNE_SIM_CH2", signal, 1);
    setenv("TRAVUNE_SIM_SEED", std::to_string(seed).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
    TSettings &s = *main->Setting;
    s.SetMeasureMode(mCh12);
    for (int ch = 1; ch <= 2; ++ch) {
      volt->MenuChannel = ch;
      volt->MenuDisplay = 2;
      volt->MeasurementChange(vmFrequency);
    }
    // The automatic frequency range: the last entry of its menu.
    volt->SampleFrequencyClick(volt->MainMenuModel().At({7, 3}).Count() - 1);
    s.dtActiveDevice = dtVolt;
    const std::string settings = progDir.filePath("both.SET").toStdString();
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
    main->DataFiles->OpenParameterFile(settings);
    ASSERT_EQ(s.mMeasureMode(), mCh12);
    main->Hardware->PollTimer->setInterval(1 << 30);
    const std::string name = progDir.filePath("bench.dat").toStdString();
    volt->ChooseLogFile = [&] { return name; };
    volt->Meter.rMeasureTime = 1;
    constexpr std::size_t wanted = 20;
    auto dataLines = [&] {
      std::vector<std::string> lines;
      std::istringstream in(SlurpFile(name));
      for (std::string line; std::getline(in, line);)
        if (line.find('\t') == std::string::npos && line.size() >= 28) lines.push_back(line);
      return lines;
    };
    volt->RunModal = [&](QDialog &d) {
      if (&d != static_cast<QDialog *>(volt->LogDialog)) return int(QDialog::Accepted);
      for (int i = 0; i < 4000 && dataLines().size() < wanted; ++i) {
        clock.AdvanceMs(100);
        volt->MeasurementTimerTimer();
        Pump(1, 50);
      }
      return int(QDialog::Rejected);
    };
    volt->SaveAquisitionClick();
    const std::vector<std::string> lines = dataLines();
    ASSERT_GE(lines.size(), wanted);
    // Columns of 12 after the date and time: True RMS, frequency and mean,
    // channel 1 then 2 in each.
    int values = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      for (int column = 0; column < 6; ++column) {
        const std::size_t at = 28 + 12 * std::size_t(column);
        ASSERT_LE(at, lines[n].size()) << lines[n];
        std::string cell = lines[n].substr(at, 12);
        cell.erase(cell.find_last_not_of(" \r") + 1);
        SCOPED_TRACE(testing::Message() << "line " << n << ", column " << column << ": \"" << cell << "\"");
        if (cell == volt->Meter.Texts.NoValue) continue;
        double v = 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
        ASSERT_TRUE(error == std::errc() && end == cell.data() + cell.size());
        ++values;
        if (column < 2) EXPECT_NEAR(v, rms, rmsTolerance);
        else if (column < 4) EXPECT_NEAR(v, 1000, 10);
        else EXPECT_NEAR(v, 0, meanTolerance);
      }
      if (HasFailure()) break;
    }
    // The levels are read on most lines.
    EXPECT_GE(values, int(4 * wanted));
    StopProgram();
    std::filesystem::remove(name);
    if (HasFailure()) return;
  }
}

// The rate follows the channel that shows a frequency; the other channel's
// peak values are shown only where that rate samples its periods in enough
// phases to hold its peaks. A rate a whole number of times its frequency (1
// kHz at 5 kS/s) reads the same few phases in every period: its peak-peak,
// maximum and minimum read low, and none is shown.
TEST_F(VoltWindowTest, EveryPeakShownHoldsTheSignalsPeaksAtTheOtherChannelsRate) {
  constexpr double ampl = 0.5;
  const struct {
    double f1, f2;  // channel 2 shows its frequency
  } rows[] = {{1000, 100}, {1000, 125}, {3000, 200}, {50, 1000}, {2000, 300}};
  for (const auto &row : rows)
    for (const char *shape : {"sine", "square"}) {
      SCOPED_TRACE(testing::Message() << shape << " " << row.f1 << " Hz on Ch1, " << row.f2 << " Hz on Ch2");
      for (int ch = 1; ch <= 2; ++ch) {
        const std::string signal = std::string("shape=") + shape + ",freq=" + CFixed(ch == 1 ? row.f1 : row.f2, 6) +
                                   ",ampl=0.5,offset=0,noise=0";
        setenv(ch == 1 ? "TRAVUNE_SIM_CH1" : "TRAVUNE_SIM_CH2", signal.c_str(), 1);
      }
      ASSERT_NO_FATAL_FAILURE(Start());
      main->Setting->SetMeasureMode(mCh12);
      // Fixed input ranges: the rate's search starts at once.
      ASSERT_NO_FATAL_FAILURE(FixRangesHolding(ampl));
      main->Hardware->PollTimer->setInterval(1 << 30);
      // Display 2 of each channel its peak-peak, display 3 of channel 1 its
      // maximum, of channel 2 its frequency.
      volt->MenuChannel = 1;
      volt->MenuDisplay = 3;
      volt->MeasurementChange(vmMax);
      volt->MenuChannel = 2;
      volt->MenuDisplay = 3;
      volt->MeasurementChange(vmFrequency);
      for (int ch = 1; ch <= 2; ++ch) ASSERT_EQ(volt->Meter.Displays[ch][2].byMeasurement, vmPeakPeak);
      int frequencies = 0, n = 0;
      for (; n < 150 && frequencies < 10; ++n) {
        ASSERT_EQ(Pump(1, 40000), 1);
        const std::string at = "record " + std::to_string(n) + " at " +
                               CFixed(double(main->Setting->rSampleFrequency()), 6) + " S/s";
        const auto &r = volt->Meter.DisplayReadings;
        // A code of the converter off at each end is the range's, not the
        // rate's.
        for (int ch = 1; ch <= 2; ++ch) {
          if (View(ch, 2).DigitText.empty()) {
            EXPECT_NEAR(double(r[ch][2].rValue), 2 * ampl, 0.01 * 2 * ampl) << at << ", Ch" << ch;
          }
        }
        if (View(1, 3).DigitText.empty()) {
          EXPECT_NEAR(double(r[1][3].rValue), ampl, 0.01 * 2 * ampl) << at;
        }
        if (View(2, 3).DigitText.empty()) {
          ++frequencies;
          EXPECT_NEAR(double(r[2][3].rValue), row.f2, 0.01 * row.f2) << at;
        }
        if (HasFailure()) break;
      }
      EXPECT_EQ(frequencies, 10) << "within " << n << " records";
      StopProgram();
      if (HasFailure()) return;
    }
}

// Both channels' ranges settle at once, each from its own records: a DC
// level of 0.3 V on both, opened from a voltmeter settings file with channel
// 1 on the 400 mV range and channel 2 on the 80 V one, shows each channel's
// first reading within 2 s on the box's clock, the poll timer at its own
// pace: the rate's search waits at the fastest rate, where records cost
// little, for every channel's range. A file saved once the meter had walked
// down to the slowest rate on the level, both channels on the 80 V range,
// starts the search afresh as well: the rate it holds is where the last
// signal led, not the user's choice.
TEST_F(VoltWindowTest, BothChannelsFirstReadingsComeTogether) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=dc,offset=0.3,noise=0", 1);
  for (const bool savedSlow : {false, true}) {
    SCOPED_TRACE(savedSlow ? "saved at the slowest rate" : "saved at the start");
    ASSERT_NO_FATAL_FAILURE(Start());
    if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
    TSettings &s = *main->Setting;
    s.SetMeasureMode(mCh12);
    if (savedSlow) {
      ASSERT_GE(Pump(40, 40000), 40);
      ASSERT_LE(double(s.rSampleFrequency()), 500);
    }
    // Channel 2 on the coarsest range; channel 1 on the one that holds the
    // level, or on the coarsest as well.
    for (int ch = 1; ch <= 2; ++ch) {
      s.SetSensitivity(ch, ch == 1 && !savedSlow ? 0.4L : 80);
      s.SetAutoRanging(ch, true);
    }
    ASSERT_EQ(double(s.GetSensitivity(1)), savedSlow ? 80.0 : 0.4);
    s.dtActiveDevice = dtVolt;
    const std::string settings = progDir.filePath("both.SET").toStdString();
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
    main->VoltButton->setChecked(false);
    main->VoltButtonClick();
    ASSERT_FALSE(volt->isVisible());
    const int64_t opened = clock.NowNs();
    main->DataFiles->OpenParameterFile(settings);
    ASSERT_TRUE(volt->isVisible());
    ASSERT_EQ(s.mMeasureMode(), mCh12);
    QTimer &poll = *main->Hardware->PollTimer;
    int pace = poll.interval();
    poll.setInterval(1 << 30);
    double first[3] = {-1, -1, -1};
    for (int n = 0; n < 200 && (first[1] < 0 || first[2] < 0) && (clock.NowNs() - opened) / 1e9 < 30; ++n) {
      NextRecordAtPollPace(poll, pace);
      for (int ch = 1; ch <= 2; ++ch)
        if (first[ch] < 0 && View(ch, 1).DigitText.empty()) {
          first[ch] = (clock.NowNs() - opened) / 1e9;
          EXPECT_NEAR(double(volt->Meter.DisplayReadings[ch][1].rValue), 0.3, 0.01) << "channel " << ch;
        }
    }
    for (int ch = 1; ch <= 2; ++ch) {
      EXPECT_GE(first[ch], 0) << "channel " << ch << " shows no reading";
      EXPECT_LE(first[ch], 2) << "channel " << ch << "'s first reading";
    }
    StopProgram();
    if (HasFailure()) return;
  }
}

// An input range the user chooses shows no value from a record of the range
// before (its digits would claim the new range's resolution), then a value
// from a record on the new one; coarser and finer alike.
TEST_F(VoltWindowTest, ARangeChosenShowsNoValueUntilARecordOnIt) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(FixRangesHolding(0.4));
  const TKV520 &hw = *main->Hardware;
  // The range menu's entries: range i + 1 at position i, then the automatic one.
  const Extended fine = main->Setting->GetSensitivity(1);
  int finePosition = -1, coarsePosition = -1;
  for (int i = 0; i < hw.nRanges; ++i) {
    const Extended r = hw.GetSensitivityRange(i + 1);
    if (std::fabs(double(r - fine)) < 1e-9) finePosition = i;
    if (coarsePosition < 0 || r > hw.GetSensitivityRange(coarsePosition + 1)) coarsePosition = i;
  }
  ASSERT_GE(finePosition, 0);
  auto valueShown = [this](int rounds) {
    for (int n = 0; n < rounds && !View(1, 1).DigitText.empty(); ++n) Pump(1);
    return View(1, 1).DigitText.empty();
  };
  ASSERT_TRUE(valueShown(400));
  for (const int position : {coarsePosition, finePosition}) {
    const Extended range = hw.GetSensitivityRange(position + 1);
    SCOPED_TRACE(testing::Message() << "to the range of " << double(range));
    volt->InputRangeChoice(1, position);
    EXPECT_EQ(View(1, 1).DigitText, volt->Meter.Texts.NoValue);
    ASSERT_TRUE(valueShown(400));
    EXPECT_EQ(double(main->MeasurementSetting->GetSensitivity(1)), double(range));
  }
}

// The voltmeter's automatic range leaves a slow rate in the settings; a
// settings file of another window saved so keeps that rate as its own.
TEST_F(VoltWindowTest, AnotherWindowsSettingsFileKeepsTheRateItHolds) {
  setenv("TRAVUNE_SIM_CH1", "shape=dc,offset=0.3,noise=0", 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
  TSettings &s = *main->Setting;
  ASSERT_GE(Pump(40, 40000), 40);
  const Extended slow = s.rSampleFrequency();
  ASSERT_LE(double(slow), 500);
  s.dtActiveDevice = dtScope;
  const std::string settings = progDir.filePath("scope.SET").toStdString();
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
  main->DataFiles->OpenParameterFile(settings);
  EXPECT_EQ(double(main->ScopeStore.SampleFrequency), double(slow));
}

// The meter's first reading comes promptly, timed on the box's clock with
// the poll timer's own pace: a DC level within 2 s of the window opening by
// its button or by a settings file (one left on the 80 V range, from where
// the input range steps down), a periodic signal of 50 Hz and above within
// 3 s, a slower one within the time the box takes a record of three of
// its periods and the 2 s a DC level takes. Every reading shown from the
// opening on is the signal's own.
TEST_F(VoltWindowTest, TheFirstReadingComesPromptlyWhicheverWayTheMeterOpens) {
  const struct {
    const char *signal;
    double frequency;  // 0: a DC level
    double rms;
    bool fromFile;
  } rows[] = {
      {"shape=dc,offset=0.3,noise=0.01", 0, std::hypot(0.3, 0.01), false},
      {"shape=dc,offset=0.3,noise=0.01", 0, std::hypot(0.3, 0.01), true},
      {"shape=dc,offset=0.3,noise=0", 0, 0.3, true},
      {"shape=sine,freq=50,ampl=0.5,noise=0", 50, 0.5 / std::sqrt(2.0), false},
      {"shape=sine,freq=50,ampl=0.5,noise=0", 50, 0.5 / std::sqrt(2.0), true},
      {"shape=square,freq=1000,ampl=0.5,noise=0.02", 1000, std::hypot(0.5, 0.02), false},
      {"shape=sine,freq=12500,ampl=0.5,noise=0.05", 12500, std::hypot(0.5 / std::sqrt(2.0), 0.05), false},
      {"shape=square,freq=10,ampl=0.5,noise=0", 10, 0.5, false},
      {"shape=sine,freq=20,ampl=0.5,noise=0.02", 20, std::hypot(0.5 / std::sqrt(2.0), 0.02), true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << row.signal << (row.fromFile ? ", from a settings file" : ", by the button"));
    setenv("TRAVUNE_SIM_CH1", row.signal, 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    TSettings &s = *main->Setting;
    std::string settings;
    if (row.fromFile) {
      if (!main->DataFiles) GTEST_SKIP() << "no data-file routines plugged in";
      s.SetSensitivity(1, 80);
      ASSERT_EQ(double(s.GetSensitivity(1)), 80.0);
      s.SetAutoRanging(1, true);
      s.dtActiveDevice = dtVolt;
      settings = progDir.filePath("volt.SET").toStdString();
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(settings));
    }
    // Closed before its first record, and opened again.
    main->VoltButton->setChecked(false);
    main->VoltButtonClick();
    ASSERT_FALSE(volt->isVisible());
    const int64_t opened = clock.NowNs();
    if (row.fromFile) {
      main->DataFiles->OpenParameterFile(settings);
    } else {
      main->VoltButton->setChecked(true);
      main->VoltButtonClick();
    }
    ASSERT_TRUE(volt->isVisible());
    // The poll's pace: its first interval, a millisecond shorter at each
    // tick down to 5 ms. Only this loop ticks it: a tick of the timer's own
    // on the machine's clock would take records at other moments under load.
    QTimer &poll = *main->Hardware->PollTimer;
    int pace = poll.interval();
    poll.setInterval(1 << 30);
    // Three periods of a slow signal: a record of them takes the box twice
    // their time (it fills as much before the trigger as after).
    const double limit = row.frequency == 0 ? 2 : row.frequency >= 50 ? 3 : 2 + 2 * 3 / row.frequency;
    double first = -1;
    int n = 0;
    for (; n < 200 && (clock.NowNs() - opened) / 1e9 < limit + 10; ++n) {
      NextRecordAtPollPace(poll, pace);
      if (!View(1, 1).DigitText.empty()) continue;
      const double at = (clock.NowNs() - opened) / 1e9;
      if (first < 0) first = at;
      EXPECT_NEAR(double(volt->Meter.DisplayReadings[1][1].rValue), row.rms, 0.03 * row.rms)
          << "record " << n << " after " << at << " s at " << double(s.rSampleFrequency()) << " S/s";
      if (at > first + 2) break;
    }
    EXPECT_GE(first, 0) << "no reading within " << n << " records";
    EXPECT_LE(first, limit) << "the first reading";
    StopProgram();
    if (HasFailure()) return;
  }
}
