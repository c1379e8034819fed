// The calibration file at start-up and at the settings' OK, on the
// simulated instrument.
#include "main_fixture.h"
#include "app/LangText.h"
#include <QLabel>
#include <QPushButton>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "app/AppCalibration.h"
#include "app/HardwarePage.h"
#include "app/ProgramSettingsDlg.h"
#include "driver/CalFile.h"
#include "platform/Clock.h"
#include "driver/ui/CalibrationDialog.h"
#include "driver/ui/CalibrationGrid.h"
#include "shared/AppSet.h"
#include "shared/Settings.h"

#include <algorithm>
#include <cmath>

class CalibrationStartTest : public MainWindowTest {
 protected:
  std::unique_ptr<TAppCalibration> host;
  TCalibrationDialog *dlg = nullptr;
  QStringList messages;

  // Created like the program body does: the dialog after the main window.
  void StartWithCalibration() {
    if (!QFile::exists(progDir.path() + "/lexi001.dll")) AddLanguageFile();
    Create();
    ASSERT_FALSE(main->Terminated);
    dlg = new TCalibrationDialog(*main->Hardware, main.get());
    dlg->ShowMessage = [this](const QString &m) { messages << m; };
    host = std::make_unique<TAppCalibration>(*dlg, *main->Hardware);
    main->Calibration = host.get();
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
  }
  void TearDown() override {
    main.reset();
    host.reset();
    MainWindowTest::TearDown();
  }
  QString CalPath() const { return progDir.path() + "/edited.cal"; }
};

// Save a changed gain, restart with "Load calibration file" on: the value is
// in force in the driver, the setting stays on and the file counts as read.
TEST_F(CalibrationStartTest, SavedFileIsInForceAfterRestart) {
  StartWithCalibration();
  TKV520 &hw = *main->Hardware;
  ASSERT_TRUE(hw.bInstrumentPresent);
  TCalValues v{};
  DriverToCalValues(hw, v, 17);
  const int factory = v[1][3][1];
  v[1][3][1] = factory + 25;
  v[5][2][2] = v[5][2][2] + 7;  // a row past the channels travels too
  WriteCalibrationFile(CalPath().toStdString(), CalShapeOf(hw, false), v);
  main.reset();
  host.reset();

  WriteIni("[Common]\r\nStartup calibration file=" + CalPath().toStdString() + "\r\nLoad calibration file=On\r\n");
  StartWithCalibration();
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_EQ(main->Hardware->CalibrationGains[1][3][1], factory + 25);
  EXPECT_EQ(main->Hardware->CalibrationGains[5][2][2], v[5][2][2]);
  EXPECT_TRUE(main->asApplicationSetting->bUseCalFile());
  EXPECT_TRUE(main->asApplicationSetting->bCalFileRead());
  EXPECT_TRUE(main->windowTitle().contains("edited.cal")) << main->windowTitle().toStdString();
}

// The settings' OK with a file that has gone: the message, nothing copied
// into the driver, the file not marked read.
TEST_F(CalibrationStartTest, SettingsOkAppliesOnlyAFileThatLoaded) {
  StartWithCalibration();
  TKV520 &hw = *main->Hardware;
  TCalValues v{};
  DriverToCalValues(hw, v, 17);
  v[2][4][1] += 11;
  WriteCalibrationFile(CalPath().toStdString(), CalShapeOf(hw, false), v);
  main->asApplicationSetting->SetCalibrationFileName(CalPath().toStdString());
  main->asApplicationSetting->SetUseCalFile(true);
  const int before = hw.CalibrationGains[2][4][1];

  THardwarePage page(*main, *dlg);
  page.FormShow();
  ASSERT_TRUE(page.UseCalFileCheckBox->isChecked());
  QFile::remove(CalPath());
  page.ApplyOnOk();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(hw.CalibrationGains[2][4][1], before);
  EXPECT_FALSE(main->asApplicationSetting->bCalFileRead());

  WriteCalibrationFile(CalPath().toStdString(), CalShapeOf(hw, false), v);
  page.ApplyOnOk();
  EXPECT_EQ(hw.CalibrationGains[2][4][1], before + 11);
  EXPECT_TRUE(main->asApplicationSetting->bCalFileRead());
}

