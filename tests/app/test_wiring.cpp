// The main window joined to the files, the menus and the values windows, on
// the simulated instrument.
#include "main_fixture.h"

#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <set>

#include "app/AppAutoDisk.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "app/AppMenuDialogs.h"
#include "app/AppMenuHost.h"
#include "app/AppValuesHost.h"
#include "app/IntroScreen.h"
#include "app/LangText.h"
#include "app/NumberInputDlg.h"
#include "controls/SpinNumberEdit.h"
#include "menus/QtMenuAdapter.h"
#include "platform/PortBackend.h"
#include "platform/SimPort.h"
#include "shared/IniFile.h"

namespace {

// A disk whose free space the test sets.
class TTestDisk : public IDiskSpaceQuery {
 public:
  uint64_t free = 10'000'000'000ull;
  std::optional<TDiskSpace> Query(const std::string &) const override {
    return TDiskSpace{free, 20'000'000'000ull};
  }
};

QStringList DatFiles(const QString &dir) {
  return QDir(dir).entryList({"*.DAT"}, QDir::Files, QDir::Name);
}

}  // namespace

class WiringTest : public MainWindowTest {
 protected:
  std::vector<std::string> errors, messages;
  // Started, with the real automatic saving in the dispatch and the file
  // messages caught.
  void StartWired() {
    AddLanguageFile();
    StartAndWait();
    ASSERT_FALSE(main->Terminated);
    main->AutoDisk = main->Hosts->AutoDisk.get();
    // The program body makes the shared dialogs after the windows.
    NumberInputDlg = new TNumberInputDlg(main.get());
    main->Hosts->FileHost->OnError = [this](const std::string &e) { errors.push_back(e); };
    main->Hosts->FileHost->OnMessage = [this](const std::string &m) { messages.push_back(m); };
  }
  // The shared dialog goes with the main window that owns it.
  void TearDown() override {
    MainWindowTest::TearDown();
    NumberInputDlg = nullptr;
  }
};

TEST_F(WiringTest, AutomaticSavingWritesOneSetPerMeasurementAndStopsWhenTheDiskFills) {
  StartWired();
  QTemporaryDir target;
  TTestDisk disk;
  main->Hosts->Files->DiskSpace = &disk;
  main->Setting->SetAcquisitionMode(amContinuous);
  // The scope is open, as after its button.
  main->ScopeButton->setChecked(true);
  main->ScopeButtonClick();
  ASSERT_TRUE(scope.w.isVisible());

  TAutoDiskController &ctl = main->Hosts->AutoDisk->Controller();
  ctl.Activate();
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amHold);  // waits for Start
  ctl.SetDirectory(target.path().toStdString());
  ASSERT_TRUE(ctl.Start());
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amOneShot);
  main->Hardware->StartMeasurements();
  ASSERT_TRUE(WaitFor([&] { return DatFiles(target.path()).size() >= 4; }))
      << DatFiles(target.path()).join(",").toStdString();
  EXPECT_TRUE(errors.empty()) << errors.front();

  // Distinct time-stamped names, each a complete set.
  const QStringList dats = DatFiles(target.path());
  const QRegularExpression stamp("^DATA_\\d{8}_\\d{8,9}(_\\d+)?\\.DAT$");
  std::set<QString> unique(dats.begin(), dats.end());
  EXPECT_EQ(unique.size(), size_t(dats.size()));
  for (const QString &d : dats) {
    EXPECT_TRUE(stamp.match(d).hasMatch()) << d.toStdString();
    const QString base = target.path() + "/" + d.left(d.size() - 4);
    EXPECT_TRUE(QFile::exists(base + ".GEG")) << d.toStdString();
    EXPECT_TRUE(QFile::exists(base + ".REF")) << d.toStdString();
  }

  // The disk fills: a clear message, the run ends, nothing half-written.
  disk.free = 5000;
  const int before = DatFiles(target.path()).size();
  ASSERT_TRUE(WaitFor([&] { return !errors.empty(); }));
  EXPECT_FALSE(ctl.Active);
  EXPECT_FALSE(main->Hosts->AutoDisk->AutoSaveActive());
  EXPECT_NE(errors.front().find("Not enough disk space"), std::string::npos) << errors.front();
  EXPECT_NE(errors.front().find("5000 free"), std::string::npos) << errors.front();
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amContinuous);  // the mode found at activation
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(DatFiles(target.path()).size(), before);
  EXPECT_EQ(errors.size(), 1u);
  for (const QString &f : QDir(target.path()).entryList(QDir::Files))
    EXPECT_FALSE(f.contains(".tmp", Qt::CaseInsensitive)) << f.toStdString();
}

