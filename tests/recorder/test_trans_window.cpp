// The recorder window in a started main window, offscreen, on the simulated
// box with a virtual clock: recordings start, follow the box, end once and
// are saved automatically.
#include <optional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <memory>

#include "UnsavedAnswers.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "scope/ScopeWindowFixture.h"
#include "app/AppAutoDisk.h"
#include "app/AppHosts.h"
#include "app/MainWindow.h"
#include "app/OutsideMessages.h"
#include "app/ProgramPaths.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "controls/NumberEdit.h"
#include "controls/OwnSpeedButton.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppMenuDialogs.h"
#include "controls/ZoomBox.h"
#include "menus/MenuContext.h"
#include "menus/MenuSet.h"
#include "scope/ValuesWindow.h"
#include "platform/Clock.h"
#include "platform/PortBackend.h"
#include "platform/SimPort.h"
#include "recorder/Trans.h"
#include "recorder/TransFreqDlg.h"
#include "recorder/TransMenuLink.h"
#include "recorder/TransView.h"
#include "scope/Scope.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"

// The scope window fixture's program directory, clock and helpers, with a
// box of its own: a slow sine on channel 1.
class TransWindowTest : public ScopeWindowTest {
 protected:
  QTemporaryDir dataDir;
  TSimPort *sim = nullptr;
  int plotWidth = 0;
  std::unique_ptr<TTrans> trans;
  // The recordings, sets and erases of these tests replace their records on purpose.
  std::optional<TUnsavedAnswers> discardUnsaved;

  void SetUp() override {
    ScopeWindowTest::SetUp();
    clock.SetAutoStep(300000);  // time moves as the loop looks at the box
    TSimConfig c;
    c.Signals[0].Shape = ssSine;
    c.Signals[0].Frequency = 1;
    c.Signals[0].Amplitude = 0.5;
    auto port = std::make_unique<TSimPort>(c, &clock);
    sim = port.get();
    SetPortBackend(std::move(port));
    main = std::make_unique<TMainWindow>();
    ASSERT_FALSE(main->Terminated);
    scope = std::make_unique<TScope>(main.get());
    main->ScopeWindow = scope.get();
    trans = std::make_unique<TTrans>(main.get());
    main->TransWindow = trans.get();
    discardUnsaved.emplace("DiscardRecord");
    main->show();
    ASSERT_TRUE(WaitFor([this] { return Logged("started") || main->Terminated; }));
    ASSERT_FALSE(main->Terminated);
  }
  void TearDown() override {
    discardUnsaved.reset();
    trans.reset();
    ScopeWindowTest::TearDown();
  }
  // The recorder opened through the main window's button, for a 480-pixel plot.
  void OpenRecorder(int32_t length, Extended interval) {
    main->TransButton->setChecked(true);
    main->TransButtonClick();
    ASSERT_TRUE(WaitFor([this] { return trans->isVisible() && !trans->FirstActivation; }));
    trans->resize(640, 500);
    QCoreApplication::processEvents();
    plotWidth = trans->Display->GraphDisplay->width();
    TSettings &s = *main->Setting;
    s.SetMeasureMode(mCh1);
    s.SetTransSampleTime(interval);
    s.SetRecordLength(length);
    QCoreApplication::processEvents();
  }
  TSimInstrument &Box() { return *sim->Instrument(); }
  int DataFiles() { return int(QDir(dataDir.path()).entryList({"*.DAT", "*.dat"}, QDir::Files).size()); }
};

TEST_F(TransWindowTest, RecordingRunsWithItsGainAndEndsWithTheWholeRecord) {
  OpenRecorder(1000, 0.01L);
  TSettings &s = *main->Setting;
  Extended gainSeen = 0;
  bool locked = false, stopEnabled = false, menuLocked = false;
  int updates = 0;
  auto previous = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (updates++ == 5) {
      gainSeen = s.rHorGain();
      stopEnabled = trans->StopButton->isEnabled();
      TTransMenus *m = trans->MenuLink()->Model();
      menuLocked = !m->MainMenu[0].Enabled && !m->MainMenu.At({1, 9}).Enabled && m->MainMenu.At({1, 10}).Enabled;
    }
    if (previous) previous(o);
    locked = locked || main->Hardware->bSettingsLocked;
  };
  trans->StartButtonClick();
  // The driver's end message reaches the main window from the queue.
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_GT(updates, 100);
  EXPECT_DOUBLE_EQ(double(gainSeen), 999.0 / (plotWidth - 2));
  EXPECT_TRUE(stopEnabled);
  EXPECT_TRUE(menuLocked);
  EXPECT_FALSE(main->Hardware->bSettingsLocked);
  // The whole record at the end, controls and menus back.
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.lHorOffset(), 0);
  EXPECT_EQ(trans->ExtraSamples, 0);
  EXPECT_FALSE(trans->StopButton->isEnabled());
  EXPECT_FALSE(trans->StartButton->Down());
  EXPECT_TRUE(trans->EraseButton->isEnabled());
  TTransMenus *m = trans->MenuLink()->Model();
  EXPECT_TRUE(m->MainMenu[0].Enabled);
  EXPECT_TRUE(m->MainMenu.At({1, 9}).Enabled);
  EXPECT_FALSE(m->MainMenu.At({1, 10}).Enabled);
  // The buffers hold the box's memory, the recorded sine.
  const uint16_t *b = main->Hardware->pSamples[1];
  for (int i = 0; i <= 1000; i += 7) EXPECT_EQ(b[i], Box().Acquisition().Memory(0, i) << 8) << i;
  // A second recording records the same length again.
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_EQ(s.lRecordLength(), 1000);
  EXPECT_LE(main->Hardware->lTransientCount, 1004);
}

namespace {

// Every menu item a user can reach in a menu as it opens (its marks and
// states set by its opening): the caption path and the action.
void ReachableItems(QMenu *menu, const QString &path, std::vector<std::pair<QString, QAction *>> &out) {
  emit menu->aboutToShow();
  for (QAction *a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    const QString p = path + "/" + a->text().remove('&').section('\t', 0, 0);
    if (a->menu()) ReachableItems(a->menu(), p, out);
    else out.push_back({p, a});
  }
}

}  // namespace

