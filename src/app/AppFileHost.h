// What the file code asks of the windows, answered by the main window:
// messages (decoded from the language's code page), the information window,
// the driver's few operations, and the windows brought up to date after a
// data file set or a settings file was opened.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "files/DataFileHost.h"
#include "files/ParameterFile.h"

class IMenuTraceWindow;
class TGraphDisplay;
class TTraceForm;

class TMainWindow;
class TInstrumentForm;

class TAppFileHost : public IDataFileHost, public IParameterFileHost {
 public:
  explicit TAppFileHost(TMainWindow &main);

  // Messages go through these; a test replaces them. Texts are UTF-8: the
  // language's sentences decoded, the file names as the file system has them.
  std::function<void(const std::string &)> OnMessage, OnError;

  // ---- IDataFileHost
  void ShowMessage(const std::string &text) override;
  void ShowError(const std::string &text) override;
  void ProcessMessages() override;
  void InfoShow(int kind, const std::string &firstLine) override;
  void InfoAddLine(const std::string &line) override;
  void InfoProgress(int percent) override;
  void InfoHide() override;
  void SetResolution(int bits) override;
  void SetSampleExtremes(int channel, uint16_t max, uint16_t min) override;
  void StoreCursorValues() override;
  void SetWindowCaptionFromFile(int kind, const std::string &lowerName) override;
  void DataSetWritten(int kind) override;
  void DataSetOpened(int kind, const TOpenedDataSet &set) override;
  void ClearAllMemos() override;
  void SettingsFileLoading() override;
  void SettingsFileLoaded(const TDataSetDescription &d) override;
  TVoltReadOutcome ReadVoltDataFile(const std::string &datName) override;

  // ---- IParameterFileHost
  void BeginBusy() override;
  void EndBusy() override;
  void ExitProgram() override;
  void ShowMainWindowNormal() override;
  void PrepareForSettingsFile(TDeviceType device) override;
  bool MayCloseWindows(const std::string &file, const TParameterFileAction &action) override;
  // Whether the action closes the open recorder or replaces its record.
  bool ClosesRecorder(const TParameterFileAction &action) const;
  // A data set being read under its progress box, and the window it goes into.
  bool Reading() const { return reading_; }
  int ReadingKind() const { return readingKind_; }
  // Whether the action closes or replaces the open instrument window of `kind`
  // (1 scope, 2 voltmeter, 3 recorder, 4 spectrum).
  bool ClosesWindow(int kind, const TParameterFileAction &action) const;
  void OpenDeviceWindow(TDeviceType device) override;
  std::string OpenDataSet(const std::string &datFile) override;
  void EndOfWindowOpening(TDeviceType device) override;
  void HideMainWindow() override;
  void StartMeasurements() override;
  void ClearKeepScopeView() override;
  void BringWindowToFront(int parameterWindow) override;

 private:
  TInstrumentForm *WindowOfKind(int kind) const;
  // The recorder is shown through its button.
  bool RecorderOpen() const;
  void RefreshTraceWindows();
  // The shown trace window's plot anew, unless the settings round of the
  // file being loaded built its picture already; its cursors in any case.
  void RepaintAfterSettingsFile(TTraceForm *w, IMenuTraceWindow &menu);
  // Each trace window's plot and the pictures it had built when the settings
  // file began loading.
  std::array<std::pair<const TGraphDisplay *, int>, 3> picturesBeforeFile_{};
  TMainWindow &main_;
  int busy_ = 0;
  int readingKind_ = 1;  // the window kind of the data file being read
  bool reading_ = false;  // between InfoShow and InfoHide
};