TEST(HardwarePageNames, ShortenFileName) {
  EXPECT_EQ(THardwarePage::ShortenFileName("C:\\dir1\\dir2\\x.cal"), "C:\\dir1\\..\\x.cal");
  EXPECT_EQ(THardwarePage::ShortenFileName("C:\\dir1\\x.cal"), "C:\\dir1\\x.cal");
  EXPECT_EQ(THardwarePage::ShortenFileName("x.cal"), "x.cal");
  EXPECT_EQ(THardwarePage::ShortenFileName("/home/u/cal/x.cal"), QString::fromUtf8("\u2026/x.cal"));
  EXPECT_EQ(THardwarePage::ShortenFileName("/data/cal/12345.CAL"), QString::fromUtf8("\u2026/12345.CAL"));
  EXPECT_EQ(THardwarePage::ShortenFileName("/data/12345.CAL"), "/data/12345.CAL");
}

// The settings dialog's Hardware tab is the hardware page, and the dialog's OK
// reaches the page's OK.
TEST_F(CalibrationStartTest, SettingsDialogCarriesTheHardwarePage) {
  StartWithCalibration();
  PlugHardwarePage(*main, *dlg);
  TKV520 &hw = *main->Hardware;
  TCalValues v{};
  DriverToCalValues(hw, v, 17);
  v[2][4][1] += 7;
  WriteCalibrationFile(CalPath().toStdString(), CalShapeOf(hw, false), v);
  main->asApplicationSetting->SetCalibrationFileName(CalPath().toStdString());
  main->asApplicationSetting->SetUseCalFile(true);
  const int before = hw.CalibrationGains[2][4][1];

  TProgramSettingsDialog settings(*main);
  ASSERT_NE(settings.HardwarePage, nullptr);
  QWidget *tab = settings.TabbedNotebook->widget(2);
  EXPECT_TRUE(tab->isAncestorOf(settings.HardwarePage->Page()));
  settings.HardwarePage->FormShow();
  settings.HardwarePage->OKBtnClick();
  EXPECT_EQ(hw.CalibrationGains[2][4][1], before + 7);
}

// A new search refreshes the scope's menus for the instrument found.
TEST_F(CalibrationStartTest, SearchAgainRefreshesTheScopeMenus) {
  StartWithCalibration();
  THardwarePage page(*main, *dlg);
  CallLog().clear();
  page.SearchInstrumentBtnClick();
  EXPECT_TRUE(main->Hardware->bInstrumentPresent);
  EXPECT_NE(std::find(CallLog().begin(), CallLog().end(), "scope menus"), CallLog().end());
  EXPECT_TRUE(page.SearchInstrumentBtn->isEnabled());
}

// The I/O-address dialog speaks the language of the records.
TEST_F(CalibrationStartTest, IoAddressDialogTextsFromTheLanguage) {
  StartWithCalibration();
  const TIoAddressTexts t = THardwarePage::IoAddressTexts();
  EXPECT_EQ(t.Title, LangText::AppQ(14608));
  EXPECT_FALSE(t.Title.isEmpty());
  TSetupIOAddressDlg d("KV520", 8, nullptr, t);
  EXPECT_EQ(d.OKBtn->text(), LangText::AppQ(6765));
  EXPECT_EQ(d.Label5->text(), LangText::AppQ(14941));
}

