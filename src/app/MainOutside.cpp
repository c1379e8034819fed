// The main window's side of the messages from outside: identify, open, pause
// and resume. The end of a recording is the driver's own message and never
// comes from outside. The peer is answered at once and what it asked for runs
// afterwards from the event loop: no box or dialog ever runs inside the
// socket's handler, where the peer's going would pull the ground from under it.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <deque>
#include <exception>
#include <memory>

#include "app/AppFileHost.h"
#include "app/AppHosts.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/OutsideMessages.h"
#include "driver/KV520.h"

std::string TMainWindow::HandleOutsideMessage(const TOutsideMessage &message) {
  switch (message.Command) {
    case ocIdentify:
      return std::to_string(OutsideMessages::Handshake +
                            (Hardware->bInstrumentPresent ? Hardware->byInstrumentType : 0u));
    case ocPause:
      QueueOutsideAction([this] { HardwarePause(); });
      return "OK";
    case ocResume:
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
  if (const std::string problem = DataFiles->ParameterFileProblem(name); !problem.empty()) {
    // The user at this program learns it too, once the peer has its answer.
    const QString text = QString::fromStdString("Error opening " + name + " : " + problem);
    QueueOutsideAction([this, text] {
      if (ShowError) ShowError(text);
    });
    return OutsideMessages::ErrorPrefix + problem;
  }
  QueueOutsideAction([this, name, first] {
    if (first) first();
    try {
      DataFiles->OpenParameterFile(name);
    } catch (const std::exception &e) {
      if (ShowError) ShowError(QString::fromStdString("Error opening " + name + " : " + e.what()));
    }
    if (first) FormActivate();
  });
  return "OK";
}

void TMainWindow::QueueOutsideAction(std::function<void()> action) {
  outsideActions_.push_back(std::move(action));
  QMetaObject::invokeMethod(this, [this] { RunOutsideActions(); }, Qt::QueuedConnection);
}

void TMainWindow::RunOutsideActions() {
  // One after the other: an action whose box lets events run must not see the
  // next one start inside it.
  if (runningOutsideAction_ || destroying_) return;
  runningOutsideAction_ = true;
  while (!outsideActions_.empty() && !Terminated) {
    const std::function<void()> action = std::move(outsideActions_.front());
    outsideActions_.pop_front();
    action();
  }
  runningOutsideAction_ = false;
}

void TMainWindow::OpenForwardedLine(const std::string &line, int lineNumber) {
  if (lineNumber != 1 || !DataFiles) return;
  try {
    DataFiles->OpenParameterFile(line);
  } catch (const std::exception &e) {
    if (ShowError) ShowError(QString::fromStdString("Error opening " + line + " : " + e.what()));
  }
}

void TMainWindow::ExitWhenNoDialogWaits() {
  if (Exiting || exitPending_) return;
  // Ending inside a modal dialog's loop would leave the dialog's caller to run
  // on a closed program: the end waits until no dialog is open.
  if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
    ExitButtonClick();
    return;
  }
  exitPending_ = true;
  auto *poll = new QTimer(this);
  poll->setInterval(50);
  connect(poll, &QTimer::timeout, this, [this, poll] {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    poll->deleteLater();
    exitPending_ = false;
    if (!Exiting) ExitButtonClick();
  });
  poll->start();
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
  // the recorder finish once.
  if (TransRecording) Hardware->bAbortTransient = true;
  UpdateCaption();
}
