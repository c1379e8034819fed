// The calibration file at start-up and at the settings' OK, on the
// simulated instrument.
#include "main_fixture.h"
#include "app/LangText.h"
#include <QLabel>
#include <QPushButton>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "app/AppCalibration.h"
#include "app/HardwarePage.h"
#include "app/ProgramSettingsDlg.h"
#include "driver/CalFile.h"
#include "driver/ui/CalibrationDialog.h"
#include "shared/AppSet.h"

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
