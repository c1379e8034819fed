// Runs the program carries on by itself, and what arrives while one goes on:
// the arrival waits for the run's end, or ends the whole run first; no run
// goes on in a window that is hidden, and no window shows one record's
// settings over another's samples.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <array>
#include <map>
#include <QProgressBar>
#include <QWindow>
#include <fstream>
#include <set>

#include "app/AppAutoDisk.h"
#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "app/LongRuns.h"
#include "app/ProgramSettingsDlg.h"
#include "app/TextInfoDlg.h"
#include "controls/BitmapProgressBar.h"
#include "spectrum/ui/DFTProgressForm.h"
#include "app/OutsideMessages.h"
#include "driver/KV520.h"
#include "files/AutoDisk.h"
#include "files/ui/AutoDiskDlg.h"
#include "modal_steps.h"
#include "program_fixture.h"
#include "UnsavedAnswers.h"

namespace {

std::string Bytes(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file's modification time as the program's moments count (local days).
TDateTime Modified(const QString &file) {
  const QDateTime t = QFileInfo(file).lastModified();
  const QDate d = t.date();
  const QTime h = t.time();
  return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(h.hour(), h.minute(), h.second(), h.msec());
}

// What the traces call each run and each arrival.
std::string_view LongRunName(TLongRun run) {
  switch (run) {
    case TLongRun::Recording: return "recording";
    case TLongRun::AutomaticSaving: return "automatic saving";
    case TLongRun::VoltmeterLog: return "voltmeter log";
    case TLongRun::AutoSetup: return "auto setup";
    case TLongRun::Dft: return "DFT";
    case TLongRun::PrintWait: return "print's wait";
    case TLongRun::ProgressRead: return "read with progress";
  }
  return "?";
}

std::string_view ArrivalName(TArrival arrival) {
  switch (arrival) {
    case TArrival::FileIntoItsWindow: return "a file for its window";
    case TArrival::FileClosingItsWindow: return "a file closing its window";
    case TArrival::PortTaken: return "a pause";
    case TArrival::InstrumentButton: return "another instrument's button";
    case TArrival::CloseBox: return "its close box";
    case TArrival::LanguageChange: return "a language change";
    case TArrival::Exit: return "Exit";
  }
  return "?";
}

}  // namespace

// The functions of the program's sources that call one of `calls` (test_outside.cpp).
std::set<std::string> CallersInSources(const std::vector<std::string> &calls);
// A scope data set of `length` samples on channel 1, `sample(i)` each (test_outside.cpp).
bool WriteScopeSet(TMainWindow &main, const std::string &dat, int32_t length, const std::function<uint16_t(int32_t)> &sample);

// The recorder's run has one owner: whatever stops a recording from outside
// the recorder's own controls asks it to end the whole run, so that automatic
// saving starts no next recording behind the path that stopped this one. The
// recorder's own Stop (its button, key and menu) is out of reach under the
// run's box; Exit and the recorder's button stop it only once the run was
// asked to end (the question before the record goes). The stoppers are those
// of the program's sources.
TEST(RecorderRun, EveryStopFromOutsideTheRecorderEndsTheWholeRun) {
  const std::set<std::string> owners = {
      "TMainWindow::EndRecorderRun",      // the run's end
      "TAppAutoDisk::PressRecorderStop",  // automatic saving's own Stop
      "TTrans::CreateControls",           // the Stop button
      "TransKeyDown",                     // the S key
      "HandleMeasureMenu",                // Measure, Stop
      "TMainWindow::ExitButtonClick",     // after MayReplaceRecorderRecord
      "TMainWindow::TransButtonClick",    // after MayReplaceRecorderRecord
      "TKV520",                           // the driver's own end
  };
  for (const std::string &f : CallersInSources({"StopButtonClick()", "bAbortTransient = true"}))
    EXPECT_TRUE(owners.count(f)) << f << " stops a recording without ending its run";
}

// Automatic saving goes from one record to the next by itself, under its box:
// the recorder's recordings and the scope's records. A settings file or a data
// set sent meanwhile, before or after the box is left by its Stop, by Escape
// or by its close box, a pause and Exit: the arrival takes effect only once
// the whole run has ended with its last set written whole, and then finds no
// record left unsaved. Afterwards no run goes on and no recording is due,
// every set written is whole with its moments no later than its writing, and
// the window the arrival opened shows the arrival's record: a data set's
// samples under its own settings, written again to the same bytes.
TEST_F(WholeProgramTest, WhatArrivesDuringAutomaticSavingWaitsForTheWholeRunToEnd) {
  AddLanguageFile();
  MakeProgramWindows();
  std::vector<std::string> errors;
  main->ShowError = [&](const QString &t) { errors.push_back(t.toStdString()); };
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  TAppFiles &files = *main->Hosts->Files;
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  constexpr int32_t kSetLength = 2000, kRecording = 100, kRecSetLength = 150, kScopeLength = 500;
  // The scope's set: a ramp under settings of its own.
  const std::string scopeDat = dir + "/SCOPESET.DAT", scopeSet = dir + "/scope.SET", recSet = dir + "/rec.SET";
  ASSERT_TRUE(WriteScopeSet(*main, scopeDat, kSetLength, [](int32_t i) { return uint16_t(0x4000 + (i % 200) * 97); }));
  s.SetRecordLength(kSetLength);
  s.dtActiveDevice = dtScope;
  ASSERT_TRUE(files.SaveSettingsFile(scopeSet));
  s.SetRecordLength(kRecSetLength);
  s.dtActiveDevice = dtTrans;
  ASSERT_TRUE(files.SaveSettingsFile(recSet));

  enum TArrival { kDataSet, kScopeSettings, kRecorderSettings, kPause, kExit };
  const struct {
    const char *name;
    TArrival what;
    std::function<void()> send;
  } arrivals[] = {
      {"a data set sent", kDataSet, [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, scopeDat}), "OK"); }},
      {"the scope's settings sent", kScopeSettings,
       [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, scopeSet}), "OK"); }},
      {"the recorder's settings sent", kRecorderSettings,
       [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenLines, recSet}), "OK"); }},
      // Another program takes the port: no next recording takes it back.
      {"a pause", kPause, [&] { EXPECT_EQ(main->HandleOutsideMessage({ocPause, {}}), "OK"); }},
  };
  // How the user leaves the box.
  const struct {
    const char *name;
    std::function<void(TAutoDiskDlg &)> leave;
  } leaves[] = {
      {"Stop", [](TAutoDiskDlg &d) { d.CancelBtn->click(); }},
      {"Escape",
       [](TAutoDiskDlg &d) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&d, &esc);
       }},
      {"the close box", [](TAutoDiskDlg &d) { d.close(); }},
  };
  TUnsavedAnswers unsaved("DiscardRecord");
  int n = 0;
  // Returns once the run and everything queued behind it has ended.
  auto run = [&](const std::string &name, bool recorder, TArrival what, const std::function<void()> &send,
                 const std::function<void(TAutoDiskDlg &)> &leave, bool sendFirst) {
    SCOPED_TRACE(name);
    const QString autoDir = tmp.path() + QStringLiteral("/auto%1").arg(++n);
    ASSERT_TRUE(QDir().mkpath(autoDir));
    if (realTrans->isVisible() != recorder) main->TransButton->click();
    if (!recorder && !realScope->isVisible()) main->ScopeButton->click();
    ASSERT_EQ(realTrans->isVisible(), recorder);
    ASSERT_EQ(realScope->isVisible(), !recorder);
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetTransSampleTime(0.002L);
    s.SetRecordLength(recorder ? kRecording : kScopeLength);
    s.SetAcquisitionMode(amContinuous);
    s.ReleaseNotification();
    auto written = [&] { return QDir(autoDir).entryList({QStringLiteral("*.DAT")}).size(); };
    int phase = 0;
    qsizetype sentAt = 0;
    TStepper step("automatic saving with an arrival", [&] {
      auto *d = qobject_cast<TAutoDiskDlg *>(QApplication::activeModalWidget());
      if (!d) return false;
      if (phase == 0) {
        d->Controller().SetDirectory(autoDir.toStdString());
        d->Controller().SetPrefixText("DATA_");
        Later(d->OKBtn);
        phase = 1;
        return false;
      }
      // A recording under way after one was written; the scope's next record.
      if ((recorder && (!main->TransRecording || hw.lTransientCount < 10)) || written() == 0) return false;
      if (phase == 1 && sendFirst) {
        send();
        sentAt = written();
        phase = 2;
        // A pause and Exit end the run themselves.
        return what == kPause || what == kExit;
      }
      // The run went on with the arrival waiting: one more set written.
      if (phase == 2 && written() <= sentAt) return false;
      leave(*d);
      if (!sendFirst) send();
      return true;
    }, std::chrono::seconds(60));
    if (recorder)
      main->Hosts->AutoDisk->Open(realTrans.get(), true);
    else
      main->Hosts->AutoDisk->Open(realScope.get(), false);
    if (what == kExit) {
      ASSERT_TRUE(WaitFor([&] { return main->Terminated; }));
    } else {
      // Everything queued before this marker has run.
      bool done = false;
      main->QueueOutsideAction([&done] { done = true; });
      ASSERT_TRUE(WaitFor([&] { return done; }));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->TransRecording);
    EXPECT_FALSE(main->Hosts->AutoDisk->AutoSaveActive());
    EXPECT_FALSE(realTrans->AutoDiskTimer->isActive()) << "a next recording is due";
    EXPECT_FALSE(main->Hosts->AutoDisk->Dialog().isVisible());
    EXPECT_EQ(unsaved.asked, 0);
    EXPECT_EQ(errors, std::vector<std::string>{});
    errors.clear();
    // Every set written whole, its moments no later than its writing.
    const QStringList sets = QDir(autoDir).entryList({QStringLiteral("*.DAT")});
    EXPECT_GE(sets.size(), sendFirst ? 2 : 1);
    for (const QString &f : sets) {
      SCOPED_TRACE(f.toStdString());
      const std::string dat = (autoDir + "/" + f).toStdString();
      EXPECT_TRUE(main->DataFiles->ParameterFileProblem(dat).empty()) << main->DataFiles->ParameterFileProblem(dat).Answer;
      TSettings w;
      w.LoadFromFile(dat.substr(0, dat.size() - 3) + "GEG", 15);
      EXPECT_GT(w.lRecordLength(), 0);
      EXPECT_LE(w.lRecordLength(), recorder ? kRecording : kScopeLength);
      const TDateTime end = w.MeasureMoment + (recorder ? w.lRecordLength() * w.rTransSampleTime() / 86400.0L : 0);
      EXPECT_LE(end, Modified(autoDir + "/" + f) + 0.01 / 86400.0) << "the set's samples end after its writing";
    }
    switch (what) {
      case kDataSet: {
        EXPECT_TRUE(realScope->isVisible());
        EXPECT_FALSE(realTrans->isVisible());
        EXPECT_EQ(main->LoadedDataFileName, scopeDat);
        EXPECT_EQ(main->MeasurementSetting->lRecordLength(), kSetLength);
        for (int32_t i = 0; i < kSetLength; ++i)
          if (hw.pSamples[1][i] != uint16_t(0x4000 + (i % 200) * 97)) {
            ADD_FAILURE() << "sample " << i << " is not the set's";
            break;
          }
        // Written again, the set is the one sent.
        const std::string again = dir + "/again" + std::to_string(n) + ".DAT";
        main->ChooseFile = [again](auto &&...) { return again; };
        main->SaveDataFile(1);
        EXPECT_TRUE(Bytes(again) == Bytes(scopeDat)) << "the samples written are not the set's";
        EXPECT_TRUE(Bytes(again.substr(0, again.size() - 3) + "GEG") == Bytes(dir + "/SCOPESET.GEG"))
            << "the settings written are not the set's";
        break;
      }
      case kScopeSettings:
        EXPECT_TRUE(realScope->isVisible());
        EXPECT_FALSE(realTrans->isVisible());
        EXPECT_EQ(s.lRecordLength(), kSetLength);
        break;
      case kRecorderSettings:
        EXPECT_TRUE(realTrans->isVisible());
        EXPECT_EQ(s.lRecordLength(), kRecSetLength);
        break;
      case kPause:
        EXPECT_TRUE(realTrans->isVisible());
        EXPECT_EQ(main->HandleOutsideMessage({ocResume, {}}), "OK");
        break;
      case kExit: break;
    }
  };
  for (const bool recorder : {true, false})
    for (const bool sendFirst : {true, false})
      for (const auto &a : arrivals)
        for (const auto &l : leaves) {
          // A pause under the recorder's box ends the run before any way of
          // leaving it; the scope's run merely waits for the measurements.
          if (a.what == kPause && (!recorder || (sendFirst && &l != &leaves[0]))) continue;
          ASSERT_NO_FATAL_FAILURE(run(std::string(recorder ? "recorder: " : "scope: ") + a.name +
                                          (sendFirst ? ", then " : " after ") + l.name,
                                      recorder, a.what, a.send, l.leave, sendFirst));
        }
  // Exit (the main window's close box) under the box: the run ends whole, then the program.
  ASSERT_NO_FATAL_FAILURE(run("Exit", true, kExit, [&] { main->close(); }, {}, true));
}