// With cursors on, a recording leaves the Measure menu the only one a user
// can open, and nothing there changes range, interval or length: every item
// reachable is tried during the recording, and the set saved afterwards
// holds the recorded samples with the settings they were taken with.
TEST_F(TransWindowTest, DuringARecordingWithCursorsOnlyTheMeasureMenuIsReachable) {
  OpenRecorder(1000, 0.01L);
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  int r = 1;
  while (r < hw.nRanges && hw.GetSensitivityRange(r) < 2) ++r;
  ASSERT_LT(r, hw.nRanges);  // a larger range to choose exists
  const Extended range = hw.GetSensitivityRange(r);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, range);
  s.SetTransCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  ASSERT_TRUE(trans->TransValuesWindow()->isVisible());
  const QString measure = trans->MainMenu->actions().at(1)->text().remove('&');
  std::vector<QString> reachable;
  std::vector<std::string> popups;
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (update) update(o);
    if (!reachable.empty() || hw.lTransientCount < 100) return;
    std::vector<std::pair<QString, QAction *>> items;
    for (QAction *top : trans->MainMenu->actions())
      if (top->isVisible() && top->isEnabled() && top->menu())
        ReachableItems(top->menu(), top->text().remove('&'), items);
    for (const auto &[path, action] : items) {
      reachable.push_back(path);
      // Not the items that open a dialog or end the recording.
      if (path.endsWith("...") || path.contains("Auto disk") || path.contains("Stop")) continue;
      action->trigger();
      QCoreApplication::processEvents();
    }
    // Nor does a right click anywhere on the window open a menu.
    for (QWidget *w : trans->findChildren<QWidget *>()) {
      if (!w->isVisible() || !w->isEnabled() || w->window() != trans.get()) continue;
      const QPoint at = w->rect().center();
      QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
      QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &menu);
      QCoreApplication::processEvents();
      if (QWidget *popup = QApplication::activePopupWidget()) {
        popups.push_back(w->objectName().toStdString());
        popup->close();
      }
    }
  };
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  ASSERT_FALSE(reachable.empty());
  for (const QString &p : reachable) EXPECT_TRUE(p.startsWith(measure + "/")) << p.toStdString();
  EXPECT_EQ(reachable.size(), 3u);  // stop, automatic saving, auto start
  EXPECT_EQ(popups, std::vector<std::string>());
  s.SetTransAutoStart(false);
  ASSERT_EQ(s.ctTransCursorType(), ctLargeCursors);  // back after the recording
  // The set saved: the recorded samples, with the range, interval and
  // length they were recorded with.
  main->asApplicationSetting->SetDataFileType(ftBinary);
  const std::string name = (dataDir.path() + "/rec.dat").toStdString();
  main->ChooseFile = [&](const QString &, const std::string &, const QString &, const QString &, bool) { return name; };
  main->SaveDataFile(3);
  TSettings geg;
  ASSERT_TRUE(geg.LoadFromFile((dataDir.path() + "/rec.GEG").toStdString(), 3));
  EXPECT_EQ(geg.GetSensitivity(1), range);
  EXPECT_EQ(geg.rTransSampleTime(), 0.01L);
  EXPECT_EQ(geg.lRecordLength(), 1000);
  QFile dat(QString::fromStdString(name));
  ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
  const QByteArray bytes = dat.readAll();
  ASSERT_EQ(bytes.size(), 12 + 16 * 1000);  // the tag, then 8 words a sample
  auto word = [&](int k) { return uint16_t(uint8_t(bytes[2 * k]) | uint8_t(bytes[2 * k + 1]) << 8); };
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(word(6 + 8 * i), Box().Acquisition().Memory(0, i) << 8) << i;
}

TEST_F(TransWindowTest, AutomaticSavingWritesOneSetPerRecordingAndStopEndsIt) {
  OpenRecorder(200, 0.01L);
  // Comment labels on screen while each recording starts by itself.
  trans->CommentButtonClick();
  trans->CommentButtonClick();
  TAutoDiskController &c = main->Hosts->AutoDisk->Controller();
  c.RecorderMode = true;
  c.Directory = dataDir.path().toStdString();
  c.Prefix = "REC_";
  int recordings = 0;
  const int N = 3;
  auto previous = main->Hardware->OnMeasurementReady;
  main->Hardware->OnMeasurementReady = [&](QObject *o) {
    ++recordings;
    if (previous) previous(o);
  };
  bool stopped = false;
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    // The dialog's Stop during the N-th recording.
    if (recordings == N - 1 && !stopped && main->Hardware->lTransientCount > 50) {
      stopped = true;
      c.Cancel();
    }
    if (update) update(o);
  };
  ASSERT_TRUE(c.Start());
  ASSERT_TRUE(WaitFor([&] { return stopped && !main->TransRecording; }));
  // No restart after the last file.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // not a limit
  EXPECT_EQ(recordings, N);
  EXPECT_EQ(DataFiles(), N);
  EXPECT_FALSE(c.Active);
  EXPECT_FALSE(main->TransRecording);
}

TEST_F(TransWindowTest, PauseDuringARecordingEndsItOnceAndSavesOnce) {
  OpenRecorder(300, 0.01L);
  TAutoDiskController &c = main->Hosts->AutoDisk->Controller();
  c.RecorderMode = true;
  c.Directory = dataDir.path().toStdString();
  c.Prefix = "P_";
  c.Active = true;
  c.StopRequested = true;  // this recording is the last
  int ends = 0;
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (main->Hardware->lTransientCount > 40 && !main->Hardware->bAbortTransient) main->HardwarePause();
    if (update) update(o);
  };
  auto ready = main->Hardware->OnMeasurementReady;
  main->Hardware->OnMeasurementReady = [&](QObject *o) {
    ++ends;
    if (ready) ready(o);
  };
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  // A second end message changes nothing.
  main->TransReady();
  QCoreApplication::processEvents();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(DataFiles(), 1);
  EXPECT_LT(main->Hardware->lTransientCount, 100);
  // A record still in its buffers after the early end.
  EXPECT_FALSE(trans->StopButton->isEnabled());
}

TEST_F(TransWindowTest, ARecordingStoppedEarlyIsSavedWithTheSamplesItTook) {
  OpenRecorder(1000, 0.01L);
  main->asApplicationSetting->SetDataFileType(ftBinary);
  TAutoDiskController &c = main->Hosts->AutoDisk->Controller();
  c.RecorderMode = true;
  c.Directory = dataDir.path().toStdString();
  c.Prefix = "E_";
  c.Active = true;
  c.StopRequested = true;  // this recording is the last
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (main->Hardware->lTransientCount >= 427) trans->StopButtonClick();
    if (update) update(o);
  };
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  const int32_t taken = main->Hardware->lTransientCount;
  ASSERT_GE(taken, 427);
  ASSERT_LT(taken, 1000);
  const QStringList sets = QDir(dataDir.path()).entryList({"E_*.DAT", "E_*.dat"}, QDir::Files);
  ASSERT_EQ(sets.size(), 1);
  const QString dat = dataDir.path() + "/" + sets[0];
  TSettings geg;
  ASSERT_TRUE(geg.LoadFromFile(QString(dat).replace(QRegularExpression("\\.[Dd][Aa][Tt]$"), ".GEG").toStdString(), 3));
  EXPECT_EQ(geg.lRecordLength(), taken);
  EXPECT_EQ(geg.rTransSampleTime(), 0.01L);
  QFile file(dat);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // One line a sample taken, numbered from 0; none after the last one.
  QStringList rows;
  for (const QString &line : QString::fromLatin1(bytes).split('\n', Qt::SkipEmptyParts))
    if (!line.isEmpty() && line[0].isDigit()) rows << line;
  ASSERT_EQ(rows.size(), taken);
  EXPECT_EQ(rows.back().section(',', 0, 0).toInt(), taken - 1);
  // The record on screen is the same: its length is the samples taken.
  EXPECT_EQ(trans->ShownSetting()->lRecordLength(), taken);
  EXPECT_EQ(main->Setting->lRecordLength(), 1000);  // the next recording's length is kept
}