TEST_F(WiringTest, MenusAreBuiltAtStartAndTheirHandlersReachTheDriver) {
  StartWired();
  TMenuContext &ctx = main->Hosts->Menus->Context();
  EXPECT_TRUE(ctx.Menus.Scope.MenusBuilt);
  EXPECT_FALSE(main->Hosts->Menus->ScopeAttached());
  EXPECT_EQ(ctx.Caps().nChannels, main->Hardware->nChannels);
  TQtMenuAdapter adapter(ctx, [](std::string_view b) { return LangText::Decode(b); });
  QMenuBar bar;
  adapter.FillMenuBar(&bar, mwScope);
  ASSERT_EQ(bar.actions().size(), 13);
  EXPECT_EQ(bar.actions()[2]->text(), "Ch&1");

  // A record length from the table reaches the settings and the driver.
  MenuClick(ctx, ctx.Menus.Scope.MainMenu.At({6, 1, 2}));
  const auto length = int32_t(main->RecordLengthContents[2].Value);
  EXPECT_EQ(main->Setting->lRecordLength(), length);
  EXPECT_EQ(main->Hardware->lRecordLength(), length);

  // The user-defined sample frequency asks through the shared number input.
  ModalAnswerer answer;
  Extended offeredMax = 0;
  answer.answer = [&](QWidget *m) {
    if (auto *d = qobject_cast<TNumberInputDlg *>(m)) {
      offeredMax = d->rMaxValue;
      d->InputEdit->SetValue(100000);
      d->OKBtn->click();
    }
  };
  int user = 0;  // the first entry after the frequencies
  while (main->SampleFreqContents[size_t(user)].Value != 0) ++user;
  MenuClick(ctx, ctx.Menus.Scope.MainMenu.At({6, 0, user}));
  ASSERT_EQ(answer.seen, std::vector<std::string>{"TNumberInputDlg"});
  EXPECT_EQ(offeredMax, (main->Hardware->bHasDoubleRate ? 2 : 1) * main->Hardware->rMaxSampleFreq);
  EXPECT_EQ(main->Setting->rSampleFrequency(), main->Hardware->rSampleFreq());
  EXPECT_NEAR(double(main->Setting->rSampleFrequency()), 100000, 1000);
}

namespace {
struct TRecordingScope : TNullMenuScope {
  int clears = 0;
  void ClearMemos() override { ++clears; }
  int PlotWidth() override { return 600; }
};
}  // namespace

