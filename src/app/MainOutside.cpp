// The main window's side of the messages from outside: identify, open, pause
// and resume. The end of a recording is the driver's own message and never
// comes from outside. The peer is answered before any box is shown: a box
// that waits for the user must not keep the sender waiting.
#include <QApplication>
#include <QDialog>
#include <QTimer>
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
      HardwarePause();
      return "OK";
    case ocResume:
      HardwareResume();
      return "OK";
    case ocOpenFile:
      return OpenFromOutside(message.Argument);
    case ocOpenLines: {
      if (isMinimized()) showNormal();
      raise();
      activateWindow();
      const auto lines = OutsideMessages::SplitLines(message.Argument);
      std::string answer = "OK";
      for (size_t i = 0; i < lines.size(); ++i)
        if (i == 0) answer = OpenFromOutside(lines[i]);
        else OpenForwardedLine(lines[i], static_cast<int>(i + 1));
      FormActivate();
      return answer;
    }
  }
  return "OK";
}

std::string TMainWindow::OpenFromOutside(const std::string &name) {
  if (!DataFiles) return "OK";
  // The file routines' boxes are held while the file opens and shown once the
  // peer has its answer.
  struct THeld {
    bool Error;
    std::string Text;
  };
  auto held = std::make_shared<std::vector<THeld>>();
  TAppFileHost *files = Hosts ? Hosts->FileHost.get() : nullptr;
  std::function<void(const std::string &)> ownError, ownMessage;
  if (files) {
    ownError = files->OnError;
    ownMessage = files->OnMessage;
    files->OnError = [held](const std::string &t) { held->push_back({true, t}); };
    files->OnMessage = [held](const std::string &t) { held->push_back({false, t}); };
  }
  std::string failure;
  try {
    DataFiles->OpenParameterFile(name);
  } catch (const std::exception &e) {
    failure = "Error opening " + name + " : " + e.what();
  }
  if (files) {
    files->OnError = ownError;
    files->OnMessage = ownMessage;
  }
  std::string answer = "OK";
  for (const THeld &h : *held)
    if (h.Error && answer == "OK") answer = OutsideMessages::ErrorPrefix + LangText::Decode(h.Text).toStdString();
  if (!failure.empty()) answer = OutsideMessages::ErrorPrefix + failure;
  if (answer == "OK" && !held->empty()) answer += "\n" + LangText::Decode(held->front().Text).toStdString();
  if (!held->empty() || !failure.empty())
    QTimer::singleShot(0, this, [this, held, failure] {
      TAppFileHost *f = Hosts ? Hosts->FileHost.get() : nullptr;
      for (const THeld &h : *held) {
        if (!f) break;
        if (h.Error)
          f->ShowError(h.Text);
        else
          f->ShowMessage(h.Text);
      }
      if (!failure.empty() && ShowError) ShowError(QString::fromStdString(failure));
    });
  return answer;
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