// Stopped before its first sample, a recording is no record: none of the
// samples its start cleared passes for a measured one, the record on screen
// before it (none, or a recording of 200 samples) comes back, and automatic
// saving writes no set but goes on as after a save. The simulated box stores
// a sample as a recording starts, so the driver's count is taken back to
// none as it reports the end.
TEST_F(TransWindowTest, ARecordingStoppedBeforeItsFirstSampleLeavesTheRecordBeforeIt) {
  OpenRecorder(200, 0.01L);
  TSettings &s = *main->Setting;
  TAutoDiskController &c = main->Hosts->AutoDisk->Controller();
  c.RecorderMode = true;
  c.Directory = dataDir.path().toStdString();
  c.Prefix = "Z_";
  const uint16_t *b = main->Hardware->pSamples[1];
  for (const bool before : {false, true}) {
    if (before) {
      trans->StartButtonClick();
      ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
      ASSERT_EQ(trans->ShownSetting()->lRecordLength(), 200);
    }
    const std::vector<uint16_t> samples(b, b + 300);
    s.SetRecordLength(1000);
    QCoreApplication::processEvents();
    c.Active = true;
    c.StopRequested = true;  // this recording is the last
    auto update = main->Hardware->OnTransientUpdate;
    main->Hardware->OnTransientUpdate = [&](QObject *o) {
      trans->StopButtonClick();
      if (update) update(o);
    };
    auto ready = main->Hardware->OnMeasurementReady;
    main->Hardware->OnMeasurementReady = [&](QObject *o) {
      main->Hardware->lTransientCount = 0;
      if (ready) ready(o);
    };
    trans->StartButtonClick();
    ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
    main->Hardware->OnTransientUpdate = update;
    main->Hardware->OnMeasurementReady = ready;
    EXPECT_EQ(DataFiles(), 0) << before;
    EXPECT_FALSE(c.Active) << before;
    if (before) EXPECT_EQ(trans->ShownSetting()->lRecordLength(), 200);
    else EXPECT_EQ(trans->ShownSetting(), main->Setting);
    EXPECT_EQ(std::vector<uint16_t>(b, b + 300), samples) << before;
    s.SetRecordLength(200);
    QCoreApplication::processEvents();
  }
}

TEST_F(TransWindowTest, StartWithoutTheRecorderShownOrTwiceChangesNothing) {
  OpenRecorder(100, 0.01L);
  // Stop while idle is harmless; the next recording clears the request.
  trans->StopButtonClick();
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_GT(main->Hardware->lTransientCount, 100);
}

TEST_F(TransWindowTest, MenusSetTheScrollModeAndRefuseAnImpossibleSpeed) {
  OpenRecorder(1000, 0.01L);
  TMenuContext &ctx = *trans->MenuLink()->Context();
  TMenuItem &mm = ctx.Menus.Trans.MainMenu;
  TSettings &s = *main->Setting;
  MenuClick(ctx, mm.At({1, 12, 1}));
  EXPECT_EQ(s.tmTransScrollMode(), tmRoll);
  MenuClick(ctx, mm.At({1, 12, 0}));
  EXPECT_EQ(s.tmTransScrollMode(), tmScan);
  // The dialog's answer is checked before it is applied.
  TTransFreqRequest answer;
  main->Hosts->Dialogs->TransFreqDialog = [&](TTransFreqRequest &r) {
    r.SampleTime = answer.SampleTime;
    r.SampleCount = answer.SampleCount;
    return true;
  };
  const std::pair<Extended, int32_t> refused[] = {{500, 0}, {0.001L, 1000}, {0.01L, 70000}, {600, 10}};
  for (auto [interval, count] : refused) {
    answer.SampleTime = interval;
    answer.SampleCount = count;
    MenuClick(ctx, mm.At({6, 0}));
    EXPECT_EQ(s.lRecordLength(), 1000) << double(interval) << " " << count;
    EXPECT_EQ(s.rTransSampleTime(), 0.01L);
  }
  answer.SampleTime = 0.5L;
  answer.SampleCount = 200;
  MenuClick(ctx, mm.At({6, 0}));
  EXPECT_EQ(s.lRecordLength(), 200);
  EXPECT_EQ(s.rTransSampleTime(), 0.5L);
}

TEST_F(TransWindowTest, CaptionKeepsTheFileNameAndViewButtonsCompareExactly) {
  OpenRecorder(1000, 0.01L);
  trans->SetTransCaption(true, "/data/REC01.DAT");
  EXPECT_EQ(trans->windowTitle(), "Transient recorder  (/data/REC01.DAT)");
  trans->SetTransCaption(false);
  EXPECT_EQ(trans->windowTitle(), "Transient recorder (/data/REC01.DAT)");
  TSettings &s = *main->Setting;
  const Extended sens = s.GetSensitivity(1);
  s.HoldNotification();
  s.SetOffset(1, sens * 0.5L);
  s.SetGain(1, 0.5L);
  s.ReleaseNotification();
  EXPECT_EQ(TagOf(trans->FullViewBtns[1]), 2);
  s.SetOffset(1, sens * 0.5000001L);
  EXPECT_EQ(TagOf(trans->FullViewBtns[1]), 4);
  // Four clicks walk top, bottom, user and back to full.
  s.HoldNotification();
  s.SetOffset(1, 0);
  s.SetGain(1, 1);
  s.ReleaseNotification();
  const int walk[] = {2, 3, 4, 1};
  for (int tag : walk) {
    trans->FullViewBtnClick(1);
    EXPECT_EQ(TagOf(trans->FullViewBtns[1]), tag);
  }
}

