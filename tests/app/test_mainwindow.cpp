#include "main_fixture.h"

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "spectrum/FftState.h"
#include "shared/IniFile.h"
#include "TestTime.h"
#include "app/HelpWindow.h"
#include "app/ProgramSettingsDlg.h"
#include "controls/ControlHelpers.h"
#include <QCheckBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QWindow>

namespace {
std::vector<std::string> Only(const std::vector<std::string> &log, const std::string &suffix) {
  std::vector<std::string> r;
  for (const auto &s : log)
    if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) r.push_back(s);
  return r;
}
}  // namespace

TEST_F(MainWindowTest, StartsInOrderAgainstTheSimulatedInstrument) {
  AddLanguageFile();
  WriteIni("[ScopeWindow]\r\nStartup=On\r\n[VoltmeterWindow]\r\nStartup=On\r\n[TransientRecorderWindow]\r\nStartup=On\r\n");
  StartAndWait();
  ASSERT_FALSE(main->Terminated);
  const std::vector<std::string> expected = {
      "create", "read ini", "language", "language loaded", "search", "created", "tick", "menus",
      "startup file", "command line", "startup windows", "settings push", "start acquisition", "calibration",
      "started"};
  std::vector<std::string> steps;
  for (const auto &s : main->StartupLog)
    if (std::find(expected.begin(), expected.end(), s) != expected.end()) steps.push_back(s);
  EXPECT_EQ(steps, expected);
  // The caption names the instrument and its port.
  EXPECT_TRUE(main->windowTitle().startsWith(QString::fromStdString(main->Hardware->sInstrumentName) + " (LPT1)"))
      << main->windowTitle().toStdString();
  EXPECT_TRUE(main->windowTitle().contains("2.87"));
  // Scope and voltmeter open; the recorder never starts together with them.
  EXPECT_TRUE(main->ScopeButton->isChecked());
  EXPECT_TRUE(main->VoltButton->isChecked());
  EXPECT_FALSE(main->TransButton->isChecked());
  EXPECT_FALSE(main->asApplicationSetting->WindowPositions[3].Startup);
  EXPECT_TRUE(scope.w.isVisible());
  EXPECT_TRUE(main->StartupComplete);
  EXPECT_FALSE(main->StartingUp);
  // The first push refreshed the scope; the menu tables were filled.
  EXPECT_NE(std::find(CallLog().begin(), CallLog().end(), "scope settings"), CallLog().end());
  EXPECT_EQ(main->RecordLengthContents[0].Value, main->Hardware->lMaxRecordLength);
  EXPECT_EQ(main->AppText(6469), "V");
  EXPECT_EQ(main->Setting->GetUnits(1), "V");
}

// The main window is shown once, titled and with its stay-on-top state, and
// the start-up tick leaves its native window alone, with either INI state.
TEST_F(MainWindowTest, MainWindowIsShownOnceWithItsTitleAndStayOnTopDecided) {
  AddLanguageFile();
  for (const bool onTop : {true, false}) {
    SCOPED_TRACE(onTop);
    WriteIni(std::string("[MainWindow]\r\nStayOnTop=") + (onTop ? "On" : "Off") + "\r\n");
    Create();
    struct ShowWatch : QObject {
      int shows = 0;
      QString firstTitle;
      bool firstOnTop = false;
      bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && ++shows == 1) {
          auto *w = static_cast<QWidget *>(o);
          firstTitle = w->windowTitle();
          firstOnTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        }
        return false;
      }
    } watch;
    main->installEventFilter(&watch);
    main->show();
    QWindow *const shown = main->windowHandle();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(main->windowHandle(), shown);
    EXPECT_EQ(watch.firstTitle, main->windowTitle());
    EXPECT_TRUE(watch.firstTitle.contains("2.87"));
    EXPECT_EQ(watch.firstOnTop, onTop);
    EXPECT_EQ(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    main->removeEventFilter(&watch);
    main.reset();
  }
}

TEST_F(MainWindowTest, SettingsReachTheDriverAndComeBack) {
  AddLanguageFile();
  StartAndWait();
  TSettings &s = *main->Setting;
  s.SetRecordLength(5000);
  EXPECT_EQ(main->Hardware->lRecordLength(), 5000);
  s.SetTrigTimeOut(0.5L);
  EXPECT_EQ(main->Hardware->rTrigTimeOut(), 0.5L);
  s.SetMeasureMode(mCh12);
  EXPECT_EQ(main->Hardware->mMeasureMode(), mCh12);
  s.SetAveragingNumber(2);
  EXPECT_EQ(main->Hardware->nAverageNumber, 8);
  s.SetFFTAveragingNumber(3);
  EXPECT_EQ(FFTAverageCount, 16);
  // A range the driver does not offer: the driver's nearest one comes back.
  s.SetSensitivity(1, 0.3L);
  EXPECT_EQ(main->Hardware->GetChannelSensitivity(1), s.GetSensitivity(1));
  EXPECT_NE(s.GetSensitivity(1), 0.3L);
  // The push clears the areas it handled.
  EXPECT_FALSE(s.ChangedAreas[0]);
  EXPECT_FALSE(s.ChangedAreas[5]);
}

