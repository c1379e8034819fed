// The main window's side of the messages from outside: identify, open, pause
// and resume. The end of a recording is the driver's own message and never
// comes from outside. The peer is answered at once and what it asked for runs
// afterwards from the event loop: no box or dialog ever runs inside the
// socket's handler, where the peer's going would pull the ground from under it.
// Nor does it run under a dialog, a box, a print, a recording or any other
// work that lets messages run before it is done: that work would carry on
// with settings, records or windows it did not start with.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>

#include "app/AppFileHost.h"
#include "app/AppHosts.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/OutsideMessages.h"
#include "app/ShownFaults.h"
#include "driver/KV520.h"
#include "shared/FolderListing.h"
#include "shared/MessageWaits.h"
#include "texts/TAppStrings.h"
#include "texts/TOwnStrings.h"

std::string TMainWindow::HandleOutsideMessage(const TOutsideMessage &message) {
  if (message.Command == ocIdentify)
    return std::to_string(OutsideMessages::Handshake + (Hardware->bInstrumentPresent ? Hardware->byInstrumentType : 0u));
  // What the sender asks would never be carried out.
  if (EndTaken()) return OutsideMessages::EndingAnswer;
  switch (message.Command) {
    case ocIdentify: break;
    case ocPause:
      // Another program wants the port now; in its place among the queued
      // actions it stops the measurements again, so that a resume sent
      // before it does not outlast it.
      HardwarePause();
      QueueOutsideAction([this] { HardwarePause(); });
      return "OK";
    case ocResume:
      // The missing-instrument dialog waits for just this and goes at once.
      if (MissingInstrumentDialog) MissingInstrumentDialog->done(QDialog::Rejected);
      // A voltmeter log measures under its Stop box: the port given back, it
      // goes on at once rather than stay without lines until it is stopped.
      // In its place among the queued actions the resume comes again, as a
      // pause does.
      if (VoltMeterWindow && VoltMeterWindow->LogRunsAlone() && MessageWaits::Depth() == 0) HardwareResume();
      QueueOutsideAction([this] { HardwareResume(); });
      return "OK";
    case ocOpenFile:
      return OpenFromOutside(message.Argument, {});
    case ocOpenLines: {
      const auto lines = OutsideMessages::SplitLines(message.Argument);
      return OpenFromOutside(lines.empty() ? std::string() : lines.front(), [this] {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
      });
    }
  }
  return "OK";
}

std::string TMainWindow::OpenFromOutside(const std::string &name, std::function<void()> first) {
  if (!DataFiles) return "OK";
  if (const TFileProblem problem = DataFiles->ParameterFileProblem(name); !problem.empty()) {
    // The user at this program learns it too, once the peer has its answer.
    const QString text =
        LangText::OwnQ(&TOwnStrings::ErrorOpening).arg(QString::fromStdString(name), QString::fromStdString(problem.Shown));
    QueueOutsideAction([this, text] {
      if (ShowError) ShowError(text);
    });
    return OutsideMessages::ErrorPrefix + problem.Answer;
  }
  if (DataFiles->EndsProgram(name)) TakeEnd();
  // The user asked for the file now: a recording it would close or replace
  // stops as its Stop button stops it, and the question about its samples
  // comes once they are held (RunOutsideActions).
  const uint8_t closes = DataFiles->WindowsClosedBy(name);
  const bool closesRecorder = DataFiles->ClosesRecorder(name);
  if (closesRecorder) ++recorderClosersQueued_;
  for (int kind = 1; kind <= 4; ++kind)
    if (closes & (1u << kind)) ++windowClosersQueued_[size_t(kind)];
  QueueOutsideAction([this, name, first, closesRecorder, closes] {
    struct TDone {
      TMainWindow &main;
      bool counted;
      uint8_t closes;
      ~TDone() {
        if (counted && --main.recorderClosersQueued_ == 0) main.stoppedForOutsideFile_ = false;
        for (int kind = 1; kind <= 4; ++kind)
          if (closes & (1u << kind)) --main.windowClosersQueued_[size_t(kind)];
      }
    } done{*this, closesRecorder, closes};
    if (first) first();
    try {
      DataFiles->OpenParameterFile(name);
    } catch (const std::exception &e) {
      if (ShowError) ShowError(LangText::OwnQ(&TOwnStrings::ErrorOpening).arg(QString::fromStdString(name), ShownQ(e)));
    }
    if (first) FormActivate();
  });
  return "OK";
}