TEST_F(TransWindowTest, CommentLabelsAndCursorsTravelWithFiles) {
  OpenRecorder(1000, 0.01L);
  trans->CommentButtonClick();
  trans->CommentButtonClick();
  ASSERT_EQ(trans->Display->MemoComponent->MemoCount(), 2);
  const std::string file = (dataDir.path() + "/labels.set").toStdString();
  TSettingsFileOwners &o = *main->DataFiles->SectionOwners();
  ASSERT_NE(o.TransMemos, nullptr);
  ASSERT_NE(o.TransValues, nullptr);
  TIniFile ini(file);
  ASSERT_TRUE(o.TransMemos->WriteSections(ini));
  ASSERT_TRUE(o.TransValues->WriteSections(ini));
  ini.UpdateFile();
  trans->Display->MemoComponent->Clear();
  o.TransMemos->ReadSections(TIniFile(file));
  EXPECT_EQ(trans->Display->MemoComponent->MemoCount(), 2);
  // Cursors on show the values window; closing it switches them off.
  TSettings &s = *main->Setting;
  s.SetTransCursorType(ctLargeCursors);
  EXPECT_TRUE(trans->TransValuesWindow()->isVisible());
  trans->TransValuesWindow()->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(s.ctTransCursorType(), ctNoCursors);
  EXPECT_FALSE(trans->Display->Cursors->isVisible());
}

// Cursors placed from the settings (a data file's) land where they were
// stored, also to the right of where both stood.
TEST_F(TransWindowTest, StoredCursorsLandRightOfTheOldOnes) {
  OpenRecorder(1000, 0.01L);
  TSettings &s = *main->Setting;
  s.SetTransCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  TVoltSampleCursors *cur = trans->Display->Cursors;
  cur->SetLeftCursorSampleNr(51);
  cur->SetRightCursorSampleNr(101);
  cur->SetLeftCursorSampleNr(51);
  ASSERT_NEAR(cur->RightCursorSampleNr(), 101, 3);  // a pixel holds about two samples
  TCursorSetting &b = s.CursorBlocks[cbTrans][trans->TransValuesWindow()->ActiveChannel];
  b.LeftSampleNr = 600;
  b.RightSampleNr = 900;
  s.SetTransSampleTime(0.02L);
  QCoreApplication::processEvents();
  EXPECT_NEAR(cur->LeftCursorSampleNr(), 600, 3);
  EXPECT_NEAR(cur->RightCursorSampleNr(), 900, 3);
}

// A settings file of 2000 samples with cursors at 1500 and 1800, loaded over
// a record of 1000: the cursors stand where the file put them, and the
// readouts measure between them.
TEST_F(TransWindowTest, ASettingsFilesCursorsBeyondTheOldRecordLengthAreKept) {
  OpenRecorder(1000, 0.01L);
  TSettings &s = *main->Setting;
  s.SetTransCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  const int ch = trans->TransValuesWindow()->ActiveChannel;
  const std::string name = (dataDir.path() + "/cursors.SET").toStdString();
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(name));
  {
    TIniFile ini(name);
    ini.WriteInteger("Horizontal", "RecordLength", 2000);
    ini.WriteInteger("Transient Recorder", "LeftCursorSampleNrCh" + std::to_string(ch), 1500);
    ini.WriteInteger("Transient Recorder", "RightCursorSampleNrCh" + std::to_string(ch), 1800);
    ini.UpdateFile();
  }
  ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(name));
  QCoreApplication::processEvents();
  ASSERT_EQ(s.lRecordLength(), 2000);
  // Drawn to the pixel, about four samples here, and stored as the file gave them.
  const TVoltSampleCursors *cur = trans->Display->Cursors;
  EXPECT_NEAR(cur->LeftCursorSampleNr(), 1500, 5);
  EXPECT_NEAR(cur->RightCursorSampleNr(), 1800, 5);
  EXPECT_EQ(s.CursorBlocks[cbTrans][ch].LeftSampleNr, 1500);
  EXPECT_EQ(s.CursorBlocks[cbTrans][ch].RightSampleNr, 1800);
  EXPECT_EQ(trans->TransValuesWindow()->LeftSampleNr, cur->LeftCursorSampleNr());
  EXPECT_EQ(trans->TransValuesWindow()->RightSampleNr, cur->RightCursorSampleNr());
}

// A settings file's cursors stand where it put them whatever record is on
// screen: over a shorter recording they are drawn at its end, stored and
// written back unchanged, and stand on their places again on the next
// recording of the file's length. The file comes from the File menu or from
// another program, after a short recording or during one (opened as it ends).
TEST_F(TransWindowTest, ASettingsFilesCursorsAreKeptOverAShorterRecording) {
  // Either way the recording stays on screen, its cursors at its end.
  struct TCase {
    int32_t recording, file, left, right;
    bool sent, during;
    int32_t shown, shownLeft, shownRight;
  };
  const TCase cases[] = {{3, 1000, 300, 700, false, false, 3, 1, 2},
                         {3, 1000, 300, 700, true, false, 3, 1, 2},
                         {300, 2000, 1500, 1800, true, true, 300, 298, 299}};
  OpenRecorder(1000, 0.01L);
  TSettings &s = *main->Setting;
  s.SetTransCursorType(ctLargeCursors);
  QCoreApplication::processEvents();
  const int ch = trans->TransValuesWindow()->ActiveChannel;
  const std::string file = (dataDir.path() + "/cursors.SET").toStdString();
  const std::string saved = (dataDir.path() + "/again.SET").toStdString();
  const std::string left = "LeftCursorSampleNrCh" + std::to_string(ch), right = "RightCursorSampleNrCh" + std::to_string(ch);
  TMenuContext &ctx = *trans->MenuLink()->Context();
  TMenuItem &mm = ctx.Menus.Trans.MainMenu;
  const TVoltSampleCursors &cur = *trans->Display->Cursors;
  for (const TCase &c : cases) {
    const std::string name = std::to_string(c.recording) + (c.sent ? " sent" : " menu") + (c.during ? " during" : "");
    s.SetRecordLength(c.recording);
    QCoreApplication::processEvents();
    ASSERT_EQ(s.lRecordLength(), c.recording) << name;
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(file));
    {
      TIniFile ini(file);
      ini.WriteInteger("Horizontal", "RecordLength", c.file);
      ini.WriteInteger("Transient Recorder", left, c.left);
      ini.WriteInteger("Transient Recorder", right, c.right);
      ini.UpdateFile();
    }
    auto update = main->Hardware->OnTransientUpdate;
    bool sentDuring = false;
    main->Hardware->OnTransientUpdate = [&](QObject *o) {
      if (c.during && !sentDuring && main->Hardware->lTransientCount >= 10) {
        sentDuring = true;
        EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, file}), "OK");
      }
      if (update) update(o);
    };
    trans->StartButtonClick();
    ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; })) << name;
    main->Hardware->OnTransientUpdate = update;
    ASSERT_EQ(sentDuring, c.during) << name;
    if (c.sent && !c.during) {
      EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, file}), "OK");
    } else if (!c.sent) {
      main->ChooseFile = [&](auto &&...) { return file; };
      MenuClick(ctx, mm.At({0, 1}));  // restore settings
    }
    ASSERT_TRUE(WaitFor([&] { return s.lRecordLength() == c.file; })) << name;
    QCoreApplication::processEvents();
    ASSERT_EQ(trans->ShownSetting()->lRecordLength(), c.shown) << name;
    // Drawn on the record shown, to the pixel; stored as the file gave
    // them, also when the window stores its cursors (as each record does).
    EXPECT_NEAR(cur.LeftCursorSampleNr(), c.shownLeft, 5) << name;
    EXPECT_NEAR(cur.RightCursorSampleNr(), c.shownRight, 5) << name;
    trans->StoreCursorValues();
    EXPECT_EQ(s.CursorBlocks[cbTrans][ch].LeftSampleNr, c.left) << name;
    EXPECT_EQ(s.CursorBlocks[cbTrans][ch].RightSampleNr, c.right) << name;
    main->ChooseFile = [&](auto &&...) { return saved; };
    MenuClick(ctx, mm.At({0, 0}));  // save settings
    main->ChooseFile = nullptr;
    {
      TIniFile ini(saved);
      EXPECT_EQ(ini.ReadInteger("Transient Recorder", left, -1), c.left) << name;
      EXPECT_EQ(ini.ReadInteger("Transient Recorder", right, -1), c.right) << name;
    }
    // The next recording, of the file's length: the cursors on its places.
    trans->StartButtonClick();
    ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; })) << name;
    QCoreApplication::processEvents();
    ASSERT_EQ(trans->ShownSetting()->lRecordLength(), c.file) << name;
    EXPECT_NEAR(cur.LeftCursorSampleNr(), c.left, 5) << name;  // to the pixel
    EXPECT_NEAR(cur.RightCursorSampleNr(), c.right, 5) << name;
    EXPECT_EQ(s.CursorBlocks[cbTrans][ch].LeftSampleNr, c.left) << name;
    EXPECT_EQ(s.CursorBlocks[cbTrans][ch].RightSampleNr, c.right) << name;
  }
}

