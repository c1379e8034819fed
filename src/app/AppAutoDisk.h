// Automatic saving as the main window runs it: the controller on the live
// settings, its dialog (made on first use, kept for the run), and the
// writing of each set from the driver's buffers and the measurement snapshot.
#pragma once

#include <memory>

#include "app/InstrumentWindows.h"
#include "files/AutoDisk.h"

class QWidget;
class TAppFiles;
class TAppFileHost;
class TAutoDiskDlg;
class TMainWindow;

class TAppAutoDisk : public IAutoDisk, public IAutoDiskHost {
 public:
  TAppAutoDisk(TMainWindow &main, TAppFiles &files, TAppFileHost &host);
  ~TAppAutoDisk() override;

  TAutoDiskController &Controller() { return *controller_; }
  TAutoDiskDlg &Dialog();
  // The Measure menus: the dialog over the window, modal; the recorder's
  // menu sets the recorder mode first.
  void Open(QWidget *over, bool recorderMode);

  // ---- IAutoDisk (the dispatch)
  bool AutoSaveActive() const override;
  bool RecorderRunActive() const override;
  void SaveScopeMeasurement() override;
  void SaveTransientRecording() override;
  void SkipTransientRecording() override;
  void EndRun() override;

  // ---- IAutoDiskHost
  TWriteResult WriteDataFile(int kind, const std::string &name) override;
  void StartRecorderTimer() override;
  bool RecorderRunning() const override;
  void PressRecorderStop() override;
  void ProcessMessages() override;
  void ShowError(const std::string &text) override;

 private:
  // Asks the files' current free-space query at each call.
  class TForwardSpace : public IDiskSpaceQuery {
   public:
    explicit TForwardSpace(TAppFiles &files) : files_(files) {}
    std::optional<TDiskSpace> Query(const std::string &path) const override;

   private:
    TAppFiles &files_;
  };

  TMainWindow &main_;
  TAppFiles &files_;
  TAppFileHost &host_;
  TForwardSpace space_;
  std::unique_ptr<TAutoDiskController> controller_;
  TAutoDiskDlg *dialog_ = nullptr;
};