// A data set sent while the recorder is in front closes it and is read into
// the scope: the progress box of the reading belongs to the scope's window,
// above it, whatever window the user worked in last.
TEST_F(WholeProgramTest, TheProgressBoxOfASetSentStaysAboveTheWindowItIsReadInto) {
  AddLanguageFile();
  MakeProgramWindows();
  QTemporaryDir tmp;
  const std::string dat = tmp.path().toStdString() + "/SCOPESET.DAT";
  ASSERT_TRUE(WriteScopeSet(*main, dat, 5000, {}));
  main->TransButton->click();
  ASSERT_TRUE(realTrans->isVisible());
  realTrans->activateWindow();
  // The box's owner as each step of the reading shows it.
  std::vector<QWindow *> owners;
  QObject::connect(TextInfoDlg->Gauge1, &QProgressBar::valueChanged, TextInfoDlg, [&] {
    if (TextInfoDlg->isVisible()) owners.push_back(TextInfoDlg->windowHandle()->transientParent());
  });
  EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, dat}), "OK");
  ASSERT_TRUE(WaitFor([&] { return main->LoadedDataFileName == dat; }));
  ASSERT_TRUE(realScope->isVisible());
  ASSERT_FALSE(owners.empty());
  for (QWindow *o : owners) EXPECT_EQ(o, realScope->windowHandle());
}