TEST_F(TransWindowTest, ZoomStoresNineStepsAndUndoWalksThemBack) {
  OpenRecorder(1000, 0.01L);
  TSettings &s = *main->Setting;
  for (int i = 0; i < 10; ++i) {
    trans->Display->ZoomBox->ZoomHorGain = 1 + i;
    trans->Display->ZoomBox->ZoomHorStart = 0;
    trans->Display->ZoomBox->ZoomGains[1] = 8;
    trans->Display->ZoomBox->ZoomOffsets[1] = 1;
    trans->DisplayStopZoom();
  }
  EXPECT_EQ(trans->ZoomDepth, 9);
  EXPECT_EQ(s.rHorGain(), 10);
  // A vertical zoom above 4 is held at 4 with the offset scaled by 4 / 8.
  EXPECT_EQ(s.GetGain(1), 4);
  EXPECT_EQ(s.GetOffset(1), 0.5L);
  for (int i = 0; i < 9; ++i) trans->UndoZoom();
  EXPECT_EQ(trans->ZoomDepth, 0);
  EXPECT_EQ(s.rHorGain(), 1);
  EXPECT_EQ(s.GetGain(1), 1);
  trans->UndoZoom();
  EXPECT_EQ(trans->ZoomDepth, 0);
}

TEST_F(TransWindowTest, SimpleModeKeepsTheEssentialButtons) {
  OpenRecorder(1000, 0.01L);
  main->SetSimpleMode(true);
  main->SetSimpleMode(true);
  EXPECT_FALSE(trans->TimebaseFullViewButton->isVisibleTo(trans.get()));
  EXPECT_FALSE(trans->InterpolationButton->isVisibleTo(trans.get()));
  EXPECT_TRUE(trans->ProbeGainBtns[1]->isVisibleTo(trans.get()));
  EXPECT_TRUE(trans->ProbeGainBtns[2]->isVisibleTo(trans.get()));
  EXPECT_TRUE(trans->StartButton->isVisibleTo(trans.get()));
  EXPECT_FALSE(trans->MenuLink()->Model()->MainMenu[10].Visible);
  // Start left of stop in simple mode, stop left of start otherwise.
  EXPECT_LT(trans->StartButton->x(), trans->StopButton->x());
  main->SetSimpleMode(false);
  EXPECT_TRUE(trans->TimebaseFullViewButton->isVisibleTo(trans.get()));
  EXPECT_FALSE(trans->RefButtons[3]->isVisibleTo(trans.get()));
  EXPECT_GT(trans->StartButton->x(), trans->StopButton->x());
}

// The readout's math field is the menu text of the language in use.
TEST_F(TransWindowTest, ReadoutMathFieldFollowsTheLanguage) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile("lexi007.dll")), progDir.path() + "/lexi007.dll"));
  main->ScanLanguageFiles();
  OpenRecorder(1000, 0.01L);
  EXPECT_EQ(trans->Readout->GetReadoutText(2), "No math");
  main->ChangeLanguage(lRussian);
  QCoreApplication::processEvents();
  EXPECT_EQ(trans->Readout->GetReadoutText(2), QString::fromUtf8("Без математики"));
  main->ChangeLanguage(lEnglish);
  QCoreApplication::processEvents();
  EXPECT_EQ(trans->Readout->GetReadoutText(2), "No math");
}

// The close stops the recording; the samples taken are asked about once
// held, and discarded the window goes.
TEST_F(TransWindowTest, ClosingTheWindowDuringARecordingStopsIt) {
  discardUnsaved.reset();
  OpenRecorder(1000, 0.01L);
  bool closed = false;
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (main->Hardware->lTransientCount > 30 && !closed) {
      closed = true;
      trans->close();
    }
    if (update) update(o);
  };
  int asked = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget *box = QApplication::activeModalWidget();
    if (!box || box->objectName() != "UnsavedRecordQuestion") return;
    ++asked;
    EXPECT_FALSE(main->TransRecording);
    if (auto *b = box->findChild<QPushButton *>("DiscardRecord")) b->click();
  });
  answer.start(10);
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_LT(main->Hardware->lTransientCount, 100);
  ASSERT_TRUE(WaitFor([this] { return !trans->isVisible(); }));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(trans->isVisible());
  EXPECT_FALSE(main->TransButton->isChecked());
  EXPECT_FALSE(trans->FinishPending);
  EXPECT_FALSE(trans->StopButton->isEnabled());
  // The sample frequency in force before the recorder opened is back, the
  // other instruments' buttons too.
  EXPECT_EQ(main->Setting->rSampleFrequency(), trans->SavedSampleFrequency);
  EXPECT_TRUE(main->ScopeButton->isEnabled());
}