TEST_F(WiringTest, AScopeAttachedLaterTakesTheContextsPlaceAndSettingsFilesClearItsMemos) {
  StartWired();
  TMenuContext &ctx = main->Hosts->Menus->Context();
  ctx.MenuChannel = 2;
  TRecordingScope scopeMenus;
  main->Hosts->Menus->AttachScope(scopeMenus);
  EXPECT_EQ(&main->Hosts->Menus->Context(), &ctx);
  EXPECT_EQ(&ctx.Scope, &scopeMenus);
  EXPECT_EQ(ctx.MenuChannel, 2);

  // Save and load a settings file through the File menu's interface.
  QTemporaryDir dir;
  const std::string name = (dir.path() + "/setup.SET").toStdString();
  main->Setting->SetRecordLength(5000);
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(name));
  main->Setting->SetRecordLength(2000);
  ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(name));
  EXPECT_EQ(main->Setting->lRecordLength(), 5000);
  EXPECT_EQ(main->Hardware->lRecordLength(), 5000);
  EXPECT_EQ(scopeMenus.clears, 1);
  EXPECT_TRUE(main->ScopeStore.Valid);
  EXPECT_EQ(main->ScopeStore.RecordLength, 5000);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WiringTest, DataFileSetSavedAndOpenedThroughTheMainWindow) {
  StartWired();
  QTemporaryDir dir;
  const std::string name = (dir.path() + "/rec.DAT").toStdString();
  main->ScopeButton->setChecked(true);
  main->ScopeButtonClick();
  main->Hardware->StopMeasurements();
  main->Setting->SetRecordLength(1000);
  main->HardwareMeasurementReady();  // the snapshot of what is on screen
  for (int i = 0; i <= 1000; ++i) main->Hardware->pSamples[1][i] = uint16_t(1000 + i);
  main->ChooseFile = [&](const QString &, const std::string &, const QString &, const QString &, bool) { return name; };
  main->SaveDataFile(1);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(name)));
  for (int i = 0; i <= 1000; ++i) main->Hardware->pSamples[1][i] = 0;
  main->OpenDataFile(1, mCh12, rmNone);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(main->DataFileLoaded);
  EXPECT_EQ(main->LoadedDataFileName, name);
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amHold);
  EXPECT_EQ(main->Hardware->pSamples[1][0], 1000);
  EXPECT_EQ(main->Hardware->pSamples[1][999], 1999);
}

// The Auto disk entry: the dialog shows, and Escape leaves the measurements
// running as they were.
TEST_F(WiringTest, AutoDiskDialogShowsAndEscapeKeepsTheMeasurementsRunning) {
  StartWired();
  ASSERT_EQ(main->Setting->amAcquisitionMode(), amContinuous);
  bool shown = false, ended = false;
  ModalAnswerer answer;
  answer.answer = [&](QWidget *m) {
    shown = m->isVisible() && m->objectName() == "AutoDiskDlg";
    auto *d = qobject_cast<QDialog *>(m);
    if (!d) return;
    QObject::connect(d, &QDialog::finished, d, [&] { ended = true; });
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
    // Escape ends the dialog's loop while handled: a dialog still running
    // after it would keep the test waiting, so it is ended here and fails.
    if (!ended) {
      d->show();
      d->done(0);
      ended = false;
    }
  };
  main->Hosts->Dialogs->AutoDisk(mwScope, false);
  EXPECT_TRUE(ended) << "Escape left the dialog open";
  EXPECT_TRUE(shown);
  EXPECT_EQ(main->Setting->amAcquisitionMode(), amContinuous);
}

TEST_F(WiringTest, ValuesWindowHostReadsTheDriverAndTheUnitsTable) {
  StartWired();
  TAppValuesHost &v = *main->Hosts->Values;
  EXPECT_EQ(v.PowerUnit(), "W");
  EXPECT_EQ(v.PercentUnit(), "%");
  EXPECT_EQ(v.FrequencyUnit(), "Hz");
  EXPECT_EQ(v.Texts().App(6469), "V");
  EXPECT_EQ(v.nChannels(), main->Hardware->nChannels);
  EXPECT_EQ(&v.Setting(), main->Setting);
  // The driver's buffer itself, from the first place its record read.
  ASSERT_GT(v.Samples(1).Size(), 0);
  main->Hardware->pSamples[1][7] = 12345;
  EXPECT_EQ(v.Samples(1)[7], 12345);
  main->Hardware->FirstRead[1] = 7;
  EXPECT_EQ(v.Samples(1).First(), 7);
  EXPECT_EQ(v.Samples(1)[3], 12345);
  EXPECT_EQ(v.Samples(3).Size(), 0);
  main->Hardware->MaxSampleCodes[1] = 40000;
  main->Hardware->MinSampleCodes[1] = 20000;
  EXPECT_EQ(v.MaxSampleCode(1), 40000);
  EXPECT_EQ(v.MinSampleCode(1), 20000);
  EXPECT_EQ(v.NrSignificantFigures(1), main->Hardware->GetNrSignificantFigures(1));
  EXPECT_TRUE(v.NormalDutyCycle());
}