TEST_F(MainWindowTest, RecordsReachTheWindowsInOrderAndARecordDuringDispatchIsDropped) {
  AddLanguageFile();
  StartAndWait();
  main->Hardware->StopMeasurements();
  // All four windows shown, as after the user opened them.
  scope.w.show();
  volt.w.show();
  spectrum.w.show();
  trans.w.show();
  main->Setting->SetRecordLength(2000);
  CallLog().clear();
  autodisk.active = true;
  main->HardwareMeasurementReady();
  autodisk.active = false;
  EXPECT_EQ(Only(CallLog(), "record").size(), 4u);
  const std::vector<std::string> order = {"scope record", "autosave", "volt record", "trans record",
                                          "spectrum record"};
  std::vector<std::string> got;
  for (const auto &s : CallLog())
    if (std::find(order.begin(), order.end(), s) != order.end()) got.push_back(s);
  EXPECT_EQ(got, order);
  EXPECT_TRUE(main->MeasurementReceived);
  EXPECT_EQ(main->MeasurementSetting->lRecordLength(), 2000);
  EXPECT_FALSE(main->InMeasurementReady);

  // A window that processes messages lets the next record in: it is dropped.
  CallLog().clear();
  main->Setting->SetDFTMode(true);
  int nested = 0;
  scope.duringUpdate = [&] {
    ++nested;
    main->Setting->SetDFTMode(true);
    main->HardwareMeasurementReady();
    EXPECT_FALSE(main->Setting->bDFTMode);  // still reset for the dropped one
  };
  main->HardwareMeasurementReady();
  scope.duringUpdate = nullptr;
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Only(CallLog(), "record").size(), 4u);
  EXPECT_EQ(std::count(main->StartupLog.begin(), main->StartupLog.end(), "dropped record"), 1);
}

TEST_F(MainWindowTest, HiddenWindowsGetNoRecordsAndTheRecorderKeepsItsTime) {
  AddLanguageFile();
  StartAndWait();
  main->Hardware->StopMeasurements();
  scope.w.hide();
  volt.w.hide();
  spectrum.w.hide();
  trans.w.show();
  main->Setting->MeasureMoment = 123;
  CallLog().clear();
  main->HardwareMeasurementReady();
  EXPECT_EQ(Only(CallLog(), "record"), std::vector<std::string>{"trans record"});
  EXPECT_EQ(main->Setting->MeasureMoment, 123);
}

// A language word the program does not know (or none) loads English, and
// English is then the language in use everywhere, written back at exit.
TEST_F(MainWindowTest, AnUnknownLanguageWordGivesEnglishInUse) {
  AddLanguageFile();
  for (const char *word : {"German", "", "Klingon"}) {
    SCOPED_TRACE(word);
    WriteIni(std::string("[Languages]\r\nApplicationLanguage=") + word + "\r\n");
    StartAndWait();
    EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
    main->ExitButtonClick();
    main.reset();
    EXPECT_EQ(TIniFile(IniPath().toStdString()).ReadString("Languages", "ApplicationLanguage", ""), "English");
  }
}

TEST_F(MainWindowTest, ExitWritesTheIniAndASecondStartReadsItBack) {
  AddLanguageFile();
  WriteIni("[Colors]\r\nCh1Color=Red\r\n[Languages]\r\nApplicationLanguage=English\r\n");
  StartAndWait();
  main->move(40, 50);
  main->ExitButtonClick();
  EXPECT_TRUE(main->Exiting);
  EXPECT_TRUE(main->Terminated);
  ASSERT_TRUE(QFile::exists(IniPath()));
  main.reset();
  TIniFile ini(IniPath().toStdString());
  EXPECT_EQ(ini.ReadString("Common", "Interface", ""), "LPT1");
  EXPECT_EQ(ini.ReadString("Colors", "Ch1Color", ""), "Red");
  EXPECT_EQ(ini.ReadString("Languages", "ApplicationLanguage", ""), "English");
  Create();
  EXPECT_EQ(main->asApplicationSetting->GetChannelColor(1), 0x0000FF);
  EXPECT_EQ(main->asApplicationSetting->sHardwareAddress(), "LPT1");
}