// Every long run the program names meets every arrival it names, and each
// meeting goes as the one rule says: the arrival never takes effect while
// the run goes on; where the rule ends the run first, the run is ended, not
// finished; where it waits, the run ends whole by itself. Afterwards no run
// goes on in a window that is hidden, and a file's settings stand whole.
// Runs that live under a modal box or loop of their own are met in the tests
// named at their rows. Exit, the last arrival for each run, ends the program:
// the next run meets the arrivals in a program started afresh.
TEST_F(WholeProgramTest, EveryLongRunMeetsEveryArrivalAsTheRuleSays) {
  AddLanguageFile();
  // A second language to change to.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi049.dll", progDir.path() + "/lexi049.dll"));
  MakeProgramWindows();
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();
  constexpr int32_t kSetLength = 2000, kRecSetLength = 150, kOwnLength = 1000, kDatLength = 1500;
  const std::string scopeDat = dir + "/SCOPESET.DAT";
  ASSERT_TRUE(WriteScopeSet(*main, scopeDat, kDatLength, [](int32_t i) { return uint16_t(0x4000 + (i % 200) * 97); }));
  // A settings file for each window kind a run goes on in, and one for the recorder.
  std::map<int, std::string> setFor;
  TSettings &s0 = *main->Setting;
  for (const auto &[kind, device] : {std::pair{1, dtScope}, std::pair{4, dtSpectrum}, std::pair{3, dtTrans}}) {
    setFor[kind] = dir + "/kind" + std::to_string(kind) + ".SET";
    s0.SetRecordLength(kind == 3 ? kRecSetLength : kSetLength);
    s0.dtActiveDevice = device;
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(setFor[kind]));
  }
  QWidget *windows[5];
  QAbstractButton *buttons[5];
  auto bind = [&] {
    std::ranges::copy(std::array<QWidget *, 5>{nullptr, realScope.get(), realVolt.get(), realTrans.get(), realSpectrum.get()},
                      windows);
    std::ranges::copy(std::array<QAbstractButton *, 5>{nullptr, main->ScopeButton, main->VoltButton, main->TransButton,
                                                       main->SpectrumButton},
                      buttons);
  };
  bind();
  auto show = [&](int kind) {
    // The recorder stands alone: its button closes it.
    if (kind != 3 && realTrans->isVisible()) main->TransButton->click();
    if (!windows[kind]->isVisible()) buttons[kind]->click();
    ASSERT_TRUE(windows[kind]->isVisible());
  };
  auto drain = [&] {
    bool done = false;
    main->QueueOutsideAction([&done] { done = true; });
    ASSERT_TRUE(WaitFor([&] { return done; }));
  };
  int met = 0;
  for (const TLongRun run : kLongRuns)
    for (const TArrival arrival : kArrivals) {
      TSettings &s = *main->Setting;
      SCOPED_TRACE(std::string(LongRunName(run)) + " meets " + std::string(ArrivalName(arrival)));
      const TMeeting meeting = MeetingOf(run, arrival);
      int kind = 0;
      bool readWhole = false, dftWhole = false;
      // Puts the run under way in the window of `kind` and calls `meet` while it goes on.
      std::function<void(const std::function<void()> &)> runWith;
      switch (run) {
        case TLongRun::AutoSetup:
          kind = 1;
          runWith = [&](const std::function<void()> &meet) {
            realScope->AutoSetupButtonClick();
            meet();
          };
          break;
        case TLongRun::Dft:
          kind = 4;
          runWith = [&](const std::function<void()> &meet) {
            // A record measured whole to transform, of whole periods of the
            // simulated sine, from the spectrum's own settings (a program
            // started afresh has others).
            main->DataFiles->OpenParameterFile(setFor[4]);
            s.HoldNotification();
            s.SetAutoRanging(1, false);
            s.SetSensitivity(1, 0.8L);
            s.SetSampleFrequency(10000);
            s.SetRecordLength(4096);
            s.ReleaseNotification();
            for (int record = 0; record < 2; ++record) {
              main->MeasurementReceived = false;
              ASSERT_TRUE(WaitFor([&] { return main->MeasurementReceived && !main->InMeasurementReady; }));
            }
            QTimer::singleShot(0, realSpectrum.get(), meet);
            realSpectrum->DFTButtonClick();
            // A DFT ended before its last line shows the record's FFT again.
            dftWhole = s.bDFTMode;
          };
          break;
        case TLongRun::ProgressRead:
          kind = 1;
          runWith = [&](const std::function<void()> &meet) {
            QTimer::singleShot(0, realScope.get(), meet);
            main->DataFiles->OpenParameterFile(scopeDat);
            readWhole = main->LoadedDataFileName == scopeDat && s.lRecordLength() == kDatLength &&
                        !TextInfoDlg->isVisible();
          };
          break;
        // WhatArrivesDuringAutomaticSavingWaitsForTheWholeRunToEnd.
        case TLongRun::Recording:
        case TLongRun::AutomaticSaving:
        // test_outsidewaits.cpp: the log's Stop box holds every arrival.
        case TLongRun::VoltmeterLog:
        // test_outside.cpp: a print's wait holds every arrival, and the end gives it up.
        case TLongRun::PrintWait: continue;
      }
      ASSERT_NO_FATAL_FAILURE(show(kind));
      s.HoldNotification();
      s.SetRecordLength(kOwnLength);
      s.SetAcquisitionMode(amContinuous);
      s.ReleaseNotification();
      main->LoadedDataFileName.clear();
      // What the arrival does, and whether it shows yet.
      std::function<void()> arrive;
      std::function<bool()> tookEffect;
      std::unique_ptr<TProgramSettingsDialog> settings;
      switch (arrival) {
        case TArrival::FileIntoItsWindow:
          arrive = [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, setFor[kind]}), "OK"); };
          tookEffect = [&] { return s.lRecordLength() == kSetLength; };
          break;
        case TArrival::FileClosingItsWindow:
          arrive = [&] { EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, setFor[3]}), "OK"); };
          tookEffect = [&] { return realTrans->isVisible(); };
          break;
        case TArrival::PortTaken:
          arrive = [&] { EXPECT_EQ(main->HandleOutsideMessage({ocPause, {}}), "OK"); };
          tookEffect = [] { return false; };  // the port goes at once, by design
          break;
        case TArrival::InstrumentButton:
          // As the user clicks one that closes the run's window (the
          // recorder stands alone): a read lets no input in before its end.
          arrive = [&] {
            QWidget *b = buttons[3];
            const QPointF at(b->width() / 2.0, b->height() / 2.0);
            for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
              QCoreApplication::postEvent(
                  b, new QMouseEvent(t, at, b->mapToGlobal(at), Qt::LeftButton,
                                     t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
          };
          tookEffect = [&] { return !windows[kind]->isVisible(); };
          break;
        case TArrival::CloseBox:
          arrive = [&] { windows[kind]->close(); };
          tookEffect = [&] { return !windows[kind]->isVisible(); };
          break;
        case TArrival::LanguageChange:
          // As the program settings dialog's list gives it.
          settings = std::make_unique<TProgramSettingsDialog>(*main);
          settings->FormShow();
          arrive = [&] {
            const int now = settings->LanguageComboBox->currentIndex();
            ASSERT_GT(settings->LanguageComboBox->count(), 1);
            settings->LanguageComboBoxChange(now == 0 ? 1 : 0);
          };
          tookEffect = [&, before = main->asApplicationSetting->lAppLanguage()] {
            return main->asApplicationSetting->lAppLanguage() != before;
          };
          break;
        case TArrival::Exit:
          arrive = [&] { main->ExitButtonClick(); };
          tookEffect = [&] { return main->Terminated; };
          break;
      }
      bool arrivedDuring = false, effectDuringRun = false, goneOnUnseen = false;
      Extended dftReached = 0;  // the DFT's share done, in percent
      QTimer watch;
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *f = realSpectrum->findChild<QDialog *>(QStringLiteral("DFTProgressForm")))
          dftReached = std::max(dftReached, static_cast<TDFTProgressForm *>(f)->BitmapProgressBar1->Value());
        if (!main->RunGoesOn(run)) return;
        // Not even the run's own window goes before the run has ended.
        if (tookEffect()) effectDuringRun = true;
        if (!windows[kind]->isVisible()) goneOnUnseen = true;
      });
      watch.start();
      runWith([&] {
        arrivedDuring = main->RunGoesOn(run);
        arrive();
      });
      if (arrival == TArrival::Exit) {
        // Nothing queued runs once the program ends.
        ASSERT_TRUE(WaitFor([&] { return main->Terminated; }));
      } else {
        ASSERT_NO_FATAL_FAILURE(drain());
        // Mouse events held back by a read arrive now.
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(drain());
      }
      watch.stop();
      ++met;
      EXPECT_TRUE(arrivedDuring) << "the run had ended before the arrival";
      EXPECT_FALSE(effectDuringRun) << "the arrival took effect while the run went on";
      EXPECT_FALSE(goneOnUnseen) << "the run went on in a hidden window";
      for (const TLongRun r : main->RunsUnderWay()) {
        const int w = main->WindowOfRun(r);
        EXPECT_TRUE(w == 0 || windows[w]->isVisible()) << LongRunName(r) << " goes on unseen";
      }
      // Ended first, or left to end by itself.
      if (run == TLongRun::Dft) EXPECT_EQ(dftWhole, meeting == TMeeting::Waits) << dftReached << " % done";
      if (run == TLongRun::AutoSetup && meeting == TMeeting::EndsRunFirst) EXPECT_FALSE(main->RunGoesOn(run));
      if (run == TLongRun::ProgressRead) EXPECT_TRUE(readWhole) << "the read did not end whole, its box closed";
      // The arrival's own settings stand whole in the end.
      if (arrival == TArrival::FileIntoItsWindow) EXPECT_EQ(s.lRecordLength(), kSetLength);
      if (arrival == TArrival::FileClosingItsWindow) {
        EXPECT_TRUE(realTrans->isVisible());
        EXPECT_EQ(s.lRecordLength(), kRecSetLength);
      }
      if (arrival == TArrival::PortTaken) EXPECT_EQ(main->HandleOutsideMessage({ocResume, {}}), "OK");
      // The language comes once the run is over.
      if (arrival == TArrival::LanguageChange) EXPECT_TRUE(tookEffect());
      settings.reset();
      // Whatever goes on by itself ends before the next meeting.
      if (main->RunGoesOn(TLongRun::AutoSetup)) realScope->EndAutoSetup();
      if (arrival == TArrival::Exit) {
        ASSERT_TRUE(main->Terminated);
        TearDown();
        // Afresh: without the placements and the language the end wrote.
        QFile::remove(IniPath());
        SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeProgramWindows());
        bind();
      }
    }
  EXPECT_GT(met, 0);
}