// A settings file on the command line loads everything and opens its window.
TEST_F(WiringTest, CommandLineSettingsFileOpensItsWindow) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/bench setup.SET";
  {
    TIniFile ini(file.toStdString());
    ini.WriteString("Common", "Active device", "oscilloscope");
    ini.UpdateFile();
  }
  AddLanguageFile();
  Create();
  // A name with a blank arrives as two parameters.
  main->CommandLine = {(dir.path() + "/bench").toStdString(), "setup.SET"};
  main->show();
  ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
  ASSERT_FALSE(main->Terminated);
  EXPECT_TRUE(main->ScopeButton->isChecked());
  EXPECT_TRUE(scope.w.isVisible());
  EXPECT_EQ(main->ParameterWindow, 1);
  EXPECT_EQ(main->Setting->dtActiveDevice, dtScope);
  EXPECT_FALSE(main->isVisible());  // the instrument window takes over
  EXPECT_FALSE(main->KeepScopeView);
}

TEST_F(WiringTest, CommandLineQuitSetEndsTheProgramThroughExit) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/Quit.Set";
  {
    TIniFile ini(file.toStdString());
    ini.WriteString("Common", "Active device", "None");
    ini.UpdateFile();
  }
  AddLanguageFile();
  Create();
  main->CommandLine = {"\"" + file.toStdString() + "\""};
  main->show();
  ASSERT_TRUE(WaitFor([this] { return main->Terminated; }));
  EXPECT_TRUE(main->Exiting);
  EXPECT_TRUE(QFile::exists(IniPath()));  // the normal exit wrote the settings
  EXPECT_FALSE(Logged("started"));
}

TEST_F(WiringTest, CommandLineOtherNamesOnlyGoOn) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/notes.txt";
  { QFile f(file); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("x"); }
  AddLanguageFile();
  Create();
  main->CommandLine = {file.toStdString()};
  main->Setting->SetRecordLength(3000);
  main->show();
  ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
  EXPECT_FALSE(main->Terminated);
  EXPECT_TRUE(main->isVisible());
  EXPECT_FALSE(main->DataFileLoaded);
}

// The box is plugged in while the missing-instrument dialog is up.
TEST_F(MainWindowTest, MissingInstrumentSearchAgainFindsABoxThatAppearsLater) {
  AddLanguageFile();
  setenv("TRAVUNE_SIM_PORT", "none", 1);
  ModalAnswerer answer;
  bool closedByFind = false;
  answer.answer = [&](QWidget *m) {
    auto *d = qobject_cast<TMissingInstrumentDlg *>(m);
    if (!d) return;
    d->AgainBtn->click();  // still nothing there
    ASSERT_TRUE(d->isVisible());
    TSimConfig plugged;
    plugged.Port = 1;
    SetPortBackend(std::make_unique<TSimPort>(plugged));
    d->AgainBtn->click();
    closedByFind = !d->isVisible();
    if (d->isVisible()) d->IgnoreBtn->click();
  };
  StartAndWait();
  unsetenv("TRAVUNE_SIM_PORT");
  EXPECT_TRUE(closedByFind);
  EXPECT_TRUE(main->Hardware->bInstrumentPresent);
  EXPECT_TRUE(main->windowTitle().contains("(LPT1)")) << main->windowTitle().toStdString();
  EXPECT_FALSE(main->windowTitle().contains("(not found)"));
}

// The program body hands the splash screen to the creation, which fills it
// before and after the instrument search.
TEST_F(MainWindowTest, SplashScreenIsFilledDuringCreation) {
  AddLanguageFile();
  auto *intro = new TIntroScreen();
  main = std::make_unique<TMainWindow>(nullptr, intro);
  EXPECT_EQ(intro->InstrumentLabelC->text().toStdString(), main->Hardware->sInstrumentName);
  EXPECT_EQ(intro->VersionLabel->text(), "version 2.87");
  EXPECT_FALSE(intro->NoticeLabel->text().isEmpty());
  main->IntroScreen = nullptr;
  delete intro;
}