void TMainWindow::QueueOutsideAction(std::function<void()> action) {
  NoteModalLoop();
  outsideActions_.push_back(std::move(action));
  QMetaObject::invokeMethod(this, [this] { RunOutsideActions(); }, Qt::QueuedConnection);
}

void TMainWindow::NoteModalLoop() {
  const int level = QThread::currentThread()->loopLevel();
  if (QWidget *m = QApplication::activeModalWidget()) {
    modalWidget_ = m;
    modalLoopLevel_ = level;
  } else if (level < modalLoopLevel_) {
    modalWidget_ = nullptr;
  }
}

bool TMainWindow::ClosedDialogLoopRuns() const {
  // A dialog's loop still dispatches the rest of the pass in which it was
  // closed before its caller (a print building its page from the settings
  // confirmed) runs on; exec() keeps the dialog marked modal until it returns.
  return modalWidget_ && modalWidget_->testAttribute(Qt::WA_ShowModal) &&
         QThread::currentThread()->loopLevel() >= modalLoopLevel_;
}

void TMainWindow::HoldOutsideActionsWhile(QObject *holder) {
  std::erase_if(outsideHolders_, [](const QPointer<QObject> &h) { return h.isNull(); });
  if (holder) outsideHolders_.emplace_back(holder);
}

bool TMainWindow::OutsideActionMustWait() const {
  // Between two records of automatic saving its run goes on all the same.
  return OutsideActionsHeldBeyondRecording() || MessageWaits::Depth() > 0 || !RunsUnderWay().empty() ||
         InMeasurementReady;
}

bool TMainWindow::RunGoesOn(TLongRun run) const {
  switch (run) {
    case TLongRun::Recording: return TransRecording;
    case TLongRun::AutomaticSaving: return AutoDisk && AutoDisk->AutoSaveActive();
    case TLongRun::VoltmeterLog: return VoltMeterWindow && VoltMeterWindow->LogBeingWritten();
    case TLongRun::AutoSetup: return ScopeWindow && ScopeWindow->AutoSetupRuns();
    case TLongRun::Dft: return SpectrumWindow && SpectrumWindow->DftRuns();
    case TLongRun::PrintWait: return PrintRunning;
    case TLongRun::ProgressRead: return Hosts && Hosts->FileHost && Hosts->FileHost->Reading();
  }
  return false;
}

std::vector<TLongRun> TMainWindow::RunsUnderWay() const {
  std::vector<TLongRun> runs;
  for (const TLongRun run : kLongRuns)
    if (RunGoesOn(run)) runs.push_back(run);
  return runs;
}

int TMainWindow::WindowOfRun(TLongRun run) const {
  switch (run) {
    case TLongRun::Recording: return 3;
    case TLongRun::AutomaticSaving: return AutoDisk && AutoDisk->RecorderRunActive() ? 3 : 1;
    case TLongRun::VoltmeterLog: return 2;
    case TLongRun::AutoSetup: return 1;
    case TLongRun::Dft: return 4;
    case TLongRun::PrintWait: return 0;
    case TLongRun::ProgressRead: return Hosts && Hosts->FileHost ? Hosts->FileHost->ReadingKind() : 0;
  }
  return 0;
}

void TMainWindow::EndLongRun(TLongRun run) {
  switch (run) {
    // The recorder's run ends whole: automatic saving starts no next recording.
    case TLongRun::Recording: EndRecorderRun(); break;
    case TLongRun::AutomaticSaving:
      if (RecorderRunGoesOn())
        EndRecorderRun();
      else if (AutoDisk)
        AutoDisk->EndRun();
      break;
    // The log ends by its Stop box, or once the program's end has asked
    // (MayReplaceRecorderRecord): never unasked, and never from a timer.
    case TLongRun::VoltmeterLog: break;
    case TLongRun::AutoSetup:
      if (ScopeWindow) ScopeWindow->EndAutoSetup();
      break;
    case TLongRun::Dft:
      if (SpectrumWindow) SpectrumWindow->AbortDft();
      break;
    case TLongRun::PrintWait: TakeEnd(); break;
    // A read ends whole in moments.
    case TLongRun::ProgressRead: break;
  }
}