TEST_F(TransWindowTest, MenusOpenWithTheMarksOfTheSettings) {
  OpenRecorder(1000, 0.01L);
  TMenuContext &ctx = *trans->MenuLink()->Context();
  TMenuItem &mm = ctx.Menus.Trans.MainMenu;
  TSettings &s = *main->Setting;
  s.SetTransScrollMode(tmRoll);
  MainMenuInitPopup(ctx, mwTrans, mm.At({1, 12}));
  EXPECT_FALSE(mm.At({1, 12, 0}).Checked);
  EXPECT_TRUE(mm.At({1, 12, 1}).Checked);
  // Channel 1 alone on a two-channel box: "Ch1" checked, "Ch1 and Ch2" not.
  MainMenuInitPopup(ctx, mwTrans, mm[1]);
  EXPECT_TRUE(mm.At({1, 0}).Checked);
  EXPECT_FALSE(mm.At({1, 4}).Checked);
  // A record length of none of the entries checks "User defined".
  s.SetRecordLength(1234);
  TMenuItem &lengths = mm.At({6, 1});
  MainMenuInitPopup(ctx, mwTrans, lengths);
  EXPECT_TRUE(lengths[lengths.Count() - 1].Checked);
}

// Comment labels are numbered from 1: a recording hides every one of them
// and its end shows them all again.
TEST_F(TransWindowTest, StartWithCommentLabelsHidesThemAllAndTheEndBringsThemBack) {
  OpenRecorder(100, 0.01L);
  trans->CommentButtonClick();
  trans->CommentButtonClick();
  TCommentMemoComponent &memos = *trans->Display->MemoComponent;
  ASSERT_EQ(memos.MemoCount(), 2);
  std::vector<bool> hidden;
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (hidden.empty())
      for (int i = 1; i <= memos.MemoCount(); ++i) hidden.push_back(!memos.Memos(i)->Visible());
    if (update) update(o);
  };
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_EQ(hidden, std::vector<bool>({true, true}));
  for (int i = 1; i <= memos.MemoCount(); ++i) EXPECT_TRUE(memos.Memos(i)->Visible()) << i;
}

// A set opened with channel 2 off leaves no trace of channel 2 on the plot:
// the plot then looks as a fresh repaint of it does.
TEST_F(TransWindowTest, OpeningASetRepaintsThePlotWithoutAHiddenChannel) {
  OpenRecorder(200, 0.01L);
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh1);
  trans->StartButtonClick();  // a record to write
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  trans->CommentButtonClick();
  const std::string name = (dataDir.path() + "/ch1.DAT").toStdString();
  main->ChooseFile = [&](const QString &, const std::string &, const QString &, const QString &, bool) { return name; };
  main->SaveDataFile(3);
  trans->Display->MemoComponent->Clear();
  s.SetMeasureMode(mCh12);
  QCoreApplication::processEvents();
  // Channel 2 on screen, off the centre line, so that its trace shows.
  s.SetOffset(2, s.GetSensitivity(2) * 0.5L);
  trans->DrawChannels();
  ASSERT_TRUE(trans->Display->GraphDisplay->TraceShown[2]);
  const QImage withChannel2 = trans->Display->GraphDisplay->BackBuffer().copy();
  std::string said;
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [&](const std::string &t) { said += t; };
  main->asApplicationSetting->SetReadCurrentSignals(true);
  main->OpenDataFile(3, mCh1, rmNone);
  QCoreApplication::processEvents();
  EXPECT_EQ(said, "");
  ASSERT_EQ(int(s.mMeasureMode()), int(mCh1));
  EXPECT_EQ(trans->Display->MemoComponent->MemoCount(), 1);
  const QImage opened = trans->Display->GraphDisplay->BackBuffer().copy();
  trans->Display->GraphDisplay->Repaint();
  EXPECT_NE(opened, withChannel2);
  EXPECT_TRUE(opened == trans->Display->GraphDisplay->BackBuffer());
}

// The window's keys reach it wherever the focus is inside it, also on the
// menu bar after a menu was closed with Escape (where a letter would
// otherwise open the menu it underlines).
TEST_F(TransWindowTest, KeysReachTheWindowWhateverHasTheFocusAlsoAfterAnEscapeClosedMenu) {
  OpenRecorder(1000, 0.01L);
  trans->activateWindow();
  QCoreApplication::processEvents();
  auto press = [](int key) {
    QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier), up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &down);
    QApplication::sendEvent(to, &up);
    QCoreApplication::processEvents();
  };
  auto escapeClosedMenu = [&] {
    // The Measure menu: the one menu open during a recording.
    trans->MainMenu->setActiveAction(trans->MainMenu->actions().at(1));
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    press(Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  };
  TSettings &s = *main->Setting;
  const std::pair<const char *, std::function<void()>> focus[] = {
      {"menu bar after Escape", escapeClosedMenu},
      {"scroll bar", [&] { trans->ScrollBar->setFocus(); }},
      {"start button", [&] { trans->StartButton->setFocus(); }},
  };
  for (const auto &[where, place] : focus) {
    s.SetHorGain(1);
    place();
    press(Qt::Key_Up);
    EXPECT_NEAR(double(s.rHorGain()), std::sqrt(2.0), 1e-3) << where;  // through the scroll bar
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << where;
  }
  // S stops a recording after a menu was opened and closed with Escape.
  bool pressed = false;
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (update) update(o);
    if (!pressed && main->Hardware->lTransientCount > 20) {
      pressed = true;
      escapeClosedMenu();
      press(Qt::Key_S);
    }
  };
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_TRUE(pressed);
  EXPECT_LT(main->Hardware->lTransientCount, 200);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The window takes its place and size from the settings, held inside the
