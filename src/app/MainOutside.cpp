// The main window's side of the messages from outside: identify, open, pause
// and resume. The end of a recording is the driver's own message and never
// comes from outside.
#include <QDialog>
#include <QMessageBox>
#include <exception>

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
      try {
        if (DataFiles) DataFiles->OpenParameterFile(message.Argument);
      } catch (const std::exception &e) {
        const std::string text = "Error opening " + message.Argument + " : " + e.what();
        if (ShowError)
          ShowError(QString::fromStdString(text));
        return "ERROR " + text;
      }
      return "OK";
    case ocOpenLines: {
      if (isMinimized()) showNormal();
      raise();
      activateWindow();
      const auto lines = OutsideMessages::SplitLines(message.Argument);
      for (size_t i = 0; i < lines.size(); ++i) OpenForwardedLine(lines[i], static_cast<int>(i + 1));
      FormActivate();
      return "OK";
    }
  }
  return "OK";
}

void TMainWindow::OpenForwardedLine(const std::string &line, int lineNumber) {
  if (lineNumber != 1 || !DataFiles) return;
  try {
    DataFiles->OpenParameterFile(line);
  } catch (const std::exception &e) {
    if (ShowError) ShowError(QString::fromStdString("Error opening " + line + " : " + e.what()));
  }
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