TEST_F(MainWindowTest, ExitWaitsForADispatchInProgress) {
  AddLanguageFile();
  StartAndWait();
  main->InMeasurementReady = true;
  QTimer::singleShot(30, [this] { main->InMeasurementReady = false; });
  main->ExitButtonClick();
  EXPECT_FALSE(main->InMeasurementReady);
  EXPECT_TRUE(QFile::exists(IniPath()));
}

// The program's waits for something that is not a message (a dispatch in
// progress at exit, the print spooler's queue) sleep between looks: 400 ms of
// waiting wake the GUI thread a few dozen times, where a loop that looks
// without sleeping wakes it tens of thousands of times.
TEST_F(MainWindowTest, WaitsSleepBetweenLooks) {
  AddLanguageFile();
  StartAndWait();
  int wakes = 0;
  const QMetaObject::Connection counting =
      QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&wakes] { ++wakes; });
  for (const char *wait : {"spooler", "exit"}) {
    SCOPED_TRACE(wait);
    wakes = 0;
    if (std::string(wait) == "spooler") {
      bool emptied = false;
      QTimer::singleShot(400, [&emptied] { emptied = true; });
      EXPECT_TRUE(main->WaitUntil([&emptied] { return emptied; }, 5000));
    } else {
      main->InMeasurementReady = true;
      QTimer::singleShot(400, [this] { main->InMeasurementReady = false; });
      main->ExitButtonClick();
      EXPECT_FALSE(main->InMeasurementReady);
    }
    EXPECT_LT(wakes, 400);  // fewer than one a millisecond
  }
  QObject::disconnect(counting);
}

TEST_F(MainWindowTest, ClosingBehavesLikeExit) {
  AddLanguageFile();
  StartAndWait();
  main->close();
  EXPECT_TRUE(main->Exiting);
  EXPECT_TRUE(QFile::exists(IniPath()));
  EXPECT_TRUE(main->close());  // a second close while ending is allowed
}

TEST_F(MainWindowTest, VoltmeterWidthDoesNotShrinkFromRunToRun) {
  AddLanguageFile();
  WriteIni("[VoltmeterWindow]\r\nWidth=500\r\n");
  for (int run = 0; run < 3; ++run) {
    StartAndWait();
    main->Setting->SetMeasureMode(mCh12);
    main->ExitButtonClick();
    main.reset();
  }
  TIniFile ini(IniPath().toStdString());
  EXPECT_EQ(ini.ReadInteger("VoltmeterWindow", "Width", 0), 500);
}

// Without a desktop that opens the page, help shows in the program's own
// viewer at the topic, with back and forward.
TEST_F(MainWindowTest, HelpWithoutADesktopBrowserShowsTheTopic) {
  AddLanguageFile();
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/Lexi001.html", progDir.path() + "/Lexi001.html"));
  StartAndWait();
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  main->ShowHelp("SpectrumAnalyzerTag");
  main->ShowHelp("VoltmeterTag");
  qputenv("PATH", path);
  ASSERT_NE(main->HelpWindow, nullptr);
  EXPECT_TRUE(main->HelpWindow->isVisible());
  EXPECT_EQ(main->HelpWindow->Browser()->source().fragment(), "VoltmeterTag");
  EXPECT_TRUE(main->HelpWindow->Browser()->toPlainText().contains("Spectrum analyzer"));
  ASSERT_TRUE(main->HelpWindow->BackButton()->isEnabled());
  main->HelpWindow->BackButton()->click();
  EXPECT_EQ(main->HelpWindow->Browser()->source().fragment(), "SpectrumAnalyzerTag");
  EXPECT_TRUE(main->HelpWindow->ForwardButton()->isEnabled());
  // Closed and opened again: a new visit without the last one's history.
  main->HelpWindow->close();
  qputenv("PATH", "/nonexistent");
  main->ShowHelp("OscilloscopeTag");
  qputenv("PATH", path);
  EXPECT_EQ(main->HelpWindow->Browser()->source().fragment(), "OscilloscopeTag");
  EXPECT_FALSE(main->HelpWindow->BackButton()->isEnabled());
  EXPECT_FALSE(main->HelpWindow->ForwardButton()->isEnabled());
}