bool TMainWindow::ArrivalWaitsForRuns(TArrival arrival, uint8_t closes) {
  bool waits = false;
  for (const TLongRun run : RunsUnderWay()) {
    // A window's button or close box meets only the runs in that window.
    if ((arrival == TArrival::InstrumentButton || arrival == TArrival::CloseBox) && !(closes & (1u << WindowOfRun(run))))
      continue;
    TArrival met = arrival;
    if (arrival == TArrival::FileIntoItsWindow || arrival == TArrival::FileClosingItsWindow)
      met = closes & (1u << WindowOfRun(run)) ? TArrival::FileClosingItsWindow : TArrival::FileIntoItsWindow;
    if (MeetingOf(run, met) == TMeeting::EndsRunFirst) {
      // The recorder's timer starts no next recording behind the file.
      if (met == TArrival::FileClosingItsWindow && WindowOfRun(run) == 3) stoppedForOutsideFile_ = true;
      EndLongRun(run);
    }
    // Ended or not, the arrival takes effect once the run is over.
    waits = waits || RunGoesOn(run);
  }
  return waits;
}

bool TMainWindow::CloseBoxWaitsForRuns(QWidget *w, QCloseEvent *e) {
  if (Exiting || Terminated || destroying_ || !w->isVisible()) return false;
  const std::array<TInstrumentForm *, 5> forms{nullptr, ScopeWindow, VoltMeterWindow, TransWindow, SpectrumWindow};
  int kind = 0;
  for (int k = 1; k <= 4; ++k)
    if (forms[size_t(k)] && forms[size_t(k)]->Form() == w) kind = k;
  if (kind == 0 || !ArrivalWaitsForRuns(TArrival::CloseBox, uint8_t(1u << kind))) return false;
  e->ignore();
  QueueOutsideAction([w = QPointer<QWidget>(w)] {
    if (w && w->isVisible()) w->close();
  });
  return true;
}

bool TMainWindow::OutsideActionsHeldBeyondRecording() const {
  // A file handed over by a second start while this one starts is opened
  // once the menus and start-up windows are made.
  return !StartupTickDone || startupTickRunning_ || QApplication::activeModalWidget() || ClosedDialogLoopRuns() ||
         QApplication::activePopupWidget() ||
         std::any_of(outsideHolders_.begin(), outsideHolders_.end(), [](const QPointer<QObject> &h) { return !h.isNull(); });
}

void TMainWindow::TakeEnd() {
  endTaken_ = true;
  NoteModalLoop();
  // What the user confirms in a dialog open now (a print, an image, a log)
  // was asked for before the end: it runs whole, and its failure is told.
  // Anything else under way, a print's wait above all, gives up at once.
  if (!QApplication::activeModalWidget() && !ClosedDialogLoopRuns()) endReachesWork_ = true;
}

void TMainWindow::RunOutsideActions() {
  // One after the other: an action whose box lets events run must not see the
  // next one start inside it.
  if (runningOutsideAction_ || destroying_) return;
  while (!outsideActions_.empty() && !Terminated && !Exiting) {
    NoteModalLoop();
    if (OutsideActionMustWait()) {
      // A run whose window a queued file closes ends whole first, its last
      // set written; every other run is waited for. Under a dialog
      // (automatic saving's among them) the file would wait all the same,
      // and the run goes on.
      if (!OutsideActionsHeldBeyondRecording()) {
        uint8_t closes = 0;
        for (int kind = 1; kind <= 4; ++kind)
          if (windowClosersQueued_[size_t(kind)] > 0) closes |= uint8_t(1u << kind);
        if (recorderClosersQueued_ > 0) closes |= uint8_t(1u << 3);
        ArrivalWaitsForRuns(TArrival::FileIntoItsWindow, closes);
        if (exitPending_) ArrivalWaitsForRuns(TArrival::Exit, 0);
      }
      // Looked at again until the last wait has ended.
      if (!outsideWait_) {
        outsideWait_ = new QTimer(this);
        outsideWait_->setInterval(50);
        connect(outsideWait_, &QTimer::timeout, this, [this] { RunOutsideActions(); });
      }
      outsideWait_->start();
      return;
    }
    if (outsideWait_) outsideWait_->stop();
    const std::function<void()> action = std::move(outsideActions_.front());
    outsideActions_.pop_front();
    struct TRunning {
      bool &flag;
      explicit TRunning(bool &f) : flag(f) { flag = true; }
      ~TRunning() { flag = false; }
    } running(runningOutsideAction_);
    action();
  }
  if (outsideWait_) outsideWait_->stop();
}