// A steady 1.5 V on channel 1 (DC coupled, no noise), read as the voltmeter
// reads it: a record's mean on the range the settings name for it.
// The box runs on a clock of the test's own, so that its records take the
// same steps of the test however fast the machine is.
class CalibrationDcTest : public CalibrationStartTest {
 protected:
  static constexpr double kInput = 1.5, kRange = 2, kStep = kRange / 128;  // one converter step
  TVirtualClock clock;
  // The box's input on channel 1.
  virtual const char *SimInput() const { return "shape=dc,offset=1.5,noise=0"; }
  void SetUp() override {
    setenv("TRAVUNE_SIM_CH1", SimInput(), 1);
    SetSystemClock(&clock);
    CalibrationStartTest::SetUp();
  }
  void TearDown() override {
    CalibrationStartTest::TearDown();  // the box with it
    SetSystemClock(nullptr);
  }
  // Waits with the box's time running 1 ms at each look: a record of 10 ms
  // is under way for several looks, whatever the machine's speed.
  bool WaitOnBox(const std::function<bool()> &cond) {
    return WaitFor([&] {
      clock.AdvanceMs(1);
      return cond();
    });
  }
  // Channel 1 alone on one range (2 V unless named), each record taken at
  // once without a trigger.
  void MeasureDc(bool autoRanging, double range = kRange) {
    StartWithCalibration();
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetSensitivity(1, range);
    s.SetCoupling(1, 1);
    s.SetAutoRanging(1, autoRanging);
    s.SetSampleFrequency(100000);
    s.SetRecordLength(1000);
    s.SetPostSamples(500);
    s.SetTrigTimeOut(0);
    s.ReleaseNotification();
    // Measuring as with the voltmeter open.
    main->VoltButton->click();
    ASSERT_TRUE(main->VoltButton->isChecked());
    main->Hardware->StartMeasurements();
  }
  // The readings of the next n records.
  std::vector<double> Readings(int n) {
    TKV520 &hw = *main->Hardware;
    std::vector<double> r;
    const TNotifyEvent dispatch = hw.OnMeasurementReady;
    hw.OnMeasurementReady = [&](QObject *sender) {
      double sum = 0;
      for (int i = 10; i < 990; ++i) sum += hw.pSamples[1][i];
      r.push_back((sum / 980 - 32767) / 32767 * double(main->Setting->GetSensitivity(1)));
      if (dispatch) dispatch(sender);
    };
    EXPECT_TRUE(WaitOnBox([&] { return int(r.size()) >= n; })) << r.size() << " records";
    hw.OnMeasurementReady = dispatch;
    return r;
  }
  int GainCol() const { return dlg->CalibrationGrid->Layout.GainCol(1, 1); }
};

// Values taken with Continue alone, typed or loaded from a file, are those
// the next record is measured with, whatever record was armed when the
// dialog closed: the reading follows the gain at once and stays there.
TEST_F(CalibrationDcTest, ContinueWithoutApplyMeasuresWithTheNewGain) {
  ASSERT_NO_FATAL_FAILURE(MeasureDc(false));
  TKV520 &hw = *main->Hardware;
  const int range = hw.RangeIndex[1] - (hw.bSmallEeprom ? 0 : 2);  // the working tables' range index
  const int row = TCalGridLayout::RangeRow(range);
  const double before = Readings(3).back();
  ASSERT_NEAR(before, kInput, kStep);
  const int factory = hw.CalibrationGains[1][size_t(range)][1];
  THardwarePage page(*main, *dlg);
  page.FormShow();

  TCalValues inFile{};
  DriverToCalValues(hw, inFile, 17);
  inFile[1][size_t(range)][1] = factory * 7 / 8;
  WriteCalibrationFile(CalPath().toStdString(), CalShapeOf(hw, false), inFile);
  struct Way {
    const char *name;
    int gain;
    std::function<void()> edit;
  } ways[] = {
      {"typed", factory * 3 / 4,
       [&] { EXPECT_TRUE(dlg->CalibrationGrid->EnterText(GainCol(), row, QString::number(factory * 3 / 4))); }},
      {"Load values", factory * 7 / 8, [&] { EXPECT_TRUE(dlg->LoadCalibrationFile(CalPath().toStdString())); }},
  };
  for (const Way &way : ways) {
    ModalAnswerer answer;
    answer.answer = [&](QWidget *m) {
      if (m != dlg) return;
      // A record is under way when the dialog closes.
      EXPECT_TRUE(WaitOnBox([&] { return hw.bArmed; }));
      way.edit();
      dlg->OKButton->click();
    };
    page.AdjustCalValuesButtonClick(page.AdjustCalValuesButton);
    ASSERT_EQ(answer.seen, std::vector<std::string>{"TCalibrationDialog"}) << way.name;
    ASSERT_EQ(hw.CalibrationGains[1][size_t(range)][1], way.gain) << way.name;
    const double expected = before * way.gain / factory;
    for (const double v : Readings(4)) EXPECT_NEAR(v, expected, kStep) << way.name;
  }
}