// screens' area, and the settings keep where the user put it.
TEST_F(TransWindowTest, PlacementComesFromTheSettingsAndGoesBackToThem) {
  const TRect screen = ScreenArea;
  ScreenArea = {0, 0, 1000, 700};
  struct TCase {
    QRect stored, placed;
  } cases[] = {
      {{120, 80, 640, 480}, {120, 80, 640, 480}},
      {{900, -50, 640, 480}, {360, 0, 640, 480}},  // moved in from the edges it leaves
      {{10, 10, 1200, 900}, {0, 0, 1000, 700}},    // no larger than the area
  };
  for (const TCase &c : cases) EXPECT_EQ(TransPlacement(c.stored, ScreenArea), c.placed) << c.stored.x();
  TWindowPositionRec &pos = main->asApplicationSetting->WindowPositions[wpTransient];
  pos.Left = 900;
  pos.Top = 100;
  pos.Width = 640;
  pos.Height = 480;
  pos.State = 0;
  main->TransButton->setChecked(true);
  main->TransButtonClick();
  ASSERT_TRUE(WaitFor([this] { return trans->isVisible() && !trans->FirstActivation; }));
  // Moved in as far as its frame, border and all, ends at the area's edge.
  EXPECT_EQ(trans->size(), QSize(640, 480));
  EXPECT_EQ(trans->geometry().top(), 100);
  EXPECT_EQ(trans->frameGeometry().right(), 999);
  EXPECT_EQ(trans->maximumSize(), QSize(1000, 700));
  // Where the user puts it is what the settings file gets.
  trans->setGeometry(50, 60, 700, 520);
  QCoreApplication::processEvents();
  const std::string ini = (dataDir.path() + "/placement.ini").toStdString();
  main->asApplicationSetting->SaveToIniFile(ini);
  TIniFile f(ini);
  EXPECT_EQ(f.ReadInteger("TransientRecorderWindow", "Left", 0), 50);
  EXPECT_EQ(f.ReadInteger("TransientRecorderWindow", "Top", 0), 60);
  EXPECT_EQ(f.ReadInteger("TransientRecorderWindow", "Width", 0), 700);
  EXPECT_EQ(f.ReadInteger("TransientRecorderWindow", "Height", 0), 520);
  ScreenArea = screen;
}

// The pointer over a control puts the long part of its hint, after the '|',
// on the window's hint bar.
TEST_F(TransWindowTest, HintBarShowsTheLongHintOfTheControlUnderThePointer) {
  OpenRecorder(1000, 0.01L);
  trans->activateWindow();
  QCoreApplication::processEvents();
  const std::pair<QWidget *, QString> controls[] = {
      {trans->StartButton, "Start transient recording"},
      {trans->CouplingBtns[1], "Signal coupling Ch1"},
      {trans->FullViewBtns[2], "Standard setting: offset 0 and gain 1, right mouse button for menu"},
      {trans->RefButtons[1], "Toggle Reference 1"},
  };
  for (const auto &[w, hint] : controls) {
    QCursor::setPos(w->mapToGlobal(w->rect().center()));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))));
    QApplication::sendEvent(w, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(trans->HintBar->text().trimmed().toStdString(), hint.toStdString()) << w->objectName().toStdString();
  }
}

// "Use simple interface" is hidden in the Settings menus once the program
// has started.
TEST_F(TransWindowTest, SettingsMenusOfferNoSimpleInterface) {
  OpenRecorder(1000, 0.01L);
  TMenuSet &menus = trans->MenuLink()->Context()->Menus;
  EXPECT_FALSE(menus.Trans.MainMenu.At({11, 5}).Visible);
  EXPECT_FALSE(menus.Scope.MainMenu.At({11, 4}).Visible);
  QMenu *settings = trans->MainMenu->actions().at(11)->menu();
  ASSERT_NE(settings, nullptr);
  emit settings->aboutToShow();
  ASSERT_FALSE(settings->actions().isEmpty());
  for (QAction *a : settings->actions()) EXPECT_FALSE(a->text().contains("simple", Qt::CaseInsensitive));
}

// The measure-speed dialog's range texts are those of the language in use,
// the total time's as well as the interval's.
TEST_F(TransWindowTest, MeasureSpeedRangeTextsFollowTheLanguage) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile("lexi007.dll")), progDir.path() + "/lexi007.dll"));
  main->ScanLanguageFiles();
  main->ChangeLanguage(lRussian);
  QCoreApplication::processEvents();
  TTransFreqRequest r;
  r.SampleTime = 0.1L;
  r.SampleCount = 1000;
  TTransFreqDlg dlg(*main, r, trans.get());
  dlg.RadioButton2->setChecked(true);  // samples and total time given
  dlg.RadioButtonClick();
  EXPECT_EQ(dlg.LimitLabel1->text().toStdString(), "0.01 с .. 16384000 с");
  dlg.RadioButton3->setChecked(true);
  dlg.RadioButtonClick();
  EXPECT_EQ(dlg.LimitLabel2->text().toStdString(), "0.01 с .. 16384000 с");
  main->ChangeLanguage(lEnglish);
}

// The figure the measure-speed dialog derives is the one its fields use: a
// typed value beyond a field's range is brought into it by the field, and
// the derived figure follows that value, never the bare text ("-0,5" was
// read as -5 and shown as a total of -5000 s).
TEST_F(TransWindowTest, MeasureSpeedDerivesItsFigureFromTheValuesItsFieldsUse) {
  TTransFreqRequest r;
  r.SampleTime = 0.1L;
  r.SampleCount = 1000;
  TTransFreqDlg dlg(*main, r, trans.get());
  struct Case {
    QRadioButton *mode;
    bool first;
    const char *typed;
  };
  const Case cases[] = {{dlg.RadioButton1, true, "-0,5"}, {dlg.RadioButton1, true, "600"},
                        {dlg.RadioButton1, false, "-5"},  {dlg.RadioButton2, true, "-0,5"},
                        {dlg.RadioButton2, false, "0,4"}, {dlg.RadioButton3, true, "0,001"},
                        {dlg.RadioButton3, false, "-1"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode->text().toStdString() + (c.first ? ", first field: " : ", second field: ") + c.typed);
    c.mode->setChecked(true);
    dlg.RadioButtonClick();
    TNumberEdit *e = c.first ? dlg.Edit1 : dlg.Edit2;
    e->setFocus();
    e->selectAll();
    for (const char *p = c.typed; *p; ++p) e->KeyPress(QChar(*p));
    const Extended a = dlg.Edit1->Value(), b = dlg.Edit2->Value();
    ASSERT_GE(e->Value(), e->MinValue());
    ASSERT_LE(e->Value(), e->MaxValue());
    const QStringList words = dlg.Label8->text().split(' ', Qt::SkipEmptyParts);
    ASSERT_GE(words.size(), 2);
    const std::string shown = words[words.size() - 2].toStdString();
    if (dlg.RadioButton2->isChecked())  // samples and total: the interval
      EXPECT_EQ(shown, FormatFixed(a / Extended(Round(b)), 2));
    else if (dlg.RadioButton1->isChecked())  // samples and interval: the total
      EXPECT_EQ(shown, FormatFixed(Extended(Round(b)) * a, 2));
    else  // interval and total: the samples
      EXPECT_EQ(shown, std::to_string(Round(b / a)));
  }
}