void TMainWindow::OpenForwardedLine(const std::string &line, int lineNumber) {
  if (lineNumber != 1 || !DataFiles) return;
  try {
    DataFiles->OpenParameterFile(line);
  } catch (const std::exception &e) {
    if (ShowError) ShowError(LangText::OwnQ(&TOwnStrings::ErrorOpening).arg(QString::fromStdString(line), ShownQ(e)));
  }
}

void TMainWindow::ExitWhenNoDialogWaits() {
  if (Exiting) return;
  // Exit during a print that an earlier end let run ends its wait as well.
  TakeEnd();
  if (exitPending_) return;
  // Ending inside a dialog's loop, a print's wait or a recording would leave
  // their callers to run on a closed program: the end takes its turn after
  // everything queued before it, once nothing waits.
  exitPending_ = true;
  QueueOutsideAction([this] {
    exitPending_ = false;
    if (!Exiting) ExitButtonClick();
  });
}

bool TMainWindow::MayDropUnsavedRecord(int kind, const std::string &file, bool programEnds) {
  TTraceForm *w = kind == 3 ? static_cast<TTraceForm *>(TransWindow) : nullptr;
  ITransWindow *t = kind == 3 ? TransWindow : nullptr;
  if (!w || !t) return true;
  QWidget *over = w->Form() && w->Form()->isVisible() ? w->Form() : this;
  const QString window = LangText::AppQ(offsetof(TAppStrings, TransientRecorder));
  const bool byFile = !file.empty();
  QMessageBox box(QMessageBox::Question, QString(),
                  byFile ? LangText::OwnQ(&TOwnStrings::UnsavedRecordQuestion).arg(ShownFileName(file), window)
                         : LangText::OwnQ(&TOwnStrings::UnsavedCloseQuestion).arg(window),
                  QMessageBox::NoButton, over);
  box.setObjectName(QStringLiteral("UnsavedRecordQuestion"));
  QPushButton *save = box.addButton(LangText::AppQ(offsetof(TAppStrings, Save31480)), QMessageBox::AcceptRole);
  QPushButton *discard = box.addButton(LangText::OwnQ(&TOwnStrings::DiscardRecord), QMessageBox::DestructiveRole);
  QPushButton *leave = box.addButton(
      byFile ? LangText::OwnQ(&TOwnStrings::LeaveFileUnopened) : LangText::OwnQ(&TOwnStrings::StayWithRecord),
      QMessageBox::RejectRole);
  save->setObjectName(QStringLiteral("SaveRecord"));
  discard->setObjectName(QStringLiteral("DiscardRecord"));
  leave->setObjectName(byFile ? QStringLiteral("LeaveFileUnopened") : QStringLiteral("StayWithRecord"));
  box.setDefaultButton(save);
  box.setEscapeButton(leave);
  // The opener's hourglass is no answer to wait for.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  bool goOn = box.clickedButton() == discard;
  // Asked once: the path's further steps close the window without asking again.
  if (goOn) t->RecordGivenUp();
  if (box.clickedButton() == save) {
    SaveDataFile(static_cast<uint8_t>(kind));
    // A save given up or failed keeps the record, and the file waits.
    goOn = !t->HoldsUnsavedRecord();
  }
  if (!goOn && programEnds && !exitPending_ && !Exiting) endTaken_ = endReachesWork_ = false;
  return goOn && !Terminated;
}

void TMainWindow::HardwareResume() {
  if (MissingInstrumentDialog) MissingInstrumentDialog->done(QDialog::Rejected);
  if (!Showing(TransWindow)) Hardware->StartMeasurements();
  if (GeneratorWindow) GeneratorWindow->ApplyAllSettings();
  UpdateCaption();
}

void TMainWindow::HardwarePause() {
  Hardware->StopMeasurements();
  // The recording loop ends on the flag and posts its end message, which lets
  // the recorder finish once. The whole run ends: automatic saving would take
  // the port again for its next recording; auto setup would wait for records.
  ArrivalWaitsForRuns(TArrival::PortTaken, 0);
  UpdateCaption();
}