// Work that lets messages run before it is done lets arrivals in: each such
// place in the program's sources is the step of a long run the rule knows, or
// a step that holds every arrival from outside while it runs
// (MessageWaits::Depth) and ends in moments. A new place is named here, with
// its run, before its arrivals can be met.
TEST(LongRuns, EveryWorkThatLetsMessagesRunIsKnownToTheRule) {
  const std::string_view held = "held, ends in moments";
  const std::map<std::string, std::string_view> places = {
      {"TTrans::StartButtonClick", LongRunName(TLongRun::Recording)},
      {"TDFTProgressForm::UpdateProgress", LongRunName(TLongRun::Dft)},
      {"TAppFileHost::ProcessMessages", LongRunName(TLongRun::ProgressRead)},
      // A print's waits and a wait for a box to go.
      {"TMainWindow::WaitUntil", LongRunName(TLongRun::PrintWait)},
      {"TMainWindow::ProcessMessagesFor", LongRunName(TLongRun::PrintWait)},
      // Steps of an arrival itself, or of the start and the end.
      {"TAppFileHost::PrepareForSettingsFile", held},
      {"TVoltmeterValuesWindow::ReadSettings", held},
      {"TMainWindow::TransButtonClick", held},
      {"TTrans::FormActivate", held},
      {"TIntroScreen::FillTexts", held},
      {"TMainWindow::ExitButtonClick", held},
      // The driver's wait for a record, bounded by its time-out.
      {"TKV520::WaitForMessages", held},
  };
  const std::set<std::string> callers = CallersInSources({"MessageWaits::Process("});
  for (const std::string &f : callers)
    EXPECT_TRUE(places.count(f)) << f << " lets messages run and is no run the rule knows";
  for (const auto &[f, run] : places) EXPECT_TRUE(callers.count(f)) << f << " no longer lets messages run";
}