// Erasing switches the references off: none stays drawn on the plot.
TEST_F(TransWindowTest, EraseLeavesNoReferenceOnThePlot) {
  OpenRecorder(200, 0.01L);
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  trans->CopyToRefButtonClick();
  QCoreApplication::processEvents();
  TGraphDisplay &plot = *trans->Display->GraphDisplay;
  ASSERT_TRUE(plot.TraceShown[5]);
  trans->EraseButtonClick();
  QCoreApplication::processEvents();
  EXPECT_FALSE(plot.TraceShown[5]);
  const QImage erased = plot.BackBuffer().copy();
  plot.Repaint();
  EXPECT_TRUE(erased == plot.BackBuffer());
}


// While a recording runs the live trace draws only samples it has recorded:
// the places ahead of the newest sample hold whatever an earlier record left
// there (made full scale here before each update), and the front columns of
// the rolling view, which reach up to three samples ahead, drew it as a
// spike beyond the signal. Columns wholly ahead show the cleared code.
TEST_F(TransWindowTest, TheLiveTraceDrawsOnlyWhatTheRecordingHasRecorded) {
  OpenRecorder(1000, 0.01L);
  TKV520 &hw = *main->Hardware;
  int beyond = 0, updates = 0;
  auto previous = hw.OnTransientUpdate;
  hw.OnTransientUpdate = [&](QObject *o) {
    uint16_t *b = hw.pSamples[1];
    const int32_t newest = hw.lTransientCount;
    std::fill(b + newest + 1, b + std::min<int32_t>(newest + 40, hw.lMaxRecordLength), uint16_t(65535));
    if (previous) previous(o);
    ++updates;
    uint16_t lo = 0x8000, hi = 0x8000;
    for (int32_t i = 0; i <= newest; ++i) lo = std::min(lo, b[i]), hi = std::max(hi, b[i]);
    const TTransTrace &k = trans->Drawer.Traces[1];
    const auto row = [&k](uint16_t code) { return int(std::lround((k.ZeroCode - code) * k.Scale)); };
    const int top = std::min(row(lo), row(hi)), bottom = std::max(row(lo), row(hi));
    const int32_t *pts = trans->Display->GraphDisplay->TracePoints[1].data();
    for (int x = 1; x < plotWidth - 2; ++x)
      for (int end = 0; end < 2; ++end) beyond += pts[2 * x - 2 + end] < top || pts[2 * x - 2 + end] > bottom;
  };
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_GT(updates, 100);
  EXPECT_EQ(beyond, 0);
}

// A record of one sample is over before the recording's first update: the
// readout's time field shows this recording's start, not the time an
// earlier recording left there.
TEST_F(TransWindowTest, AOneSampleRecordShowsItsOwnTime) {
  OpenRecorder(1, 0.01L);
  trans->Readout->SetReadoutText(5, "01:02:03");
  trans->StartButtonClick();
  ASSERT_TRUE(WaitFor([this] { return !main->TransRecording; }));
  EXPECT_EQ(trans->Readout->GetReadoutText(5).toStdString(), FormatDateTime("hh:nn:ss", trans->StartTime));
}

// The date and time fields name the start of the record on screen, the
// moment its set carries, however it came there: a recording just finished
// (not the clock its updates wrote, made a later second here), a set read
// back, a reading cancelled. With no record held (erased, or the window
// closed and opened again) they are empty, as on a fresh window.
TEST_F(TransWindowTest, TheDateAndTimeFieldsNameTheStartOfTheRecordShown) {
  OpenRecorder(300, 0.01L);
  auto fields = [this] {
    return (trans->Readout->GetReadoutText(4) + " " + trans->Readout->GetReadoutText(5)).toStdString();
  };
  auto startOf = [](TDateTime m) { return FormatDateTime("dd/mm/yyyy", m) + " " + FormatDateTime("hh:nn:ss", m); };
  auto update = main->Hardware->OnTransientUpdate;
  main->Hardware->OnTransientUpdate = [&](QObject *o) {
    if (update) update(o);
    trans->Readout->SetReadoutText(5, "23:59:59");
  };
  auto record = [&] {
    trans->StartButtonClick();
    return WaitFor([this] { return !main->TransRecording; });
  };
  std::string chosen;
  main->ChooseFile = [&](const QString &, const std::string &, const QString &, const QString &, bool) { return chosen; };
  std::string said;
  main->Hosts->FileHost->OnMessage = main->Hosts->FileHost->OnError = [&](const std::string &t) { said += t; };

  ASSERT_TRUE(record());
  EXPECT_EQ(fields(), startOf(main->MeasurementSetting->MeasureMoment)) << "recording finished";
  // Its set, as if recorded on another day.
  const TDateTime earlier = EncodeDate(2024, 3, 5) + EncodeTime(8, 9, 10, 0);
  main->MeasurementSetting->MeasureMoment = main->Setting->MeasureMoment = earlier;
  const std::string set = (dataDir.path() + "/first.DAT").toStdString();
  chosen = set;
  main->SaveDataFile(3);
  ASSERT_EQ(said, "");

  ASSERT_TRUE(record());
  const TDateTime second = main->MeasurementSetting->MeasureMoment;
  EXPECT_EQ(fields(), startOf(second)) << "second recording finished";
  chosen.clear();
  trans->ReadWavButtonClick();
  EXPECT_EQ(fields(), startOf(second)) << "reading cancelled";
  chosen = set;
  trans->ReadWavButtonClick();
  QCoreApplication::processEvents();
  ASSERT_EQ(said, "");
  EXPECT_EQ(fields(), startOf(earlier)) << "set read";
  chosen.clear();
  trans->ReadWavButtonClick();
  EXPECT_EQ(fields(), startOf(earlier)) << "reading cancelled over the set read";

  trans->EraseButtonClick();
  EXPECT_EQ(fields(), " ") << "erased";
  trans->ReadWavButtonClick();
  EXPECT_EQ(fields(), " ") << "reading cancelled with nothing held";

  ASSERT_TRUE(record());
  ASSERT_NE(fields(), " ");
  // The recording is not saved: its question is answered Discard.
  QTimer::singleShot(0, trans.get(), [] {
    if (QWidget *box = QApplication::activeModalWidget())
      if (auto *discard = box->findChild<QPushButton *>("DiscardRecord")) discard->click();
  });
  trans->close();
  QCoreApplication::processEvents();
  main->TransButton->setChecked(true);
  main->TransButtonClick();
  ASSERT_TRUE(WaitFor([this] { return trans->isVisible(); }));
  EXPECT_EQ(fields(), " ") << "closed and opened again";
}