// Each row of the calibration grid names the range its values act on, on
// both EEPROM layouts: a gain changed in the row named "2.00V" moves the
// 2 V reading, one changed in the row named "8.00V" leaves it alone. On the
// small layout the rows were named two ranges off.
class CalibrationRowsTest : public CalibrationDcTest, public testing::WithParamInterface<const char *> {
 protected:
  void SetUp() override {
    setenv("TRAVUNE_SIM_EEPROM", GetParam(), 1);
    CalibrationDcTest::SetUp();
  }
  void TearDown() override {
    CalibrationDcTest::TearDown();
    unsetenv("TRAVUNE_SIM_EEPROM");
  }
  // A gain changed in the grid's row named `volts` (OK taken), then the
  // reading on the range measured: moved by more than 8 of its steps or not
  // by one.
  void ChangeRowNamed(const char *volts, bool moves) {
    SCOPED_TRACE(volts);
    THardwarePage page(*main, *dlg);
    page.FormShow();
    const QStringList names = dlg->CalibrationGrid->SensitivityList;
    const int i = int(names.indexOf(QString::fromLatin1(volts) + LangText::AppQ(6469)));
    ASSERT_GE(i, 0) << names.join('|').toStdString();
    const int row = TCalGridLayout::RangeRow(i + 1);
    const double step = double(main->Setting->GetSensitivity(1)) / 128;
    const double before = Readings(3).back();
    ModalAnswerer answer;
    answer.answer = [&](QWidget *m) {
      if (m != dlg) return;
      const int old = dlg->CalibrationGrid->CellText(GainCol(), row).toInt();
      EXPECT_TRUE(dlg->CalibrationGrid->EnterText(GainCol(), row, QString::number(old * 3 / 4)));
      dlg->OKButton->click();
    };
    page.AdjustCalValuesButtonClick(page.AdjustCalValuesButton);
    ASSERT_EQ(answer.seen, std::vector<std::string>{"TCalibrationDialog"});
    const double after = Readings(4).back();
    if (moves) EXPECT_GT(std::abs(after - before), 8 * step) << before << " -> " << after;
    else EXPECT_NEAR(after, before, step);
  }
};

TEST_P(CalibrationRowsTest, EachRowNamesTheRangeItActsOn) {
  ASSERT_NO_FATAL_FAILURE(MeasureDc(false));
  ASSERT_EQ(main->Hardware->bSmallEeprom, std::string(GetParam()) == "small");
  ChangeRowNamed("8.00", false);
  ChangeRowNamed("2.00", true);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CalibrationRowsTest, testing::Values("small", "large"));

// The two top ranges (working ranges 11 and 12 on the small layout, above
// the ten the driver offers there) are reached from the rows named for them.
class CalibrationTopRowsTest : public CalibrationRowsTest {
 protected:
  const char *SimInput() const override { return "shape=dc,offset=30,noise=0"; }
};

TEST_P(CalibrationTopRowsTest, RowsOfFortyAndEightyVoltsMoveTheirReadings) {
  ASSERT_NO_FATAL_FAILURE(MeasureDc(false, 40));
  ASSERT_NEAR(Readings(3).back(), 30, 2 * 40.0 / 128);
  ChangeRowNamed("80.00", false);
  ChangeRowNamed("40.00", true);
  main->Setting->SetSensitivity(1, 80);
  ASSERT_EQ(main->Hardware->RangeIndex[1], 12);
  ChangeRowNamed("80.00", true);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CalibrationTopRowsTest, testing::Values("small", "large"));

// "Search hardware", with and without slow port access, then Continue: every
// reading is the input's; none is measured on the range the search parked
// the box on, and the readings start afresh.
TEST_F(CalibrationDcTest, SearchThenContinueReadsTheInputFromTheFirstRecord) {
  ASSERT_NO_FATAL_FAILURE(MeasureDc(true));
  PlugHardwarePage(*main, *dlg);
  main->ExecuteProgramSettings = [this] { return ExecProgramSettings(*main); };
  for (const bool slow : {false, true}) {
    for (const double v : Readings(2)) ASSERT_NEAR(v, kInput, kStep) << "slow " << slow;
    ModalAnswerer answer;
    answer.answer = [slow](QWidget *m) {
      auto *settings = qobject_cast<TProgramSettingsDialog *>(m);
      if (!settings) return;
      if (auto *page = dynamic_cast<THardwarePage *>(settings->HardwarePage->Page())) {
        if (page->SlowIO->isChecked() != slow) page->SlowIO->click();
        page->SearchInstrumentBtn->click();
      } else {
        ADD_FAILURE() << "no hardware page";
      }
      settings->OKBtn->click();
    };
    CallLog().clear();
    main->SettingsButtonClick();
    ASSERT_EQ(answer.seen, std::vector<std::string>{"TProgramSettingsDialog"});
    EXPECT_EQ(main->Hardware->bSlowIO, slow);
    EXPECT_NE(std::find(CallLog().begin(), CallLog().end(), "volt restart"), CallLog().end());
    for (const double v : Readings(8)) EXPECT_NEAR(v, kInput, kStep) << "slow " << slow;
  }
}