// The page has every topic the program asks for, and its key tables say
// which way the stepping keys go.
TEST(HelpPage, TopicsAndStepKeys) {
  QFile f(QString(qgetenv("TRAVUNE_BIN_DIR")) + "/Lexi001.html");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(f.readAll());
  for (const char *tag : {"ContentsTag", "OscilloscopeTag", "VoltmeterTag", "TransientRecorderTag",
                          "SpectrumAnalyzerTag", "SettingsTag", "CalibrationTag", "AutoSaveTag", "PrintTag",
                          "MessagesTag"})
    EXPECT_TRUE(page.contains(QString("id=\"%1\"").arg(tag))) << tag;
  EXPECT_FALSE(page.contains("Sample frequency up / down"));
  EXPECT_EQ(page.count("<kbd>F3</kbd> / <kbd>F4</kbd></td><td>Sample frequency down / up"), 2);
  EXPECT_FALSE(page.contains("length up / down"));
}

// The settings dialog shows "always on top" as the bar had it, and Continue
// keeps what the user left ticked.
TEST_F(MainWindowTest, TaskbarOnTopBoxShowsTheBarsStateAndContinueKeepsIt) {
  AddLanguageFile();
  StartAndWait();
  main->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  main->ExecuteProgramSettings = [this] { return ExecProgramSettings(*main); };
  bool ticked = false;
  QTimer::singleShot(0, [&] {
    auto *dlg = qobject_cast<TProgramSettingsDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    ticked = dlg->TaskbarOnTopCheckBox->isChecked();
    dlg->OKBtn->click();
  });
  main->SettingsButtonClick();
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(main->asApplicationSetting->bTaskbarOnTop());
}

// Places read from a hand-edited file are held to the screens' area.
TEST_F(MainWindowTest, StoredPlacesAreHeldToTheScreen) {
  AddLanguageFile();
  WriteIni("[GeneratorWindow]\r\nLeft=-90000\r\nTop=90000\r\n"
           "[ScopeWindow]\r\nLeft=10\r\nTop=20\r\nWidth=99999\r\nHeight=600\r\n"
           "[SpectrumAnalyserWindow]\r\nLeft=30\r\nTop=40\r\nWidth=500\r\nHeight=300\r\n");
  Create();
  const QRect area = ctl::ScreenArea();
  const TWindowPositionRec &gen = main->asApplicationSetting->WindowPositions[wpGenerator];
  EXPECT_TRUE(area.contains(gen.Left, gen.Top)) << gen.Left << "," << gen.Top;
  const TWindowPositionRec &scope = main->asApplicationSetting->WindowPositions[wpScope];
  EXPECT_EQ(scope.Width, area.width());
  EXPECT_EQ(scope.Left, area.left());
  const TWindowPositionRec &spectrum = main->asApplicationSetting->WindowPositions[wpSpectrum];
  EXPECT_EQ(QRect(spectrum.Left, spectrum.Top, spectrum.Width, spectrum.Height), QRect(30, 40, 500, 300));
}

// Qt tells the window left and the window entered of an activation in either
// order. Either way the window left keeps what was set in it: the scope and
// the spectrum share their acquisition, the voltmeter's own rate is apart.
TEST_F(MainWindowTest, SwitchingWindowsKeepsWhatWasSetInTheWindowLeftWhicheverHearsFirst) {
  AddLanguageFile();
  StartAndWait();
  TSettings &s = *main->Setting;
  for (QToolButton *b : {main->ScopeButton, main->VoltButton, main->SpectrumButton}) b->setChecked(true);
  auto move = [&](uint8_t from, uint8_t to, bool enterFirst) {
    if (enterFirst) main->SwitchInstrument(to, false);
    main->SwitchInstrument(from, true);
    if (!enterFirst) main->SwitchInstrument(to, false);
  };
  for (bool enterFirst : {false, true}) {
    SCOPED_TRACE(enterFirst ? "entered first" : "left first");
    main->SwitchInstrument(4, false);
    s.SetRecordLength(4096);
    s.SetSampleFrequency(10000);
    const Extended spectrumRate = s.rSampleFrequency();
    move(4, 1, enterFirst);
    EXPECT_EQ(s.lRecordLength(), 4096);
    EXPECT_EQ(s.rSampleFrequency(), spectrumRate);

    s.SetRecordLength(2000);
    move(1, 2, enterFirst);
    EXPECT_EQ(s.lRecordLength(), 2000);
    s.SetSampleFrequency(5000);
    const Extended voltRate = s.rSampleFrequency();
    ASSERT_NE(voltRate, spectrumRate);
    move(2, 1, enterFirst);
    EXPECT_EQ(s.rSampleFrequency(), spectrumRate);
    EXPECT_EQ(main->VoltStore.SampleFrequency, voltRate);
    main->SwitchInstrument(1, true);
  }
}
