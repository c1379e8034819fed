/*
 * Connects the automatic-saving controller with the rest of the program in both directions. Calls
 * from the dispatch go on to the controller; what the controller asks for as its host goes to the
 * files, the recorder window or the message box of the file host.
 */
#include "app/AppAutoDisk.h"

#include <QApplication>

#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "files/ui/AutoDiskDlg.h"
#include "shared/MessageWaits.h"

std::optional<TDiskSpace> TAppAutoDisk::TForwardSpace::Query(const std::string &path) const {
  return files_.DiskSpace->Query(path);
}

TAppAutoDisk::TAppAutoDisk(TMainWindow &main, TAppFiles &files, TAppFileHost &host)
    : main_(main), files_(files), host_(host), space_(files) {
  // Made in the body, when space_ and the other members it is given already exist.
  controller_ = std::make_unique<TAutoDiskController>(files_.Setting, *this, files_.Texts(), space_);
}

// The dialog works on *controller_, so it goes first, before the members are destroyed.
TAppAutoDisk::~TAppAutoDisk() { delete dialog_; }

TAutoDiskDlg &TAppAutoDisk::Dialog() {
  if (!dialog_) {
    dialog_ = new TAutoDiskDlg(*controller_, files_.Texts(), &main_);
  }
  // Set at each call, so a kept dialog follows a change of language.
  dialog_->FontFamily = QString::fromStdString(GetLanguageFontName(main_.asApplicationSetting->lAppLanguage()));
  return *dialog_;
}

void TAppAutoDisk::Open(QWidget *over, bool recorderMode) {
  TAutoDiskController &c = *controller_;
  // Only ever switched on here: opening with recorderMode false leaves the mode as it was.
  if (recorderMode) c.RecorderMode = true;
  c.ScopeDataDir = main_.asApplicationSetting->strScopeDataDir();
  c.TransDataDir = main_.asApplicationSetting->strTransDataDir();
  TAutoDiskDlg &d = Dialog();
  d.FillCaptions();
  PlaceDialogNearControl(over ? over : &main_, &d);
  d.exec();
}

bool TAppAutoDisk::AutoSaveActive() const { return controller_->Active; }

bool TAppAutoDisk::RecorderRunActive() const {
  // A run whose stop has been requested still counts until Active goes false.
  return controller_->Active && (controller_->RecorderMode || controller_->StopRequested);
}

void TAppAutoDisk::SaveScopeMeasurement() { controller_->SaveScopeMeasurement(); }

TWriteResult TAppAutoDisk::WriteDataFile(int kind, const std::string &name) {
  // The measurement snapshot was taken by the dispatch before this call.
  return files_.WriteDataSet(kind, name);
}

void TAppAutoDisk::SaveTransientRecording() { controller_->SaveTransientRecording(); }
void TAppAutoDisk::SkipTransientRecording() { controller_->SkipTransientRecording(); }

void TAppAutoDisk::EndRun() {
  if (controller_->Active) controller_->Cancel();
}

void TAppAutoDisk::StartRecorderTimer() {
  if (main_.TransWindow) main_.TransWindow->StartAutoDiskTimer();
}

// The recorder counts as running while its Stop button is enabled; without a recorder window the
// answer is false.
bool TAppAutoDisk::RecorderRunning() const { return main_.TransWindow && main_.TransWindow->StopButtonEnabled(); }

void TAppAutoDisk::PressRecorderStop() {
  if (main_.TransWindow) main_.TransWindow->StopButtonClick();
}

void TAppAutoDisk::ProcessMessages() { MessageWaits::Process(); }

void TAppAutoDisk::ShowError(const std::string &text) { host_.ShowError(text); }
